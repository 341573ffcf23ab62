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

#include <QCryptographicHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Whether deleting `count` of `total` needs the user's word first.
bool isMassDeletion(qsizetype count, qsizetype total)
{
    return count > SyncEngine::kMassDeleteMinimum && count * 2 > total;
}

} // namespace

SyncEngine::SyncEngine(ObjectContext &context, CardDavClient &client, QUrl book, const Clock &clock,
                       NotificationService &reminders, ThumbnailMaker thumbnailOf)
    : m_context(context), m_client(client), m_book(std::move(book)), m_clock(clock), m_reminders(reminders),
      m_thumbnailOf(std::move(thumbnailOf))
{
}

QByteArray SyncEngine::hashOf(const FriendCard &card) const
{
    // The friend's fields as Kithbook writes them, without the revision, which changes on
    // every writing.
    FriendCard fields = card;
    fields.revision = {};
    return QCryptographicHash::hash(VCardWriter::card(fields), QCryptographicHash::Sha256);
}

ContactEntity *SyncEngine::unsyncedFriendWithId(const QUuid &id, const Local &local)
{
    ContactEntity *contact = id.isNull() ? nullptr : local.friendsById.value(id);
    return contact && !local.hrefByOwner.contains(contact->rowId()) ? contact : nullptr;
}

Result<> SyncEngine::save(const CardSyncWrites &writes)
{
    return m_context.save(writes);
}

Result<SyncEngine::Report> SyncEngine::run(bool allowMassDeletion)
{
    // Changes not yet saved are not the sync's to write: they go with the next sync.
    Result<CardSyncSnapshot> snapshot = CardSyncState::read(m_context.storePath());
    if (!snapshot.ok())
        return snapshot.failure();
    Local local;
    for (const SyncedCard &card : snapshot->cards) {
        local.byHref.insert(card.href, card);
        local.hrefByOwner.insert(card.owner, card.href);
    }
    const QList<ContactEntity *> friends = m_context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>());
    for (ContactEntity *contact : friends) {
        local.friendsByRow.insert(contact->rowId(), contact);
        if (!contact->id().isNull())
            local.friendsById.insert(contact->id(), contact);
    }

    Result<CollectionChanges> changes = m_client.changesSince(m_book, snapshot->syncToken);
    if (!changes.ok())
        return changes.failure();

    QStringList toFetch;
    QSet<QString> listed;
    // Cards of friends deleted here are removed below, not fetched back.
    QSet<QString> removedHere;
    for (const RemovedCard &card : snapshot->removed)
        removedHere.insert(card.href);
    for (const CardVersion &version : changes->changed) {
        listed.insert(version.href);
        if (removedHere.contains(version.href))
            continue;
        const auto known = local.byHref.constFind(version.href);
        if (known == local.byHref.cend() || known->etag != version.etag)
            toFetch.append(version.href);
    }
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
        if (isMassDeletion(removedThere.size(), friends.size())) {
            report.heldBackDeletions = int(removedThere.size());
            return report;
        }
        if (isMassDeletion(snapshot->removed.size(), local.byHref.size() + snapshot->removed.size())) {
            report.heldBackDeletions = int(snapshot->removed.size());
            return report;
        }
    }

    // Cards removed on the server: their friends go here too.
    CardSyncWrites removals;
    for (const QString &href : removedThere) {
        if (ContactEntity *contact = local.friendsByRow.take(local.byHref.value(href).owner)) {
            local.friendsById.remove(contact->id());
            deleteFriend(m_context, *contact, &m_reminders);
        }
        removals.forget(href);
        local.hrefByOwner.remove(local.byHref.value(href).owner);
        local.byHref.remove(href);
        ++report.received;
    }
    if (!removals.isEmpty()) {
        if (Result<> saved = save(removals); !saved.ok())
            return saved.failure();
    }

    QStringList retry;
    Result<QList<FetchedCard>> fetched = m_client.fetch(m_book, toFetch);
    if (!fetched.ok())
        return fetched.failure();
    if (Result<> received = receive(*fetched, local, retry, report); !received.ok())
        return received.failure();
    if (Result<> sent = sendRemovals(snapshot->removed, report); !sent.ok())
        return sent.failure();
    if (Result<> sent = sendChanged(local, retry, report); !sent.ok())
        return sent.failure();
    // Cards that changed on the server while this sync wrote them: fetched and merged once
    // more; what still races waits for the next sync.
    if (!retry.isEmpty()) {
        fetched = m_client.fetch(m_book, retry);
        if (!fetched.ok())
            return fetched.failure();
        QStringList again;
        if (Result<> received = receive(*fetched, local, again, report); !received.ok())
            return received.failure();
    }

    CardSyncWrites done;
    done.setSyncToken(m_tokenInvalid ? QString() : changes->syncToken);
    if (Result<> saved = save(done); !saved.ok())
        return saved.failure();
    return report;
}

