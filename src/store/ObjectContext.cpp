/*
 * Keeps the store's groups and friends in memory as two lists of live objects and remembers which
 * of them were inserted, updated or deleted since they were last written. loadAll() fills the
 * lists, fetch() answers from them, and a change becomes pending through the insert methods,
 * remove() or noteChanged(). The saves pick pending records and hand them to write(), which can
 * fall back to saveEachAlone() when a failure lasts. Listeners hear of changes through a queued
 * notice, sent once for a run of changes.
 */
#include "store/ObjectContext.h"

#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "common/Log.h"
#include "store/SqliteStore.h"

#include <QHash>
#include <algorithm>

namespace {

template <class T>
int threeWay(const T &x, const T &y)
{
    return x < y ? -1 : (y < x ? 1 : 0);
}

// A record beside its sort key: sorting these reads keys close together in memory.
struct Keyed
{
    ValueView key;
    QUuid id; // the key of identifiers, which are compared as values
    ManagedObject *record;
};

// A view carries no identifier, so one is copied out as a value and the key keeps just its absent
// flag. That lets compareKeys() treat absent values of every kind alike.
Keyed keyed(ManagedObject *record, int attribute, ValueKind kind)
{
    if (kind != ValueKind::Uuid)
        return {record->view(attribute), {}, record};
    const QUuid id = record->value(attribute).toUuid();
    return {{id.isNull(), 0, {}, {}}, id, record};
}

// Sort key order for one attribute kind: absent first, text by UTF-16 code unit.
int compareKeys(ValueKind kind, const Keyed &x, const Keyed &y)
{
    const ValueView &a = x.key;
    const ValueView &b = y.key;
    if (a.absent || b.absent)
        return a.absent == b.absent ? 0 : (a.absent ? -1 : 1);
    switch (kind) {
    case ValueKind::Text:
        // Upper-case Latin letters have lower code units than lower-case ones, so "Zoe" comes
        // before "adam".
        return a.text.compare(b.text);
    case ValueKind::Timestamp:
    case ValueKind::Integer:
        return threeWay(a.number, b.number);
    case ValueKind::Bytes:
    case ValueKind::Archive:
        return a.bytes.compare(b.bytes);
    case ValueKind::Uuid:
        return threeWay(x.id, y.id);
    }
    return 0;
}

} // namespace

ObjectContext::ObjectContext(SqliteStore &store, QObject *parent) : QObject(parent), m_store(store)
{
}

// The records read their stored values from the context's pool, so they go before it does.
ObjectContext::~ObjectContext()
{
    // QObject would delete its children only in its own destructor, after this class's members are
    // gone. Deleted records are still children and go here as well.
    qDeleteAll(findChildren<ManagedObject *>(Qt::FindDirectChildrenOnly));
}

// Reads groups before friends, because a friend's row names its group by row number and the map
// must be full to turn that into a pointer. It appends to the lists, so a second call would add
// every record again. If the groups can't be read, the friends aren't tried.
Result<> ObjectContext::loadAll()
{
    QHash<qint64, GroupEntity *> groupsByRow;
    const Result<> groups =
        m_store.readRows(groupSchema(), m_storedValues, [&](qint64 row, qint64, StoredValues &&values) {
            auto *group = new GroupEntity(this, row, m_nextSequence++, std::move(values));
            groupsByRow.insert(row, group);
            m_groups.push_back(group);
        });
    if (!groups.ok())
        return groups;
    return m_store.readRows(contactSchema(), m_storedValues, [&](qint64 row, qint64 groupRow, StoredValues &&values) {
        auto *contact = new ContactEntity(this, row, m_nextSequence++, std::move(values));
        // A row number that isn't in the map gives a null group, so the friend is loaded without
        // one.
        contact->attachToGroup(groupsByRow.value(groupRow));
        m_contacts.push_back(contact);
    });
}

