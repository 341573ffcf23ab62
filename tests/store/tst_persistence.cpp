/*
 * Takes real store files through saving, closing and reopening, and checks what comes back, what
 * is refused and what is left on disk. The usual path is to make records through the context, save
 * through the controller, call reopen() so that the answers come from the file, then fetch again
 * and compare. The damage tests close the store first, change its file or log from outside with
 * raw SQL, overwritten bytes or a killed process, and then look at the load error or at what a
 * save could still write. Where a refused store must stay untouched, digests from before and after
 * the opening are compared.
 */
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/EntitySchema.h"
#include "store/StoreMigrations.h"
#include "store/StoredPictureAddress.h"
#include "store/StoredPictureReader.h"
#include "support/Crashes.h"
#include "support/FullDisk.h"
#include "support/TestStore.h"

#include <QDir>
#include <QSignalSpy>
#include <QtEndian>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// A file that can't be opened gives an empty array, just as an empty file does, so an empty result
// alone does not tell the two apart.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncating matters when the new contents are shorter, as for a store cut in half: the old tail
// must not stay behind them. By default a failed QVERIFY here leaves only this helper; the test
// that called it is marked as failed but goes on with its next line.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Null when the store holds no friend or more than one, so a lost record and a doubled one both
// show. Tests that use the result without checking it rely on having saved exactly one.
ContactEntity *onlyFriend(TestStore &store)
{
    const QList<ManagedObject *> friends = store.context().fetch(FetchRequest::all<ContactEntity>());
    return friends.size() == 1 ? static_cast<ContactEntity *>(friends.first()) : nullptr;
}

} // namespace

// Saving, reopening and refusing damaged stores.
class TestPersistence : public QObject
{
    Q_OBJECT

private slots:
    void everyAttributeSurvivesARestart();
    void textSurvivesUnchanged_data();
    void textSurvivesUnchanged();
    void picturesAreReadOnFirstAccessAndKeptWhenUntouched();
    void eachReadGetsThePictureAskedFor_data();
    void eachReadGetsThePictureAskedFor();
    void notesAreReadOnFirstAccessAndKeptWhenUntouched();
    void saveWithoutChangesWritesNothing();
    void failedSaveKeepsChangesForTheNextSave();
    void sharedIsOneInstance();
    void damagedStoreIsRefusedAndLeftUnchanged_data();
    void damagedStoreIsRefusedAndLeftUnchanged();
    void unwritableDataFolderIsReported();
    void columnsMatchTheLatestLayout();
    void refusedStoreWithAPendingLogIsLeftUnchanged_data();
    void refusedStoreWithAPendingLogIsLeftUnchanged();
    void storeWithAPendingLogOpens();
    void newFriendKeepsItsNewGroupInEitherOrder_data();
    void newFriendKeepsItsNewGroupInEitherOrder();
    void deletedFriendLeavesItsGroupAtOnce();
    void failedSaveGivesBackTemporaryIdentities();
    void damagedPageIsReportedAndHoldsNoOtherChangeHostage();
    void intactStoreReportsNoDamage();
    void storeRefusedWhileReadingKeepsItsLog();
    void interruptedTransactionIsRolledBackAtOpening();
    void friendMovedIntoAnUnsavedGroupWaitsForIt();
    void fullDiskAtStartIsSaidPlainly();
};

