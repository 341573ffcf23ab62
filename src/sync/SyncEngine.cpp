#include "sync/SyncEngine.h"

#include "common/Clock.h"
#include "platform/addressbook/FriendCards.h"
#include "platform/addressbook/CardUpdate.h"
#include "platform/addressbook/FriendCardReading.h"
#include "platform/addressbook/VCardWriter.h"
#include "store/ContactEntity.h"
#include "reminders/DeleteFriend.h"
#include "reminders/NotificationService.h"
#include "store/ObjectContext.h"
#include "sync/CardSending.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Whether deleting `count` of `total` needs the user's word first.
bool isMassDeletion(qsizetype count, qsizetype total)
{
    // Both conditions must hold: more than the minimum, and more than half. Of 40 friends, 20
    // deletions pass and 21 are held back, provided 21 is above the minimum.
    return count > SyncEngine::kMassDeleteMinimum && count * 2 > total;
}

// The identifier of a friend whose card has none of its own (another application's UID
// that is no UUID): made from where the card is, so every device gives the friend the same
// one, as the groups' cards name their members by it.
QUuid identifierOfCardAt(const QString &href)
{
    static const QUuid kCardAddresses(u"{3d0c6f0e-6a4b-4f7e-9a51-8f2d1c3b5e70}"_s);
    return QUuid::createUuidV5(kCardAddresses, href);
}

// How long one step goes on taking fetched cards to merge, or friends to compare with
// their last synced cards (it finishes the card it is on): with its save, well within a
// frame. Friends unchanged since the last sync cost little, so thousands go in one step.
constexpr qint64 kStepMs = 6;

} // namespace

SyncEngine::SyncEngine(ObjectContext &context, CardDavClient &client, QUrl book, const Clock &clock,
                       NotificationService &reminders, ThumbnailMaker thumbnailOf, const std::atomic_bool *cancelled)
    : m_context(context), m_client(client), m_book(std::move(book)), m_clock(clock), m_reminders(reminders),
      m_thumbnailOf(std::move(thumbnailOf)), m_steps(context, cancelled),
      m_groups(
          context, client, m_book, clock, [this](const std::function<Result<>()> &step) { return onContext(step); },
          m_ownHashes),
      m_storePath(context.storePath())
{
}

QByteArray SyncEngine::hashOf(const FriendCard &card) const
{
    // The friend's fields as Kithbook writes them, without the revision, which changes on
    // every writing.
    FriendCard fields = card;
    // Without this, changedAmong(), which builds the card with the current time, would not get the
    // hash that receiveOne() recorded from a card built without one.
    fields.revision = {};
    return QCryptographicHash::hash(VCardWriter::card(fields), QCryptographicHash::Sha256);
}

ContactEntity *SyncEngine::unsyncedFriendWithId(const QUuid &id, const Local &local)
{
    // A null id matches nobody, and a friend already tied to an href is passed over, so one friend
    // does not end up with two cards.
    ContactEntity *contact = id.isNull() ? nullptr : local.friendsById.value(id);
    return contact && !local.hrefByOwner.contains(contact->rowId()) ? contact : nullptr;
}

bool SyncEngine::isBeingEdited(const ContactEntity *contact) const
{
    // Callers leave such a friend as it is, so the sync does not write over edits the user has not
    // saved.
    return contact->isDeleted() || m_context.hasPendingChanges(contact);
}

Result<> SyncEngine::save(const QSet<ManagedObject *> &records, const CardSyncWrites &writes,
                          const KeptValueWrites &kept)
{
    return m_context.save(
        records,
        [&](SqliteDatabase &db) -> Result<> {
            if (Result<> written = writes(db); !written.ok())
                return written;
            return kept(db);
        },
        SqliteDatabase::Durability::InLog);
}

Result<> SyncEngine::syncToDisk()
{
    if (Result<> synced = SqliteDatabase::syncLog(m_storePath); !synced.ok())
        return Failure{u"The sync's changes could not be written to the disk: %1"_s.arg(synced.error())};
    return {};
}

