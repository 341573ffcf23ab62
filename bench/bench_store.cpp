// Benchmarks of the record store over a notebook of 10,000 friends in 100 groups, written
// once per run into a temporary folder and shared by every benchmark. Runs with no
// arguments; Google Benchmark's own flags (--benchmark_filter=..., ...) work as usual.
//
// BM_LoadInFreshProcess starts this program again as a child (--load-and-report <folder>)
// that does nothing but open the store, the way the app does once at start-up: its time is
// that first load, and its counters the child's resident memory (VmRSS) before and after
// it, so that neither the generator nor the other benchmarks count towards it.
//
// BM_ReadThumbnails reads the thumbnails of 1,000 friends as the picture provider's worker
// does, through the thread's kept connection; BM_ReadThumbnailsOpeningEach opens the store
// for each one instead, for comparison. BM_ReadKeptValues reads the values kept beside a
// friend as the profile does after each save, over the store's own connection;
// BM_ReadKeptValuesOpeningEach over a connection opened for the read.

#include "StoreDataGenerator.h"

#include "common/SqliteDatabase.h"
#include "store/ContactEntity.h"
#include "store/EntitySchema.h"
#include "store/GroupEntity.h"
#include "store/ObjectContext.h"
#include "store/PersistenceController.h"
#include "store/StoredPictureAddress.h"
#include "store/StoredPictureReader.h"
#include "sync/KeptValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

constexpr int kGroupCount = 100;
constexpr int kFriendCount = 10000;
constexpr const char *kChildMode = "--load-and-report";

// The generated store, and a controller kept open over it for the benchmarks that work
// on a loaded context.
struct Notebook
{
    QTemporaryDir folder;
    std::unique_ptr<PersistenceController> loaded;

    QString storePath() const
    {
        const QString name = QLatin1String(PersistenceController::kContainerName) + QStringLiteral(".sqlite");
        return QDir(folder.path()).filePath(name);
    }
    ObjectContext &context()
    {
        if (!loaded)
            loaded = std::make_unique<PersistenceController>(folder.path());
        return *loaded->viewContext();
    }
};
Notebook *g_notebook = nullptr;

// Resident memory of this process in kB (VmRSS of /proc/self/status), or -1.
qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    return -1;
}

// The child's side of BM_LoadInFreshProcess: opens the store in `folder` and prints the
// resident memory before and after, in kB, and the time the opening took, in ns.
int loadAndReport(const QString &folder)
{
    const qint64 before = residentKilobytes();
    QElapsedTimer timer;
    timer.start();
    PersistenceController controller(folder);
    const qint64 nanoseconds = timer.nsecsElapsed();
    if (!controller.isLoaded())
        return 1;
    std::printf("%lld %lld %lld\n", before, residentKilobytes(), nanoseconds);
    return 0;
}

