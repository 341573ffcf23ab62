// Start-up: from starting the program to the first frame its render loop swaps, for the real
// `kithbook` over a notebook of 10,000 friends in 100 groups with covers, against a plain Qt
// Quick Material window with a list (bench/minimal_window). Both are started in turn, A B A B,
// on an X server (Xvfb) and a session bus of the benchmark's own, and report their first frame
// themselves (KITHBOOK_REPORT_FIRST_FRAME, ui/FirstFrameReport.h). Runs with no arguments.
//
// The notebook lives in a temporary home as a person's would on an ordinary day: the
// walkthrough done, notifications allowed and every friend's reminders pending, today's backup
// made. One start of each, not counted, warms the disk cache and the font and QML caches.
// BM_ColdStartFirstOfTheDay removes today's backup before each start, so each finds it due.
//
// Counters: the median, fastest and slowest start of each program in milliseconds, and the
// median of the pairwise ratios kithbook / minimal window.

#include "BenchmarkRun.h"
#include "StoreDataGenerator.h"
#include "common/Clock.h"
#include "common/Log.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationService.h"
#include "reminders/RescheduleReminders.h"
#include "store/PersistenceController.h"
#include "store/StoreBackups.h"
#include "support/PrivateSession.h"
#include "support/RecordingPresenter.h"
#include "ui/FirstFrameReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGroupCount = 100;
constexpr int kFriendCount = 10000;
constexpr int kRuns = 9;
constexpr int kStartTimeoutMs = 60000;