Result<> SyncEngine::onContext(const std::function<Result<>()> &step)
{
    // The step writes into this local, so it has to be finished when run() returns. A false from
    // run() means the step was not carried out, and becomes a failure that ends the sync.
    Result<> result;
    if (!m_steps.run([&] { result = step(); }))
        return Failure{u"The sync was stopped."_s};
    return result;
}

void SyncEngine::progress()
{
    ++m_done;
    // Cards fetched a second time are not in the total. The larger number is reported so that an
    // 11th item of 10 shows as 11 of 11.
    if (m_progress)
        m_progress(m_done, std::max(m_done, m_total));
}

Result<SyncEngine::Report> SyncEngine::run(bool allowMassDeletion)
{
    m_tokenInvalid = false;
    m_done = 0;
    m_total = 0;
    // Changes not yet saved are not the sync's to write: they go with the next sync.
    Result<CardSyncSnapshot> snapshot = CardSyncState::read(m_storePath);
    if (!snapshot.ok())
        return snapshot.failure();
    Local local = indexed(*snapshot);
    qsizetype friendCount = 0;
    Result<> indexed = onContext([&]() -> Result<> {
        const QList<ContactEntity *> friends = m_context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>());
        friendCount = friends.size();
        local.friendsByRow.reserve(friendCount);
        local.friendsById.reserve(friendCount);
        for (ContactEntity *contact : friends) {
            local.friendsByRow.insert(contact->rowId(), contact);
            if (const QUuid id = contact->id(); !id.isNull())
                local.friendsById.insert(id, contact);
        }
        for (ManagedObject *object : m_context.pendingDeletions()) {
            if (auto *contact = qobject_cast<ContactEntity *>(object)) {
                local.rowsDeletedUnsaved.insert(contact->rowId());
                local.idsDeletedUnsaved.insert(contact->id());
            }
        }
        return {};
    });
    if (!indexed.ok())
        return indexed.failure();
    if (Result<> begun = m_groups.begin(*snapshot); !begun.ok())
        return begun.failure();

    Result<CollectionChanges> changes = m_client.changesSince(m_book, snapshot->syncToken);
    if (!changes.ok())
        return changes.failure();

    QStringList toFetch;
    QSet<QString> listed;
    // Cards of friends deleted here are removed below, not fetched back.
    QSet<QString> removedHere;
    for (const QList<RemovedCard> *removed : {&snapshot->removed, &snapshot->removedGroupCards}) {
        for (const RemovedCard &card : *removed)
            removedHere.insert(card.href);
    }
    for (const CardVersion &version : changes->changed) {
        listed.insert(version.href);
        if (removedHere.contains(version.href) || m_groups.isUnchanged(version))
            continue;
        const auto known = local.byHref.constFind(version.href);
        if (known == local.byHref.cend() || known->etag != version.etag)
            toFetch.append(version.href);
    }
    // Groups known here first: a renamed group is renamed before its friends' cards name it.
    std::stable_partition(toFetch.begin(), toFetch.end(), [&](const QString &href) { return m_groups.isKnown(href); });
    QStringList removedThere;
    for (const QString &href : changes->removed) {
        if (local.byHref.contains(href))
            removedThere.append(href);
    }
    if (changes->isComplete) {
        for (auto it = local.byHref.cbegin(); it != local.byHref.cend(); ++it) {
            if (!listed.contains(it.key()))
                removedThere.append(it.key());
        }
    }

    Report report;
    if (!allowMassDeletion) {
        if (isMassDeletion(removedThere.size(), friendCount)) {
            report.heldBackDeletions = int(removedThere.size());
            return report;
        }
        if (isMassDeletion(snapshot->removed.size(), local.byHref.size() + snapshot->removed.size())) {
            report.heldBackDeletions = int(snapshot->removed.size());
            return report;
        }
    }
    m_total = int(toFetch.size() + friendCount);

    // Cards removed on the server: their friends go here too.
    Result<> removed = onContext([&]() -> Result<> {
        CardSyncWrites removals;
        QSet<ManagedObject *> deleted;
        for (const QString &href : removedThere) {
            const qint64 owner = local.byHref.value(href).owner;
            ContactEntity *contact = local.friendsByRow.value(owner);
            if (local.rowsDeletedUnsaved.contains(owner) || (contact && isBeingEdited(contact))) {
                m_tokenInvalid = true; // the next full listing finds it gone again
                continue;
            }
            if (contact) {
                local.friendsByRow.remove(owner);
                local.friendsById.remove(contact->id());
                deleteFriend(m_context, *contact, &m_reminders);
                deleted.insert(contact);
            }
            removals.forget(href);
            local.hrefByOwner.remove(owner);
            local.byHref.remove(href);
            ++report.received;
        }
        return removals.isEmpty() ? Result<>() : save(deleted, removals);
    });
    if (!removed.ok())
        return removed.failure();

    QStringList retry;
    Result<> fetched = m_client.fetchEach(
        m_book, toFetch, [&](const QList<FetchedCard> &cards) { return receive(cards, local, retry, report); });
    if (!fetched.ok())
        return fetched.failure();
    // Groups whose cards went from the server go here after the cards that came: one that
    // stands in for a card another device gave up takes the group over first.
    if (Result<> gone = m_groups.removeHere(m_groups.removedOnServer(*changes, listed), report.received); !gone.ok())
        return gone.failure();
    if (Result<> sent = sendRemovals(snapshot->removed, report); !sent.ok())
        return sent.failure();
    if (Result<> sent = sendRemovals(snapshot->removedGroupCards, report); !sent.ok())
        return sent.failure();
    if (Result<> sent = sendChanged(local, retry, report); !sent.ok())
        return sent.failure();
    if (Result<> sent = m_groups.sendChanged(retry, report.sent); !sent.ok())
        return sent.failure();
    // Cards that changed on the server while this sync wrote them: fetched and merged once
    // more; what still races waits for the next sync.
    if (!retry.isEmpty()) {
        Result<QList<FetchedCard>> fetched = m_client.fetch(m_book, retry);
        if (!fetched.ok())
            return fetched.failure();
        QStringList again;
        if (Result<> received = receive(*fetched, local, again, report); !received.ok())
            return received.failure();
        if (!again.isEmpty())
            m_tokenInvalid = true;
    }

    report.groupsRearranged = m_groups.rearranged();
    Result<> finished = onContext([&]() -> Result<> {
        CardSyncWrites done;
        done.setSyncToken(m_tokenInvalid || m_groups.needsFullListing() ? QString() : changes->syncToken);
        return save({}, done);
    });
    if (!finished.ok())
        return finished.failure();
    if (Result<> synced = syncToDisk(); !synced.ok())
        return synced.failure();
    return report;
}

