/*
 * Keeps one record's values in two layers: entries in m_current, written or fetched on demand,
 * come before the values in m_stored. The readers go through current(), which also brings in an
 * archive the first time it is asked for. Writers compare with what is there first, and a real
 * difference ends in didChange(), which renews the generation, tells the context and emits the
 * signal. Pictures sit outside both layers, with one loaded flag for the pair and a changed flag
 * for each.
 */
#include "store/ManagedObject.h"

#include "store/ObjectContext.h"
#include "store/StoredPictureAddress.h"

#include <algorithm>
#include <atomic>

namespace {
// Absent text and present-but-empty text are different values here, unlike QString's own
// comparison; the same goes for bytes.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // QVariant's own comparison converts between number types, so an int 1 would equal a qint64 1;
    // here a different type counts as a different value.
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType().id() == QMetaType::QString) {
        const QString &x = *static_cast<const QString *>(a.constData());
        const QString &y = *static_cast<const QString *>(b.constData());
        return x.isNull() == y.isNull() && x == y;
    }
    if (a.metaType().id() == QMetaType::QByteArray) {
        const QByteArray &x = *static_cast<const QByteArray *>(a.constData());
        const QByteArray &y = *static_cast<const QByteArray *>(b.constData());
        return x.isNull() == y.isNull() && x == y;
    }
    return a == b;
}

// One sequence for all records and both kinds of generation, so a picture's address is
// never reused, not even by a record that takes the row of a deleted one, and no record
// ever has a generation another one had.
quint64 nextGeneration()
{
    static std::atomic<quint64> generation = 0;
    return ++generation;
}
} // namespace

// Row 0 means a record that isn't stored yet: it gets a temporary identifier for its URI form. The
// context becomes the QObject parent and so owns the record.
ManagedObject::ManagedObject(const EntitySchema &schema, ObjectContext *context, qint64 rowId, quint64 sequence,
                             StoredValues &&values)
    : QObject(context), m_schema(&schema), m_context(context), m_rowId(rowId), m_sequence(sequence),
      m_stored(std::move(values)), m_pictureGeneration(nextGeneration()), m_valuesGeneration(nextGeneration())
{
    if (rowId == 0) {
        m_temporaryId = QUuid::createUuid();
        m_picturesLoaded = true; // a new record has no stored pictures to read
    }
}

QString ManagedObject::uriRepresentation() const
{
    if (m_rowId > 0)
        return QStringLiteral("x-kithbook://%1/%2/p%3").arg(m_context->storeIdentifier(), entityName()).arg(m_rowId);
    return QStringLiteral("x-kithbook:///%1/t%2")
        .arg(entityName(), m_temporaryId.toString(QUuid::WithoutBraces).toUpper());
}

QUrl ManagedObject::pictureAddress() const
{
    return StoredPictureAddress::of(*this, false);
}

QUrl ManagedObject::thumbnailAddress() const
{
    return StoredPictureAddress::of(*this, true);
}

QString ManagedObject::objectIdDescription() const
{
    return QLatin1Char('<') + uriRepresentation() + QLatin1Char('>');
}

// Null means that m_stored has the answer. The pointer leads into m_current, so it must be used
// before anything is appended to that list or the list is cleared.
const QVariant *ManagedObject::current(int attribute) const
{
    for (const auto &[index, value] : m_current)
        if (index == attribute)
            return &value;
    if (!m_stored.isUnread(attribute))
        return nullptr;
    // A value that can't be read reads as absent for now, and is not written back.
    std::optional<QVariant> read = m_context->readStoredValue(*this, attribute);
    if (!read)
        return nullptr;
    m_current.append({attribute, std::move(*read)});
    return &m_current.last().second;
}

// Asks without causing a read. m_stored goes on reporting the attribute as unread after current()
// has fetched it, so the entry in m_current has to be looked for too.
bool ManagedObject::isUnread(int attribute) const
{
    return m_stored.isUnread(attribute)
        && std::none_of(m_current.begin(), m_current.end(),
                        [attribute](const auto &entry) { return entry.first == attribute; });
}

QVariant ManagedObject::value(int attribute) const
{
    if (const QVariant *value = current(attribute))
        return *value;
    return m_stored.value(attribute, m_schema->attributes[size_t(attribute)].kind);
}

