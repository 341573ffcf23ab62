// The other device's values of fields both devices changed, kept in the store beside the
// friend: written with the friend's save or not at all, read back as they were kept, gone
// with the friend; a store from before they were kept opens with nothing lost.
#include "store/ContactEntity.h"
#include "store/ObjectContext.h"
#include "store/SqliteStore.h"
#include "support/KeptValuesFixture.h"
#include "support/StoreLock.h"
#include "support/TestStore.h"
#include "sync/CardSyncState.h"

#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using keptValuesFixture::keeping;

// Reads from the store's file and not from the objects in memory, so it shows only what a save has
// written. The friend must have been saved, since the values are found by its row.
QList<FieldConflict> keptFor(TestStore &store, const ContactEntity *contact)
{
    return keptValuesFixture::keptAt(store.storePath(), contact->rowId());
}

// Saved at once, because kept values are looked up by row. It returns a value, so a failure ends
// the run with qFatal where QVERIFY could not be used.
ContactEntity *savedFriend(TestStore &store, const QString &name)
{
    ContactEntity *contact = store.context().insertContact();
    contact->setName(name);
    if (!store.context().save().ok())
        qFatal("not saved");
    return contact;
}

} // namespace

// Each test opens a store of its own, so no rows pass from one to another.
class TestKeptValues : public QObject
{
    Q_OBJECT

private slots:
    void valuesReadBackAsKept_data()
    {
        QTest::addColumn<QString>("field");
        // A QVariant, since the type has to survive the store as well as the value: text, bytes, a
        // number or a list.
        QTest::addColumn<QVariant>("theirs");

        QTest::newRow("text") << u"phone"_s << QVariant(u"+49 30 1234 ☎"_s);
        // An emptied field is a value like any other and must come back as an entry, not as
        // nothing kept.
        QTest::newRow("emptied") << u"email"_s << QVariant(QString());
        // Kept as text: QDate knows no year 0, so a date could not hold this.
        QTest::newRow("birthday") << u"birthday"_s << QVariant(u"0000-02-29"_s);
        QTest::newRow("note with styles")
            << u"notes"_s << QVariant(QVariantList{u"Call back"_s, QByteArray("{\"runs\":[]}")});
        // The length is given because the third byte is zero; without it the array would end after
        // two bytes. The bytes are not valid UTF-8 either, so a way through text would change
        // them.
        QTest::newRow("photo") << u"profileImageData"_s << QVariant(QByteArray("\xff\xd8\x00\x01", 4));
        QTest::newRow("reminder") << u"reminderFrequency"_s << QVariant(4);
    }