Result<> SyncEngine::receive(const QList<FetchedCard> &cards, Local &local, QStringList &retry, Report &report)
{
    // Groups' cards first, whatever order the server answered in: a group renamed there is
    // renamed here before the friends' CATEGORIES name it. A group's card is never a
    // friend, Kithbook's or not. The friends' cards are read here, on the sync's thread, so
    // that the steps only merge and save.
    QStringList hrefs;
    for (const FetchedCard &fetched : cards)
        hrefs.append(fetched.href);
    if (Result<> read = readStoredCards(hrefs, local); !read.ok())
        return read;
    QList<Incoming> incoming;
    incoming.reserve(cards.size());
    qsizetype groupCards = 0;
    for (const FetchedCard &fetched : cards) {
        if (m_groups.isKnown(fetched.href) || isGroupCardText(fetched.data)) {
            if (Result<> received = m_groups.receive(fetched, report.received, report.sent); !received.ok())
                return received;
            ++groupCards;
            progress();
            continue;
        }
        std::optional<FriendCard> remote = friendCardFromText(fetched.data);
        if (!remote)
            continue; // not a card Kithbook can read; it stays on the server as it is
        const auto known = local.byHref.constFind(fetched.href);
        std::optional<FriendCard> base;
        if (known != local.byHref.cend())
            base = friendCardFromText(known->card);
        incoming.append({&fetched, std::move(*remote), std::move(base)});
    }
    for (qsizetype next = 0; next < incoming.size();) {
        const qsizetype first = next;
        QList<GoingUp> goingUp;
        Result<> merged = onContext([&]() -> Result<> {
            Received received;
            QElapsedTimer spent;
            spent.start();
            do
                mergeOne(incoming.at(next++), local, received, goingUp, report);
            while (next < incoming.size() && spent.elapsed() < kStepMs);
            return keepReceived(received, local);
        });
        if (!merged.ok())
            return merged;
        for (const GoingUp &card : goingUp) {
            if (Result<> sent = sendMerged(card, local, retry, report); !sent.ok())
                return sent;
        }
        for (qsizetype i = first; i < next; ++i)
            progress();
    }
    for (qsizetype i = groupCards + incoming.size(); i < cards.size(); ++i)
        progress();
    return syncToDisk();
}

