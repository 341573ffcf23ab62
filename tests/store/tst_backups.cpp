#include "store/ContactEntity.h"
#include "store/StoreBackups.h"
#include "support/Crashes.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QStringList friendNames(ObjectContext &context)
{
    QStringList names;
    for (const ContactEntity *contact :
         context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>(ContactEntity::Name)))
        names.append(contact->name());
    return names;
}

QStringList friendNames(TestStore &store)
{
    return friendNames(store.context());
}

// The friends of a backup, read from a copy of it with its log, if one is kept beside it.
QStringList friendsIn(const QString &backup)
{
    QTemporaryDir folder;
    for (const QString &suffix : {u""_s, u"-wal"_s})
        if (QFileInfo::exists(backup + suffix))
            QFile::copy(backup + suffix, folder.filePath(u"Kithbook_2.sqlite"_s + suffix));
    PersistenceController copy(folder.path());
    return friendNames(*copy.viewContext());
}

// A page of the file overwritten, as a failing disk leaves it.
void damagePage(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.seek(4096 + 100);
    file.write(QByteArray(4096, '\x7f'));
}

void addFriend(TestStore &store, const QString &name)
{
    store.context().insertContact()->setName(name);
    QVERIFY(store.controller().save().ok());
}

// A store of many pages, so that a damaged page lies inside it, and its backup of `day`.
QString backUpManyFriends(TestStore &store, const QDate &day)
{
    for (int i = 0; i < 200; ++i)
        store.context().insertContact()->setName(u"Friend %1"_s.arg(i));
    if (!store.controller().save().ok())
        return {};
    const Result<QString> made = StoreBackups(store.storePath()).backUp(day);
    return made.ok() ? made.value() : QString();
}
} // namespace

// The daily copies of the store and going back to one.
class TestBackups : public QObject
{
    Q_OBJECT

private slots:
    void backupIsACompleteStoreWhileTheAppWrites();
    void onlyTheNewestSevenAreKept();
    void restoreReplacesTheStoreAtTheNextStartKeepingTheCurrentOne();
    void damagedBackupIsNotRestored();
    void damagedStoreIsKeptByteForByteWhenABackupIsRestored();
    void restoreKilledAtAnyStepIsFinishedAtTheNextStart_data();
    void restoreKilledAtAnyStepIsFinishedAtTheNextStart();
    void damagedStoreIsNeverBackedUp();
    void interruptedBackupsLeaveNothingBehind();
};

// Made while the app has the store open with saves still in its log: the copy holds them.
void TestBackups::backupIsACompleteStoreWhileTheAppWrites()
{
    TestStore store;
    addFriend(store, u"Anna"_s);
    addFriend(store, u"Ben"_s);
    const StoreBackups backups(store.storePath());
    const Result<QString> made = backups.backUp(QDate(2026, 12, 14));
    QVERIFY2(made.ok(), qPrintable(made.error()));
    QCOMPARE(made.value(), QDir(store.folder()).filePath(u"backups/Kithbook_2-2026-12-14.sqlite"_s));
    QVERIFY(backups.hasBackupOf(QDate(2026, 12, 14)));
    QVERIFY(!QFileInfo::exists(made.value() + u"-wal"_s));
    addFriend(store, u"Cleo"_s);

    // The copy opens as a store of its own.
    QTemporaryDir other;
    QVERIFY(QFile::copy(made.value(), other.filePath(u"Kithbook_2.sqlite"_s)));
    PersistenceController copy(other.path());
    QVERIFY2(copy.isLoaded(), qPrintable(copy.loadError()));
    QCOMPARE(copy.viewContext()->fetch(FetchRequest::all<ContactEntity>()).size(), 2);
}

void TestBackups::onlyTheNewestSevenAreKept()
{
    TestStore store;
    addFriend(store, u"Anna"_s);
    const StoreBackups backups(store.storePath());
    for (int day = 1; day <= 9; ++day)
        QVERIFY(backups.backUp(QDate(2026, 12, day)).ok());
    // The same day again replaces that day's copy.
    QVERIFY(backups.backUp(QDate(2026, 12, 9)).ok());
    const QList<StoreBackups::Backup> kept = backups.list();
    QCOMPARE(kept.size(), 7);
    QCOMPARE(kept.first().made.date(), QDate(2026, 12, 9));
    QCOMPARE(kept.last().made.date(), QDate(2026, 12, 3));
    QVERIFY(!backups.hasBackupOf(QDate(2026, 12, 2)));
}

