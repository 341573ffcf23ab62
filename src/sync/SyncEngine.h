#pragma once

#include "common/Result.h"
#include "sync/CardDavClient.h"
#include "sync/CardHashes.h"
#include "sync/CardSending.h"
#include "sync/CardMerge.h"
#include "sync/CardSyncState.h"
#include "sync/ContextSteps.h"
#include "sync/FriendUpdate.h"
#include "sync/GroupCardSync.h"
#include "sync/KeptValues.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <atomic>
#include <functional>
#include <optional>

class Clock;
class ContactEntity;
class ManagedObject;
class NotificationService;
class ObjectContext;

// One sync of the notebook with an address book on the server. It finds what changed on
// each side since the last sync — on the server by sync token (or ETags), here by comparing
// each friend's card with the hash of the one last synced — and brings both sides in step:
// new and changed friends go up as cards written into the server's last copy, new and
// changed cards come down merged field by field, and deletions go both ways. Every change
// here is saved with the sync's record of it in one transaction, so a sync cut off at any
// point resumes without duplicates and without losing either side's edits. Friends the sync
// adds or changes get their reminders as the friend editor gives them; friends it deletes
// have theirs withdrawn. Each group's own card goes along (GroupCardSync): those of groups
// known here are fetched before the friends' cards, so that a renamed group is renamed
// before its friends' CATEGORIES name it.
//
// The engine runs on a thread of its own beside its client; what it reads and writes of
// the store's context runs on the context's thread in short steps (ContextSteps), each
// saving only what the sync changed. A friend with unsaved changes (a form whose save
// failed) is left as it is, both ways, until it is saved.
class SyncEngine
{
public:
    struct Report
    {
        int sent = 0;     // cards (friends' and groups') written or removed on the server
        int received = 0; // friends and groups added, changed or deleted here
        // Fields both sides changed: this device's value stayed, the server's is here and
        // kept beside the friend.
        QList<std::pair<QUuid, FieldConflict>> conflicts;
        // The sync stopped before changing anything: it would delete this many friends here
        // (or cards there), more than half of them and more than kMassDeleteMinimum.
        int heldBackDeletions = 0;
        // The other device put the groups in an order of its own, which this one should show.
        bool groupsRearranged = false;
    };

    static constexpr int kMassDeleteMinimum = 10;

    // Cards handled so far of those this run found to handle.
    using Progress = std::function<void(int done, int total)>;

    // `cancelled`, when given, stops a run between two steps (the program is closing).
    SyncEngine(ObjectContext &context, CardDavClient &client, QUrl book, const Clock &clock,
               NotificationService &reminders, ThumbnailMaker thumbnailOf, const std::atomic_bool *cancelled = nullptr);

    // Called on the engine's thread as the run goes on.
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Remembers the friends' and groups' card hashes in `hashes`, which outlives this run,
    // so that the next run makes cards only for those changed since (else they last this
    // run alone).
    void keepHashesIn(CardHashes &hashes)
    {
        m_hashes = &hashes;
        m_groups.keepHashesIn(hashes);
    }
    // Makes the small copy of a group's cover from the server (see GroupCardSync).
    void setCoverThumbnails(ThumbnailMaker thumbnailOf) { m_groups.setCoverThumbnails(std::move(thumbnailOf)); }

    // Syncs once. `allowMassDeletion` lets a sync go ahead that the guard stopped before,
    // once the user agreed.
    Result<Report> run(bool allowMassDeletion = false);
    // How many changes made here wait for the next sync: friends added, changed or deleted
    // since the last one. Reads only the store and the friends.
    Result<int> waitingChanges();

private:
    // What this run knows of this side, indexed once so that a sync of many friends does
    // not search them all for each card.
    struct Local
    {
        QHash<QString, SyncedCard> byHref;
        QHash<qint64, QString> hrefByOwner;
        QHash<qint64, ContactEntity *> friendsByRow;
        QHash<QUuid, ContactEntity *> friendsById;
        // Friends deleted here but not yet saved: the sync leaves their cards alone.
        QSet<qint64> rowsDeletedUnsaved;
        QSet<QUuid> idsDeletedUnsaved;
    };