// Sets values on one group and one friend, then compares them after a restart. Null and empty text
// must stay apart: the nickname is set to an empty string and must come back not null, while
// groupName and contactCardData are left unset and must come back null. Nothing here walks the
// schema, so a new attribute has to be added by hand to both halves.
void TestPersistence::everyAttributeSurvivesARestart()
{
    TestStore store;
    GroupEntity *group = store.context().insertGroup();
    // The 250 milliseconds are part of the comparison, so a time stored in whole seconds would
    // fail.
    const QDateTime created = QDateTime(QDate(2026, 5, 1), QTime(10, 30, 15, 250));
    const QUuid groupId = QUuid::createUuid();
    group->setCreatedAt(created);
    group->setName(QStringLiteral("Book club "));
    group->setId(groupId);
    group->setOrder(7);
    group->setGroupColor(QStringLiteral("Teal"));

    ContactEntity *anna = store.context().insertContact();
    const QUuid annaId = QUuid::createUuid();
    const QDateTime birthday = QDateTime(QDate(1990, 2, 28), QTime(0, 0));
    // The first run covers "Likes", characters 0 to 4; the second starts at 6 and covers "• t",
    // leaving the space at 5 in no run. The second run's empty string, zero and default colour
    // have to come back as they are, not filled in with defaults.
    const AttributedText note(QStringLiteral("Likes • tea\n• books"),
                              {TextRun{0, 5, QStringLiteral("Serif"), 20, 700, true, true, QColor(200, 10, 10)},
                               TextRun{6, 3, {}, 0, 400, false, false, {}}});
    anna->setGroup(group);
    anna->setEmail(QStringLiteral("anna@example.org"));
    anna->setName(QStringLiteral("Anna Łukasiewicz"));
    anna->setNickname(QStringLiteral(""));
    anna->setPhone(QStringLiteral("+49 30 1234567"));
    anna->setSpouse(QStringLiteral("Ben"));
    anna->setKids(QStringLiteral("Cleo, Dan"));
    anna->setNotes(note);
    // Larger than 4,294,967,295, so the value survives only if it stays 64 bits wide all the way
    // to the file and back.
    anna->setOrder(Q_INT64_C(5000000000));
    anna->setBirthday(birthday);
    anna->setOccupation(QStringLiteral("Nurse"));
    anna->setHobbies(QStringLiteral("Climbing"));
    anna->setContactPreference(QStringLiteral("text"));
    anna->setReligion(QStringLiteral(""));
    anna->setGiftIdeas(QStringLiteral("Tea"));
    anna->setFavDrink(QStringLiteral("Chai"));
    anna->setFavFood(QStringLiteral("Dumplings"));
    anna->setBoundaries(QStringLiteral("No calls after 9"));
    anna->setDietaryRestrictions(QStringLiteral("Vegetarian"));
    anna->setVenmo(QStringLiteral("@anna"));
    anna->setAddressLine1(QStringLiteral("Hauptstraße 1"));
    anna->setAddressLine2(QStringLiteral("Hinterhaus"));
    anna->setCity(QStringLiteral("Berlin"));
    anna->setState(QStringLiteral("BE"));
    anna->setPostalCode(QStringLiteral("10115"));
    anna->setCountry(QStringLiteral("Germany"));
    anna->setReminderFrequency(2);
    anna->setId(annaId);
    anna->setPets(QStringLiteral("Rex"));
    anna->setParents(QStringLiteral("Eva, Frank"));
    QVERIFY(store.controller().save().ok());
    QVERIFY(!store.context().hasChanges());

    store.reopen();
    ContactEntity *loaded = onlyFriend(store);
    QVERIFY(loaded);
    GroupEntity *loadedGroup = loaded->group();
    QVERIFY(loadedGroup);
    // The link was set from the friend's side alone, so the group must work out its members from
    // the friends that were loaded.
    QCOMPARE(loadedGroup->members(), QList<ContactEntity *>{loaded});
    QCOMPARE(loadedGroup->createdAt(), created);
    QCOMPARE(loadedGroup->name(), QStringLiteral("Book club "));
    QCOMPARE(loadedGroup->id(), groupId);
    QVERIFY(loadedGroup->groupName().isNull());
    QCOMPARE(loadedGroup->order(), 7);
    QCOMPARE(loadedGroup->groupColor(), QStringLiteral("Teal"));

    QVERIFY(loaded->contactCardData().isNull());
    QCOMPARE(loaded->email(), QStringLiteral("anna@example.org"));
    QCOMPARE(loaded->name(), QStringLiteral("Anna Łukasiewicz"));
    QVERIFY(!loaded->nickname().isNull());
    QVERIFY(loaded->nickname().isEmpty());
    QCOMPARE(loaded->phone(), QStringLiteral("+49 30 1234567"));
    QCOMPARE(loaded->spouse(), QStringLiteral("Ben"));
    QCOMPARE(loaded->kids(), QStringLiteral("Cleo, Dan"));
    QCOMPARE(loaded->notes(), std::optional<AttributedText>(note));
    QCOMPARE(loaded->order(), Q_INT64_C(5000000000));
    QCOMPARE(loaded->birthday(), birthday);
    QCOMPARE(loaded->occupation(), QStringLiteral("Nurse"));
    QCOMPARE(loaded->hobbies(), QStringLiteral("Climbing"));
    QCOMPARE(loaded->contactPreference(), QStringLiteral("text"));
    QVERIFY(!loaded->religion().isNull());
    QCOMPARE(loaded->giftIdeas(), QStringLiteral("Tea"));
    QCOMPARE(loaded->favDrink(), QStringLiteral("Chai"));
    QCOMPARE(loaded->favFood(), QStringLiteral("Dumplings"));
    QCOMPARE(loaded->boundaries(), QStringLiteral("No calls after 9"));
    QCOMPARE(loaded->dietaryRestrictions(), QStringLiteral("Vegetarian"));
    QCOMPARE(loaded->venmo(), QStringLiteral("@anna"));
    QCOMPARE(loaded->addressLine1(), QStringLiteral("Hauptstraße 1"));
    QCOMPARE(loaded->addressLine2(), QStringLiteral("Hinterhaus"));
    QCOMPARE(loaded->city(), QStringLiteral("Berlin"));
    QCOMPARE(loaded->state(), QStringLiteral("BE"));
    QCOMPARE(loaded->postalCode(), QStringLiteral("10115"));
    QCOMPARE(loaded->country(), QStringLiteral("Germany"));
    QCOMPARE(loaded->reminderFrequency(), 2);
    QCOMPARE(loaded->id(), annaId);
    QCOMPARE(loaded->pets(), QStringLiteral("Rex"));
    QCOMPARE(loaded->parents(), QStringLiteral("Eva, Frank"));
}

// Each row is text that could be changed on the way: letters with separate combining marks that
// normalizing would merge, emoji built from several code points, marks that turn the direction,
// quotes that would end an SQL string, and 200,000 characters that a length limit would cut.
void TestPersistence::textSurvivesUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("combining marks") << QStringLiteral("Zoe\u0308 A\u030Angstro\u0308m");
    QTest::newRow("emoji and joiners") << QStringLiteral("👩‍👩‍👧‍👦 🎂🇩🇪 🏳️‍🌈");
    QTest::newRow("right to left") << QStringLiteral("مرحبا שָׁלוֹם \u202Emixed");
    // The character between "null" and "end" is U+0001, not a zero character.
    QTest::newRow("control characters") << QStringLiteral("tab\there\r\nnull\u0001end");
    QTest::newRow("quotes and SQL") << QStringLiteral("Robert'); DROP TABLE contact_entity;--\"");
    QTest::newRow("very long") << QString(200000, QChar(u'ж'));
}

// The same text takes two ways into the store, as a plain name and as a note with formatting. The
// run's length is text.size(), which counts UTF-16 units, so one emoji outside the basic plane
// counts as at least two.
void TestPersistence::textSurvivesUnchanged()
{
    QFETCH(QString, text);
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    anna->setName(text);
    anna->setNotes(AttributedText(text, {TextRun{0, text.size(), {}, 0, 700, false, false, {}}}));
    QVERIFY(store.controller().save().ok());

    store.reopen();
    ContactEntity *loaded = onlyFriend(store);
    QVERIFY(loaded);
    QCOMPARE(loaded->name(), text);
    QCOMPARE(loaded->notes()->text(), text);
    QCOMPARE(loaded->notes()->runs().constFirst().weight, 700);
}

