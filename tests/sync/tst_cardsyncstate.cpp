// What the sync keeps in the store: its record of each friend's card is written in the same
// transaction as the change it records (both or neither), a synced friend deleted here
// leaves its card to be removed from the server, and a store from before the sync is
// brought up to date with its friends kept.
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/ObjectContext.h"
#include "support/StoreLock.h"
#include "support/TestStore.h"
#include "sync/CardSyncState.h"

#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

SyncedCard card(const QString &href, const QString &etag)
{
    return {0, href, etag, QByteArray("hash of ") + href.toUtf8(), "BEGIN:VCARD\r\nEND:VCARD\r\n"};
}

CardSyncSnapshot snapshotOf(TestStore &store)
{
    Result<CardSyncSnapshot> snapshot = CardSyncState::read(store.storePath());
    if (!snapshot.ok())
        qFatal("unreadable: %s", qPrintable(snapshot.error()));
    return std::move(*snapshot);
}

// A new friend, not saved yet, and the sync's record of her card with a token in `writes`.
ContactEntity *newAnnaSynced(TestStore &store, CardSyncWrites &writes)
{
    ContactEntity *anna = store.context().insertContact();
    anna->setName(u"Anna"_s);
    writes.synced(anna, card(u"/b/anna.vcf"_s, u"\"1\""_s));
    writes.setSyncToken(u"token-1"_s);
    return anna;
}

} // namespace

class TestCardSyncState : public QObject
{
    Q_OBJECT

private slots:
    void recordIsWrittenWithTheChangeItRecords()
    {
        TestStore store;
        CardSyncWrites writes;
        ContactEntity *anna = newAnnaSynced(store, writes);
        const Result<> saved = store.context().save(writes);
        QVERIFY2(saved.ok(), qPrintable(saved.error()));

        CardSyncSnapshot snapshot = snapshotOf(store);
        QCOMPARE(snapshot.cards.size(), 1);
        QCOMPARE(snapshot.cards[0].owner, anna->rowId());
        QCOMPARE(snapshot.cards[0].href, u"/b/anna.vcf"_s);
        QCOMPARE(snapshot.cards[0].etag, u"\"1\""_s);
        QCOMPARE(snapshot.cards[0].hash, QByteArray("hash of /b/anna.vcf"));
        QCOMPARE(snapshot.syncToken, u"token-1"_s);

        // A later sync of the same friend replaces the record; an empty ETag is kept as one.
        CardSyncWrites again;
        again.synced(anna, card(u"/b/anna.vcf"_s, QString()));
        QVERIFY(store.context().save(again).ok());
        snapshot = snapshotOf(store);
        QCOMPARE(snapshot.cards.size(), 1);
        QCOMPARE(snapshot.cards[0].etag, QString(u""_s));
        QCOMPARE(snapshot.syncToken, u"token-1"_s);
    }

