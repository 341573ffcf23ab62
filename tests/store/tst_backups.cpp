#include "store/ContactEntity.h"
#include "store/StoreBackups.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QStringList friendNames(TestStore &store)
{
    QStringList names;
    for (const ContactEntity *contact : store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>(ContactEntity::Name)))
        names.append(contact->name());
    return names;
}

void addFriend(TestStore &store, const QString &name)
{
    store.context().insertContact()->setName(name);
    QVERIFY(store.controller().save().ok());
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
    QVERIFY(QFileInfo(list.first().path).fileName().contains(QRegularExpression(u"^Kithbook_2-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.sqlite$"_s)));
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
    for (int i = 0; i < 200; ++i)
        store.context().insertContact()->setName(u"Friend %1"_s.arg(i));
    QVERIFY(store.controller().save().ok());
    const StoreBackups backups(store.storePath());
    const Result<QString> made = backups.backUp(QDate(2026, 12, 14));
    QVERIFY(made.ok());
    {
        QFile file(made.value());
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(4096 + 100);
        file.write(QByteArray(4096, '\x7f'));
    }
    const QString refused = store.controller().backups()->restoreAtNextStart(made.value());
    QCOMPARE(refused, u"That backup is damaged and can't be restored."_s);
    QVERIFY(store.controller().backups()->scheduledRestore().isEmpty());
    // Nor anything outside the backups folder.
    QCOMPARE(store.controller().backups()->restoreAtNextStart(store.storePath()), u"That file is not one of Kithbook's backups."_s);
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

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