// A new record has row 0 and takes the next sequence number, which puts it at the end of the
// store's order. It goes into m_inserted at once; later writes don't add it to m_updated, because
// noteChanged() leaves out records without a row.
GroupEntity *ObjectContext::insertGroup()
{
    auto *group = new GroupEntity(this, 0, m_nextSequence++);
    m_groups.push_back(group);
    m_inserted.push_back(group);
    scheduleChangeNotice();
    return group;
}

ContactEntity *ObjectContext::insertContact()
{
    auto *contact = new ContactEntity(this, 0, m_nextSequence++);
    m_contacts.push_back(contact);
    m_inserted.push_back(contact);
    scheduleChangeNotice();
    return contact;
}

void ObjectContext::remove(ManagedObject *object)
{
    if (!object || object->m_deleted || object->m_context != this)
        return;
    if (auto *group = qobject_cast<GroupEntity *>(object)) {
        const QList<ContactEntity *> members = group->members();
        for (ContactEntity *member : members)
            member->setGroup(nullptr);
    } else if (auto *contact = qobject_cast<ContactEntity *>(object)) {
        contact->setGroup(nullptr);
    }

    std::vector<ManagedObject *> &records = recordsOf(object->schema());
    records.erase(std::find(records.begin(), records.end(), object));
    // Taken out of m_updated only after the group was cleared above, since that can mark the
    // record as changed. Once m_deleted is set, noteChanged() ignores the record.
    m_updated.remove(object);
    const auto inserted = std::find(m_inserted.begin(), m_inserted.end(), object);
    if (inserted != m_inserted.end())
        m_inserted.erase(inserted); // never stored: nothing to delete
    else
        m_deleted.push_back(object);
    // Deleted records stay alive (owned by the context) so that any screen still holding
    // one reads a deleted record rather than freed memory.
    object->m_deleted = true;
    emit object->changed();
    scheduleChangeNotice();
}

// First collects the matching records in the store's own order, then sorts them if a key was
// given. The context's lists are appended to with rising sequence numbers, so a plain walk over
// them already has that order.
QList<ManagedObject *> ObjectContext::fetch(const FetchRequest &request) const
{
    const EntitySchema *schema = request.entity;
    const int sortIndex = request.sortAttribute;

    QList<ManagedObject *> result;
    switch (request.predicate) {
    case FetchRequest::Predicate::None: {
        const std::vector<ManagedObject *> &records = recordsOf(*schema);
        result = QList<ManagedObject *>(records.begin(), records.end());
        break;
    }
    case FetchRequest::Predicate::GroupEquals:
        if (request.group) {
            for (ContactEntity *member : request.group->members())
                result.append(member);
            // The group's own member list needn't follow the sequence, so it is put in order here.
            std::sort(result.begin(), result.end(),
                      [](const ManagedObject *a, const ManagedObject *b) { return a->sequence() < b->sequence(); });
        } else {
            for (ManagedObject *record : m_contacts)
                if (!static_cast<ContactEntity *>(record)->group())
                    result.append(record);
        }
        break;
    case FetchRequest::Predicate::IdEquals: {
        const int idIndex = schema->indexOf(u"id");
        // Without this test a null identifier would match the records that have none, since those
        // read as null too.
        if (!request.id.isNull())
            for (ManagedObject *record : recordsOf(*schema))
                if (record->value(idIndex).toUuid() == request.id)
                    result.append(record);
        break;
    }
    }

    // Keys are taken out once instead of at each comparison. Ties fall to the sequence number, so
    // no two records compare equal and std::sort, which isn't stable, still gives one fixed order.
    // Names Bo (sequence 4), absent (9), Al (6) and Bo (2) come out as 9, 6, 2, 4.
    if (sortIndex >= 0) {
        const ValueKind kind = schema->attributes[size_t(sortIndex)].kind;
        std::vector<Keyed> sorted;
        sorted.reserve(size_t(result.size()));
        for (ManagedObject *record : result)
            sorted.push_back(keyed(record, sortIndex, kind));
        std::sort(sorted.begin(), sorted.end(), [kind](const Keyed &a, const Keyed &b) {
            const int order = compareKeys(kind, a, b);
            return order != 0 ? order < 0 : a.record->sequence() < b.record->sequence();
        });
        for (size_t i = 0; i < sorted.size(); ++i)
            result[qsizetype(i)] = sorted[i].record;
    }
    return result;
}

