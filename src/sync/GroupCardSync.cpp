/*
 * Keeps this device's groups and their cards in an address book in step, in both directions.
 * begin() loads the last synced records into maps by href and by row, and it has to run first
 * because the other steps look everything up there. Cards coming down pass through receive(),
 * which merges them into a group and stores the server's version as the new record; removeHere()
 * handles cards that are gone. sendChanged() then compares each group's hash with its record and
 * uploads those that differ. Work on the context goes through m_onContext, while network calls
 * stay outside it. A group with unsaved edits is skipped, and the steps that take the server's
 * changes then ask for a full listing.
 */
#include "sync/GroupCardSync.h"

#include "common/Clock.h"
#include "platform/addressbook/CardUpdate.h"
#include "platform/addressbook/VCardWriter.h"
#include "sync/CardSending.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/ObjectContext.h"

#include <QCryptographicHash>
#include <algorithm>

namespace {

// Groups whose cards one step reads (covers and all): small enough that the screens do not stall.
constexpr qsizetype kGroupsPerStep = 25;

// Picks one field's value. With a base colour of red, red here and blue there gives blue, while
// green here and blue there gives green. Without a base, a default value here counts as missing,
// so the server's fills it.
template <class Value>
Value mergedField(const std::optional<GroupCard> &base, Value GroupCard::*field, const GroupCard &here,
                  const GroupCard &theirs)
{
    if (!base)
        return here.*field == Value{} ? theirs.*field : here.*field;
    return here.*field == (*base).*field ? theirs.*field : here.*field;
}

} // namespace

// The card is taken by value so that sorting leaves the caller's list alone. Members listed as B,
// A hash the same as A, B, which matters because a card read from the server may name them in
// another order than cardOf() does.
QByteArray groupCardHash(GroupCard card)
{
    std::sort(card.members.begin(), card.members.end());
    return QCryptographicHash::hash(VCardWriter::card(card), QCryptographicHash::Sha256);
}

GroupCard mergeGroupCards(const std::optional<GroupCard> &base, const GroupCard &here, const GroupCard &theirs)
{
    // Starting from this device's card keeps its identifier and members: neither is merged here,
    // and receive() settles the identifier afterwards.
    GroupCard merged = here;
    merged.name = mergedField(base, &GroupCard::name, here, theirs);
    merged.color = mergedField(base, &GroupCard::color, here, theirs);
    merged.cover = mergedField(base, &GroupCard::cover, here, theirs);
    // Without a base the server's place is taken outright. mergedField() would treat only a
    // default place as missing and keep any other place this device has.
    merged.order = base ? mergedField(base, &GroupCard::order, here, theirs) : theirs.order;
    return merged;
}

GroupCardSync::GroupCardSync(ObjectContext &context, CardDavClient &client, QUrl book, const Clock &clock,
                             OnContext onContext, CardHashes &hashes)
    : m_context(context), m_client(client), m_book(std::move(book)), m_clock(clock), m_onContext(std::move(onContext)),
      m_hashes(&hashes)
{
}

Result<> GroupCardSync::begin(const CardSyncSnapshot &snapshot)
{
    m_byHref.clear();
    m_hrefByOwner.clear();
    m_groupsByRow.clear();
    m_rowsDeletedUnsaved.clear();
    m_needsFullListing = false;
    m_rearranged = false;
    for (const SyncedCard &card : snapshot.groupCards) {
        m_byHref.insert(card.href, card);
        m_hrefByOwner.insert(card.owner, card.href);
    }
    return m_onContext([&]() -> Result<> {
        for (GroupEntity *group : m_context.fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>()))
            m_groupsByRow.insert(group->rowId(), group);
        // A group deleted but not yet saved still has its record. Its row is noted so that neither
        // receive() nor removeHere() acts on the card before that deletion is saved.
        for (ManagedObject *object : m_context.pendingDeletions()) {
            if (qobject_cast<GroupEntity *>(object))
                m_rowsDeletedUnsaved.insert(object->rowId());
        }
        return {};
    });
}

// Builds the card from the group's present values. Members that are unsaved, deleted or without an
// identifier are left out, since a card can name a friend only by a lasting identifier.
GroupCard GroupCardSync::cardOf(const GroupEntity &group) const
{
    GroupCard card{group.id(), group.name(), group.groupColor(), group.order(), group.groupImage(), {}};
    for (const ContactEntity *member : group.members()) {
        if (member->hasPermanentIdentity() && !member->isDeleted() && !member->id().isNull())
            card.members.append(member->id());
    }
    std::sort(card.members.begin(), card.members.end());
    return card;
}

