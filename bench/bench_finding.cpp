// Benchmarks of finding friends among 10,000 (with photos, as StoreDataGenerator makes
// them): a search keystroke at several lengths of search text, opening the search and
// birthday sheets, and scrolling both lists frame by frame, drawn offscreen. Runs with no
// arguments.

#include "StoreDataGenerator.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "finding/SearchViewModel.h"
#include "finding/UpcomingBirthdaysViewModel.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationDelegate.h"
#include "reminders/NotificationService.h"
#include "shell/AppEnvironment.h"
#include "shell/Kithbook_2App.h"
#include "store/PersistenceController.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

namespace {
constexpr int kFriends = 10000;

// 10,000 friends in 40 groups, stored, then opened as at a launch; a notification centre
// and the rest of the app's environment beside them.
struct Notebook
{
    Notebook()
        : presenter(), center(clock, presenter,
                              {folder.filePath(QStringLiteral("notifications.sqlite")),
                               folder.filePath(QStringLiteral("Notifications.conf"))}),
          reminders(clock, center), defaults(folder.filePath(QStringLiteral("settings.ini")))
    {
        const QString problem = StoreDataGenerator().writeStore(folder.filePath(QStringLiteral("store")), 40, kFriends);
        if (!problem.isEmpty())
            qFatal("The benchmark's store could not be written: %s", qPrintable(problem));
        persistence = std::make_unique<PersistenceController>(folder.filePath(QStringLiteral("store")));
        settings.setOnboardingShown(true);
    }

    ObjectContext &context() { return *persistence->viewContext(); }

    QTemporaryDir folder;
    FixedClock clock{QDateTime(QDate(2026, 6, 14), QTime(15, 0))};
    FreedesktopNotifications presenter;
    NotificationCenter center;
    NotificationService reminders;
    std::unique_ptr<PersistenceController> persistence;
    UserDefaults defaults;
    Settings settings{defaults};
};

Notebook &notebook()
{
    static Notebook shared;
    return shared;
}

// What is typed, a character at a time: a real name first, then more than any name holds.
QString typed(int length)
{
    const QString name = QStringLiteral("Annabelle Okafor-Lindqvist ");
    QString text = name.left(length);
    while (text.size() < length)
        text += QStringLiteral("x");
    return text;
}

// One keystroke: the search text grows from length - 1 to `length` characters (and back
// on every other run, so each run is a real change). Matching and the list update.
void BM_SearchKeystroke(benchmark::State &state)
{
    const int length = int(state.range(0));
    SearchViewModel search(notebook().context(), notebook().reminders);
    const QString shorter = typed(length - 1);
    const QString longer = typed(length);
    search.setSearchText(shorter);
    bool grow = true;
    for (auto _ : state) {
        search.setSearchText(grow ? longer : shorter);
        grow = !grow;
    }
    search.setSearchText(longer);
    state.counters["matches"] = double(search.matches()->count());
}
BENCHMARK(BM_SearchKeystroke)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

// The same keystroke with a text that has an accent to compare canonically.
void BM_SearchKeystrokeAccented(benchmark::State &state)
{
    SearchViewModel search(notebook().context(), notebook().reminders);
    bool grow = true;
    for (auto _ : state) {
        search.setSearchText(grow ? QStringLiteral("Jose\u0301") : QStringLiteral("Jose"));
        grow = !grow;
    }
}
BENCHMARK(BM_SearchKeystrokeAccented)->Unit(benchmark::kMicrosecond);

// Opening the search sheet: the live fetch in name order and the first (empty) match.
void BM_OpenSearch(benchmark::State &state)
{
    Notebook &book = notebook();
    for (auto _ : state) {
        SearchViewModel search(book.context(), book.reminders);
        benchmark::DoNotOptimize(search.matches()->count());
    }
}
BENCHMARK(BM_OpenSearch)->Unit(benchmark::kMillisecond);

// Opening the birthday sheet: the live fetch, the next birthday of each friend, the sort.
void BM_OpenBirthdaySheet(benchmark::State &state)
{
    Notebook &book = notebook();
    int listed = 0;
    for (auto _ : state) {
        UpcomingBirthdaysViewModel birthdays(book.context(), book.clock);
        listed = birthdays.birthdays()->count();
    }
    state.counters["listed"] = listed;
}
BENCHMARK(BM_OpenBirthdaySheet)->Unit(benchmark::kMillisecond);

// Scrolls a sheet's list 40 points a frame and times each frame, from moving the list to
// the frame being shown. The slowest frame is reported as "worst".
void scrollFrames(benchmark::State &state, const char *view, const char *list)
{
    Notebook &book = notebook();
    NotificationDelegate notificationDelegate;
    Kithbook_2App app(book.settings, notificationDelegate);
    AppEnvironment environment({&book.context(), &book.settings, &book.center, &app});
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    AppEnvironment::publish(engine, environment);
    engine.loadData(QByteArray("import QtQuick\nimport Kithbook\nWindow { width: 390; height: 844; visible: true\n")
                    + view + " { anchors.fill: parent } }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    auto *listView = window->findChild<QQuickItem *>(QLatin1String(list));
    const auto nextFrame = [window] {
        QEventLoop loop;
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        loop.exec();
    };
    nextFrame();
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        listView->setProperty("contentY", listView->property("contentY").toReal() + 40);
        window->requestUpdate();
        nextFrame();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000;
}

void BM_ScrollSearchList(benchmark::State &state)
{
    scrollFrames(state, "SearchView", "searchResults");
}
BENCHMARK(BM_ScrollSearchList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_ScrollBirthdayList(benchmark::State &state)
{
    scrollFrames(state, "UpcomingBirthdaysView", "birthdayList");
}
BENCHMARK(BM_ScrollBirthdayList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