    void failedSaveWritesNeitherAndKeepsBoth()
    {
        TestStore store;
        CardSyncWrites writes;
        ContactEntity *anna = newAnnaSynced(store, writes);
        {
            StoreLock lock(store.controller());
            QVERIFY(!store.context().save(writes).ok());
            const CardSyncSnapshot snapshot = snapshotOf(store);
            QVERIFY(snapshot.cards.isEmpty());
            QVERIFY(snapshot.syncToken.isEmpty());
            QVERIFY(store.context().hasChanges());
        }
        QVERIFY(store.context().save(writes).ok());
        QCOMPARE(snapshotOf(store).cards.value(0).owner, anna->rowId());
        store.reopen();
        QCOMPARE(store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>()).size(), 1);
    }

    void friendDeletedHereLeavesItsCardForRemoval()
    {
        TestStore store;
        ContactEntity *anna = store.context().insertContact();
        ContactEntity *ben = store.context().insertContact();
        CardSyncWrites writes;
        writes.synced(anna, card(u"/b/anna.vcf"_s, u"\"a1\""_s));
        writes.synced(ben, card(u"/b/ben.vcf"_s, u"\"b1\""_s));
        QVERIFY(store.context().save(writes).ok());

        // Deleted by the user: the card waits to be removed from the server.
        store.context().remove(anna);
        QVERIFY(store.context().save().ok());
        CardSyncSnapshot snapshot = snapshotOf(store);
        QCOMPARE(snapshot.cards.size(), 1);
        QCOMPARE(snapshot.removed.size(), 1);
        QCOMPARE(snapshot.removed[0].href, u"/b/anna.vcf"_s);
        QCOMPARE(snapshot.removed[0].etag, u"\"a1\""_s);

        // Once removed there, nothing of it stays.
        CardSyncWrites sent;
        sent.forget(u"/b/anna.vcf"_s);
        QVERIFY(store.context().save(sent).ok());
        QVERIFY(snapshotOf(store).removed.isEmpty());

        // Deleted by the sync, because the server removed it: nothing to remove there.
        store.context().remove(ben);
        CardSyncWrites applied;
        applied.forget(u"/b/ben.vcf"_s);
        QVERIFY(store.context().save(applied).ok());
        snapshot = snapshotOf(store);
        QVERIFY(snapshot.cards.isEmpty());
        QVERIFY(snapshot.removed.isEmpty());
    }

    // A group's card has a record of its own, apart from the friends': written with the
    // group, left for removal when the group is deleted here, and gone once forgotten.
    void groupCardIsRecordedApartFromFriendsCards()
    {
        TestStore store;
        GroupEntity *work = store.context().insertGroup();
        ContactEntity *anna = store.context().insertContact();
        anna->setGroup(work);
        CardSyncWrites writes;
        writes.syncedGroup(work, card(u"/b/work.vcf"_s, u"\"w1\""_s));
        writes.synced(anna, card(u"/b/anna.vcf"_s, u"\"a1\""_s));
        QVERIFY(store.context().save(writes).ok());
        CardSyncSnapshot snapshot = snapshotOf(store);
        QCOMPARE(snapshot.cards.size(), 1);
        QCOMPARE(snapshot.cards[0].href, u"/b/anna.vcf"_s);
        QCOMPARE(snapshot.groupCards.size(), 1);
        QCOMPARE(snapshot.groupCards[0].owner, work->rowId());
        QCOMPARE(snapshot.groupCards[0].href, u"/b/work.vcf"_s);
        QCOMPARE(snapshot.groupCards[0].hash, QByteArray("hash of /b/work.vcf"));

        // Deleted here: the group's card waits for removal; the friend stays, and so does hers.
        store.context().remove(work);
        QVERIFY(store.context().save().ok());
        snapshot = snapshotOf(store);
        QVERIFY(snapshot.groupCards.isEmpty());
        QCOMPARE(snapshot.removedGroupCards.size(), 1);
        QCOMPARE(snapshot.removedGroupCards[0].href, u"/b/work.vcf"_s);
        QCOMPARE(snapshot.removedGroupCards[0].etag, u"\"w1\""_s);
        QVERIFY(snapshot.removed.isEmpty());
        QCOMPARE(snapshot.cards.size(), 1);

        CardSyncWrites sent;
        sent.forget(u"/b/work.vcf"_s);
        QVERIFY(store.context().save(sent).ok());
        QVERIFY(snapshotOf(store).removedGroupCards.isEmpty());

        GroupEntity *home = store.context().insertGroup();
        CardSyncWrites again;
        again.syncedGroup(home, card(u"/b/home.vcf"_s, u"\"h1\""_s));
        QVERIFY(store.context().save(again).ok());
        CardSyncWrites leaving;
        leaving.forgetAll();
        QVERIFY(store.context().save(leaving).ok());
        snapshot = snapshotOf(store);
        QVERIFY(snapshot.groupCards.isEmpty());
        QVERIFY(snapshot.cards.isEmpty());
    }

    // The records are read without the friends' cards, which a sync reads only for the
    // few it merges or sends: each by its href, as last recorded, none for an href whose
    // friend was deleted since. A card read from the wrong record would be the base of a
    // merge, or be written over on the server.
    void friendsCardsAreReadByHrefAsLastRecorded()
    {
        TestStore store;
        GroupEntity *work = store.context().insertGroup();
        ContactEntity *anna = store.context().insertContact();
        ContactEntity *ben = store.context().insertContact();
        CardSyncWrites writes;
        writes.synced(anna, {0, u"/b/anna.vcf"_s, u"\"a1\""_s, "a", "BEGIN:VCARD\r\nFN:Anna\r\nEND:VCARD\r\n"});
        writes.synced(ben, {0, u"/b/ben.vcf"_s, u"\"b1\""_s, "b", "BEGIN:VCARD\r\nFN:Ben\r\nEND:VCARD\r\n"});
        writes.syncedGroup(work, card(u"/b/work.vcf"_s, u"\"w1\""_s));
        QVERIFY(store.context().save(writes).ok());
        const CardSyncSnapshot snapshot = snapshotOf(store);
        QCOMPARE(snapshot.cards.size(), 2);
        for (const SyncedCard &record : snapshot.cards)
            QVERIFY(record.card.isEmpty());
        QCOMPARE(snapshot.groupCards.value(0).card, card(u"/b/work.vcf"_s, {}).card);

        const auto cardsAt = [&](const QStringList &hrefs) {
            Result<QHash<QString, QByteArray>> cards = CardSyncState::friendCardsAt(store.storePath(), hrefs);
            if (!cards.ok())
                qFatal("unreadable: %s", qPrintable(cards.error()));
            return *cards;
        };
        const QHash<QString, QByteArray> read = cardsAt({u"/b/ben.vcf"_s, u"/b/work.vcf"_s, u"/b/anna.vcf"_s});
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.value(u"/b/anna.vcf"_s), QByteArray("BEGIN:VCARD\r\nFN:Anna\r\nEND:VCARD\r\n"));
        QCOMPARE(read.value(u"/b/ben.vcf"_s), QByteArray("BEGIN:VCARD\r\nFN:Ben\r\nEND:VCARD\r\n"));

        CardSyncWrites again;
        again.synced(ben, {0, u"/b/ben.vcf"_s, u"\"b2\""_s, "b", "BEGIN:VCARD\r\nFN:Ben Berg\r\nEND:VCARD\r\n"});
        QVERIFY(store.context().save(again).ok());
        store.context().remove(anna);
        QVERIFY(store.context().save().ok());
        QCOMPARE(cardsAt({u"/b/anna.vcf"_s, u"/b/ben.vcf"_s}),
                 (QHash<QString, QByteArray>{{u"/b/ben.vcf"_s, "BEGIN:VCARD\r\nFN:Ben Berg\r\nEND:VCARD\r\n"}}));
    }

    void storeFromBeforeGroupCardsIsBroughtUpToDate()
    {
        TestStore store;
        ContactEntity *anna = store.context().insertContact();
        CardSyncWrites writes;
        writes.synced(anna, card(u"/b/anna.vcf"_s, u"\"1\""_s));
        QVERIFY(store.context().save(writes).ok());
        store.close();
        {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(store.storePath()).constData(), &db), SQLITE_OK);
            QCOMPARE(
                sqlite3_exec(db,
                             "DROP TRIGGER group_entity_removed_from_sync; DROP TABLE group_card_sync; "
                             "DROP TABLE group_card_removed; DROP INDEX card_sync_version; PRAGMA user_version = 3;",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(db);
        }
        store.reopen();
        QVERIFY2(store.controller().isLoaded(), qPrintable(store.controller().loadError()));
        QCOMPARE(snapshotOf(store).cards.size(), 1);
        GroupEntity *work = store.context().insertGroup();
        CardSyncWrites group;
        group.syncedGroup(work, card(u"/b/work.vcf"_s, u"\"w1\""_s));
        QVERIFY(store.context().save(group).ok());
        QCOMPARE(snapshotOf(store).groupCards.size(), 1);
    }

    void storeFromBeforeTheSyncIsBroughtUpToDate()
    {
        TestStore store;
        store.context().insertContact()->setName(u"Anna"_s);
        QVERIFY(store.context().save().ok());
        store.close();
        {
            // The layout of the version before: without the sync's tables.
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(store.storePath()).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db,
                                  "DROP TRIGGER group_entity_removed_from_sync; DROP TABLE group_card_sync; "
                                  "DROP TABLE group_card_removed; DROP TABLE kept_value; "
                                  "DROP TRIGGER contact_entity_removed_from_sync; DROP TABLE card_sync; "
                                  "DROP TABLE card_removed; DROP TABLE sync_state; PRAGMA user_version = 1;",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        store.reopen();
        QVERIFY(store.controller().isLoaded());
        const QList<ContactEntity *> friends =
            store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>());
        QCOMPARE(friends.size(), 1);
        QCOMPARE(friends[0]->name(), u"Anna"_s);
        CardSyncWrites writes;
        writes.synced(friends[0], card(u"/b/anna.vcf"_s, u"\"1\""_s));
        QVERIFY(store.context().save(writes).ok());
        QCOMPARE(snapshotOf(store).cards.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCardSyncState)
#include "tst_cardsyncstate.moc"