void waitForDamageCheck(PersistenceController &controller)
{
    bool checked = false;
    QObject::connect(&controller, &PersistenceController::damageChecked, [&checked] { checked = true; });
    while (!checked)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_OpenAndLoadStore(benchmark::State &state)
{
    for (auto _ : state) {
        auto controller = std::make_unique<PersistenceController>(g_notebook->folder.path());
        if (!controller->isLoaded()) {
            state.SkipWithError("the store didn't open");
            break;
        }
        state.PauseTiming(); // closing is not part of opening
        // Nor is the damage check, which runs on a thread of its own once the store is
        // open; left running, it would read the file during the next opening.
        waitForDamageCheck(*controller);
        controller.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndLoadStore)->Unit(benchmark::kMillisecond);

// Sums the sizes of every value of every row of `table`, each read in its stored type.
qint64 readEveryColumn(sqlite3 *db, const char *table)
{
    const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY row";
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        return -1;
    qint64 sink = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER:
                sink += sqlite3_column_int64(statement, column);
                break;
            case SQLITE_TEXT: // in the file's own encoding (UTF-16), as the store reads it
                sink += static_cast<const char16_t *>(sqlite3_column_text16(statement, column))[0]
                    + sqlite3_column_bytes16(statement, column);
                break;
            case SQLITE_BLOB:
                sink += reinterpret_cast<const char *>(sqlite3_column_blob(statement, column))[0]
                    + sqlite3_column_bytes(statement, column);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(statement);
    return sink;
}

// The floor for opening and loading: the same file and the same rows (every column of
// group_entity and contact_entity) read straight through SQLite's C API, text in the
// file's encoding. Argument 0 opens the file with SQLite's default settings (the plain
// SELECT); argument 1 with the store's own, single-threaded ones (the stricter floor).
void BM_PlainSqliteSelect(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(g_notebook->storePath());
    const int flags = SQLITE_OPEN_READWRITE | (state.range(0) ? SQLITE_OPEN_NOMUTEX : 0);
    state.SetLabel(state.range(0) ? "store's settings" : "default settings");
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(path.constData(), &db, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            state.SkipWithError("the store didn't open");
            break;
        }
        const qint64 sink = readEveryColumn(db, "group_entity") + readEveryColumn(db, "contact_entity");
        benchmark::DoNotOptimize(sink);
        state.PauseTiming(); // as for the store, closing is not part of opening
        sqlite3_close(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainSqliteSelect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadInFreshProcess(benchmark::State &state)
{
    qint64 before = 0;
    qint64 after = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildMode), g_notebook->folder.path()});
        if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError("the child process failed");
            return;
        }
        const QList<QByteArray> numbers = child.readAllStandardOutput().trimmed().split(' ');
        before = numbers.value(0).toLongLong();
        after = numbers.value(1).toLongLong();
        state.SetIterationTime(double(numbers.value(2).toLongLong()) / 1e9);
    }
    state.counters["rss_before_load_MB"] = double(before) / 1024;
    state.counters["rss_after_load_MB"] = double(after) / 1024;
}
BENCHMARK(BM_LoadInFreshProcess)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The group whose member count is closest to `size`.
GroupEntity *groupOfSize(ObjectContext &context, int size)
{
    GroupEntity *best = nullptr;
    for (GroupEntity *group : context.fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>()))
        if (!best || std::abs(group->memberCount() - size) < std::abs(best->memberCount() - size))
            best = group;
    return best;
}

void BM_FetchGroupMembersSortedByName(benchmark::State &state)
{
    ObjectContext &context = g_notebook->context();
    GroupEntity *group = groupOfSize(context, kFriendCount / kGroupCount);
    if (!group) {
        state.SkipWithError("the store has no groups");
        return;
    }
    for (auto _ : state) {
        const QList<ManagedObject *> result = context.fetch(FetchRequest::friendsInGroup(group, ContactEntity::Name));
        benchmark::DoNotOptimize(result.constData());
    }
    state.counters["members"] = group->memberCount();
}
BENCHMARK(BM_FetchGroupMembersSortedByName)->Unit(benchmark::kMicrosecond);

void BM_FetchAllFriendsSortedByName(benchmark::State &state)
{
    ObjectContext &context = g_notebook->context();
    qsizetype count = 0;
    for (auto _ : state) {
        const QList<ManagedObject *> result = context.fetch(FetchRequest::all<ContactEntity>(ContactEntity::Name));
        benchmark::DoNotOptimize(result.constData());
        count = result.size();
    }
    if (count != kFriendCount)
        state.SkipWithError("the fetch didn't return every friend");
}
BENCHMARK(BM_FetchAllFriendsSortedByName)->Unit(benchmark::kMillisecond);

void BM_SaveOneEditedFriend(benchmark::State &state)
{
    ObjectContext &context = g_notebook->context();
    const QList<ManagedObject *> friends = context.fetch(FetchRequest::all<ContactEntity>());
    auto *contact = static_cast<ContactEntity *>(friends.value(kFriendCount / 2));
    if (!contact) {
        state.SkipWithError("the store has too few friends");
        return;
    }
    // Alternates between two names so that every save has a real change to write.
    const QString names[2] = {contact->name() + QStringLiteral(" Jr."), contact->name()};
    int turn = 0;
    for (auto _ : state) {
        contact->setName(names[turn++ % 2]);
        if (!context.hasChanges() || !context.save().ok()) {
            state.SkipWithError("the edit wasn't saved");
            break;
        }
    }
}
BENCHMARK(BM_SaveOneEditedFriend)->Unit(benchmark::kMicrosecond);