bool GroupCardSync::isBeingEdited(const GroupEntity *group) const
{
    return group->isDeleted() || m_context.hasPendingChanges(group);
}

GroupEntity *GroupCardSync::matchFor(const GroupCard &card) const
{
    GroupEntity *byName = nullptr;
    // The groups as they are now: a friend's card of this sync may have made one by name.
    for (GroupEntity *group : m_context.fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>())) {
        // An identifier match wins at once, but only for a group that has no card yet. A group
        // found by name may already have one; receive() then decides which of the two cards stays.
        if (!card.id.isNull() && group->id() == card.id && !m_hrefByOwner.contains(group->rowId()))
            return group;
        if (!byName && group->name() == card.name)
            byName = group;
    }
    return byName;
}

Result<> GroupCardSync::save(const QSet<ManagedObject *> &records, const CardSyncWrites &writes)
{
    // As the engine saves friends: the run's end brings the log onto the disk.
    return m_context.save(
        records, [&](SqliteDatabase &db) { return writes(db); }, SqliteDatabase::Durability::InLog);
}

void GroupCardSync::remember(GroupEntity *group, const SyncedCard &record)
{
    SyncedCard known = record;
    known.owner = group->rowId();
    m_groupsByRow.insert(known.owner, group);
    m_byHref.insert(known.href, known);
    m_hrefByOwner.insert(known.owner, known.href);
}

QStringList GroupCardSync::removedOnServer(const CollectionChanges &changes, const QSet<QString> &listed) const
{
    QStringList removed;
    for (const QString &href : changes.removed) {
        if (m_byHref.contains(href))
            removed.append(href);
    }
    // Only a complete listing lets absence mean removal. With records for a, b and c and a listing
    // of a and c, b is gone; in a partial answer b may simply be unchanged.
    if (changes.isComplete) {
        for (auto it = m_byHref.cbegin(); it != m_byHref.cend(); ++it) {
            if (!listed.contains(it.key()))
                removed.append(it.key());
        }
    }
    return removed;
}

Result<> GroupCardSync::removeHere(const QStringList &hrefs, int &received)
{
    if (hrefs.isEmpty())
        return {};
    return m_onContext([&]() -> Result<> {
        CardSyncWrites removals;
        QSet<ManagedObject *> changed;
        for (const QString &href : hrefs) {
            const qint64 owner = m_byHref.value(href).owner;
            GroupEntity *group = m_groupsByRow.value(owner);
            // Removing the group also changes and saves its friends, so an unsaved edit to one of
            // them would be saved along with it. Such a group waits, and its record is kept so
            // that it can be found missing again.
            const bool membersEdited = group
                && std::any_of(group->members().cbegin(), group->members().cend(),
                               [&](const ContactEntity *member) { return m_context.hasPendingChanges(member); });
            if (m_rowsDeletedUnsaved.contains(owner) || (group && (isBeingEdited(group) || membersEdited))) {
                m_needsFullListing = true; // the next full listing finds it gone again
                continue;
            }
            if (group) {
                // Its friends stay, without a group, and are saved so with it.
                for (ContactEntity *member : group->members())
                    changed.insert(member);
                changed.insert(group);
                m_groupsByRow.remove(owner);
                m_context.remove(group);
            }
            removals.forget(href);
            m_hrefByOwner.remove(owner);
            m_byHref.remove(href);
            ++received;
        }
        // When every group was put off there is nothing to store, and the save is skipped.
        return removals.isEmpty() ? Result<>() : save(changed, removals);
    });
}

// Writes only the values that differ. Members are not touched, because a friend's group comes from
// the friend's own card.
void GroupCardSync::apply(GroupEntity &group, const GroupCard &merged)
{
    // A group the card is new to takes the card's identifier, which names the card for good.
    if (group.id().isNull() || (!merged.id.isNull() && merged.id != group.id()))
        group.setId(merged.id.isNull() ? QUuid::createUuid() : merged.id);
    if (group.name() != merged.name)
        group.setName(merged.name);
    if (group.groupColor() != merged.color)
        group.setGroupColor(merged.color);
    if (group.order() != merged.order)
        group.setOrder(merged.order);
    if (group.groupImage() != merged.cover) {
        group.setGroupImage(merged.cover.isEmpty() ? QByteArray() : merged.cover);
        // The small copy is replaced together with the cover, so it can't go on showing the old
        // one. An unset maker has to be checked for, as calling an empty std::function throws.
        group.setGroupThumbnailImage(merged.cover.isEmpty() || !m_coverThumbnailOf ? QByteArray()
                                                                                   : m_coverThumbnailOf(merged.cover));
    }
}

