// Benchmarks of reminder scheduling and of the notifier over a notebook of 10,000 friends,
// each with a birthday and a weekly keep-in-touch interval, so 30,000 pending requests. The
// store and the notifications file live in a temporary folder laid out as the user's data
// folder, so the real `kithbook-notifier` can be run over them. Runs with no arguments.
//
// The scheduler's log lines are counted, not printed, so that the speed of the terminal is
// not what is measured.
//
// BM_ScheduleTenThousandFriends measures, in each iteration and side by side, the floor:
// the same 30,000 rows written straight through SQLite's C API, in one transaction with one
// prepared statement and every value ready beforehand, into a file of its own with the
// notifications file's schema and settings, already holding those rows as the notifications
// file does. Its counters give the medians of both (schedule_ms, plain_insert_ms), their
// ratio, and the longest turn of the event loop while scheduling, in wall-clock time and in
// the thread's processor time (longest_turn_ms, longest_turn_cpu_ms).

#include "common/Clock.h"
#include "store/ContactEntity.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "common/Log.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationService.h"
#include "store/ObjectContext.h"
#include "platform/notifications/PendingNotificationStore.h"
#include "store/PersistenceController.h"
#include "reminders/RescheduleReminders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kFriendCount = 10000;
constexpr int kRequestCount = 3 * kFriendCount;

// The notebook, and the centre and scheduler over it. The clock stands still at the
// moment the run started, so every request lies in the future, for the notifier too.
struct Notebook
{
    Notebook()
        : clock(QDateTime::currentDateTime()),
          center(clock, presenter,
                 {QDir(folder.path()).filePath(QStringLiteral("data/Kithbook/notifications.sqlite")),
                  QDir(folder.path()).filePath(QStringLiteral("config/Kithbook/Notifications.conf"))}),
          service(clock, center)
    {
    }

    QString dataFolder() const { return QDir(folder.path()).filePath(QStringLiteral("data")); }

    QString fill()
    {
        store = std::make_unique<PersistenceController>(QDir(dataFolder()).filePath(QStringLiteral("Kithbook")));
        if (!store->isLoaded())
            return store->loadError();
        ObjectContext &context = *store->viewContext();
        for (int i = 0; i < kFriendCount; ++i) {
            ContactEntity *contact = context.insertContact();
            contact->setName(QStringLiteral("Friend %1").arg(i));
            contact->setBirthday(QDateTime(QDate(1960 + i % 50, 1, 1).addDays(i % 365), QTime(0, 0)));
            contact->setReminderFrequency(2);
            contact->setId(QUuid::createUuid());
        }
        const Result<> saved = context.save();
        if (!saved.ok())
            return saved.error();
        // Every benchmark, run alone or not, finds the 30,000 requests in the file, as the
        // notifier does after the app's first start.
        rescheduleEveryone();
        center.markRescheduled();
        settle();
        return {};
    }

    // Returns once the centre has written everything asked of it so far.
    void settle()
    {
        bool answered = false;
        center.getNotificationSettings([&](const NotificationSettings &) { answered = true; });
        while (!answered)
            turnOfTheEventLoop();
    }

    // Every friend's reminders scheduled again and written; the time that took, in ms.
    double rescheduleEveryone()
    {
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        measuringTurn([&] { rescheduleAllReminders(*store->viewContext(), service, [&done] { done = true; }); });
        while (!done)
            turnOfTheEventLoop();
        settle();
        return double(timer.nsecsElapsed()) / 1e6;
    }

    void turnOfTheEventLoop()
    {
        measuringTurn([] { QCoreApplication::processEvents(); });
    }

    // Runs `work`, keeping the longest such stretch of work so far in wall-clock time and in
    // this thread's processor time (which other programs on the machine don't stretch).
    template <class Work>
    void measuringTurn(Work work)
    {
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = threadCpuMs();
        work();
        longestTurnCpuMs = std::max(longestTurnCpuMs, threadCpuMs() - cpuBefore);
        longestTurnMs = std::max(longestTurnMs, double(wall.nsecsElapsed()) / 1e6);
    }

    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    QString notificationsFile() const
    {
        return QDir(dataFolder())
            .filePath(QStringLiteral("Kithbook/") + QLatin1String(PendingNotificationStore::kFileName));
    }

    QTemporaryDir folder;
    FixedClock clock;
    FreedesktopNotifications presenter;
    NotificationCenter center;
    NotificationService service;
    std::unique_ptr<PersistenceController> store;
    double longestTurnMs = 0;
    double longestTurnCpuMs = 0;
};
Notebook *g_notebook = nullptr;
qint64 g_logLines = 0;