// Undoes what wasn't saved on one record. One that was never stored is removed altogether, one
// without pending updates is left as it is, and the others are read again from the store. A failed
// read or a missing row returns before the record is touched.
Result<> ObjectContext::discardChanges(ManagedObject *object)
{
    if (!object || object->m_deleted)
        return {};
    if (!object->hasPermanentIdentity()) {
        remove(object);
        return {};
    }
    if (!m_updated.contains(object))
        return {};
    Result<std::optional<SqliteStore::Row>> stored = m_store.readRow(object->schema(), object->rowId(), m_storedValues);
    if (!stored.ok())
        return stored.failure();
    if (!stored.value())
        return Failure{QStringLiteral("The record is no longer in the store.")};
    if (auto *contact = qobject_cast<ContactEntity *>(object)) {
        GroupEntity *group = nullptr;
        // Unsaved groups have row 0, so without the test for a positive row a friend stored with
        // group row 0 would land in one of them.
        for (ManagedObject *candidate : m_groups)
            if (candidate->rowId() == stored.value()->groupRow && candidate->rowId() > 0)
                group = static_cast<GroupEntity *>(candidate);
        contact->setGroup(group);
    }
    object->replaceWithStored(std::move(stored.value()->values));
    // Comes after the group was set back, which can mark the record as changed again.
    m_updated.remove(object);
    scheduleChangeNotice();
    return {};
}

bool ObjectContext::hasChanges() const
{
    return !m_inserted.empty() || !m_updated.isEmpty() || !m_deleted.empty();
}

Result<> ObjectContext::save()
{
    return save({});
}

Result<> ObjectContext::save(const std::function<Result<>(SqliteDatabase &)> &alsoWrite)
{
    if (!hasChanges() && !alsoWrite)
        return {};
    return write(m_inserted, std::vector<ManagedObject *>(m_updated.begin(), m_updated.end()), m_deleted, alsoWrite,
                 true);
}

// Writes only the pending changes among the given records and the groups of the friends among
// them, including updates to a group already stored. The rest stays pending. A write that goes
// through whole emits didWrite but not didSave.
Result<> ObjectContext::save(const QSet<ManagedObject *> &records,
                             const std::function<Result<>(SqliteDatabase &)> &alsoWrite,
                             SqliteDatabase::Durability durability)
{
    // A new friend's new group goes with it: the friend's row points at the group's.
    QSet<ManagedObject *> scope = records;
    for (ManagedObject *record : records) {
        if (auto *contact = qobject_cast<ContactEntity *>(record); contact && contact->group())
            scope.insert(contact->group());
    }
    const auto inScope = [&](const auto &pending) {
        std::vector<ManagedObject *> chosen;
        std::copy_if(pending.begin(), pending.end(), std::back_inserter(chosen),
                     [&](ManagedObject *o) { return scope.contains(o); });
        return chosen;
    };
    std::vector<ManagedObject *> inserted = inScope(m_inserted);
    std::vector<ManagedObject *> updated = inScope(m_updated);
    std::vector<ManagedObject *> deleted = inScope(m_deleted);
    if (inserted.empty() && updated.empty() && deleted.empty() && !alsoWrite)
        return {};
    return write(std::move(inserted), std::move(updated), std::move(deleted), alsoWrite, false, durability);
}

bool ObjectContext::hasPendingChanges(const ManagedObject *object) const
{
    const auto has = [object](const std::vector<ManagedObject *> &records) {
        return std::find(records.begin(), records.end(), object) != records.end();
    };
    return m_updated.contains(const_cast<ManagedObject *>(object)) || has(m_inserted) || has(m_deleted);
}