// The temporary home, its desktop and the notebook in it.
class Home
{
public:
    QString prepare()
    {
        if (!m_folder.isValid())
            return u"no temporary folder"_s;
        for (const char *name : {"data/Kithbook", "config/Kithbook", "cache", "runtime", "session"})
            if (!QDir(m_folder.path()).mkpath(QString::fromLatin1(name)))
                return u"could not make the home's folders"_s;
        QFile::setPermissions(path(u"runtime"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (QString made = makeNotebook(); !made.isEmpty())
            return made;
        return startDesktop();
    }

    QString path(const QString &relative) const { return m_folder.filePath(relative); }
    QString storePath() const { return path(u"data/Kithbook/Kithbook_2.sqlite"_s); }
    const QProcessEnvironment &environment() const { return m_environment; }
    const QString &todaysBackup() const { return m_todaysBackup; }

private:
    QString makeNotebook()
    {
        const QString data = path(u"data/Kithbook"_s);
        StoreDataGenerator generator;
        generator.setGroupCovers(true);
        if (QString written = generator.writeStore(data, kGroupCount, kFriendCount); !written.isEmpty())
            return written;

        UserDefaults defaults(path(u"config/Kithbook/Kithbook.conf"_s));
        Settings(defaults).setOnboardingShown(true);
        QSettings answer(path(u"config/Kithbook/Notifications.conf"_s), QSettings::IniFormat);
        answer.setValue(u"authorizationStatus"_s, int(AuthorizationStatus::authorized));
        answer.sync();

        // Every friend's reminders pending, as saving each friend left them.
        {
            PersistenceController store(data);
            const SystemClock clock;
            RecordingPresenter presenter;
            NotificationCenter center(
                clock, presenter,
                {path(u"data/Kithbook/notifications.sqlite"_s), path(u"config/Kithbook/Notifications.conf"_s)});
            NotificationService service(clock, center);
            setLogSink([](const QString &) {});
            bool done = false;
            rescheduleAllReminders(*store.viewContext(), service, [&] {
                center.markRescheduled();
                done = true;
            });
            while (!done)
                QCoreApplication::processEvents();
            // The centre writes on a worker: its queue is drained before it goes.
            std::optional<qsizetype> pending;
            center.getPendingNotificationRequests(
                [&](const QList<NotificationRequest> &requests) { pending = requests.size(); });
            while (!pending)
                QCoreApplication::processEvents();
            setLogSink({});
            if (*pending < kFriendCount)
                return u"only %1 reminders were scheduled"_s.arg(*pending);
        }
        const Result<QString> backedUp = StoreBackups(storePath()).backUp(QDate::currentDate());
        if (!backedUp.ok())
            return backedUp.error();
        m_todaysBackup = backedUp.value();
        return {};
    }

    QString startDesktop()
    {
        QProcessEnvironment base;
        base.insert(u"PATH"_s, qEnvironmentVariable("PATH"));
        base.insert(u"HOME"_s, m_folder.path());
        base.insert(u"XDG_DATA_HOME"_s, path(u"data"_s));
        base.insert(u"XDG_CONFIG_HOME"_s, path(u"config"_s));
        base.insert(u"XDG_CACHE_HOME"_s, path(u"cache"_s));
        base.insert(u"XDG_RUNTIME_DIR"_s, path(u"runtime"_s));
        base.insert(u"TZ"_s, u"Europe/Berlin"_s);
        base.insert(u"LANG"_s, u"C.UTF-8"_s);
        const QString display = m_session.startDisplay(base, u"1280x1024x24"_s);
        if (display.isEmpty())
            return u"Xvfb did not start"_s;
        base.insert(u"DISPLAY"_s, display);
        const QString bus = m_session.startBus(base, u"bus"_s);
        if (bus.isEmpty())
            return u"dbus-daemon did not start"_s;
        base.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus);
        // A notification server, as a desktop has; the app asks it what it can do.
        if (!m_session.start(u"dunst"_s, {}, base))
            return u"dunst did not start"_s;
        base.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        base.insert(u"KITHBOOK_REPORT_FIRST_FRAME"_s, u"1"_s);
        m_environment = base;
        return {};
    }

    QTemporaryDir m_folder;
    PrivateSession m_session{m_folder.filePath(u"session"_s)};
    QProcessEnvironment m_environment;
    QString m_todaysBackup;
};

Home *g_home = nullptr;

// Starts `program` and gives the milliseconds from its start to its first frame; negative
// when it did not report one.
double startToFirstFrame(const QString &program)
{
    QProcess process;
    process.setProcessEnvironment(g_home->environment());
    process.setStandardErrorFile(QProcess::nullDevice());
    const long long started = monotonicNanoseconds();
    process.start(program, {});
    // Log lines may come first.
    static const QByteArray kReport = "First frame ";
    double elapsed = -1;
    while (elapsed < 0 && (process.canReadLine() || process.waitForReadyRead(kStartTimeoutMs))) {
        while (elapsed < 0 && process.canReadLine()) {
            const QByteArray line = process.readLine();
            if (line.startsWith(kReport))
                elapsed = double(line.mid(kReport.size()).trimmed().toLongLong() - started) / 1e6;
        }
    }
    // It quits by itself after the frame; what it does meanwhile is not timed.
    if (!process.waitForFinished(kStartTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void coldStart(benchmark::State &state, bool firstOfTheDay)
{
    const QString app = QStringLiteral(KITHBOOK_BINARY);
    const QString minimal = QStringLiteral(MINIMAL_WINDOW_BINARY);
    if (startToFirstFrame(minimal) < 0 || startToFirstFrame(app) < 0) {
        state.SkipWithError("a program did not report its first frame");
        return;
    }
    std::vector<double> apps, minimals, ratios;
    for (auto _ : state) {
        minimals.push_back(startToFirstFrame(minimal));
        if (firstOfTheDay)
            QFile::remove(g_home->todaysBackup());
        apps.push_back(startToFirstFrame(app));
        if (apps.back() < 0 || minimals.back() < 0) {
            state.SkipWithError("a program did not report its first frame");
            return;
        }
        ratios.push_back(apps.back() / minimals.back());
        state.SetIterationTime(apps.back() / 1e3);
    }
    state.counters["kithbook_ms"] = median(apps);
    state.counters["kithbook_min_ms"] = *std::min_element(apps.begin(), apps.end());
    state.counters["kithbook_max_ms"] = *std::max_element(apps.begin(), apps.end());
    state.counters["minimal_ms"] = median(minimals);
    state.counters["minimal_min_ms"] = *std::min_element(minimals.begin(), minimals.end());
    state.counters["minimal_max_ms"] = *std::max_element(minimals.begin(), minimals.end());
    state.counters["ratio"] = median(ratios);
}

void BM_ColdStart(benchmark::State &state)
{
    coldStart(state, false);
}
BENCHMARK(BM_ColdStart)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ColdStartFirstOfTheDay(benchmark::State &state)
{
    coldStart(state, true);
}
BENCHMARK(BM_ColdStartFirstOfTheDay)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication application(argc, argv);
    BenchmarkRun run(argc, argv);
    if (!run.argumentsKnown())
        return 1;
    Home home;
    if (const QString prepared = home.prepare(); !prepared.isEmpty()) {
        std::fprintf(stderr, "bench_coldstart: %s\n", qPrintable(prepared));
        return 1;
    }
    g_home = &home;
    return run.run();
}