// The save in the middle happens before either picture has been read in that session. It must not
// take "not read yet" for "no picture" and write nothing over the stored bytes; the second reopen
// shows that they are still there.
void TestPersistence::picturesAreReadOnFirstAccessAndKeptWhenUntouched()
{
    TestStore store;
    const QByteArray photo(15000, '\xAB');
    const QByteArray thumbnail(900, '\x01');
    ContactEntity *anna = store.context().insertContact();
    anna->setProfileImageData(photo);
    anna->setThumbnailImageData(thumbnail);
    GroupEntity *group = store.context().insertGroup();
    group->setGroupImage(photo);
    QVERIFY(store.controller().save().ok());

    // An edit that does not touch the pictures leaves them as stored.
    store.reopen();
    onlyFriend(store)->setName(QStringLiteral("Anna"));
    QVERIFY(store.controller().save().ok());

    store.reopen();
    ContactEntity *loaded = onlyFriend(store);
    QCOMPARE(loaded->profileImageData(), photo);
    QCOMPARE(loaded->thumbnailImageData(), thumbnail);
    auto *loadedGroup = static_cast<GroupEntity *>(store.context().fetch(FetchRequest::all<GroupEntity>()).first());
    QCOMPARE(loadedGroup->groupImage(), photo);
    QVERIFY(loadedGroup->groupThumbnailImage().isNull());

    // Removing a cover clears both pictures.
    loadedGroup->setGroupImage({});
    loadedGroup->setGroupThumbnailImage({});
    QVERIFY(store.controller().save().ok());
    store.reopen();
    loadedGroup = static_cast<GroupEntity *>(store.context().fetch(FetchRequest::all<GroupEntity>()).first());
    QVERIFY(loadedGroup->groupImage().isNull());
    QVERIFY(loadedGroup->groupThumbnailImage().isNull());
}

// A stored friend's photo and thumbnail read one at a time (an export, the picture
// provider's worker) and both together (first access), each through the same read.
void TestPersistence::eachReadGetsThePictureAskedFor_data()
{
    QTest::addColumn<QByteArray>("photo");
    QTest::addColumn<QByteArray>("thumbnail");
    // A photo over many of the file's pages, with the thumbnail stored after it.
    QByteArray large(300 * 1024, Qt::Uninitialized);
    // 7 * 4096 is a multiple of 256, so without the i / 251 part each 4 KB stretch would hold the
    // same bytes. With it the pattern moves on by 16 or 17 from one stretch to the next, so pages
    // joined in the wrong order show.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 251);
    QTest::newRow("both") << QByteArray(15000, '\xAB') << QByteArray(900, '\x01');
    QTest::newRow("photo only") << QByteArray(15000, '\xAB') << QByteArray();
    QTest::newRow("thumbnail only") << QByteArray() << QByteArray(900, '\x01');
    QTest::newRow("none") << QByteArray() << QByteArray();
    // The length 3 is given because the bytes start with a zero, where a plain C string would
    // already end.
    QTest::newRow("bytes that are no picture") << QByteArray("not a picture") << QByteArray("\0\xff\0", 3);
    QTest::newRow("large photo") << large << QByteArray(900, '\x01');
}

void TestPersistence::eachReadGetsThePictureAskedFor()
{
    QFETCH(QByteArray, photo);
    QFETCH(QByteArray, thumbnail);
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    anna->setProfileImageData(photo);
    anna->setThumbnailImageData(thumbnail);
    QVERIFY(store.controller().save().ok());
    // Read after the save, since a new friend has no row in the file before it, and kept as a
    // number for use after the restart.
    const qint64 row = anna->rowId();

    store.reopen();
    QCOMPARE(onlyFriend(store)->profileImageDataOnce(), photo);
    // The reader gets the store's path rather than the context. It finds a picture by schema, row
    // and a flag, which is false for the photo and true for the thumbnail; mixing up the flag
    // would show in each row where the two differ.
    QCOMPARE(storedPictureReader::read(store.storePath(), {&contactSchema(), row, false}).value(), photo);
    QCOMPARE(storedPictureReader::read(store.storePath(), {&contactSchema(), row, true}).value(), thumbnail);
    QCOMPARE(onlyFriend(store)->profileImageData(), photo);
    QCOMPARE(onlyFriend(store)->thumbnailImageData(), thumbnail);
}

void TestPersistence::notesAreReadOnFirstAccessAndKeptWhenUntouched()
{
    TestStore store;
    const AttributedText note(u"Likes tea"_s, {TextRun{0, 5, {}, 0, 700, false, false, {}}});
    ContactEntity *anna = store.context().insertContact();
    anna->setName(u"Anna"_s);
    anna->setNotes(note);
    QVERIFY(store.controller().save().ok());

    // An edit that never reads the note leaves it as stored.
    store.reopen();
    onlyFriend(store)->setName(u"Anne"_s);
    QVERIFY(store.controller().save().ok());
    store.reopen();
    QCOMPARE(onlyFriend(store)->notes(), std::optional<AttributedText>(note));

    // Nor is a note that could not be read written over with nothing.
    store.reopen();
    RawDatabase raw(store.storePath());
    // The store was opened with the right layout; hiding the column now makes the later read of
    // the note fail. It gets its old name back before the next reopen(), because a store without
    // its expected columns is refused.
    QCOMPARE(raw.exec("ALTER TABLE contact_entity RENAME COLUMN notes TO hidden"), SQLITE_OK);
    LogCapture log;
    ContactEntity *loaded = onlyFriend(store);
    QVERIFY(!loaded->notes().has_value());
    QVERIFY(!log.lines.isEmpty());
    loaded->setName(u"Anna"_s);
    // There is no column called notes during this save, so it can succeed only if the unread note
    // is left out of what is written.
    QVERIFY(store.controller().save().ok());
    QCOMPARE(raw.exec("ALTER TABLE contact_entity RENAME COLUMN hidden TO notes"), SQLITE_OK);
    store.reopen();
    QCOMPARE(onlyFriend(store)->name(), u"Anna"_s);
    QCOMPARE(onlyFriend(store)->notes(), std::optional<AttributedText>(note));
}

