// Benchmarks of reminder scheduling and of the notifier over a notebook of 10,000 friends,
// each with a birthday and a weekly keep-in-touch interval, so 30,000 pending requests. The
// store and the notifications file live in a temporary folder laid out as the user's data
// folder, so the real `kithbook-notifier` can be run over them. Runs with no arguments.
//
// The scheduler's log lines are counted, not printed, so that the speed of the terminal is
// not what is measured.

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
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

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
        rescheduleAllReminders(context, service);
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
            QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    FixedClock clock;
    FreedesktopNotifications presenter;
    NotificationCenter center;
    NotificationService service;
    std::unique_ptr<PersistenceController> store;
};
Notebook *g_notebook = nullptr;
qint64 g_logLines = 0;

void BM_ScheduleTenThousandFriends(benchmark::State &state)
{
    Notebook &notebook = *g_notebook;
    for (auto _ : state) {
        rescheduleAllReminders(*notebook.store->viewContext(), notebook.service);
        notebook.settle();
    }
    std::optional<qsizetype> pending;
    notebook.center.getPendingNotificationRequests([&](const QList<NotificationRequest> &requests) { pending = requests.size(); });
    while (!pending)
        QCoreApplication::processEvents();
    if (*pending != kRequestCount)
        state.SkipWithError("not every friend got three requests");
    state.counters["requests"] = double(*pending);
}
BENCHMARK(BM_ScheduleTenThousandFriends)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    PendingNotificationStore file(QDir(g_notebook->dataFolder()).filePath(QStringLiteral("Kithbook/notifications.sqlite")));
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
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(g_notebook->folder.path()).filePath(QStringLiteral("config")));
    for (auto _ : state) {
        QProcess notifier;
        notifier.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        notifier.start(QStringLiteral(KITHBOOK_NOTIFIER), {});
        if (!notifier.waitForFinished(10000) || notifier.exitStatus() != QProcess::NormalExit || notifier.exitCode() != 0) {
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
