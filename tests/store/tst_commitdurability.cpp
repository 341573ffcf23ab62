/*
 * Measures which file syncs a commit makes on the thread that runs it and which fall to another
 * thread. Before the first test, a layer over SQLite's own file system becomes the process
 * default; it notes the kind of file and the current thread at each sync and then passes the call
 * on, so stores work as usual while being watched. A test clears that record right before a save
 * and counts it right after. The record is shared between threads, so a mutex guards each access
 * to it.
 */
#include "common/SqliteDatabase.h"
#include "store/ContactEntity.h"
#include "support/TestStore.h"

#include <QDir>
#include <QTest>
#include <QThread>
#include <mutex>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// SQLite's own file system, made the default with every sync of a file recorded: which file
// (the database or its log) and on which thread.
namespace recordedSyncs {

enum class Kind { Database, Log, Other };

struct Sync
{
    Kind kind;
    QThread *thread;
};

std::mutex g_mutex;
QList<Sync> g_syncs;
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;

// The handle SQLite allocates for this layer, with the real file system's handle right behind it
// in the same block; install() asks for room for both through szOsFile. `base` must stay first,
// because SQLite passes only an sqlite3_file pointer, which is cast back to File.
struct File
{
    sqlite3_file base;
    Kind kind;
    sqlite3_file *real;
};

sqlite3_file *real(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file)->real;
}

// The lock covers only the note, not the sync itself, so a slow disk on one thread does not hold
// up recording or counting on another. A sync that then fails has been recorded all the same.
int sync(sqlite3_file *file, int flags)
{
    {
        std::lock_guard lock(g_mutex);
        g_syncs.append({reinterpret_cast<File *>(file)->kind, QThread::currentThread()});
    }
    return real(file)->pMethods->xSync(real(file), flags);
}

// The entries are positional and must keep the order of sqlite3_io_methods. Version 3 promises the
// shared memory calls, which a write-ahead log needs, and xFetch and xUnfetch, so the real methods
// must offer them too.
const sqlite3_io_methods g_methods = {
    3,
    [](sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); },
    [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) { return real(f)->pMethods->xWrite(real(f), b, n, o); },
    [](sqlite3_file *f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    sync,
    [](sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file *f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file *f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file *f, int *out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file *f, int page, int size, int extend, void volatile **out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    },
    [](sqlite3_file *f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file *f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); },
    [](sqlite3_file *f, sqlite3_int64 o, int n, void **out) { return real(f)->pMethods->xFetch(real(f), o, n, out); },
    [](sqlite3_file *f, sqlite3_int64 o, void *p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
};

int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *own = reinterpret_cast<File *>(file);
    own->real = reinterpret_cast<sqlite3_file *>(own + 1);
    // A rollback journal or a temporary file carries neither flag and counts as Other.
    own->kind = (flags & SQLITE_OPEN_MAIN_DB) ? Kind::Database : (flags & SQLITE_OPEN_WAL) ? Kind::Log : Kind::Other;
    const int code = g_real->xOpen(g_real, name, own->real, flags, outFlags);
    // SQLite closes a file whose open failed if its methods are set, so they are set exactly when
    // the real open set its own.
    own->base.pMethods = own->real->pMethods ? &g_methods : nullptr;
    return code;
}

void install()
{
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    g_vfs.zName = "recorded-syncs";
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = open;
    // The 1 makes this the default file system, so it has to be registered before a store is
    // opened.
    sqlite3_vfs_register(&g_vfs, 1);
}

// Syncs of `kind` on `thread` since the last clear().
int count(Kind kind, QThread *thread)
{
    std::lock_guard lock(g_mutex);
    return int(std::count_if(g_syncs.cbegin(), g_syncs.cend(),
                             [&](const Sync &s) { return s.kind == kind && s.thread == thread; }));
}

// Syncs of `kind` on threads other than `thread` since the last clear().
int countElsewhere(Kind kind, QThread *thread)
{
    std::lock_guard lock(g_mutex);
    return int(std::count_if(g_syncs.cbegin(), g_syncs.cend(),
                             [&](const Sync &s) { return s.kind == kind && s.thread != thread; }));
}

void clear()
{
    std::lock_guard lock(g_mutex);
    g_syncs.clear();
}

} // namespace recordedSyncs

