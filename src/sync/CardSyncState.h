#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class ManagedObject;
class SqliteDatabase;

// A friend's card, or a group's, as the sync last saw it on the server.
struct SyncedCard
{
    qint64 owner = 0; // the friend's row (the group's, for a group's card)
    QString href;
    QString etag;
    // A hash of Kithbook's fields as last synced: when the friend's fields hash otherwise,
    // the friend changed here since.
    QByteArray hash;
    // The server's whole card as last synced: the base of three-way merges, and what
    // Kithbook writes its fields into, so that what other applications wrote survives.
    // Empty for a friend's card until read with CardSyncState::friendCardsAt.
    QByteArray card;
};

// The card of a friend (or group) deleted here that the server still has.
struct RemovedCard
{
    QString href;
    QString etag;
};

// What the sync keeps in the store between runs.
struct CardSyncSnapshot
{
    QList<SyncedCard> cards;
    QList<RemovedCard> removed;
    QString syncToken;
    // The same for the groups' own cards.
    QList<SyncedCard> groupCards;
    QList<RemovedCard> removedGroupCards;
};

namespace CardSyncState {
// Reads the sync's records from the store file over a connection of its own, so it can
// run on the sync's thread. The friends' cards themselves are left out: a sync among
// thousands of friends reads only those it merges or sends. The groups' are read (a
// notebook has a few groups).
Result<CardSyncSnapshot> read(const QString &storePath);
// The server's last copy of the friends' cards at `hrefs`, by href; an href of no record
// (its friend deleted here since) has none.
Result<QHash<QString, QByteArray>> friendCardsAt(const QString &storePath, const QStringList &hrefs);
} // namespace CardSyncState

// The sync's record of the changes it applies, written in the same transaction as those
// changes (ObjectContext::save(writes)), so that a crash at any point leaves both or
// neither. Friends are named by their objects: one inserted by the same save has its row
// number by the time this is written.
class CardSyncWrites
{
public:
    // `contact`, which must outlive the save, is in step with the server's card `card`
    // (whose owner is taken from `contact`).
    void synced(const ManagedObject *contact, SyncedCard card);
    // The same for a group and its own card.
    void syncedGroup(const ManagedObject *group, SyncedCard card);
    // The card at `href` (a friend's or a group's) is gone on both sides: no record of it,
    // nor of its removal, stays.
    void forget(const QString &href);
    void setSyncToken(const QString &token);
    // The notebook leaves the address book: no record of any card, removal or token stays
    // (the friends themselves stay), so another address book starts afresh.
    void forgetAll() { m_forgetAll = true; }

    bool isEmpty() const
    {
        return m_synced.empty() && m_syncedGroups.empty() && m_forgotten.isEmpty() && !m_hasToken && !m_forgetAll;
    }
    Result<> operator()(SqliteDatabase &db) const;

    // The statements that write one kind of record: free its card of another owner and of
    // a waiting removal, then insert or replace the owner's record.
    struct Tables
    {
        const char *unclaim;
        const char *unremove;
        const char *upsert;
    };

private:
    using Records = std::vector<std::pair<const ManagedObject *, SyncedCard>>;
    Records m_synced;
    Records m_syncedGroups;
    static Result<> writeRecords(SqliteDatabase &db, const Records &records, const Tables &tables);
    QList<QString> m_forgotten;
    QString m_token;
    bool m_hasToken = false;
    bool m_forgetAll = false;
};