void SyncEngine::stage(ContactEntity *contact, const std::optional<FriendCard> &card, SyncedCard record,
                       Received &received)
{
    if (card)
        applyFriendCard(*contact, *card, m_context, m_thumbnailOf, m_clock.now());
    // The friend as it now is here is what was synced.
    record.hash = hashOf(friendCards::friendCard(*contact, {}));
    received.writes.synced(contact, record);
    received.records.insert(contact);
    received.synced.append({contact, std::move(record), card.has_value()});
}

Result<> SyncEngine::keepReceived(Received &received, Local &local)
{
    if (received.records.isEmpty())
        return {};
    if (Result<> saved = save(received.records, received.writes, received.kept); !saved.ok())
        return saved;
    for (auto &[contact, record, applied] : received.synced) {
        // Reminders are built from the saved friend's identity, as the editor builds them.
        if (applied) {
            m_reminders.scheduleBirthdayReminders(*contact);
            m_reminders.scheduleContactReminder(*contact);
        }
        record.owner = contact->rowId();
        local.friendsByRow.insert(record.owner, contact);
        local.friendsById.insert(contact->id(), contact);
        local.hrefByOwner.insert(record.owner, record.href);
        local.byHref.insert(record.href, std::move(record));
    }
    return {};
}

void SyncEngine::mergeOne(const Incoming &card, Local &local, Received &received, QList<GoingUp> &goingUp,
                          Report &report)
{
    const FetchedCard &fetched = *card.fetched;
    const FriendCard &remote = card.remote;
    const auto known = local.byHref.constFind(fetched.href);
    const bool isKnown = known != local.byHref.cend();
    if (isKnown ? local.rowsDeletedUnsaved.contains(known->owner) : local.idsDeletedUnsaved.contains(remote.id)) {
        m_tokenInvalid = true; // fetched again once the deletion is saved
        return;
    }
    ContactEntity *contact = isKnown ? local.friendsByRow.value(known->owner) : unsyncedFriendWithId(remote.id, local);
    const SyncedCard record{0, fetched.href, fetched.etag, {}, fetched.data};
    if (!contact) {
        contact = m_context.insertContact();
        contact->setId(remote.id.isNull() ? identifierOfCardAt(fetched.href) : remote.id);
        ++report.received;
        stage(contact, remote, record, received);
        return;
    }
    if (isBeingEdited(contact)) {
        m_tokenInvalid = true; // fetched again once the user's edit is saved
        return;
    }
    const FriendCard here = friendCards::friendCard(*contact, {});
    MergedCard merged = mergeCards(card.base, here, remote);
    for (const FieldConflict &conflict : merged.conflicts)
        report.conflicts.append({contact->id(), conflict});
    if (merged.changesLocal)
        ++report.received;
    if (merged.changesRemote) {
        goingUp.append({&card, contact, std::move(merged), hashOf(here)});
        return;
    }
    received.kept.merged(contact, merged, remote);
    stage(contact, merged.changesLocal ? std::optional(merged.card) : std::nullopt, record, received);
}

