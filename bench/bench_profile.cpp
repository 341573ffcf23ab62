// Benchmarks of a group's page and a friend's profile, drawn offscreen: the first frame of a
// page of 1,000 members with photos, the frames while scrolling through all of it, and the
// first frame of a profile with photo, address, note and every card. Runs with no arguments.

#include "common/Clock.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "media/PictureOps.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationDelegate.h"
#include "shell/AppEnvironment.h"
#include "shell/Kithbook_2App.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/PersistenceController.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

namespace {

QByteArray photo(int seed, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    QPainter painter(&image);
    image.fill(QColor::fromHsv(seed * 37 % 360, 140, 210));
    painter.setBrush(QColor::fromHsv(seed * 53 % 360, 200, 120));
    painter.drawEllipse(QRectF(size * 0.25, size * 0.15, size * 0.5, size * 0.5));
    painter.end();
    return jpegData(image, 0.7);
}

// A store with one group of `members` friends, each with a photo and family, and the app
// objects the screens read.
struct Scene
{
    explicit Scene(int members)
        : persistence(folder.filePath(QStringLiteral("store"))),
          defaults(folder.filePath(QStringLiteral("settings.ini"))), settings(defaults), app(settings, delegate),
          center(clock, presenter,
                 {folder.filePath(QStringLiteral("n.sqlite")), folder.filePath(QStringLiteral("n.conf"))}),
          environment({persistence.viewContext(), &settings, &center, &app})
    {
        ObjectContext *context = persistence.viewContext();
        group = context->insertGroup();
        group->setName(QStringLiteral("Everyone"));
        group->setId(QUuid::createUuid());
        for (int i = 0; i < members; ++i) {
            ContactEntity *member = context->insertContact();
            member->setName(QStringLiteral("Friend %1").arg((i * 7919) % members, 4, 10, QLatin1Char('0')));
            member->setGroup(group);
            member->setId(QUuid::createUuid());
            member->setSpouse(QStringLiteral("Partner"));
            member->setPets(QStringLiteral("Cat"));
            member->setThumbnailImageData(photo(i, 50));
            member->setProfileImageData(photo(i, 200));
            if (!full)
                full = member;
        }
        full->setPhone(QStringLiteral("+49 30 1234567"));
        full->setEmail(QStringLiteral("friend@example.org"));
        full->setBirthday(QDateTime(QDate(1990, 3, 5), QTime(0, 0)));
        full->setOccupation(QStringLiteral("Engineer"));
        full->setHobbies(QStringLiteral("Climbing"));
        full->setGiftIdeas(QStringLiteral("Books"));
        full->setDietaryRestrictions(QStringLiteral("None"));
        full->setReminderFrequency(3);
        full->setAddressLine1(QStringLiteral("1 Main Street"));
        full->setCity(QStringLiteral("Springfield"));
        full->setNotes(AttributedText(QStringLiteral("A long note.\n• one\n• two\n• three")));
        if (!persistence.save().ok())
            qFatal("The benchmark store could not be saved");
    }

    QTemporaryDir folder;
    PersistenceController persistence;
    UserDefaults defaults;
    Settings settings;
    NotificationDelegate delegate;
    Kithbook_2App app;
    SystemClock clock;
    FreedesktopNotifications presenter;
    NotificationCenter center;
    AppEnvironment environment;
    GroupEntity *group = nullptr;
    ContactEntity *full = nullptr;
};

// A window of 390 x 844 holding `page` for its required `record`.
QByteArray windowSource(const char *page, const char *property)
{
    return QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport Kithbook\n"
                          "ApplicationWindow { required property var record; width: 390; height: 844; visible: true\n"
                          "  %1 { objectName: \"page\"; anchors.fill: parent; %2: record } }\n")
        .arg(QLatin1String(page), QLatin1String(property))
        .toUtf8();
}