// Counts the friends through a read-only connection of its own, which sees only what is committed.
// A query that cannot be prepared or gives no row ends as -1, which matches no expected count.
qint64 rowsSeenElsewhere(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM contact_entity", -1, &statement, nullptr);
    const qint64 rows = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace

// How the store's commits meet the disk: what waits for it on the committing thread and
// what is left to another.
class TestCommitDurability : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { recordedSyncs::install(); }

    void commitWaitsForTheDiskUnlessInLog_data();
    void commitWaitsForTheDiskUnlessInLog();
    void syncLogAnswersForTheLog_data();
    void syncLogAnswersForTheLog();
    void largeCommitLeavesTheCheckpointToAnotherThread();
};

void TestCommitDurability::commitWaitsForTheDiskUnlessInLog_data()
{
    QTest::addColumn<SqliteDatabase::Durability>("durability");
    QTest::addColumn<bool>("syncsLog");
    QTest::newRow("on disk") << SqliteDatabase::Durability::OnDisk << true;
    QTest::newRow("in log") << SqliteDatabase::Durability::InLog << false;
}

void TestCommitDurability::commitWaitsForTheDiskUnlessInLog()
{
    QFETCH(SqliteDatabase::Durability, durability);
    QFETCH(bool, syncsLog);
    TestStore store;
    for (int round = 0; round < 2; ++round) {
        ContactEntity *contact = store.context().insertContact();
        contact->setName(u"Ada %1"_s.arg(round));
        // Cleared after the insert, so syncs from opening the store or from the round before are
        // not counted as this save's.
        recordedSyncs::clear();
        QVERIFY(store.context().save({contact}, {}, durability).ok());
        QCOMPARE(recordedSyncs::count(recordedSyncs::Kind::Log, QThread::currentThread()) > 0, syncsLog);
        // Committed all the same: another connection reads it.
        QCOMPARE(rowsSeenElsewhere(store.storePath()), round + 1);
    }
    // A commit that does not wait leaves the next one waiting as before.
    ContactEntity *contact = store.context().insertContact();
    contact->setName(u"Grace"_s);
    recordedSyncs::clear();
    QVERIFY(store.context().save().ok());
    QVERIFY(recordedSyncs::count(recordedSyncs::Kind::Log, QThread::currentThread()) > 0);
}

void TestCommitDurability::syncLogAnswersForTheLog_data()
{
    QTest::addColumn<QString>("log"); // what is at the log's place
    QTest::addColumn<bool>("synced");
    QTest::newRow("a log") << u"file"_s << true;
    QTest::newRow("none: folded into the file") << QString() << true;
    QTest::newRow("a log that cannot be read") << u"folder"_s << false;
}

// No database is opened and store.sqlite is never made: the answer depends on what stands at
// store.sqlite-wal. A missing log is a success, as nothing is left to sync, while a folder in its
// place must give an error with a text.
void TestCommitDurability::syncLogAnswersForTheLog()
{
    QFETCH(QString, log);
    QFETCH(bool, synced);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"store.sqlite"_s);
    if (log == u"file") {
        QFile file(path + u"-wal"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("frames");
    } else if (log == u"folder") {
        QVERIFY(QDir(folder.path()).mkdir(u"store.sqlite-wal"_s));
    }
    const Result<> result = SqliteDatabase::syncLog(path);
    QCOMPARE(result.ok(), synced);
    if (!synced)
        QVERIFY(!result.error().isEmpty());
}

// The photo is 6 MB, or 1,536 pages of 4 KB, so this one commit passes the 1,000 pages at which a
// checkpoint is due. The saving thread must sync the log but not the database file.
void TestCommitDurability::largeCommitLeavesTheCheckpointToAnotherThread()
{
    TestStore store;
    ContactEntity *contact = store.context().insertContact();
    contact->setName(u"Ada"_s);
    // Past the log's checkpoint size (1,000 pages of 4 KB) in one commit.
    QByteArray photo(6 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < photo.size(); ++i)
        photo[i] = char((i * 7919) >> 5);
    contact->setProfileImageData(photo);
    recordedSyncs::clear();
    QVERIFY(store.context().save().ok());
    QVERIFY(recordedSyncs::count(recordedSyncs::Kind::Log, QThread::currentThread()) > 0);
    QCOMPARE(recordedSyncs::count(recordedSyncs::Kind::Database, QThread::currentThread()), 0);
    // The checkpoint runs in its own time, so its sync is waited for rather than expected at once.
    QTRY_VERIFY(recordedSyncs::countElsewhere(recordedSyncs::Kind::Database, QThread::currentThread()) > 0);
}

QTEST_GUILESS_MAIN(TestCommitDurability)
#include "tst_commitdurability.moc"