    void valuesReadBackAsKept()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, theirs);
        TestStore store;
        ContactEntity *anna = savedFriend(store, u"Anna"_s);
        // A second friend with nothing kept, to show that the values are read for Anna's row
        // alone.
        savedFriend(store, u"Ben"_s);
        QVERIFY(store.context().save(keeping(anna, {{field, theirs}})).ok());
        store.reopen();
        const QList<ContactEntity *> friends =
            store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>());
        QCOMPARE(friends.size(), 2);
        // The friends are fetched anew after the reopening and told apart by name, so the test
        // does not depend on the order of the fetch.
        anna = friends[0]->name() == u"Anna"_s ? friends[0] : friends[1];
        ContactEntity *ben = friends[0] == anna ? friends[1] : friends[0];
        QCOMPARE(keptFor(store, anna), (QList<FieldConflict>{{field, theirs}}));

        // The same over the store's own connection, as the profile reads them.
        const Result<QList<FieldConflict>> read = keptValues::read(store.context(), anna->rowId());
        QVERIFY2(read.ok(), qPrintable(read.error()));
        QCOMPARE(*read, (QList<FieldConflict>{{field, theirs}}));
        const Result<QList<FieldConflict>> none = keptValues::read(store.context(), ben->rowId());
        QVERIFY(none.ok() && none->isEmpty());
    }

    void keptWithTheFriendsChangeOrNotAtAll()
    {
        TestStore store;
        ContactEntity *anna = savedFriend(store, u"Anna"_s);
        anna->setPhone(u"mine"_s);
        // Built once and saved twice: the failed save must leave it usable for the second try.
        const KeptValueWrites writes = keeping(anna, {{u"phone"_s, QVariant(u"theirs"_s)}});
        {
            // Held only to the end of this block. The save inside it fails; the same save after it
            // goes through.
            StoreLock lock(store.controller());
            QVERIFY(!store.context().save(writes).ok());
        }
        QVERIFY(keptFor(store, anna).isEmpty());
        QVERIFY(store.context().save(writes).ok());
        QCOMPARE(keptFor(store, anna), (QList<FieldConflict>{{u"phone"_s, QVariant(u"theirs"_s)}}));

        // Another merge: a new value replaces it, and it goes once both sides agree.
        QVERIFY(store.context().save(keeping(anna, {{u"phone"_s, QVariant(u"newer"_s)}})).ok());
        QCOMPARE(keptFor(store, anna), (QList<FieldConflict>{{u"phone"_s, QVariant(u"newer"_s)}}));
        // Each save replaces the friend's whole set and does not add to it: with only the email
        // given, the phone kept before is gone.
        QVERIFY(store.context().save(keeping(anna, {{u"email"_s, QVariant(u"a@b"_s)}})).ok());
        QCOMPARE(keptFor(store, anna), (QList<FieldConflict>{{u"email"_s, QVariant(u"a@b"_s)}}));
    }

    void deletingTheFriendDropsItsKeptValues()
    {
        TestStore store;
        ContactEntity *anna = savedFriend(store, u"Anna"_s);
        ContactEntity *ben = savedFriend(store, u"Ben"_s);
        QVERIFY(store.context().save(keeping(anna, {{u"phone"_s, QVariant(u"1"_s)}})).ok());
        QVERIFY(store.context().save(keeping(ben, {{u"phone"_s, QVariant(u"2"_s)}})).ok());
        // Taken before the removal, since the friend should not be asked for its row once it is
        // deleted.
        const qint64 annaRow = anna->rowId();
        store.context().remove(anna);
        QVERIFY(store.context().save().ok());
        const Result<QList<FieldConflict>> gone = keptValuesFixture::readKeptAt(store.storePath(), annaRow);
        QVERIFY(gone.ok() && gone->isEmpty());
        // Ben's value is for the same field, so this shows that the removal goes by friend and not
        // by field name.
        QCOMPARE(keptFor(store, ben).size(), 1);
    }

    void storeFromBeforeKeptValuesOpensWithNothingLost()
    {
        TestStore store;
        ContactEntity *anna = store.context().insertContact();
        anna->setName(u"Anna"_s);
        // The sync record and the token are written too, so that the test can tell whether they
        // outlast the upgrade along with the friend.
        CardSyncWrites synced;
        synced.synced(anna, {0, u"/b/anna.vcf"_s, u"\"1\""_s, "hash", "BEGIN:VCARD\r\nEND:VCARD\r\n"});
        synced.setSyncToken(u"token-1"_s);
        QVERIFY(store.context().save(synced).ok());
        store.close();
        {
            // The layout of the version before: without the kept values (nor what came after).
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(store.storePath()).constData(), &db), SQLITE_OK);
            // sqlite3_exec runs the statements from left to right and stops at the first error, so
            // SQLITE_OK means that the tables are gone and the version number is set back. That
            // number makes the reopened store bring itself up to date.
            QCOMPARE(sqlite3_exec(db,
                                  "DROP TRIGGER group_entity_removed_from_sync; DROP TABLE group_card_sync; "
                                  "DROP TABLE group_card_removed; DROP TABLE kept_value; DROP INDEX card_sync_version; "
                                  "PRAGMA user_version = 2;",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        store.reopen();
        QVERIFY2(store.controller().isLoaded(), qPrintable(store.controller().loadError()));
        const QList<ContactEntity *> friends =
            store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>());
        QCOMPARE(friends.size(), 1);
        QCOMPARE(friends[0]->name(), u"Anna"_s);
        const Result<CardSyncSnapshot> snapshot = CardSyncState::read(store.storePath());
        QVERIFY(snapshot.ok());
        QCOMPARE(snapshot->cards.size(), 1);
        QCOMPARE(snapshot->cards[0].href, u"/b/anna.vcf"_s);
        QCOMPARE(snapshot->syncToken, u"token-1"_s);
        // The upgraded store must not only open but take a kept value, which needs the table
        // dropped above.
        QVERIFY(store.context().save(keeping(friends[0], {{u"phone"_s, QVariant(u"1"_s)}})).ok());
        QCOMPARE(keptFor(store, friends[0]).size(), 1);
        // Closed before the file is opened directly, so that the version is read from what the
        // store left on disk.
        store.close();
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(store.storePath()).constData(), &db), SQLITE_OK);
        sqlite3_stmt *version = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
        QCOMPARE(sqlite3_step(version), SQLITE_ROW);
        // The version went from 2 to the current one, so the next opening does not upgrade again.
        QCOMPARE(sqlite3_column_int(version, 0), SqliteStore::kSchemaVersion);
        // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is still
        // open.
        sqlite3_finalize(version);
        sqlite3_close(db);
    }
};

QTEST_GUILESS_MAIN(TestKeptValues)
#include "tst_keptvalues.moc"