Result<> SyncEngine::sendMerged(const GoingUp &up, Local &local, QStringList &retry, Report &report)
{
    // Both sides changed: the merged card goes up first, and is kept here only if the
    // friend did not change meanwhile.
    const FetchedCard &fetched = *up.card->fetched;
    const QByteArray card = updatedCard(fetched.data, up.merged.card);
    Result<WriteOutcome> written = m_client.put(m_book, fetched.href, card, fetched.etag);
    if (!written.ok())
        return written.failure();
    if (written->conflict) {
        retry.append(fetched.href);
        return {};
    }
    ++report.sent;
    return onContext([&]() -> Result<> {
        Received received;
        received.kept.merged(up.contact, up.merged, up.card->remote);
        if (isBeingEdited(up.contact) || hashOf(friendCards::friendCard(*up.contact, {})) != up.hashMergedWith) {
            m_tokenInvalid = true; // changed here meanwhile: merged again next time
            // The server now has this device's values: the other device's live on only here.
            return up.contact->isDeleted() ? Result<>() : save({}, {}, received.kept);
        }
        stage(up.contact, up.merged.changesLocal ? std::optional(up.merged.card) : std::nullopt,
              SyncedCard{0, fetched.href, written->etag, {}, card}, received);
        return keepReceived(received, local);
    });
}

// Tells the server about friends deleted here. Each deletion is recorded in a step of its own, so
// one that is done is not repeated when a later one fails.
Result<> SyncEngine::sendRemovals(const QList<RemovedCard> &removed, Report &report)
{
    for (const RemovedCard &card : removed) {
        Result<WriteOutcome> outcome = m_client.remove(m_book, card.href, card.etag);
        if (!outcome.ok())
            return outcome.failure();
        // Changed on the server since: it is not deleted there, and comes back here with the
        // next full listing.
        if (outcome->conflict)
            m_tokenInvalid = true;
        else
            ++report.sent;
        Result<> saved = onContext([&]() -> Result<> {
            CardSyncWrites writes;
            // Forgotten after a conflict too. The href is then no longer among the removed ones,
            // which lets the next full listing fetch the card again.
            writes.forget(card.href);
            return save({}, writes);
        });
        if (!saved.ok())
            return saved;
    }
    return {};
}

SyncEngine::Local SyncEngine::indexed(const CardSyncSnapshot &snapshot)
{
    Local local;
    local.byHref.reserve(snapshot.cards.size());
    local.hrefByOwner.reserve(snapshot.cards.size());
    for (const SyncedCard &card : snapshot.cards) {
        local.byHref.insert(card.href, card);
        local.hrefByOwner.insert(card.owner, card.href);
    }
    return local;
}

Result<QList<ContactEntity *>> SyncEngine::allFriends()
{
    QList<ContactEntity *> friends;
    Result<> listed = onContext([&]() -> Result<> {
        friends = m_context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>());
        return {};
    });
    if (!listed.ok())
        return listed.failure();
    return friends;
}

QList<SyncEngine::Changed> SyncEngine::changedAmong(const QList<ContactEntity *> &friends, qsizetype &next,
                                                    const Local &local) const
{
    QList<Changed> changed;
    QElapsedTimer spent;
    spent.start();
    for (const qsizetype first = next; next < friends.size() && (next == first || spent.elapsed() < kStepMs); ++next) {
        ContactEntity *contact = friends.at(next);
        // Not saved yet: it goes with the next sync.
        if (!contact->hasPermanentIdentity() || isBeingEdited(contact))
            continue;
        std::optional<FriendCard> made;
        const auto card = [&]() -> const FriendCard & {
            if (!made)
                made = friendCards::friendCard(*contact, m_clock.now());
            return *made;
        };
        const QByteArray hash = m_hashes->of(*contact, [&] { return hashOf(card()); });
        const QString href = local.hrefByOwner.value(contact->rowId());
        if (const auto known = local.byHref.constFind(href); known != local.byHref.cend() && known->hash == hash)
            continue;
        // A friend without an identifier yet has no card: it is named by the identifier.
        const QUuid id = contact->id();
        if (id.isNull())
            continue;
        const QString target =
            href.isEmpty() ? CardDavClient::newCardHref(m_book, id.toString(QUuid::WithoutBraces)) : href;
        changed.append({{contact, href, target, hash, {}}, card()});
    }
    return changed;
}

Result<> SyncEngine::readStoredCards(const QStringList &hrefs, Local &local) const
{
    QStringList unread;
    for (const QString &href : hrefs) {
        const auto known = local.byHref.constFind(href);
        if (known != local.byHref.cend() && known->card.isEmpty())
            unread.append(href);
    }
    if (unread.isEmpty())
        return {};
    Result<QHash<QString, QByteArray>> cards = CardSyncState::friendCardsAt(m_storePath, unread);
    if (!cards.ok())
        return cards.failure();
    for (auto card = cards->cbegin(); card != cards->cend(); ++card)
        local.byHref[card.key()].card = card.value();
    return {};
}