constexpr int kThumbnails = 1000;

// The first 1,000 friends' thumbnails: their addresses as the list hands them to the provider.
std::vector<StoredPictureAddress> thumbnailAddresses()
{
    std::vector<StoredPictureAddress> addresses;
    for (qint64 row = 1; row <= kThumbnails; ++row)
        addresses.push_back({&contactSchema(), row, true});
    return addresses;
}

void BM_ReadThumbnails(benchmark::State &state)
{
    const std::vector<StoredPictureAddress> addresses = thumbnailAddresses();
    const QString path = g_notebook->storePath();
    for (auto _ : state)
        for (const StoredPictureAddress &address : addresses)
            if (storedPictureReader::read(path, address).value().isEmpty())
                state.SkipWithError("a thumbnail is missing");
}
BENCHMARK(BM_ReadThumbnails)->Unit(benchmark::kMillisecond);

void BM_ReadThumbnailsOpeningEach(benchmark::State &state)
{
    const std::vector<StoredPictureAddress> addresses = thumbnailAddresses();
    const QString path = g_notebook->storePath();
    for (auto _ : state)
        for (const StoredPictureAddress &address : addresses) {
            SqliteDatabase db([](int, const QString &detail) { return detail; });
            if (!db.open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, 1000).ok())
                state.SkipWithError("the store did not open");
            Result<SqliteStatement> query = db.prepare("SELECT thumbnail FROM contact_picture WHERE owner = ?");
            query->bind(1, address.row);
            if (!query->step().value() || query->bytes(0).isEmpty())
                state.SkipWithError("a thumbnail is missing");
        }
}
BENCHMARK(BM_ReadThumbnailsOpeningEach)->Unit(benchmark::kMillisecond);

// The first friend, with a value another device gave her phone kept beside her.
ContactEntity *friendWithKeptValue()
{
    ObjectContext &context = g_notebook->context();
    ContactEntity *first = context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>()).value(0);
    MergedCard merged;
    merged.conflicts = {{QStringLiteral("phone"), QVariant(QStringLiteral("+49 30 1234"))}};
    KeptValueWrites keep;
    keep.merged(first, merged, FriendCard());
    if (!context.save(keep).ok())
        qFatal("The kept value could not be saved");
    return first;
}

void BM_ReadKeptValues(benchmark::State &state)
{
    ContactEntity *anna = friendWithKeptValue();
    for (auto _ : state)
        if (keptValues::read(g_notebook->context(), anna->rowId()).value().size() != 1)
            state.SkipWithError("the kept value is missing");
}
BENCHMARK(BM_ReadKeptValues)->Unit(benchmark::kMicrosecond);

void BM_ReadKeptValuesOpeningEach(benchmark::State &state)
{
    ContactEntity *anna = friendWithKeptValue();
    const QString path = g_notebook->storePath();
    for (auto _ : state) {
        SqliteDatabase db([](int, const QString &detail) { return detail; });
        if (!db.open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, 5000).ok())
            state.SkipWithError("the store did not open");
        if (keptValues::read(db, anna->rowId()).value().size() != 1)
            state.SkipWithError("the kept value is missing");
    }
}
BENCHMARK(BM_ReadKeptValuesOpeningEach)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Birthdays and creation dates are local times: fix the zone so every run stores the same values.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kChildMode) == 0)
        return loadAndReport(QFile::decodeName(argv[2]));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Notebook notebook;
    if (!notebook.folder.isValid()) {
        std::fprintf(stderr, "Couldn't make a temporary folder: %s\n", qPrintable(notebook.folder.errorString()));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const QString error = StoreDataGenerator().writeStore(notebook.folder.path(), kGroupCount, kFriendCount);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "Couldn't write the store: %s\n", qPrintable(error));
        return 1;
    }
    std::fprintf(stderr, "Wrote %d friends in %d groups in %lld ms; store file %.1f MB\n", kFriendCount, kGroupCount,
                 timer.elapsed(), double(QFileInfo(notebook.storePath()).size()) / (1024 * 1024));

    g_notebook = &notebook;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_notebook = nullptr;
    return 0;
}
