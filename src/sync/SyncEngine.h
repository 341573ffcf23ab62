#pragma once

#include "common/Result.h"
#include "sync/CardDavClient.h"
#include "sync/CardMerge.h"
#include "sync/CardSyncState.h"
#include "sync/FriendUpdate.h"

#include <QHash>
#include <QList>
#include <QUrl>
#include <QUuid>

class Clock;
class ContactEntity;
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
// have theirs withdrawn.
class SyncEngine
{
public:
    struct Report
    {
        int sent = 0;     // cards written or removed on the server
        int received = 0; // friends added, changed or deleted here
        // Fields both sides changed: this device's value stayed, the server's is here.
        QList<std::pair<QUuid, FieldConflict>> conflicts;
        // The sync stopped before changing anything: it would delete this many friends here
        // (or cards there), more than half of them and more than kMassDeleteMinimum.
        int heldBackDeletions = 0;
    };

    static constexpr int kMassDeleteMinimum = 10;

    SyncEngine(ObjectContext &context, CardDavClient &client, QUrl book, const Clock &clock,
               NotificationService &reminders, ThumbnailMaker thumbnailOf);

    // Syncs once. `allowMassDeletion` lets a sync go ahead that the guard stopped before,
    // once the user agreed.
    Result<Report> run(bool allowMassDeletion = false);

private:
    // What this run knows of this side, indexed once so that a sync of many friends does
    // not search them all for each card.
    struct Local
    {
        QHash<QString, SyncedCard> byHref;
        QHash<qint64, QString> hrefByOwner;
        QHash<qint64, ContactEntity *> friendsByRow;
        QHash<QUuid, ContactEntity *> friendsById;
    };

    Result<> receive(const QList<FetchedCard> &cards, Local &local, QStringList &retry, Report &report);
    Result<> sendChanged(Local &local, QStringList &retry, Report &report);
    Result<> sendRemovals(const QList<RemovedCard> &removed, Report &report);
    static ContactEntity *unsyncedFriendWithId(const QUuid &id, const Local &local);
    QByteArray hashOf(const FriendCard &card) const;
    Result<> save(const CardSyncWrites &writes);

    ObjectContext &m_context;
    CardDavClient &m_client;
    QUrl m_book;
    const Clock &m_clock;
    NotificationService &m_reminders;
    ThumbnailMaker m_thumbnailOf;
    bool m_tokenInvalid = false;
};