void prepare(QQmlEngine &engine, Scene &scene)
{
    AppEnvironment::publish(engine, scene.environment);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

// `page` for `record` in a window of its own, with a new engine.
std::unique_ptr<QQmlApplicationEngine> show(Scene &scene, const char *page, const char *property, QObject *record)
{
    auto engine = std::make_unique<QQmlApplicationEngine>();
    prepare(*engine, scene);
    engine->setInitialProperties({{QStringLiteral("record"), QVariant::fromValue(record)}});
    engine->loadData(windowSource(page, property));
    return engine;
}

void waitForFrame(QQuickWindow *window)
{
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    loop.exec();
}

// The GUI thread's processor time: the frames are built and, with the software renderer,
// drawn on it, so this is a frame's own cost whatever else the machine is doing.
qint64 threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// One frame's wall-clock and GUI-thread time, from the start of its work to its swap.
struct FrameTimer
{
    QElapsedTimer wall;
    qint64 threadStart = threadNanoseconds();

    FrameTimer() { wall.start(); }
    qint64 wallNanoseconds() const { return wall.nsecsElapsed(); }
    qint64 threadNanosecondsSpent() const { return threadNanoseconds() - threadStart; }
};

// Frame times of a run, reported as their median and the slowest, wall-clock and on the GUI
// thread (the mean wall-clock time is the benchmark's own): the machine is shared, and one
// slow frame is what a person sees.
struct FrameTimes
{
    std::vector<double> wall;
    std::vector<double> thread;

    void add(const FrameTimer &timer)
    {
        wall.push_back(double(timer.wallNanoseconds()) / 1e6);
        thread.push_back(double(timer.threadNanosecondsSpent()) / 1e6);
    }
    void report(benchmark::State &state)
    {
        const auto put = [&state](std::vector<double> &times, const std::string &what) {
            if (times.empty())
                return;
            std::sort(times.begin(), times.end());
            state.counters[what + "_median_ms"] = times[times.size() / 2];
            state.counters[what + "_worst_ms"] = times.back();
        };
        put(wall, "wall");
        put(thread, "gui_cpu");
    }
};

// From making `page` to its first frame on screen. With a new engine each time (argument 0)
// this includes loading every type the page uses, as on the first visit after starting;
// with the engine kept (argument 1), as the app keeps it, only the page itself is made, as
// on every later visit.
void measureFirstFrame(benchmark::State &state, Scene &scene, const char *page, const char *property, QObject *record)
{
    FrameTimes times;
    const auto measure = [&](const std::function<void()> &open) {
        for (auto _ : state) {
            const FrameTimer timer;
            open();
            times.add(timer);
            state.SetIterationTime(double(timer.wallNanoseconds()) / 1e9);
        }
    };
    if (state.range(0) == 0) {
        measure([&] {
            auto engine = show(scene, page, property, record);
            waitForFrame(qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst()));
        });
    } else {
        QQmlEngine engine;
        prepare(engine, scene);
        QQmlComponent component(&engine);
        component.setData(windowSource(page, property), QUrl());
        const auto open = [&] {
            std::unique_ptr<QObject> window(
                component.createWithInitialProperties({{QStringLiteral("record"), QVariant::fromValue(record)}}));
            waitForFrame(qobject_cast<QQuickWindow *>(window.get()));
        };
        open(); // loads the types
        measure(open);
    }
    times.report(state);
}

void BM_GroupPageFirstFrame1000Photos(benchmark::State &state)
{
    Scene scene(1000);
    measureFirstFrame(state, scene, "GroupDetailView", "group", scene.group);
}
BENCHMARK(BM_GroupPageFirstFrame1000Photos)
    ->ArgName("kept_engine")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Scrolls through the whole list 40 points a frame; each iteration's time is the slowest
// frame (from the scroll to the frame on screen); the counters are over all frames.
void BM_GroupPageScrollWorstFrame(benchmark::State &state)
{
    Scene scene(1000);
    auto engine = show(scene, "GroupDetailView", "group", scene.group);
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
    waitForFrame(window);
    QObject *list = window->findChild<QObject *>(QStringLiteral("memberList"));
    FrameTimes times;
    for (auto _ : state) {
        qint64 worst = 0;
        const qreal end = list->property("contentHeight").toReal() - list->property("height").toReal();
        for (qreal y = 0; y < end; y += 40) {
            const FrameTimer timer;
            list->setProperty("contentY", y);
            waitForFrame(window);
            worst = std::max(worst, timer.wallNanoseconds());
            times.add(timer);
        }
        list->setProperty("contentY", 0);
        waitForFrame(window);
        state.SetIterationTime(double(worst) / 1e9);
    }
    times.report(state);
}
BENCHMARK(BM_GroupPageScrollWorstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProfileFirstFrame(benchmark::State &state)
{
    Scene scene(1);
    measureFirstFrame(state, scene, "ContactProfileView", "contact", scene.full);
}
BENCHMARK(BM_ProfileFirstFrame)
    ->ArgName("kept_engine")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