Result<> SyncEngine::receive(const QList<FetchedCard> &cards, Local &local, QStringList &retry, Report &report)
{
    for (const FetchedCard &fetched : cards) {
        const std::optional<FriendCard> remote = friendCardFromText(fetched.data);
        if (!remote)
            continue; // not a card Kithbook can read; it stays on the server as it is
        const auto known = local.byHref.constFind(fetched.href);
        ContactEntity *contact = known != local.byHref.cend() ? local.friendsByRow.value(known->owner)
                                                              : unsyncedFriendWithId(remote->id, local);
        std::optional<FriendCard> base;
        if (known != local.byHref.cend())
            base = friendCardFromText(known->card);

        CardSyncWrites writes;
        SyncedCard record{0, fetched.href, fetched.etag, {}, fetched.data};
        bool changedHere = true;
        if (!contact) {
            contact = m_context.insertContact();
            contact->setId(remote->id.isNull() ? QUuid::createUuid() : remote->id);
            applyFriendCard(*contact, *remote, m_context, m_thumbnailOf, m_clock.now());
            ++report.received;
        } else {
            const MergedCard merged = mergeCards(base, friendCards::friendCard(*contact, {}), *remote);
            changedHere = merged.changesLocal;
            if (merged.changesLocal) {
                applyFriendCard(*contact, merged.card, m_context, m_thumbnailOf, m_clock.now());
                ++report.received;
            }
            for (const FieldConflict &conflict : merged.conflicts)
                report.conflicts.append({contact->id(), conflict});
            if (merged.changesRemote) {
                const QByteArray card = updatedCard(fetched.data, merged.card);
                Result<WriteOutcome> written = m_client.put(m_book, fetched.href, card, fetched.etag);
                if (!written.ok())
                    return written.failure();
                if (written->conflict) {
                    retry.append(fetched.href);
                    continue;
                }
                record = {0, fetched.href, written->etag, {}, card};
                ++report.sent;
            }
        }
        // The friend as it now is here is what was synced.
        record.hash = hashOf(friendCards::friendCard(*contact, {}));
        writes.synced(contact, record);
        if (Result<> saved = save(writes); !saved.ok())
            return saved.failure();
        // Reminders are built from the saved friend's identity, as the editor builds them.
        if (changedHere) {
            m_reminders.scheduleBirthdayReminders(*contact);
            m_reminders.scheduleContactReminder(*contact);
        }
        record.owner = contact->rowId();
        local.friendsByRow.insert(record.owner, contact);
        local.friendsById.insert(contact->id(), contact);
        local.byHref.insert(record.href, record);
        local.hrefByOwner.insert(record.owner, record.href);
    }
    return {};
}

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
        CardSyncWrites writes;
        writes.forget(card.href);
        if (Result<> saved = save(writes); !saved.ok())
            return saved.failure();
    }
    return {};
}

Result<> SyncEngine::sendChanged(Local &local, QStringList &retry, Report &report)
{
    for (ContactEntity *contact : m_context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>())) {
        if (!contact->hasPermanentIdentity())
            continue; // not saved yet: it goes with the next sync
        const FriendCard card = friendCards::friendCard(*contact, m_clock.now());
        const QByteArray hash = hashOf(card);
        const QString href = local.hrefByOwner.value(contact->rowId());
        const SyncedCard known = local.byHref.value(href);
        if (!href.isEmpty() && known.hash == hash)
            continue;
        if (contact->id().isNull())
            continue;
        const QString target =
            href.isEmpty() ? CardDavClient::newCardHref(m_book, contact->id().toString(QUuid::WithoutBraces)) : href;
        // New cards are written as vCard 3.0, which every CardDAV server keeps as it is sent
        // (Radicale's vCard library cuts 4.0's data: URIs off at their comma, photos and all).
        const QByteArray text =
            known.card.isEmpty() ? VCardWriter::card(card, VCardVersion::V30) : updatedCard(known.card, card);
        Result<WriteOutcome> written = m_client.put(m_book, target, text, known.etag);
        if (!written.ok())
            return written.failure();
        if (written->conflict) {
            if (href.isEmpty())
                m_tokenInvalid = true; // a card of that name appeared: the next full listing meets it
            else
                retry.append(href);
            continue;
        }
        CardSyncWrites writes;
        SyncedCard record{contact->rowId(), target, written->etag, hash, text};
        writes.synced(contact, record);
        if (Result<> saved = save(writes); !saved.ok())
            return saved.failure();
        local.byHref.insert(target, record);
        local.hrefByOwner.insert(record.owner, target);
        ++report.sent;
    }
    return {};
}