// The rows of the notifications file, ready to be bound, and a file of their own with the
// same schema and settings to write them to.
class PlainInsert
{
public:
    // Columns as the file lists them; these are text, every other one is an integer.
    static constexpr std::array<int, 4> kTextColumns = {0, 1, 2, 4};

    ~PlainInsert() { sqlite3_close(m_target); }

    // Reads every row of `source` and makes `target` with its schema; empty when that worked.
    QString prepare(const QString &source, const QString &target)
    {
        sqlite3 *from = nullptr;
        const bool opened =
            sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
        QString error = opened ? readRows(from) : QStringLiteral("can't open the notifications file");
        if (error.isEmpty())
            error = makeTarget(from, target);
        sqlite3_close(from);
        return error;
    }

    qsizetype rowCount() const { return qsizetype(m_rows.size()); }

    // Writes every row (replacing the one with the same identifier); the time it took, in ms,
    // or a negative number when it failed.
    double write()
    {
        QElapsedTimer timer;
        timer.start();
        const QByteArray sql =
            "INSERT OR REPLACE INTO requests VALUES(" + QByteArray("?, ").repeated(m_columns - 1) + "?)";
        sqlite3_stmt *insert = nullptr;
        if (sqlite3_exec(m_target, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(m_target, sql.constData(), int(sql.size()), &insert, nullptr) != SQLITE_OK)
            return -1;
        bool ok = true;
        for (const Row &row : m_rows) {
            for (int column = 0, text = 0, number = 0; column < m_columns; ++column) {
                if (std::find(kTextColumns.begin(), kTextColumns.end(), column) != kTextColumns.end()) {
                    const QString &value = row.texts[size_t(text++)];
                    sqlite3_bind_text16(insert, column + 1, value.utf16(), int(value.size() * 2), SQLITE_STATIC);
                } else if (column < m_columns - 2) {
                    sqlite3_bind_int64(insert, column + 1, row.numbers[size_t(number++)]);
                } else {
                    sqlite3_bind_null(insert, column + 1); // the claim's two columns
                }
            }
            ok = ok && sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        ok = sqlite3_exec(m_target, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
        return ok ? double(timer.nsecsElapsed()) / 1e6 : -1;
    }

private:
    struct Row
    {
        std::array<QString, kTextColumns.size()> texts;
        std::vector<qint64> numbers;
    };

    QString readRows(sqlite3 *from)
    {
        sqlite3_stmt *select = nullptr;
        if (sqlite3_prepare_v2(from, "SELECT * FROM requests", -1, &select, nullptr) != SQLITE_OK)
            return QStringLiteral("can't read the notifications file");
        m_columns = sqlite3_column_count(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            Row row;
            // Every column but the claim's two, which are empty in a file nobody delivers from.
            for (int column = 0, text = 0; column < m_columns - 2; ++column) {
                if (std::find(kTextColumns.begin(), kTextColumns.end(), column) != kTextColumns.end())
                    row.texts[size_t(text++)] =
                        QString(static_cast<const QChar *>(sqlite3_column_text16(select, column)),
                                sqlite3_column_bytes16(select, column) / 2);
                else
                    row.numbers.push_back(sqlite3_column_int64(select, column));
            }
            m_rows.push_back(std::move(row));
        }
        sqlite3_finalize(select);
        return {};
    }

    QString makeTarget(sqlite3 *from, const QString &target)
    {
        if (sqlite3_open_v2(QFile::encodeName(target).constData(), &m_target,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK)
            return QStringLiteral("can't make the file for the plain insert");
        // The notifications file's own settings, then its tables and indexes as it has them.
        QByteArray setup = "PRAGMA encoding = 'UTF-16le'; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                           "PRAGMA cache_size=-16384;";
        sqlite3_stmt *schema = nullptr;
        if (sqlite3_prepare_v2(from, "SELECT sql FROM sqlite_master WHERE tbl_name = 'requests' AND sql IS NOT NULL",
                               -1, &schema, nullptr)
            != SQLITE_OK)
            return QStringLiteral("can't read the notifications file's schema");
        while (sqlite3_step(schema) == SQLITE_ROW)
            setup += QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(schema, 0))) + ';';
        sqlite3_finalize(schema);
        if (sqlite3_exec(m_target, setup.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return QStringLiteral("can't make the schema for the plain insert");
        // Filled once, so that every timed write replaces rows, as rescheduling does.
        return write() < 0 ? QStringLiteral("the plain insert failed") : QString();
    }

    std::vector<Row> m_rows;
    int m_columns = 0;
    sqlite3 *m_target = nullptr;
};

void BM_ScheduleTenThousandFriends(benchmark::State &state)
{
    Notebook &notebook = *g_notebook;
    PlainInsert plain;
    if (const QString error = plain.prepare(notebook.notificationsFile(),
                                            QDir(notebook.folder.path()).filePath(QStringLiteral("plain.sqlite")));
        !error.isEmpty() || plain.rowCount() != kRequestCount) {
        state.SkipWithError(error.isEmpty() ? "the notifications file lacks requests" : qPrintable(error));
        return;
    }
    // Both, side by side in every iteration, so that the machine's load weighs on both alike.
    std::vector<double> scheduled;
    std::vector<double> inserted;
    notebook.longestTurnMs = notebook.longestTurnCpuMs = 0;
    for (auto _ : state) {
        scheduled.push_back(notebook.rescheduleEveryone());
        // The log's copy into the file, begun aside by the scheduling, is not left to weigh
        // on the plain insert.
        QThreadPool::globalInstance()->waitForDone();
        inserted.push_back(plain.write());
        if (inserted.back() < 0) {
            state.SkipWithError("the plain insert failed");
            return;
        }
        state.SetIterationTime(scheduled.back() / 1e3);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["plain_insert_ms"] = median(inserted);
    state.counters["ratio"] = median(scheduled) / median(inserted);
    state.counters["schedule_ms"] = median(scheduled);
    state.counters["longest_turn_ms"] = notebook.longestTurnMs;
    state.counters["longest_turn_cpu_ms"] = notebook.longestTurnCpuMs;
    std::optional<qsizetype> pending;
    notebook.center.getPendingNotificationRequests(
        [&](const QList<NotificationRequest> &requests) { pending = requests.size(); });
    while (!pending)
        QCoreApplication::processEvents();
    if (*pending != kRequestCount)
        state.SkipWithError("not every friend got three requests");
    state.counters["requests"] = double(*pending);
}
BENCHMARK(BM_ScheduleTenThousandFriends)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScheduleOneFriend(benchmark::State &state)
{
    Notebook &notebook = *g_notebook;
    const QList<ManagedObject *> friends = notebook.store->viewContext()->fetch(FetchRequest::all<ContactEntity>());
    const auto *contact = static_cast<const ContactEntity *>(friends.value(kFriendCount / 2));
    for (auto _ : state) {
        notebook.service.scheduleBirthdayReminders(*contact);
        notebook.service.scheduleContactReminder(*contact);
        notebook.settle();
    }
}
BENCHMARK(BM_ScheduleOneFriend)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the centre asks the file each time it looks: is anything due, and when to look again.
void BM_NextDueAmongThirtyThousand(benchmark::State &state)
{
    PendingNotificationStore file(g_notebook->notificationsFile());
    if (!file.open().result.ok()) {
        state.SkipWithError("the notifications file didn't open");
        return;
    }
    const QDateTime now = g_notebook->clock.now();
    for (auto _ : state) {
        const Result<bool> due = file.hasDue(now);
        const Result<QDateTime> wake = file.nextWake();
        if (!due.ok() || !wake.ok() || due.value() || !wake.value().isValid()) {
            state.SkipWithError("the file answered wrongly");
            break;
        }
        benchmark::DoNotOptimize(wake);
    }
}
BENCHMARK(BM_NextDueAmongThirtyThousand)->Unit(benchmark::kMicrosecond);

// One run of the notifier as the systemd timer starts it, over 30,000 pending requests of
// which none is due: wall time from start to exit.
void BM_NotifierRunNothingDue(benchmark::State &state)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), g_notebook->dataFolder());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QDir(g_notebook->folder.path()).filePath(QStringLiteral("config")));
    for (auto _ : state) {
        QProcess notifier;
        notifier.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        notifier.start(QStringLiteral(KITHBOOK_NOTIFIER), {});
        if (!notifier.waitForFinished(10000) || notifier.exitStatus() != QProcess::NormalExit
            || notifier.exitCode() != 0) {
            state.SkipWithError("the notifier failed");
            break;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_NotifierRunNothingDue)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setLogSink([](const QString &) { ++g_logLines; });

    Notebook notebook;
    const QString error = notebook.folder.isValid() ? notebook.fill() : notebook.folder.errorString();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "Couldn't make the notebook: %s\n", qPrintable(error));
        return 1;
    }
    g_notebook = &notebook;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_notebook = nullptr;
    setLogSink({});
    std::fprintf(stderr, "%lld log lines written by the scheduler\n", g_logLines);
    return 0;
}
