// Benchmarks of the home screen: ordering and rearranging 1,000 groups, and the first
// frame of the group list with 100 covers, drawn offscreen. Runs with no arguments.

#include "StoreDataGenerator.h"
#include "common/Clock.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "store/GroupEntity.h"
#include "groups/GroupListViewModel.h"
#include "shell/Kithbook_2App.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationDelegate.h"
#include "store/PersistenceController.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "shell/AppEnvironment.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <memory>

// Builds a throwaway store of groups for each benchmark and times work on it, leaving the setup
// before the loop out of the measurement. Two benchmarks drive a GroupListViewModel directly,
// without a window. The third publishes an AppEnvironment to a fresh QML engine each round, loads
// the main window and waits in an event loop until a frame is swapped.
Q_IMPORT_QML_PLUGIN(KithbookPlugin)

namespace {

// A store with `count` groups in a temporary folder, its settings and the view model.
struct Home
{
    explicit Home(int count, bool covers)
        : persistence(folder.filePath(QStringLiteral("store"))),
          defaults(folder.filePath(QStringLiteral("settings.ini")))
    {
        for (int i = 0; i < count; ++i) {
            GroupEntity *group = persistence.viewContext()->insertGroup();
            // 7919 shares no factor with 1000 or 100, so the names are distinct but out of step
            // with the stored order: with 1,000 groups, i = 1 gives "Group 0919" and i = 2 gives
            // "Group 0838".
            group->setName(QStringLiteral("Group %1").arg((i * 7919) % count, 4, 10, QLatin1Char('0')));
            group->setGroupColor(QStringLiteral("Teal"));
            group->setOrder(i);
            group->setId(QUuid::createUuid());
            if (covers)
                group->setGroupImage(StoreDataGenerator::coverPicture(i));
        }
        if (!persistence.save().ok())
            qFatal("The benchmark's groups could not be saved");
    }

    // Declared first because the store and the settings file take their paths from it; it is also
    // destroyed last, after they have closed.
    QTemporaryDir folder;
    PersistenceController persistence;
    UserDefaults defaults;
    Settings settings{defaults};
};

void BM_FetchGroups(benchmark::State &state)
{
    Home home(1000, false);
    GroupListViewModel viewModel(*home.persistence.viewContext(), home.settings);
    for (auto _ : state)
        viewModel.fetchGroups();
    state.counters["groups"] = double(viewModel.groupList()->count());
}
BENCHMARK(BM_FetchGroups)->Unit(benchmark::kMicrosecond);

// Move, renumber, save and fetch again, alternating so that every drop really moves.
void BM_DropGroup(benchmark::State &state)
{
    Home home(1000, false);
    GroupListViewModel viewModel(*home.persistence.viewContext(), home.settings);
    bool down = true;
    for (auto _ : state) {
        // Read again each round, since the drop before has changed which group stands at which
        // index.
        const QList<GroupEntity *> groups = viewModel.groups();
        // A group taken from 10 and put in front of the one at 900 comes to rest at 899, because
        // its removal moves the others up by one; the way back therefore picks up 899.
        if (down)
            viewModel.dropGroup(groups[10], groups[900]);
        else
            viewModel.dropGroup(groups[899], groups[10]);
        down = !down;
    }
}
BENCHMARK(BM_DropGroup)->Unit(benchmark::kMillisecond);

// From loading the home screen, with the store already open, to its first frame.
void BM_FirstFrameWith100Covers(benchmark::State &state)
{
    Home home(100, true);
    NotificationDelegate notificationDelegate;
    home.settings.setOnboardingShown(true);
    Kithbook_2App app(home.settings, notificationDelegate);
    SystemClock clock;
    FreedesktopNotifications presenter;
    NotificationCenter center(clock, presenter,
                              {home.folder.filePath(QStringLiteral("notifications.sqlite")),
                               home.folder.filePath(QStringLiteral("Notifications.conf"))});
    AppEnvironment environment({home.persistence.viewContext(), &home.settings, &center, &app});
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QQmlApplicationEngine engine;
        // Must come before the load, which creates the QML objects that look for the environment.
        AppEnvironment::publish(engine, environment);
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kithbook/Main.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QEventLoop loop;
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        loop.exec();
        // Read before the engine goes out of scope, so tearing down the window is not counted.
        // Manual time is in seconds: 25,000,000 ns is given as 0.025 and shown as 25 ms.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_FirstFrameWith100Covers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