// Commits go to the log first, so a save that wrote anything would change the log's bytes. The
// empty capture shows that such a save also says nothing.
void TestPersistence::saveWithoutChangesWritesNothing()
{
    TestStore store;
    store.context().insertGroup()->setName(QStringLiteral("Family"));
    QVERIFY(store.controller().save().ok());
    const QByteArray before = readFile(store.storePath() + QStringLiteral("-wal"));
    LogCapture log;
    QVERIFY(store.controller().save().ok());
    QCOMPARE(readFile(store.storePath() + QStringLiteral("-wal")), before);
    QVERIFY(log.lines.isEmpty());
}

// Another program holding the store's write lock makes a real save fail.
void TestPersistence::failedSaveKeepsChangesForTheNextSave()
{
    TestStore store;
    GroupEntity *family = store.context().insertGroup();
    family->setName(QStringLiteral("Family"));
    QVERIFY(store.controller().save().ok());

    // The waiting changes mix an update, two inserts, a link between records and a picture, so the
    // second save has each of these to repeat.
    family->setName(QStringLiteral("Family & friends"));
    ContactEntity *anna = store.context().insertContact();
    anna->setName(QStringLiteral("Anna"));
    anna->setGroup(family);
    anna->setProfileImageData(QByteArray(100, 'x'));
    GroupEntity *work = store.context().insertGroup();
    work->setName(QStringLiteral("Work"));
    {
        RawDatabase other(store.storePath());
        // With a write-ahead log this takes the one write lock and holds it until the ROLLBACK
        // below, so the store's save can't begin writing.
        QCOMPARE(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        LogCapture log;
        QVERIFY(!store.controller().save().ok());
        QCOMPARE(log.lines.size(), 1);
        QVERIFY2(log.lines[0].startsWith(QStringLiteral("Error saving context: The store file is in use")),
                 qPrintable(log.lines[0]));
        QVERIFY(store.context().hasChanges());
        // Anna has no row yet. A permanent identity at this point would name a row that was never
        // written.
        QVERIFY(!anna->hasPermanentIdentity());
        QCOMPARE(family->name(), QStringLiteral("Family & friends"));
        other.exec("ROLLBACK");
    }
    QVERIFY(store.controller().save().ok());
    QVERIFY(anna->hasPermanentIdentity());

    store.reopen();
    ContactEntity *loaded = onlyFriend(store);
    QVERIFY(loaded);
    QCOMPARE(loaded->name(), QStringLiteral("Anna"));
    QCOMPARE(loaded->group()->name(), QStringLiteral("Family & friends"));
    QCOMPARE(loaded->profileImageData(), QByteArray(100, 'x'));
    // Family and Work. If the failed save had left Work in the file, the second one would make it
    // three.
    QCOMPARE(store.context().fetch(FetchRequest::all<GroupEntity>()).size(), 2);
}

void TestPersistence::sharedIsOneInstance()
{
    // The test runner points the data folder at a private place.
    QVERIFY(qEnvironmentVariableIsSet("XDG_DATA_HOME"));
    // shared() opens the store in the user's data folder, so the check above has to come first: it
    // ends the test before a notebook in the real folder could be opened.
    PersistenceController &first = PersistenceController::shared();
    PersistenceController &second = PersistenceController::shared();
    QCOMPARE(&first, &second);
    QVERIFY2(first.isLoaded(), qPrintable(first.loadError()));
    QVERIFY(first.storePath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    QVERIFY(first.storePath().endsWith(QStringLiteral("/Kithbook_2.sqlite")));
    QCOMPARE(first.container().name(), QStringLiteral("Kithbook_2"));
}

// `damage` picks a branch of the test below and `message` is a part of the load error it must
// cause. A row whose damage has no branch would leave the store whole and fail because it loads.
void TestPersistence::damagedStoreIsRefusedAndLeftUnchanged_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a database") << "garbage"
                                    << "not a Kithbook store, or it is damaged";
    QTest::newRow("cut short") << "truncate"
                               << "shorter than it should be";
    QTest::newRow("damaged pages") << "scribble"
                                   << "damaged";
    QTest::newRow("newer Kithbook") << "newer"
                                    << "newer version of Kithbook";
    QTest::newRow("another program's database") << "foreign"
                                                << "not a Kithbook store";
    QTest::newRow("a column missing") << "dropColumn"
                                      << "its table contact_entity does not have the columns";
    QTest::newRow("a column added") << "addColumn"
                                    << "its table group_entity does not have the columns";
    QTest::newRow("a picture table missing") << "dropTable"
                                             << "its table contact_picture does not have the columns";
}

// The 300 friends with notes of 200 characters make the file longer than two pages of 4,096 bytes,
// which is checked before it is damaged. Halving the file or overwriting all but the first page is
// then sure to hit stored records.
void TestPersistence::damagedStoreIsRefusedAndLeftUnchanged()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    TestStore store;
    for (int i = 0; i < 300; ++i) {
        ContactEntity *contact = store.context().insertContact();
        contact->setName(QStringLiteral("Friend %1").arg(i));
        contact->setNotes(AttributedText(QString(200, QChar(u'n'))));
    }
    QVERIFY(store.controller().save().ok());
    store.close(); // checkpoints the log into the file

    const QString path = store.storePath();
    QByteArray bytes = readFile(path);
    QVERIFY(bytes.size() > 8192);
    if (damage == QLatin1String("garbage")) {
        bytes = QByteArray(bytes.size(), '\x5A');
    } else if (damage == QLatin1String("truncate")) {
        // The header still gives the full number of pages, and that is how the missing half can be
        // noticed.
        bytes.truncate(bytes.size() / 2);
    } else if (damage == QLatin1String("scribble")) {
        // Every page after the first overwritten: the header stays, the records do not.
        for (qsizetype i = 4096; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
    } else if (damage == QLatin1String("newer")) {
        // The temporary connection ends with this statement, so the file is read back after it is
        // gone. 99 stands for a newer layout only as long as kSchemaVersion stays below it.
        RawDatabase(path).exec("PRAGMA user_version = 99");
        bytes = readFile(path);
    } else if (damage == QLatin1String("dropColumn")) {
        RawDatabase(path).exec("ALTER TABLE contact_entity DROP COLUMN city");
        bytes = readFile(path);
    } else if (damage == QLatin1String("addColumn")) {
        RawDatabase(path).exec("ALTER TABLE group_entity ADD COLUMN extra TEXT");
        bytes = readFile(path);
    } else if (damage == QLatin1String("dropTable")) {
        RawDatabase(path).exec("DROP TABLE contact_picture");
        bytes = readFile(path);
    } else if (damage == QLatin1String("foreign")) {
        // With the old file removed, the raw connection creates a new database that has none of
        // the store's tables.
        QFile::remove(path);
        RawDatabase(path).exec("CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('mine');");
        bytes = readFile(path);
    }
    // These three were damaged in memory and still have to be written out. The other kinds changed
    // the file itself through SQL.
    if (QStringList{u"garbage"_s, u"truncate"_s, u"scribble"_s}.contains(damage))
        writeFile(path, bytes);
    const QByteArray digest = fileDigest(path);

    LogCapture log;
    PersistenceController controller(store.folder());
    QVERIFY(!controller.isLoaded());
    QVERIFY2(controller.loadError().contains(message), qPrintable(controller.loadError()));
    // The reason is logged once, in the same words as loadError() gives.
    QCOMPARE(log.lines.size(), 1);
    QCOMPARE(log.lines[0], QStringLiteral("Error loading persistent stores: ") + controller.loadError());
    QCOMPARE(controller.storePath(), path);
    QCOMPARE(fileDigest(path), digest);
}

// A plain file stands where the parent folder would have to be, so making a folder inside it fails
// whatever rights the user has. Taking rights away from a folder instead would not stop a test run
// as root.
void TestPersistence::unwritableDataFolderIsReported()
{
    QTemporaryDir parent;
    const QString blocked = parent.filePath(QStringLiteral("data"));
    writeFile(blocked, "a file where the folder should be");
    LogCapture log;
    PersistenceController controller(blocked + QStringLiteral("/Kithbook"));
    QVERIFY(!controller.isLoaded());
    QVERIFY2(controller.loadError().contains(QStringLiteral("can't create the folder")),
             qPrintable(controller.loadError()));
    // value(0) gives an empty string when nothing was logged, so the check fails instead of
    // reading past the end of the list.
    QVERIFY(log.lines.value(0).startsWith(QStringLiteral("Error loading persistent stores: ")));
    QCOMPARE(readFile(blocked), QByteArray("a file where the folder should be"));
}

// Loading and saving name their columns from the record types; this holds them to the
// layout the migrations build.
void TestPersistence::columnsMatchTheLatestLayout()
{
    TestStore store;
    store.close();
    RawDatabase db(store.storePath());
    QCOMPARE(db.column("PRAGMA user_version"), QStringList{QString::number(SqliteStore::kSchemaVersion)});
    // There is one migration for each version, so adding a migration means raising kSchemaVersion
    // with it.
    QCOMPARE(qsizetype(SqliteStore::kSchemaVersion), storeMigrations().size());
    for (const EntitySchema *schema : {&groupSchema(), &contactSchema()}) {
        QStringList expected{QStringLiteral("row")};
        for (const AttributeSpec &attribute : schema->attributes)
            expected.append(QString::fromLatin1(attribute.name));
        // The link to the group is not one of the attributes but has its column right after phone.
        // The lists are compared in order, so a column in the wrong place fails as a missing one
        // does. Without a phone attribute, indexOf() would give -1, the name would go to the front
        // and the comparison would fail.
        if (schema->kind == EntityKind::Contact)
            expected.insert(expected.indexOf(QStringLiteral("phone")) + 1, QStringLiteral("group"));
        const QStringList columns = db.column(QStringLiteral("SELECT name FROM pragma_table_info('%1')")
                                                  .arg(QLatin1String(schema->table))
                                                  .toUtf8()
                                                  .constData());
        QCOMPARE(columns, expected);
    }
}

// A refused store with a log beside it: neither the file nor its log is written, not even
// when the refused store is let go.
void TestPersistence::refusedStoreWithAPendingLogIsLeftUnchanged_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("newer Kithbook") << QByteArray("PRAGMA user_version = 99") << u"newer version of Kithbook"_s;
    QTest::newRow("a column missing")
        << QByteArray("ALTER TABLE contact_entity DROP COLUMN city") << u"does not have the columns"_s;
}