void TestBackups::restoreReplacesTheStoreAtTheNextStartKeepingTheCurrentOne()
{
    TestStore store;
    addFriend(store, u"Anna"_s);
    const StoreBackups backups(store.storePath());
    const Result<QString> monday = backups.backUp(QDate(2026, 12, 14));
    QVERIFY(monday.ok());
    addFriend(store, u"Ben"_s);
    QVERIFY(store.controller().backups()->restoreAtNextStart(monday.value()).isEmpty());
    QCOMPARE(store.controller().backups()->scheduledRestore(), monday.value());
    // Nothing changes until the next start.
    QCOMPARE(friendNames(store), (QStringList{u"Anna"_s, u"Ben"_s}));

    store.reopen();
    QVERIFY(store.controller().restoredBackup());
    QCOMPARE(friendNames(store), QStringList{u"Anna"_s});
    QVERIFY(store.controller().backups()->scheduledRestore().isEmpty());
    // The store as it was is the newest backup now.
    const QList<StoreBackups::Backup> list = backups.list();
    QCOMPARE(list.size(), 2);
    QVERIFY(QFileInfo(list.first().path)
                .fileName()
                .contains(QRegularExpression(u"^Kithbook_2-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.sqlite$"_s)));
    QTemporaryDir other;
    QVERIFY(QFile::copy(list.first().path, other.filePath(u"Kithbook_2.sqlite"_s)));
    PersistenceController kept(other.path());
    QCOMPARE(kept.viewContext()->fetch(FetchRequest::all<ContactEntity>()).size(), 2);

    // Once only.
    store.reopen();
    QVERIFY(!store.controller().restoredBackup());
}

void TestBackups::damagedBackupIsNotRestored()
{
    TestStore store;
    const QString made = backUpManyFriends(store, QDate(2026, 12, 14));
    QVERIFY(!made.isEmpty());
    damagePage(made);
    const QString refused = store.controller().backups()->restoreAtNextStart(made);
    QCOMPARE(refused, u"That backup is damaged and can't be restored."_s);
    QVERIFY(store.controller().backups()->scheduledRestore().isEmpty());
    // Nor anything outside the backups folder.
    QCOMPARE(store.controller().backups()->restoreAtNextStart(store.storePath()),
             u"That file is not one of Kithbook's backups."_s);
}

// The store Kithbook refused to open is kept as it was, and the backup opens in its place.
void TestBackups::damagedStoreIsKeptByteForByteWhenABackupIsRestored()
{
    TestStore store;
    addFriend(store, u"Anna"_s);
    const StoreBackups backups(store.storePath());
    const Result<QString> made = backups.backUp(QDate(2026, 12, 14));
    QVERIFY(made.ok());
    store.close();
    {
        QFile file(store.storePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, '\x5a'));
    }
    const QByteArray damaged = fileDigest(store.storePath());
    store.reopen();
    QVERIFY(!store.controller().isLoaded());
    QVERIFY(store.controller().backups()->restoreAtNextStart(made.value()).isEmpty());

    store.reopen();
    QVERIFY2(store.controller().isLoaded(), qPrintable(store.controller().loadError()));
    QCOMPARE(friendNames(store), QStringList{u"Anna"_s});
    const QList<StoreBackups::Backup> list = backups.list();
    QCOMPARE(list.size(), 2);
    QCOMPARE(fileDigest(list.first().path), damaged);
}

void TestBackups::restoreKilledAtAnyStepIsFinishedAtTheNextStart_data()
{
    using Step = StoreBackups::RestoreStep;
    QTest::addColumn<int>("killedAt");
    QTest::newRow("not killed") << -1;
    QTest::newRow("killed once planned") << int(Step::Planned);
    QTest::newRow("killed with the backup copied") << int(Step::BackupCopied);
    QTest::newRow("killed with the log moved aside") << int(Step::LogMovedAside);
    QTest::newRow("killed with the store moved aside") << int(Step::StoreMovedAside);
    QTest::newRow("killed with the backup in place") << int(Step::Restored);
}