Result<QList<SyncEngine::Outgoing>> SyncEngine::cardsToSend(const QList<Changed> &changed, Local &local) const
{
    QStringList hrefs;
    for (const Changed &friendChanged : changed)
        hrefs.append(friendChanged.outgoing.href);
    if (Result<> read = readStoredCards(hrefs, local); !read.ok())
        return read.failure();
    QList<Outgoing> outgoing;
    for (const Changed &friendChanged : changed) {
        Outgoing card = friendChanged.outgoing;
        if (card.href.isEmpty()) {
            // New cards are written as vCard 3.0, which every CardDAV server keeps as it is
            // sent (Radicale's vCard library cuts 4.0's data: URIs off at their comma,
            // photos and all).
            card.text = VCardWriter::card(friendChanged.card, VCardVersion::V30);
        } else {
            const QByteArray last = local.byHref.value(card.href).card;
            if (last.isEmpty())
                continue;
            card.text = updatedCard(last, friendChanged.card);
        }
        outgoing.append(std::move(card));
    }
    return outgoing;
}

Result<int> SyncEngine::waitingChanges()
{
    Result<CardSyncSnapshot> snapshot = CardSyncState::read(m_storePath);
    if (!snapshot.ok())
        return snapshot.failure();
    const Local local = indexed(*snapshot);
    Result<QList<ContactEntity *>> friends = allFriends();
    if (!friends.ok())
        return friends.failure();
    if (Result<> begun = m_groups.begin(*snapshot); !begun.ok())
        return begun.failure();
    Result<int> groups = m_groups.waitingChanges();
    if (!groups.ok())
        return groups.failure();
    int waiting = int(snapshot->removed.size() + snapshot->removedGroupCards.size()) + *groups;
    for (qsizetype next = 0; next < friends->size();) {
        Result<> counted = onContext([&]() -> Result<> {
            waiting += int(changedAmong(*friends, next, local).size());
            return {};
        });
        if (!counted.ok())
            return counted.failure();
    }
    return waiting;
}

Result<> SyncEngine::sendChanged(Local &local, QStringList &retry, Report &report)
{
    Result<QList<ContactEntity *>> listed = allFriends();
    if (!listed.ok())
        return listed.failure();
    const QList<ContactEntity *> &friends = *listed;
    for (qsizetype next = 0; next < friends.size();) {
        const qsizetype first = next;
        QList<Changed> changed;
        Result<> read = onContext([&]() -> Result<> {
            changed = changedAmong(friends, next, local);
            return {};
        });
        if (!read.ok())
            return read;
        Result<QList<Outgoing>> outgoing = cardsToSend(changed, local);
        if (!outgoing.ok())
            return outgoing.failure();
        Result<QList<std::pair<const Outgoing *, QString>>> written =
            sendCards(m_client, m_book, *outgoing, local.byHref, retry, m_tokenInvalid);
        if (!written.ok())
            return written.failure();
        report.sent += int(written->size());
        // What the server now has, recorded in one save for the step; a friend changed
        // meanwhile differs from its record and goes up with the next sync.
        Result<> saved = onContext([&]() -> Result<> {
            CardSyncWrites writes;
            QList<SyncedCard> records;
            for (const auto &sent : *written) {
                const Outgoing &card = *sent.first;
                if (card.record->isDeleted())
                    continue;
                records.append({card.record->rowId(), card.target, sent.second, card.hash, card.text});
                writes.synced(card.record, records.last());
            }
            if (records.isEmpty())
                return {};
            if (Result<> stored = save({}, writes); !stored.ok())
                return stored;
            for (const SyncedCard &record : records) {
                local.byHref.insert(record.href, record);
                local.hrefByOwner.insert(record.owner, record.href);
            }
            return {};
        });
        if (!saved.ok())
            return saved;
        for (qsizetype i = first; i < next; ++i)
            progress();
    }
    return syncToDisk();
}