void TestPersistence::refusedStoreWithAPendingLogIsLeftUnchanged()
{
    QFETCH(QByteArray, change);
    QFETCH(QString, message);
    TestStore store;
    store.context().insertContact()->setName(u"Anna"_s);
    QVERIFY(store.controller().save().ok());
    store.close();
    const QString path = store.storePath();
    // The change stays in the log, so the reason to refuse the store is found only by reading the
    // log together with the file.
    crashWithPendingLog(path, change.constData());
    const QByteArray digest = fileDigest(path);
    const QByteArray logDigest = fileDigest(path + u"-wal"_s);
    QVERIFY(!logDigest.isEmpty());
    {
        // The controller has to be gone before the digests are taken again. SQLite folds the log
        // into the file when its last connection closes normally, and that is the write this test
        // rules out.
        LogCapture log;
        PersistenceController controller(store.folder());
        QVERIFY(!controller.isLoaded());
        QVERIFY2(controller.loadError().contains(message), qPrintable(controller.loadError()));
    }
    QCOMPARE(fileDigest(path), digest);
    QCOMPARE(fileDigest(path + u"-wal"_s), logDigest);
}

// A crash in the middle of a checkpoint: the file's header already counts pages that are
// still only in the log. The store opens with everything in the log.
void TestPersistence::storeWithAPendingLogOpens()
{
    TestStore store;
    for (int i = 0; i < 50; ++i)
        store.context().insertContact()->setName(u"Friend %1"_s.arg(i));
    QVERIFY(store.controller().save().ok());
    store.close();
    const QString path = store.storePath();
    // 50 friends are in the file and 300 more are in the log, which makes the 350 expected at the
    // end.
    crashWithPendingLog(path,
                        "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 300) "
                        "INSERT INTO contact_entity(name) SELECT 'Later ' || v FROM n");
    QByteArray bytes = readFile(path);
    const auto *header = reinterpret_cast<const uchar *>(bytes.constData());
    // Bytes 28 to 31 of a SQLite file hold its size in pages, highest byte first. Raised by 40,
    // the header asks for more pages than the file has, which on its own looks like a store cut
    // short; the log has to be considered before the file is judged by its length.
    const quint32 pages = qFromBigEndian<quint32>(header + 28);
    qToBigEndian<quint32>(pages + 40, reinterpret_cast<uchar *>(bytes.data()) + 28);
    writeFile(path, bytes);

    store.reopen();
    QVERIFY2(store.controller().isLoaded(), qPrintable(store.controller().loadError()));
    QCOMPARE(store.context().fetch(FetchRequest::all<ContactEntity>()).size(), 350);
}