ValueView ManagedObject::view(int attribute) const
{
    const ValueKind kind = m_schema->attributes[size_t(attribute)].kind;
    const QVariant *value = current(attribute);
    if (!value)
        return m_stored.view(attribute, kind);
    // Text and bytes are reached without a conversion, so a value written to such an attribute
    // must hold a QString or a QByteArray. The view lasts no longer than the value it was taken
    // from.
    switch (kind) {
    case ValueKind::Text: {
        const auto &text = *static_cast<const QString *>(value->constData());
        return {text.isNull(), 0, text, {}};
    }
    case ValueKind::Bytes:
    case ValueKind::Archive: {
        const auto &bytes = *static_cast<const QByteArray *>(value->constData());
        return {bytes.isNull(), 0, {}, bytes};
    }
    case ValueKind::Timestamp:
    case ValueKind::Integer:
    case ValueKind::Uuid:
        break;
    }
    return {value->isNull(), value->toLongLong(), {}, {}};
}

QString ManagedObject::text(int attribute) const
{
    if (const QVariant *value = current(attribute))
        return value->toString();
    return m_stored.string(attribute);
}

// Moments are kept as milliseconds and become local date-times only when read: most are
// never read, and converting every one at load time is a large part of opening the store.
QDateTime ManagedObject::timestamp(int attribute) const
{
    // The absent flag decides, not the number: 0 milliseconds is a real moment, the start of 1970
    // in UTC.
    const ValueView moment = view(attribute);
    return moment.absent ? QDateTime() : QDateTime::fromMSecsSinceEpoch(moment.number);
}

void ManagedObject::setTimestamp(int attribute, const QDateTime &value)
{
    setValue(attribute, value.isValid() ? QVariant(value.toMSecsSinceEpoch()) : QVariant());
}

QUuid ManagedObject::uuid(int attribute) const
{
    return value(attribute).toUuid();
}

qint64 ManagedObject::integer(int attribute) const
{
    return view(attribute).number;
}

QByteArray ManagedObject::bytes(int attribute) const
{
    return value(attribute).toByteArray();
}

// Writing the value that is already there marks nothing and emits nothing. The comparison can
// itself fetch an archive and append it to m_current, so the entry to overwrite is looked up only
// afterwards.
void ManagedObject::setValue(int attribute, const QVariant &value)
{
    if (sameValue(this->value(attribute), value))
        return;
    const auto current = std::find_if(m_current.begin(), m_current.end(),
                                      [attribute](const auto &entry) { return entry.first == attribute; });
    if (current != m_current.end())
        current->second = value;
    else
        m_current.append({attribute, value});
    didChange();
}

QByteArray ManagedObject::picture(Picture which) const
{
    ensurePicturesLoaded();
    return m_pictures[which];
}

// Pictures already in memory win, since they may hold a change not saved yet. Otherwise just the
// wanted one is read.
QByteArray ManagedObject::pictureOnce(Picture which) const
{
    if (m_picturesLoaded)
        return m_pictures[which];
    std::optional<StoredPictureBytes> read =
        m_context->readPictures(*this, which == Large ? PictureParts::Large : PictureParts::Thumbnail);
    if (!read)
        return {};
    return std::move(which == Large ? read->large : read->thumbnail);
}

// The picture generation stays as it is until the save, because the address stands for the stored
// picture.
void ManagedObject::setPicture(Picture which, const QByteArray &data)
{
    ensurePicturesLoaded();
    const QByteArray &current = m_pictures[which];
    if (current.isNull() == data.isNull() && current == data)
        return;
    m_pictures[which] = data;
    m_pictureChanged[which] = true;
    didChange();
}

// Fetches both pictures in one go. A failed read leaves the flag false, so the next access tries
// again.
void ManagedObject::ensurePicturesLoaded() const
{
    if (m_picturesLoaded)
        return;
    std::optional<StoredPictureBytes> read = m_context->readPictures(*this, PictureParts::Both);
    if (!read)
        return;
    m_pictures[Large] = std::move(read->large);
    m_pictures[Thumbnail] = std::move(read->thumbnail);
    m_picturesLoaded = true;
}

// Drops what was written or fetched since, so that the new stored values show through. It doesn't
// go through didChange(), which would mark the record as changed in the context.
void ManagedObject::replaceWithStored(StoredValues &&values)
{
    m_stored = std::move(values);
    m_current.clear();
    m_pictures[Large] = m_pictures[Thumbnail] = QByteArray();
    m_picturesLoaded = false;
    m_pictureChanged[Large] = m_pictureChanged[Thumbnail] = false;
    m_pictureGeneration = nextGeneration();
    m_valuesGeneration = nextGeneration();
    storedValuesReplaced();
    emit changed();
}

void ManagedObject::storedPicturesWritten()
{
    m_pictureChanged[Large] = m_pictureChanged[Thumbnail] = false;
    m_pictureGeneration = nextGeneration();
    emit changed();
}

void ManagedObject::didChange()
{
    m_valuesGeneration = nextGeneration();
    m_context->noteChanged(this);
    emit changed();
}