// Takes the three lists by value, because it reorders them and because the pending lists shrink
// while these copies are still needed.
Result<> ObjectContext::write(std::vector<ManagedObject *> inserted, std::vector<ManagedObject *> updated,
                              std::vector<ManagedObject *> deleted,
                              const std::function<Result<>(SqliteDatabase &)> &alsoWrite, bool announce,
                              SqliteDatabase::Durability durability)
{
    const bool recordsChanged = announce && (!inserted.empty() || !updated.empty() || !deleted.empty());
    // Groups go in before friends so that a new friend can point at a new group.
    std::stable_partition(inserted.begin(), inserted.end(),
                          [](const ManagedObject *o) { return o->schema().kind == EntityKind::Group; });
    // m_updated is a hash set without a fixed order; sorting gives the updates the store's order.
    std::sort(updated.begin(), updated.end(),
              [](const ManagedObject *a, const ManagedObject *b) { return a->sequence() < b->sequence(); });

    const Result<> written = m_store.write(inserted, updated, deleted, alsoWrite, durability);
    if (!written.ok()) {
        for (ManagedObject *object : inserted)
            object->m_rowId = 0; // the rolled-back rows do not exist
        // A failure that will pass (the file busy) keeps everything for the next try. One that
        // lasts (a damaged page, a full disk) must not hold every other change hostage — but
        // changes saved with a record of their own must not be split from it.
        if (!m_store.lastFailureLasts() || alsoWrite)
            return written;
        return saveEachAlone(inserted, updated, deleted, written.failure());
    }
    // A set of what was written, so a save of thousands of new records stays linear.
    const auto done = [](std::vector<ManagedObject *> &pending, const std::vector<ManagedObject *> &written) {
        const QSet<ManagedObject *> gone(written.begin(), written.end());
        std::erase_if(pending, [&](ManagedObject *o) { return gone.contains(o); });
    };
    done(m_inserted, inserted);
    done(m_deleted, deleted);
    for (ManagedObject *object : updated)
        m_updated.remove(object);
    // New records have picture addresses from now on; changed pictures get new ones.
    std::vector<ManagedObject *> picturesWritten = std::move(inserted);
    std::copy_if(updated.begin(), updated.end(), std::back_inserter(picturesWritten),
                 [](const ManagedObject *o) { return o->m_pictureChanged[0] || o->m_pictureChanged[1]; });
    for (ManagedObject *object : picturesWritten)
        object->storedPicturesWritten();
    // Signals go out after the bookkeeping, so a listener that asks hasChanges() gets the new
    // answer.
    if (recordsChanged)
        emit didSave();
    emit didWrite();
    return {};
}

Result<> ObjectContext::readBeside(const std::function<Result<>(SqliteDatabase &)> &reader)
{
    return m_store.readBeside(reader);
}

QString ObjectContext::storePath() const
{
    return m_store.path();
}