// Groups are written before friends, whatever order they were made in, so a new friend in a
// new group keeps it after a restart.
void TestPersistence::newFriendKeepsItsNewGroupInEitherOrder_data()
{
    QTest::addColumn<bool>("groupFirst");
    QTest::newRow("group made first") << true;
    QTest::newRow("friend made first") << false;
}

void TestPersistence::newFriendKeepsItsNewGroupInEitherOrder()
{
    QFETCH(bool, groupFirst);
    TestStore store;
    // Left null when the friend is to come first; the group is then made after her.
    GroupEntity *group = groupFirst ? store.context().insertGroup() : nullptr;
    ContactEntity *anna = store.context().insertContact();
    if (!group)
        group = store.context().insertGroup();
    group->setName(u"Family"_s);
    anna->setName(u"Anna"_s);
    // Neither record has a row yet, so the friend's link can be stored only once the group has
    // been written and its row is known.
    anna->setGroup(group);
    QVERIFY(store.controller().save().ok());

    store.reopen();
    ContactEntity *loaded = onlyFriend(store);
    QVERIFY(loaded);
    QVERIFY(loaded->group());
    QCOMPARE(loaded->group()->name(), u"Family"_s);
}

// The removal must show before it is saved, both when friends are fetched by group and in the
// group's own members. The count after the restart shows that the row itself went and that Ben's
// did not.
void TestPersistence::deletedFriendLeavesItsGroupAtOnce()
{
    TestStore store;
    GroupEntity *family = store.context().insertGroup();
    ContactEntity *anna = store.context().insertContact();
    ContactEntity *ben = store.context().insertContact();
    anna->setGroup(family);
    ben->setGroup(family);
    QVERIFY(store.controller().save().ok());

    store.context().remove(anna);
    QCOMPARE(store.context().fetchAs<ContactEntity>(FetchRequest::friendsInGroup(family)), QList<ContactEntity *>{ben});
    QCOMPARE(family->members(), QList<ContactEntity *>{ben});
    QVERIFY(store.controller().save().ok());
    store.reopen();
    QCOMPARE(store.context().fetch(FetchRequest::all<ContactEntity>()).size(), 1);
}