    // A friend's card as it goes up.
    using Outgoing = OutgoingCard<ContactEntity>;
    // A friend changed since the last sync, as read on the context's thread: `outgoing`
    // without its text, which is written from `card` on the sync's thread.
    struct Changed
    {
        Outgoing outgoing;
        FriendCard card;
    };

    // A fetched card as read on the sync's thread, with the card last synced at its href.
    struct Incoming
    {
        const FetchedCard *fetched;
        FriendCard remote;
        std::optional<FriendCard> base;
    };

    // What one step of receiving saves in one transaction, and what it learns once saved.
    struct Received
    {
        struct Synced
        {
            ContactEntity *contact;
            SyncedCard record;
            bool applied; // the friend took the server's values: its reminders change
        };
        QSet<ManagedObject *> records;
        CardSyncWrites writes;
        KeptValueWrites kept;
        QList<Synced> synced;
    };

    // A merge that changes the server's card too: it goes up before it is kept here.
    struct GoingUp
    {
        const Incoming *card;
        ContactEntity *contact;
        MergedCard merged;
        QByteArray hashMergedWith;
    };

    static Local indexed(const CardSyncSnapshot &snapshot);
    Result<QList<ContactEntity *>> allFriends();
    // Of `friends` from `next` on, as many as one step has time for, those whose fields
    // changed since they were last synced; `next` moves past those looked at (on the
    // context's thread).
    QList<Changed> changedAmong(const QList<ContactEntity *> &friends, qsizetype &next, const Local &local) const;
    // Reads into `local` the server's last copies of the friends' cards at `hrefs` not read
    // yet: the run starts without them, and reads only those it merges or sends.
    Result<> readStoredCards(const QStringList &hrefs, Local &local) const;
    // The cards of `changed` as they go up: written into the server's last copy, else new.
    // A friend whose last copy left the store (deleted here meanwhile) is left out.
    Result<QList<Outgoing>> cardsToSend(const QList<Changed> &changed, Local &local) const;
    // Merges `cards` a few to a step, each step's in one save.
    Result<> receive(const QList<FetchedCard> &cards, Local &local, QStringList &retry, Report &report);
    // Merges one card into `received`, or into `goingUp` when the server's card changes too
    // (on the context's thread).
    void mergeOne(const Incoming &card, Local &local, Received &received, QList<GoingUp> &goingUp, Report &report);
    // Applies `card` (when given) to the friend, to be saved with the record that it is in
    // step with `record`, the server's card.
    void stage(ContactEntity *contact, const std::optional<FriendCard> &card, SyncedCard record, Received &received);
    // Saves what a step received and indexes it.
    Result<> keepReceived(Received &received, Local &local);
    Result<> sendMerged(const GoingUp &up, Local &local, QStringList &retry, Report &report);
    Result<> sendChanged(Local &local, QStringList &retry, Report &report);
    Result<> sendRemovals(const QList<RemovedCard> &removed, Report &report);
    static ContactEntity *unsyncedFriendWithId(const QUuid &id, const Local &local);
    // Whether the user has changes of `contact` not yet saved, which the sync must neither
    // save nor send.
    bool isBeingEdited(const ContactEntity *contact) const;
    QByteArray hashOf(const FriendCard &card) const;
    // Saves the sync's changes of `records` with its record of them and the values it keeps
    // beside them, without waiting for the disk on the context's thread: syncToDisk() waits
    // for it on the sync's.
    Result<> save(const QSet<ManagedObject *> &records, const CardSyncWrites &writes, const KeptValueWrites &kept = {});
    Result<> syncToDisk();
    // Runs `step` on the context's thread; a failure when the run was cancelled.
    Result<> onContext(const std::function<Result<>()> &step);
    void progress();

    ObjectContext &m_context;
    CardDavClient &m_client;
    QUrl m_book;
    const Clock &m_clock;
    NotificationService &m_reminders;
    ThumbnailMaker m_thumbnailOf;
    ContextSteps m_steps;
    CardHashes m_ownHashes;
    CardHashes *m_hashes = &m_ownHashes;
    GroupCardSync m_groups;
    QString m_storePath;
    Progress m_progress;
    int m_done = 0;
    int m_total = 0;
    bool m_tokenInvalid = false;
};