// The store crashed with saves still in its log, and the restore is killed at one of its
// steps: the next start finishes it. Only the backup's friends come back (none from the old
// log), and the store as it was, log and all, is kept and listed as what it is.
void TestBackups::restoreKilledAtAnyStepIsFinishedAtTheNextStart()
{
    QFETCH(int, killedAt);
    TestStore store;
    addFriend(store, u"Anna"_s);
    const StoreBackups backups(store.storePath());
    const Result<QString> monday = backups.backUp(QDate(2026, 12, 14));
    QVERIFY(monday.ok());
    addFriend(store, u"Ben"_s);
    QVERIFY(backups.scheduleRestore(monday.value()).ok());
    store.close();
    crashWithPendingLog(store.storePath(), "INSERT INTO contact_entity(name) VALUES('Cleo')");
    QVERIFY(QFileInfo(store.storePath() + u"-wal"_s).size() > 0);

    if (killedAt >= 0)
        QVERIFY(killedInChild([&] {
            (void)backups.restoreIfScheduled(QDateTime::currentDateTime(), [&](StoreBackups::RestoreStep step) {
                if (int(step) == killedAt)
                    raise(SIGKILL);
            });
        }));
    store.reopen();
    QVERIFY2(store.controller().isLoaded(), qPrintable(store.controller().loadError()));
    QVERIFY2(store.controller().restoreError().isEmpty(), qPrintable(store.controller().restoreError()));
    QVERIFY(store.controller().restoredBackup());
    QCOMPARE(friendNames(store), QStringList{u"Anna"_s});
    QVERIFY(backups.scheduledRestore().isEmpty());

    const QList<StoreBackups::Backup> list = backups.list();
    QCOMPARE(list.size(), 2);
    const auto kept =
        std::find_if(list.begin(), list.end(), [](const StoreBackups::Backup &b) { return b.beforeRestore; });
    QVERIFY(kept != list.end());
    QCOMPARE(friendsIn(kept->path), (QStringList{u"Anna"_s, u"Ben"_s, u"Cleo"_s}));
    QCOMPARE(store.controller().backups()->latestBackup().toMap().value(u"path"_s).toString(), monday.value());
}

// A store that fails its damage check is not copied: the backup from before the damage stays
// however many days go by, and it still restores.
void TestBackups::damagedStoreIsNeverBackedUp()
{
    TestStore store;
    const QString good = backUpManyFriends(store, QDate(2026, 12, 1));
    QVERIFY(!good.isEmpty());
    const StoreBackups backups(store.storePath());
    store.close();
    damagePage(store.storePath());

    for (int day = 2; day <= 10; ++day) {
        const Result<QString> made = backups.backUp(QDate(2026, 12, day));
        QVERIFY(!made.ok());
        QCOMPARE(made.error(),
                 u"Your notebook's file is damaged, so it was not backed up. The backups from before are kept."_s);
    }
    const QList<StoreBackups::Backup> list = backups.list();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().path, good);
    QVERIFY(backups.scheduleRestore(good).ok());
}

// What a backup killed part-way leaves behind goes at the next one; nothing else does.
void TestBackups::interruptedBackupsLeaveNothingBehind()
{
    TestStore store;
    addFriend(store, u"Anna"_s);
    const StoreBackups backups(store.storePath());
    QVERIFY(QDir().mkpath(backups.folder()));
    const QStringList leftovers{u"Kithbook_2-2026-12-01.sqlite.partial"_s,
                                u"Kithbook_2-2026-12-01.sqlite.partial-journal"_s,
                                u"Kithbook_2-2026-12-02.sqlite.partial"_s};
    for (const QString &name : leftovers + QStringList{u"notes.txt"_s}) {
        QFile file(QDir(backups.folder()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'x'));
    }
    QVERIFY(backups.backUp(QDate(2026, 12, 3)).ok());
    QStringList names = QDir(backups.folder()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(names, (QStringList{u"Kithbook_2-2026-12-03.sqlite"_s, u"notes.txt"_s}));
}

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