// A save that fails after some rows were written rolls them all back: the records that
// were to be inserted are unsaved again and say so by their temporary identity.
void TestPersistence::failedSaveGivesBackTemporaryIdentities()
{
    TestStore store;
    GroupEntity *family = store.context().insertGroup();
    ContactEntity *anna = store.context().insertContact();
    anna->setName(u"Anna"_s);
    anna->setGroup(family);
    // Noted before the save, because the failed save must give back these same addresses and not
    // new temporary ones.
    const QString groupTemporary = family->uriRepresentation();
    const QString annaTemporary = anna->uriRepresentation();
    {
        // The group's row is written, then the friend's fails.
        RawDatabase other(store.storePath());
        // Only Anna's insert is refused, and groups go first, so Family's row has been written by
        // then. RAISE(ABORT) undoes just the failing statement; the group's row disappears only if
        // the store rolls the whole transaction back.
        QCOMPARE(other.exec("CREATE TRIGGER refuse_anna BEFORE INSERT ON contact_entity "
                            "WHEN NEW.name = 'Anna' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                 SQLITE_OK);
    }
    QVERIFY(!store.controller().save().ok());
    QVERIFY(!family->hasPermanentIdentity());
    QCOMPARE(family->uriRepresentation(), groupTemporary);
    QCOMPARE(anna->uriRepresentation(), annaTemporary);
    QVERIFY(store.context().hasChanges());
}

// One damaged page (the friends' pictures): the quick check after opening says so with the
// file's path, and a save that meets the damage still writes every other change and names
// the one it could not.
void TestPersistence::damagedPageIsReportedAndHoldsNoOtherChangeHostage()
{
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    anna->setName(u"Anna"_s);
    // The picture puts contact_picture to use, so a save that replaces it later has to work on the
    // page damaged below.
    anna->setProfileImageData(QByteArray(20000, 'a'));
    store.context().insertContact()->setName(u"Ben"_s);
    QVERIFY(store.controller().save().ok());
    store.close();
    const QString path = store.storePath();
    {
        RawDatabase raw(path);
        // Every page into the file itself, in case a write-ahead log was left beside it.
        raw.column("PRAGMA wal_checkpoint(TRUNCATE)");
        const qint64 pageSize = raw.column("PRAGMA page_size").value(0).toLongLong();
        // Page numbers start at 1, so a page begins at (root - 1) * pageSize: page 5 with pages of
        // 4,096 bytes begins at byte 16,384.
        const qint64 root =
            raw.column("SELECT rootpage FROM sqlite_master WHERE name = 'contact_picture'").value(0).toLongLong();
        // A query without a result reads as 0 and stops here. Page 1 is ruled out because it holds
        // the file's header and its list of tables; overwriting it would spoil the whole store and
        // not one table.
        QVERIFY(pageSize > 0 && root > 1);
        QByteArray bytes = readFile(path);
        QVERIFY(bytes.size() >= root * pageSize);
        for (qint64 i = 0; i < pageSize; ++i)
            bytes[(root - 1) * pageSize + i] = char(0xA5 ^ i);
        writeFile(path, bytes);
    }

    store.reopen();
    QVERIFY2(store.controller().isLoaded(), qPrintable(store.controller().loadError()));
    // The answer comes as a signal, so the spy has to be listening before the check is started.
    QSignalSpy checked(&store.controller(), &PersistenceController::damageChecked);
    store.controller().checkForDamage();
    QVERIFY(checked.wait(10000));
    QVERIFY2(store.controller().damage().contains(path), qPrintable(store.controller().damage()));
    QVERIFY(store.controller().damage().contains(u"damaged"_s));

    // Sorted by name: the first is Anna and the second is Ben. "Ben B" still sorts after "Anna",
    // so the same positions hold after the restart.
    QList<ContactEntity *> friends =
        store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>(ContactEntity::Name));
    QCOMPARE(friends.size(), 2);
    // The new picture has to go into the damaged table, while Ben's new name needs only
    // contact_entity. The two together in one save are what make it fall back to writing them
    // apart.
    friends[0]->setProfileImageData(QByteArray(20000, 'b'));
    friends[1]->setName(u"Ben B"_s);
    const Result<> saved = store.controller().save();
    QVERIFY(!saved.ok());
    QVERIFY2(saved.error().contains(u"Not saved: Anna. Everything else was saved."_s), qPrintable(saved.error()));
    // A later, unrelated change is saved too, though the picture still is not.
    friends[1]->setNickname(u"Benny"_s);
    // Anna's picture is still waiting, so the save as a whole fails again. The nickname must reach
    // the file all the same, as the restart below shows.
    QVERIFY(!store.controller().save().ok());
    QVERIFY(store.context().hasChanges());

    store.reopen();
    friends = store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>(ContactEntity::Name));
    QCOMPARE(friends.size(), 2);
    QCOMPARE(friends[1]->name(), u"Ben B"_s);
    QCOMPARE(friends[1]->nickname(), u"Benny"_s);
}

void TestPersistence::intactStoreReportsNoDamage()
{
    TestStore store;
    store.context().insertContact()->setName(u"Anna"_s);
    QVERIFY(store.controller().save().ok());
    store.reopen();
    QSignalSpy checked(&store.controller(), &PersistenceController::damageChecked);
    store.controller().checkForDamage();
    QVERIFY(checked.wait(10000));
    QVERIFY(store.controller().damage().isEmpty());
    // Asked again, it does not read the whole file again.
    store.controller().checkForDamage();
    // A second check would answer later, not at once. The wait gives its signal time to arrive,
    // and the count must still be the one from the first check.
    QTest::qWait(200);
    QCOMPARE(checked.size(), 1);
}

// Damage met only while the records are read, with saves still in the log: the file and its
// log are left byte for byte as they were, not folded together when the store is let go.
void TestPersistence::storeRefusedWhileReadingKeepsItsLog()
{
    TestStore store;
    for (int i = 0; i < 300; ++i)
        store.context().insertContact()->setName(u"Friend %1"_s.arg(i));
    QVERIFY(store.controller().save().ok());
    store.close();
    const QString path = store.storePath();
    qint64 root = 0;
    qint64 pageSize = 0;
    {
        // The page number is looked up before the crash is staged. A raw connection opened
        // afterwards could fold the log into the file on closing, and the log would no longer be
        // pending.
        RawDatabase raw(path);
        pageSize = raw.column("PRAGMA page_size").value(0).toLongLong();
        root = raw.column("SELECT rootpage FROM sqlite_master WHERE name = 'contact_entity'").value(0).toLongLong();
    }
    QVERIFY(pageSize > 0 && root > 1);
    // The friends' first page is not in the log, so the damage is met reading the file.
    crashWithPendingLog(path, "INSERT INTO group_entity(name) VALUES('Later')");
    // Overwritten after the crash, so the damage is in the file alone and the log beside it stays
    // as the crash left it.
    QByteArray bytes = readFile(path);
    for (qint64 i = 0; i < pageSize; ++i)
        bytes[(root - 1) * pageSize + i] = char(0xA5 ^ i);
    writeFile(path, bytes);
    const QByteArray digest = fileDigest(path);
    const QByteArray logDigest = fileDigest(path + u"-wal"_s);
    QVERIFY(!logDigest.isEmpty());

    {
        // The block lets go of the controller before the digests are compared, because closing the
        // store is the moment when the log could be folded in.
        LogCapture log;
        PersistenceController controller(store.folder());
        QVERIFY(!controller.isLoaded());
        QVERIFY2(controller.loadError().contains(u"damaged"_s), qPrintable(controller.loadError()));
    }
    QCOMPARE(fileDigest(path), digest);
    QCOMPARE(fileDigest(path + u"-wal"_s), logDigest);
}