Result<> GroupCardSync::receive(const FetchedCard &fetched, int &received, int &sent)
{
    const std::optional<ReadGroupCard> remote = groupCardFromText(fetched.data);
    // This iterator is read only for a known card and only before remember() changes the map. The
    // removal from m_byHref further down happens only for a card that isn't known.
    const auto known = m_byHref.constFind(fetched.href);
    const bool isKnownCard = known != m_byHref.cend();
    // A card already on record is merged even if it no longer carries Kithbook's properties; that
    // test is only for cards new to this device.
    if (!remote || (!isKnownCard && !remote->isKithbooks))
        return {};
    // Stays empty when the card is new or its stored text can't be read, and the merge then
    // follows the rules for a first meeting.
    std::optional<GroupCard> base;
    if (isKnownCard) {
        if (const std::optional<ReadGroupCard> last = groupCardFromText(known->card))
            base = last->card;
    }
    std::optional<SyncedCard> replaced; // this device's card of the group, given up for the server's
    Result<> merged = m_onContext([&]() -> Result<> {
        if (isKnownCard && m_rowsDeletedUnsaved.contains(known->owner)) {
            m_needsFullListing = true;
            return {};
        }
        GroupEntity *group = isKnownCard ? m_groupsByRow.value(known->owner) : matchFor(remote->card);
        if (group && isBeingEdited(group)) {
            m_needsFullListing = true; // fetched again once the user's edit is saved
            return {};
        }
        // Two devices each made a card for the same group (both had it by their friends'
        // CATEGORIES): every device keeps the card of the lower identifier, and the device
        // whose group has the other removes that one from the server.
        const QString ownHref = group && !isKnownCard ? m_hrefByOwner.value(group->rowId()) : QString();
        if (!ownHref.isEmpty()) {
            // Only a strictly lower identifier displaces this device's card. If the group here has
            // B and the card has A, A takes over; the other way round the card is ignored.
            if (remote->card.id.isNull() || !(remote->card.id < group->id()))
                return {};
            replaced = m_byHref.value(ownHref);
            m_byHref.remove(ownHref);
            m_hrefByOwner.remove(group->rowId());
        }
        GroupCard here;
        if (group) {
            here = cardOf(*group);
        } else {
            group = m_context.insertGroup();
            group->setCreatedAt(m_clock.now());
        }
        GroupCard merged = mergeGroupCards(replaced ? std::nullopt : base, here, remote->card);
        // A known card keeps the identifier its group has. A newly met one brings its own, and if
        // that is null apply() creates one for a group that has none.
        merged.id = isKnownCard && !here.id.isNull() ? here.id : remote->card.id;
        // Set only when the server's move takes effect here. From base 2, with 2 here and 5 there,
        // the group moves to 5 and the flag is set; with 3 here it stays at 3 and the flag does
        // not change.
        if (base && remote->card.order != base->order && merged.order != here.order)
            m_rearranged = true;
        if (merged != here)
            ++received;
        apply(*group, merged);
        // The record is of the server's card: where this device's values differ from it,
        // the group goes up with them when the sync sends.
        const SyncedCard record{0, fetched.href, fetched.etag, groupCardHash(remote->card), fetched.data};
        // The record's owner is still 0 at this point. remember() fills in the row id after the
        // save, when a newly made group has its lasting one.
        CardSyncWrites writes;
        writes.syncedGroup(group, record);
        if (Result<> saved = save({group}, writes); !saved.ok())
            return saved;
        remember(group, record);
        return {};
    });
    // The displaced card leaves the server only after the group and its new record are saved here.
    // If that save fails, the server still has both cards.
    if (!merged.ok() || !replaced)
        return merged;
    // Changed meanwhile, or gone: a device that still has it gives it up as this one did.
    Result<WriteOutcome> removed = m_client.remove(m_book, replaced->href, replaced->etag);
    if (!removed.ok())
        return removed.failure();
    if (!removed->conflict)
        ++sent;
    return {};
}

Result<QList<GroupEntity *>> GroupCardSync::allGroups(bool giveIdentifiers)
{
    QList<GroupEntity *> groups;
    Result<> listed = m_onContext([&]() -> Result<> {
        for (GroupEntity *group : m_context.fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>())) {
            if (!group->hasPermanentIdentity() || isBeingEdited(group))
                continue; // not saved yet: it goes with the next sync
            // A group made without an identifier gets one: its card is named by it.
            if (giveIdentifiers && group->id().isNull()) {
                group->setId(QUuid::createUuid());
                // Saved before anything is sent, because a new card's href is built from the
                // identifier. After an interrupted send, the next sync uses the same href again.
                if (Result<> saved = save({group}, {}); !saved.ok())
                    return saved;
            }
            groups.append(group);
        }
        return {};
    });
    if (!listed.ok())
        return listed.failure();
    return groups;
}