// Saves each pending change in a transaction of its own, so that what can be written is,
// and says which records stay unsaved.
Result<> ObjectContext::saveEachAlone(const std::vector<ManagedObject *> &inserted,
                                      const std::vector<ManagedObject *> &updated,
                                      const std::vector<ManagedObject *> &deleted, const Failure &failure)
{
    QStringList unsaved;
    const auto saved = [&](ManagedObject *object, const Result<> &result) {
        if (result.ok()) {
            object->storedPicturesWritten();
            return true;
        }
        const QString name = object->value(object->schema().indexOf(u"name")).toString();
        unsaved.append(name.isEmpty() ? QStringLiteral("a record without a name") : name);
        return false;
    };
    // A friend whose new group could not be written waits with it, new or moved there: written
    // alone, it would have no group at all.
    const auto groupUnsaved = [](const ManagedObject *object) {
        const auto *contact = qobject_cast<const ContactEntity *>(object);
        return contact && contact->group() && !contact->group()->hasPermanentIdentity();
    };
    // Groups come first here, as write() arranged them, so by a friend's turn its new group has a
    // row or has failed to get one. The loop runs over a copy, which lets records be erased from
    // m_inserted on the way.
    for (ManagedObject *object : inserted) {
        const Result<> result = groupUnsaved(object) ? Result<>(failure) : m_store.write({object}, {}, {});
        if (!result.ok())
            object->m_rowId = 0;
        if (saved(object, result))
            m_inserted.erase(std::find(m_inserted.begin(), m_inserted.end(), object));
    }
    for (ManagedObject *object : updated)
        if (saved(object, groupUnsaved(object) ? Result<>(failure) : m_store.write({}, {object}, {})))
            m_updated.remove(object);
    for (ManagedObject *object : deleted)
        if (saved(object, m_store.write({}, {}, {object})))
            m_deleted.erase(std::find(m_deleted.begin(), m_deleted.end(), object));
    emit didSave();
    // Each record can succeed alone although the joint write failed; then the save as a whole has
    // succeeded.
    if (unsaved.isEmpty())
        return {};
    // With Ann and a nameless record left over, the text ends in "Not saved: Ann, a record without
    // a name. Everything else was saved."
    return Failure{failure.message + QStringLiteral(" Not saved: ") + unsaved.join(QStringLiteral(", "))
                   + QStringLiteral(". Everything else was saved.")};
}

QString ObjectContext::storeIdentifier() const
{
    return m_store.identifier();
}

// New records are already in m_inserted, so only stored ones are entered in m_updated; both kinds
// bring on a notice.
void ObjectContext::noteChanged(ManagedObject *object)
{
    if (object->m_deleted)
        return;
    if (object->hasPermanentIdentity())
        m_updated.insert(object);
    scheduleChangeNotice();
}

bool ObjectContext::loadPictures(const ManagedObject &object, QByteArray &large, QByteArray &thumbnail)
{
    Result<SqliteStore::Pictures> pictures = m_store.readPictures(object.schema(), object.rowId());
    if (!pictures.ok()) {
        logLine(QStringLiteral("Couldn't read a picture: ") + pictures.error());
        return false;
    }
    large = std::move(pictures->large);
    thumbnail = std::move(pictures->thumbnail);
    return true;
}

void ObjectContext::readTogether(const std::function<void()> &work)
{
    m_store.readTogether(work);
}

QByteArray ObjectContext::loadPicture(const ManagedObject &object, bool large)
{
    Result<QByteArray> picture = m_store.readPicture(object.schema(), object.rowId(), large);
    if (!picture.ok()) {
        logLine(QStringLiteral("Couldn't read a picture: ") + picture.error());
        return {};
    }
    return std::move(picture).value();
}

// An empty optional means the read failed; a null QVariant inside it means the read worked and the
// value is absent. ManagedObject::current() keeps the second and tries the first again at the next
// access.
std::optional<QVariant> ObjectContext::readStoredValue(const ManagedObject &object, int attribute)
{
    Result<QVariant> value = m_store.readValue(object.schema(), object.rowId(), attribute);
    if (!value.ok()) {
        logLine(QStringLiteral("Couldn't read a stored value: ") + value.error());
        return std::nullopt;
    }
    return std::move(value).value();
}

// The queued call runs when control is back in the event loop, so three changes in a row give one
// objectsDidChange. Qt drops the call if the context is destroyed first.
void ObjectContext::scheduleChangeNotice()
{
    if (m_changeNoticePending)
        return;
    m_changeNoticePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a change made by a listener schedules a notice of
            // its own.
            m_changeNoticePending = false;
            emit objectsDidChange();
        },
        Qt::QueuedConnection);
}

std::vector<ManagedObject *> &ObjectContext::recordsOf(const EntitySchema &schema)
{
    return schema.kind == EntityKind::Group ? m_groups : m_contacts;
}

const std::vector<ManagedObject *> &ObjectContext::recordsOf(const EntitySchema &schema) const
{
    return schema.kind == EntityKind::Group ? m_groups : m_contacts;
}