// A program killed in the middle of a transaction in a rollback journal (as the first opening
// of a restored backup is, when it switches the file to a write-ahead log): the store opens
// as it was before that transaction.
void TestPersistence::interruptedTransactionIsRolledBackAtOpening()
{
    TestStore store;
    store.context().insertContact()->setName(u"Anna"_s);
    QVERIFY(store.controller().save().ok());
    store.close();
    const QString path = store.storePath();
    // Back to a rollback journal, so that the killed transaction leaves a -journal file beside a
    // partly changed store and not just unfinished frames in a log.
    QCOMPARE(RawDatabase(path).exec("PRAGMA journal_mode=DELETE"), SQLITE_OK);
    QVERIFY(killedInChild([&] {
        RawDatabase writer(path);
        // A cache this small spills the transaction into the file before it commits.
        writer.exec("PRAGMA cache_size=2; BEGIN; WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE "
                    "v < 2000) "
                    "INSERT INTO contact_entity(name) SELECT 'Later ' || v FROM n");
        // SIGKILL can't be caught: no destructor runs in the child, so nothing rolls the
        // transaction back or removes its journal.
        raise(SIGKILL);
    }));
    // An empty journal would hold nothing to undo, and the openings below would then prove nothing
    // about rolling back.
    QVERIFY(QFileInfo(path + u"-journal"_s).size() > 0);

    // The first start undoes the transaction; the second shows that the store it leaves opens
    // again with the same single friend.
    for (int start = 0; start < 2; ++start) {
        store.reopen();
        QVERIFY2(store.controller().isLoaded(), qPrintable(store.controller().loadError()));
        QVERIFY(onlyFriend(store));
        QCOMPARE(onlyFriend(store)->name(), u"Anna"_s);
    }
}

// Saves fall back to one change at a time (a damaged page), and a new group can't be written:
// a friend moved into it is not written without it (which would take them out of every
// group) but waits with it.
void TestPersistence::friendMovedIntoAnUnsavedGroupWaitsForIt()
{
    TestStore store;
    GroupEntity *family = store.context().insertGroup();
    family->setName(u"Family"_s);
    ContactEntity *anna = store.context().insertContact();
    anna->setName(u"Anna"_s);
    anna->setGroup(family);
    store.context().insertContact()->setName(u"Ben"_s);
    QVERIFY(store.controller().save().ok());
    store.close();
    const QString path = store.storePath();
    {
        RawDatabase raw(path);
        const qint64 pageSize = raw.column("PRAGMA page_size").value(0).toLongLong();
        const qint64 root =
            raw.column("SELECT rootpage FROM sqlite_master WHERE name = 'group_picture'").value(0).toLongLong();
        // As with the friends' pictures above, the page must exist and must not be the first one,
        // so that only the groups' pictures are damaged and the store still opens.
        QVERIFY(pageSize > 0 && root > 1);
        QByteArray bytes = readFile(path);
        for (qint64 i = 0; i < pageSize; ++i)
            bytes[(root - 1) * pageSize + i] = char(0xA5 ^ i);
        writeFile(path, bytes);
    }

    store.reopen();
    QVERIFY2(store.controller().isLoaded(), qPrintable(store.controller().loadError()));
    GroupEntity *work = store.context().insertGroup();
    work->setName(u"Work"_s);
    // The picture is what keeps Work from being written, since it belongs in the damaged
    // group_picture.
    work->setGroupImage(QByteArray(20000, 'w'));
    QList<ContactEntity *> friends =
        store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>(ContactEntity::Name));
    QCOMPARE(friends.size(), 2);
    // Anna is stored in Family and now points to a group that has no row yet. Ben's nickname
    // depends on neither, so it must be saved.
    friends[0]->setGroup(work);
    friends[1]->setNickname(u"Benny"_s);
    const Result<> saved = store.controller().save();
    QVERIFY(!saved.ok());
    // Work is named for its own failure and Anna because she waits for it. Ben is not in the list.
    QVERIFY2(saved.error().contains(u"Not saved: Work, Anna."_s), qPrintable(saved.error()));
    // In memory she stays in the new group, so a later save can still move her; the file goes on
    // saying Family, which is what the restart finds.
    QCOMPARE(friends[0]->group(), work);

    store.reopen();
    friends = store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>(ContactEntity::Name));
    QCOMPARE(friends.size(), 2);
    QVERIFY(friends[0]->group());
    QCOMPARE(friends[0]->group()->name(), u"Family"_s);
    QCOMPARE(friends[1]->nickname(), u"Benny"_s);
}

// A full disk at start, met where SQLite makes room for the index it keeps beside the store:
// said in those words, and no backup offered, since restoring one needs room too.
void TestPersistence::fullDiskAtStartIsSaidPlainly()
{
    TestStore store;
    store.context().insertContact()->setName(u"Anna"_s);
    QVERIFY(store.controller().save().ok());
    store.close();
    const QByteArray digest = fileDigest(store.storePath());

    LogCapture log;
    // Set up after the store was saved and closed, so the first thing to meet the full disk is the
    // opening under test. Being declared before the controller, it also outlasts it.
    FullDisk full(store.storePath());
    PersistenceController controller(store.folder());
    QVERIFY(!controller.isLoaded());
    QVERIFY2(controller.loadError().startsWith(u"There is not enough free space on this device."_s),
             qPrintable(controller.loadError()));
    QVERIFY(!controller.restoreMayHelp());
    QCOMPARE(fileDigest(store.storePath()), digest);
}

// An application object without a display is enough here: waiting for the damage check's signal
// needs an event loop, but nothing is shown.
QTEST_GUILESS_MAIN(TestPersistence)
#include "tst_persistence.moc"