QList<GroupCardSync::Outgoing> GroupCardSync::changedAmong(const QList<GroupEntity *> &groups) const
{
    QList<Outgoing> outgoing;
    for (GroupEntity *group : groups) {
        // Checked again because the list was made in an earlier turn on the context, and the user
        // may have begun an edit since.
        if (isBeingEdited(group) || group->id().isNull())
            continue;
        std::optional<GroupCard> made;
        // Builds the card at most once per group, and not at all when ofGroup() has the hash
        // without calling back and it matches the record.
        const auto card = [&]() -> const GroupCard & {
            if (!made)
                made = cardOf(*group);
            return *made;
        };
        // After a merge the record holds the hash of the server's card. If this device kept its
        // own colour, the group's hash differs from that and the group is sent.
        const QByteArray hash = m_hashes->ofGroup(*group, [&] { return groupCardHash(card()); });
        const QString href = m_hrefByOwner.value(group->rowId());
        const SyncedCard known = m_byHref.value(href);
        if (!href.isEmpty() && known.hash == hash)
            continue;
        const QString target =
            href.isEmpty() ? CardDavClient::newCardHref(m_book, group->id().toString(QUuid::WithoutBraces)) : href;
        const QByteArray text = known.card.isEmpty() ? VCardWriter::card(card()) : updatedGroupCard(known.card, card());
        outgoing.append({group, href, target, hash, text});
    }
    return outgoing;
}

Result<> GroupCardSync::sendChanged(QStringList &retry, int &sent)
{
    Result<QList<GroupEntity *>> listed = allGroups(true);
    if (!listed.ok())
        return listed.failure();
    // Each batch is read, sent and recorded before the next, so 60 groups go as 25, 25 and 10, and
    // a failure in the third leaves the first two recorded.
    for (qsizetype start = 0; start < listed->size(); start += kGroupsPerStep) {
        QList<Outgoing> outgoing;
        Result<> read = m_onContext([&]() -> Result<> {
            outgoing = changedAmong(listed->mid(start, kGroupsPerStep));
            return {};
        });
        if (!read.ok())
            return read;
        // The result points into `outgoing`, which must stay unchanged until the records below are
        // built.
        Result<QList<std::pair<const Outgoing *, QString>>> written =
            sendCards(m_client, m_book, outgoing, m_byHref, retry, m_needsFullListing);
        if (!written.ok())
            return written.failure();
        sent += int(written->size());
        Result<> saved = m_onContext([&]() -> Result<> {
            CardSyncWrites writes;
            QList<std::pair<GroupEntity *, SyncedCard>> records;
            for (const auto &taken : *written) {
                const Outgoing &card = *taken.first;
                if (card.record->isDeleted())
                    continue;
                // Records the hash and text that were sent, not the group's present values. An
                // edit made during the upload therefore still differs and goes up with a later
                // sync.
                records.append({card.record, {card.record->rowId(), card.target, taken.second, card.hash, card.text}});
                writes.syncedGroup(card.record, records.last().second);
            }
            if (records.isEmpty())
                return {};
            // No objects are passed, only the records, so edits the user has under way are not
            // saved along with them.
            if (Result<> stored = save({}, writes); !stored.ok())
                return stored;
            for (const auto &record : records)
                remember(record.first, record.second);
            return {};
        });
        if (!saved.ok())
            return saved;
    }
    return {};
}

// Counts without giving identifiers, so asking does not alter any group. changedAmong() passes
// over groups without one, so they are counted apart and none is counted twice: two of those and
// three changed make five.
Result<int> GroupCardSync::waitingChanges()
{
    Result<QList<GroupEntity *>> listed = allGroups(false);
    if (!listed.ok())
        return listed.failure();
    // A group without an identifier is sent once it has one.
    int waiting = int(
        std::count_if(listed->cbegin(), listed->cend(), [](const GroupEntity *group) { return group->id().isNull(); }));
    for (qsizetype start = 0; start < listed->size(); start += kGroupsPerStep) {
        Result<> counted = m_onContext([&]() -> Result<> {
            waiting += int(changedAmong(listed->mid(start, kGroupsPerStep)).size());
            return {};
        });
        if (!counted.ok())
            return counted.failure();
    }
    return waiting;
}
