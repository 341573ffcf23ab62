// End to end with a real notification server: a private D-Bus session bus, a private X
// server (Xvfb) and dunst, all started here and stopped at the end. A friend's birthday
// reminder falls due, dunst shows it, its default action is invoked through dunst's own
// D-Bus interface (as a click would), and the delegate publishes the friend's identifier;
// then the same with the app closed, through the real kithbook-notifier. A second private
// bus carries a scripted server that answers as slowly as a test asks, for what goes wrong
// with slow servers and notifiers killed mid-way.
#include "common/AppIcon.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "common/Uuid.h"
#include "shell/AppEnvironment.h"
#include "shell/Kithbook_2App.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationDelegate.h"
#include "reminders/NotificationService.h"
#include "store/ContactEntity.h"
#include "support/PrivateSession.h"
#include "support/RecordingPresenter.h"
#include "support/TestStore.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <signal.h>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

using namespace Qt::StringLiterals;

namespace {
const QUuid kAnnaId(0x6ba7b810, 0x9dad, 0x11d1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8);
const QString kNotifications = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
constexpr int kStartTimeoutMs = 15000;

// The app's window over `context`, showing what the application entry decides for the
// taps `delegate` publishes.
class AppWindow
{
public:
    AppWindow(const QString &folder, ObjectContext &context, NotificationCenter &center, NotificationDelegate &delegate)
        : m_defaults(folder + u"/settings.ini"_s), m_settings(m_defaults), m_app(m_settings, delegate),
          m_reminders(m_clock, center), m_environment({.viewContext = &context,
                                                       .settings = &m_settings,
                                                       .notificationCenter = &center,
                                                       .app = &m_app,
                                                       .reminders = &m_reminders})
    {
        m_settings.setOnboardingShown(true);
        AppEnvironment::publish(m_engine, m_environment);
        m_engine.addImportPath(u"qrc:/qt/qml"_s);
        m_engine.load(QUrl(u"qrc:/qt/qml/Kithbook/Main.qml"_s));
    }

    // The name of the friend whose profile fills the window; empty when none does.
    QString profileShown() const
    {
        if (m_engine.rootObjects().isEmpty())
            return {};
        // The wrapper's loader holds the profile (a loaded item is no QObject child of it).
        const QObject *loader = m_engine.rootObjects().constFirst()->findChild<QObject *>(u"wrappedProfile"_s);
        const QObject *profile = loader ? loader->property("item").value<QObject *>() : nullptr;
        const auto *contact =
            profile ? qobject_cast<ContactEntity *>(profile->property("contact").value<QObject *>()) : nullptr;
        return contact ? contact->name() : QString();
    }

private:
    UserDefaults m_defaults;
    Settings m_settings;
    Kithbook_2App m_app;
    SystemClock m_clock;
    NotificationService m_reminders;
    AppEnvironment m_environment;
    QQmlApplicationEngine m_engine;
};

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

// A notification server that answers `Notify` after `replyDelayMs`, counting what it is asked.
class ScriptedNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    int replyDelayMs = 0;
    int capabilityCalls = 0;
    int notifyCalls = 0;
    int unanswered = 0;     // calls waiting for their answer
    int mostUnanswered = 0; // the most that waited at once

    // Starts counting afresh; answers still owed to earlier callers no longer count.
    void reset()
    {
        ++m_round;
        replyDelayMs = capabilityCalls = notifyCalls = unanswered = mostUnanswered = 0;
    }

public slots:
    QStringList GetCapabilities()
    {
        ++capabilityCalls;
        return {u"actions"_s, u"body"_s};
    }
    uint Notify(const QString &, uint, const QString &, const QString &, const QString &, const QStringList &,
                const QVariantMap &, int)
    {
        const uint id = uint(++notifyCalls);
        if (replyDelayMs <= 0)
            return id;
        setDelayedReply(true);
        mostUnanswered = std::max(mostUnanswered, ++unanswered);
        QTimer::singleShot(replyDelayMs, this,
                           [this, round = m_round, reply = message().createReply(id), bus = connection()] {
                               if (round == m_round)
                                   --unanswered;
                               bus.send(reply);
                           });
        return 0;
    }
    void CloseNotification(uint) {}

private:
    int m_round = 0;
};

class TestDunstDelivery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void dueReminderIsShownAndItsTapPublishesTheFriend();
    void notifierShowsWhileTheAppIsClosedAndItsTapStartsTheApp();
    void notifierKilledAfterTheSendShowsItOnce();
    void sentOnlyOnceTheBusHasIt();
    void slowServerGetsOneCall();
    void burstIsAskedOnceAndSentAFewAtATime();
    void backlogOf200IsAccountedForWithoutStallingDunst();

private:
    // A closed app's folders under `home`, with notifications allowed and `requests` pending.
    NotificationCenter::Files closedApp(const QDir &home, const QList<NotificationRequest> &requests);
    QProcessEnvironment notifierEnvironment(const QDir &home, const QString &busAddress);
    bool clickTopNotification();
    uint displayedCount();
    // What dunst showed last: its title and body, or (`what` ".icon") the icon file it found.
    QString seen(const QString &what = {}) const;

    QTemporaryDir m_folder;
    PrivateSession m_session{m_folder.path()};
    QString m_busAddress;
    QString m_slowBusAddress;
    QProcess *m_slowBus = nullptr;
    ScriptedNotificationServer m_slowServer;
};

NotificationCenter::Files TestDunstDelivery::closedApp(const QDir &home, const QList<NotificationRequest> &requests)
{
    if (!home.mkpath(u"bin"_s))
        qWarning("The closed app's folder could not be made");
    const NotificationCenter::Files files{home.filePath(u"data/Kithbook/notifications.sqlite"_s),
                                          home.filePath(u"config/Kithbook/Notifications.conf"_s)};
    // The app scheduled the reminders and the user allowed notifications; then it closed.
    FixedClock past(QDateTime::currentDateTime().addDays(-1));
    RecordingPresenter unused;
    NotificationCenter app(past, unused, files);
    app.requestAuthorization(AuthorizationOption::alert, [](bool, const QString &) {});
    if (!QTest::qWaitFor([&] { return app.isAskingPermission(); }, kStartTimeoutMs))
        qWarning("The permission question did not come up");
    app.answerPermission(true);
    int added = 0;
    for (const NotificationRequest &request : requests)
        app.add(request, [&](const QString &error) { added += error.isEmpty() ? 1 : 0; });
    if (!QTest::qWaitFor([&] { return added == int(requests.size()); }, kStartTimeoutMs))
        qWarning("The closed app's reminders were not all added");
    return files;
}

// The notifier as the systemd timer runs it, for the app whose folders are under `home`.
QProcessEnvironment TestDunstDelivery::notifierEnvironment(const QDir &home, const QString &busAddress)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
    environment.insert(u"PATH"_s, home.filePath(u"bin"_s) + u':' + environment.value(u"PATH"_s));
    return environment;
}

void TestDunstDelivery::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, m_folder.path());
    environment.insert(u"XDG_CONFIG_HOME"_s, m_folder.filePath(u"config"_s));
    // dunst draws on the private X server, never on a desktop the tests happen to run in.
    environment.remove(u"WAYLAND_DISPLAY"_s);

    m_busAddress = m_session.startBus(environment, u"bus"_s);
    QVERIFY2(!m_busAddress.isEmpty(),
             "the private session bus did not start: is dbus-daemon there (scripts/install-deps)?");
    m_slowBusAddress = m_session.startBus(environment, u"slow-bus"_s, &m_slowBus);
    QVERIFY2(!m_slowBusAddress.isEmpty(), "the second private session bus did not start");

    const QString display = m_session.startDisplay(environment, u"640x480x24"_s);
    QVERIFY2(!display.isEmpty(), "the private X server did not start: is Xvfb there (scripts/install-deps)?");

    // dunst runs this for every Kithbook notification it shows, so the test can read what
    // was on screen.
    const QString recorder = m_folder.filePath(u"record-shown"_s);
    QVERIFY(writeFile(recorder,
                      "#!/bin/sh\nprintf '%s' \"$DUNST_ICON_PATH\" > \"$KITHBOOK_SHOWN.icon\"\n"
                      "printf '%s\\n%s\\n' \"$DUNST_SUMMARY\" \"$DUNST_BODY\" > \"$KITHBOOK_SHOWN\"\n"));
    QVERIFY(QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(writeFile(m_folder.filePath(u"dunstrc"_s),
                      "[global]\n    font = DejaVu Sans 10\n[urgency_normal]\n    timeout = 0\n"
                      "[kithbook]\n    appname = Kithbook\n"
                      "    script = "
                          + QFile::encodeName(recorder) + "\n"));
    environment.insert(u"DISPLAY"_s, display);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_busAddress);
    environment.insert(u"KITHBOOK_SHOWN"_s, m_folder.filePath(u"shown.txt"_s));
    QVERIFY2(m_session.start(u"dunst"_s, {u"-config"_s, m_folder.filePath(u"dunstrc"_s)}, environment),
             "dunst is missing: run scripts/install-deps");

    QDBusConnection connection = QDBusConnection::connectToBus(m_busAddress, u"kithbook-e2e"_s);
    QVERIFY(connection.isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(connection.interface()->isServiceRegistered(kNotifications).value(), kStartTimeoutMs);

    // The scripted server has a connection of its own; the centres under test use another.
    QDBusConnection slowServer = QDBusConnection::connectToBus(m_slowBusAddress, u"slow-server"_s);
    QVERIFY(slowServer.registerObject(kPath, &m_slowServer, QDBusConnection::ExportAllSlots));
    QVERIFY(slowServer.registerService(kNotifications));
}

void TestDunstDelivery::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(u"kithbook-e2e"_s);
    QDBusConnection::disconnectFromBus(u"slow-server"_s);
    QDBusConnection::disconnectFromBus(u"slow-client"_s);
    m_session.stop();
}

// Each test starts with nothing on screen.
void TestDunstDelivery::init()
{
    QDBusConnection(u"kithbook-e2e"_s)
        .call(QDBusMessage::createMethodCall(kNotifications, kPath, u"org.dunstproject.cmd0"_s,
                                             u"NotificationCloseAll"_s));
    QTRY_COMPARE(displayedCount(), 0u);
    m_slowServer.reset();
}

uint TestDunstDelivery::displayedCount()
{
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(kNotifications, kPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s)
        << u"org.dunstproject.cmd0"_s << u"displayedLength"_s;
    const QDBusReply<QDBusVariant> displayed = QDBusConnection(u"kithbook-e2e"_s).call(ask);
    return displayed.isValid() ? displayed.value().variant().toUInt() : 99;
}

// The click: dunst invokes the default action of the notification on top.
bool TestDunstDelivery::clickTopNotification()
{
    const QDBusMessage click = QDBusConnection(u"kithbook-e2e"_s)
                                   .call(QDBusMessage::createMethodCall(
                                             kNotifications, kPath, u"org.dunstproject.cmd0"_s, u"NotificationAction"_s)
                                         << uint(0));
    if (click.type() == QDBusMessage::ErrorMessage)
        qWarning("dunst refused the click: %s", qPrintable(click.errorMessage()));
    return click.type() != QDBusMessage::ErrorMessage;
}

QString TestDunstDelivery::seen(const QString &what) const
{
    QFile file(m_folder.filePath(u"shown.txt"_s + what));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TestDunstDelivery::dueReminderIsShownAndItsTapPublishesTheFriend()
{
    QDBusConnection connection(u"kithbook-e2e"_s);
    FreedesktopNotifications presenter([] { return QDBusConnection(u"kithbook-e2e"_s); });
    FixedClock clock(QDateTime(QDate(2025, 6, 14), QTime(9, 0)));
    NotificationCenter center(
        clock, presenter,
        {m_folder.filePath(u"data/notifications.sqlite"_s), m_folder.filePath(u"Notifications.conf"_s)});
    NotificationDelegate delegate;
    center.setDelegate(&delegate);
    center.requestAuthorization(AuthorizationOption::alert, [](bool, const QString &) {});
    QTRY_VERIFY(center.isAskingPermission());
    center.answerPermission(true);

    // Anna's birthday is today and it is 09:00: the day-of reminder is due at once.
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    anna->setName(u"Anna"_s);
    anna->setBirthday(QDateTime(QDate(1990, 6, 14), QTime(0, 0)));
    anna->setId(kAnnaId);
    QVERIFY(store.context().save().ok());
    AppWindow window(m_folder.filePath(u"running-app"_s), store.context(), center, delegate);
    QCOMPARE(window.profileShown(), QString());
    NotificationService(clock, center).scheduleBirthdayReminders(*anna);

    QTRY_COMPARE_WITH_TIMEOUT(seen(), u"It's Anna's Birthday Today!\nDon't forget to wish them a happy birthday.\n"_s,
                              kStartTimeoutMs);
    QCOMPARE(displayedCount(), 1u);
    QCOMPARE(center.openNotifications(), 1);
    QVERIFY(delegate.contactId().isNull());
    // dunst found Kithbook's icon from the notification's app_icon.
    QVERIFY(!notificationAppIcon().isEmpty());
    QCOMPARE(seen(u".icon"_s), QUrl(notificationAppIcon()).toLocalFile());
    QVERIFY(QFile::exists(seen(u".icon"_s)));

    QVERIFY(clickTopNotification());
    QTRY_COMPARE_WITH_TIMEOUT(delegate.contactId(), kAnnaId, kStartTimeoutMs);
    QCOMPARE(delegate.contactIdText(), uuidText(kAnnaId));
    QTRY_COMPARE(window.profileShown(), u"Anna"_s);
    QTRY_COMPARE(center.openNotifications(), 0);

    // Shown once, and back next year.
    std::optional<QList<NotificationRequest>> pending;
    center.getPendingNotificationRequests([&](const QList<NotificationRequest> &requests) { pending = requests; });
    QTRY_VERIFY(pending.has_value());
    QCOMPARE(pending->size(), 2);
    for (const NotificationRequest &request : *pending)
        if (request.identifier == anna->uriRepresentation())
            QCOMPARE(request.trigger.dateComponents, (DateComponents{2026, 6, 14, 9, 0}));
}

// The app is closed: the notifier, as the systemd timer runs it, shows the due reminder and
// waits; the click makes it leave the tap in the file and start the app (here a stand-in
// that records its start), and the app's centre hands the tap to the delegate once it is
// registered.
void TestDunstDelivery::notifierShowsWhileTheAppIsClosedAndItsTapStartsTheApp()
{
    const QDir home(m_folder.filePath(u"closed-app"_s));
    const QUuid benId = QUuid::createUuid();
    const NotificationCenter::Files files = closedApp(home,
                                                      {{u"ben-birthday"_s,
                                                        {u"It's Ben's Birthday Today!"_s,
                                                         u"Don't forget to wish them a happy birthday."_s,
                                                         NotificationContent::Sound::Default,
                                                         {{u"contactId"_s, uuidText(benId)}}},
                                                        {DateComponents::of(QDateTime::currentDateTime()), {}}}});

    const QString started = home.filePath(u"app-started"_s);
    QVERIFY(writeFile(home.filePath(u"bin/kithbook"_s), "#!/bin/sh\n: > \"$KITHBOOK_STARTED\"\n"));
    QVERIFY(QFile::setPermissions(home.filePath(u"bin/kithbook"_s),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = notifierEnvironment(home, m_busAddress);
    environment.insert(u"KITHBOOK_STARTED"_s, started);
    QProcess notifier;
    notifier.setProcessEnvironment(environment);
    notifier.setProcessChannelMode(QProcess::ForwardedChannels);
    notifier.start(QStringLiteral(KITHBOOK_NOTIFIER), {});
    QVERIFY(notifier.waitForStarted(kStartTimeoutMs));

    QTRY_COMPARE_WITH_TIMEOUT(seen(), u"It's Ben's Birthday Today!\nDon't forget to wish them a happy birthday.\n"_s,
                              kStartTimeoutMs);
    // It stays while its notification is on screen.
    QTest::qWait(200);
    QCOMPARE(notifier.state(), QProcess::Running);
    QVERIFY(!QFile::exists(started));

    QCOMPARE(displayedCount(), 1u);
    QVERIFY(clickTopNotification());
    QVERIFY(notifier.waitForFinished(kStartTimeoutMs));
    QCOMPARE(notifier.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), kStartTimeoutMs);

    // The app starts, registers its delegate and shows Ben's profile.
    TestStore store;
    ContactEntity *ben = store.context().insertContact();
    ben->setName(u"Ben"_s);
    ben->setId(benId);
    QVERIFY(store.context().save().ok());
    SystemClock clock;
    RecordingPresenter presenter;
    NotificationCenter app(clock, presenter, files);
    NotificationDelegate delegate;
    app.setDelegate(&delegate);
    AppWindow window(home.filePath(u"app"_s), store.context(), app, delegate);
    QTRY_COMPARE(delegate.contactId(), benId);
    QTRY_COMPARE(window.profileShown(), u"Ben"_s);
    // Shown once: nothing is left to show.
    app.deliverDueNotifications();
    QTest::qWait(100);
    QVERIFY(presenter.shown.isEmpty());
}

namespace {
// A weekly keep-in-touch reminder due now.
NotificationRequest dueWeekly(const QString &identifier,
                              const QString &kind = QLatin1String(NotificationContent::kKeepInTouchKind))
{
    const DateComponents now = DateComponents::of(QDateTime::currentDateTime());
    return {identifier,
            {u"Time to contact "_s + identifier,
             u"You wanted to be reminded."_s,
             NotificationContent::Sound::None,
             {{u"contactId"_s, uuidText(QUuid::createUuid())}, {QLatin1String(NotificationContent::kKindKey), kind}}},
            {now, {Recurrence::From::DeliveryDay, now, {.days = 7}}}};
}

// What a centre over `files` an hour from now, when every claim has lapsed, would show.
QList<NotificationContent> shownAnHourLater(const NotificationCenter::Files &files)
{
    FixedClock later(QDateTime::currentDateTime().addSecs(3600));
    RecordingPresenter presenter;
    NotificationCenter center(later, presenter, files);
    center.deliverDueNotifications();
    QTest::qWait(200);
    return presenter.shown;
}
} // namespace

// The notifier dies (kill -9) after handing the notification to a server that has not
// answered yet: the reminder is on screen, and no later run shows it again.
void TestDunstDelivery::notifierKilledAfterTheSendShowsItOnce()
{
    m_slowServer.replyDelayMs = 60 * 1000;
    const QDir home(m_folder.filePath(u"killed-notifier"_s));
    const NotificationCenter::Files files = closedApp(home, {dueWeekly(u"Cleo"_s)});
    QProcess notifier;
    notifier.setProcessEnvironment(notifierEnvironment(home, m_slowBusAddress));
    notifier.start(QStringLiteral(KITHBOOK_NOTIFIER), {});
    QVERIFY(notifier.waitForStarted(kStartTimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(m_slowServer.notifyCalls, 1, kStartTimeoutMs);
    notifier.kill();
    QVERIFY(notifier.waitForFinished(kStartTimeoutMs));

    // The next run of the timer, and any run after the claim would have lapsed.
    QProcess nextRun;
    nextRun.setProcessEnvironment(notifierEnvironment(home, m_slowBusAddress));
    nextRun.start(QStringLiteral(KITHBOOK_NOTIFIER), {});
    QVERIFY(nextRun.waitForFinished(kStartTimeoutMs));
    QCOMPARE(nextRun.exitCode(), 0);
    QVERIFY(shownAnHourLater(files).isEmpty());
    QCOMPARE(m_slowServer.notifyCalls, 1);
}

// A notification is not written down as sent while it may still be inside the process: here
// the bus is stopped, so it can't have taken it. Once the bus goes on, it is sent and shown.
void TestDunstDelivery::sentOnlyOnceTheBusHasIt()
{
    FreedesktopNotifications presenter(
        [this] { return QDBusConnection::connectToBus(m_slowBusAddress, u"slow-client"_s); });
    int sent = 0;
    int done = 0;
    const NotificationContent content{u"Time to contact Jo"_s, u"Weekly"_s, NotificationContent::Sound::None, {}};
    // The server's capabilities are known, so the next call goes straight out.
    presenter.show(
        content, [&] { ++sent; }, [&](const ShowOutcome &) { ++done; });
    QTRY_COMPARE_WITH_TIMEOUT(done, 1, kStartTimeoutMs);
    QCOMPARE(sent, 1);

    QVERIFY(m_slowBus);
    QCOMPARE(::kill(pid_t(m_slowBus->processId()), SIGSTOP), 0);
    presenter.show(
        content, [&] { ++sent; }, [&](const ShowOutcome &) { ++done; });
    QTest::qWait(300);
    const int sentWhileStopped = sent;
    QCOMPARE(::kill(pid_t(m_slowBus->processId()), SIGCONT), 0);
    QCOMPARE(sentWhileStopped, 1);
    QTRY_COMPARE_WITH_TIMEOUT(sent, 2, kStartTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(done, 2, kStartTimeoutMs);
    QCOMPARE(m_slowServer.notifyCalls, 2);
}

// A server that answers after 12 s, past the 10 s the call waits: the missing answer is no
// refusal, so the reminder is not sent again, then or later.
void TestDunstDelivery::slowServerGetsOneCall()
{
    m_slowServer.replyDelayMs = 12 * 1000;
    const QDir home(m_folder.filePath(u"slow-server"_s));
    const NotificationCenter::Files files = closedApp(home, {dueWeekly(u"Dan"_s)});
    FreedesktopNotifications presenter(
        [this] { return QDBusConnection::connectToBus(m_slowBusAddress, u"slow-client"_s); });
    SystemClock clock;
    NotificationCenter center(clock, presenter, files);
    center.deliverDueNotifications();
    QTRY_COMPARE_WITH_TIMEOUT(m_slowServer.notifyCalls, 1, kStartTimeoutMs);
    // The call gives up after 10 s; the late answer comes at 12 s.
    QTRY_COMPARE_WITH_TIMEOUT(center.openNotifications(), 0, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_slowServer.unanswered, 0, 5000);
    center.deliverDueNotifications();
    QTest::qWait(200);
    QVERIFY(shownAnHourLater(files).isEmpty());
    QCOMPARE(m_slowServer.notifyCalls, 1);
    QCOMPARE(m_slowServer.capabilityCalls, 1);
}

// Five due at once, each shown: the server is asked what it can do once, and never has more
// than a few calls waiting for it.
void TestDunstDelivery::burstIsAskedOnceAndSentAFewAtATime()
{
    m_slowServer.replyDelayMs = 300;
    const QDir home(m_folder.filePath(u"burst"_s));
    QList<NotificationRequest> due;
    for (const QString &name : {u"Eve"_s, u"Finn"_s, u"Gus"_s, u"Hal"_s, u"Ida"_s})
        due.append(dueWeekly(name));
    const NotificationCenter::Files files = closedApp(home, due);
    FreedesktopNotifications presenter(
        [this] { return QDBusConnection::connectToBus(m_slowBusAddress, u"slow-client"_s); });
    SystemClock clock;
    NotificationCenter center(clock, presenter, files);
    center.deliverDueNotifications();
    QTRY_COMPARE_WITH_TIMEOUT(m_slowServer.notifyCalls, 5, kStartTimeoutMs);
    QCOMPARE(m_slowServer.capabilityCalls, 1);
    QVERIFY2(m_slowServer.mostUnanswered <= 3, qPrintable(QString::number(m_slowServer.mostUnanswered)));
    QTRY_COMPARE(center.openNotifications(), 5);
}

// 200 reminders due at once (a machine off for days): dunst shows the three oldest and one
// summary, keeps answering, and every reminder has moved on within a minute.
void TestDunstDelivery::backlogOf200IsAccountedForWithoutStallingDunst()
{
    const QDir home(m_folder.filePath(u"backlog"_s));
    QList<NotificationRequest> due;
    for (int i = 0; i < 200; ++i)
        due.append(dueWeekly(
            u"friend %1"_s.arg(i, 3, 10, QLatin1Char('0')),
            QLatin1String(i % 5 == 0 ? NotificationContent::kBirthdayKind : NotificationContent::kKeepInTouchKind)));
    const NotificationCenter::Files files = closedApp(home, due);
    FreedesktopNotifications presenter([] { return QDBusConnection(u"kithbook-e2e"_s); });
    SystemClock clock;
    NotificationCenter center(clock, presenter, files);
    QElapsedTimer elapsed;
    elapsed.start();
    center.deliverDueNotifications();
    QTRY_COMPARE_WITH_TIMEOUT(displayedCount(), 4u, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(center.openNotifications(), 4, 60000);
    QVERIFY(elapsed.elapsed() < 60000);
    // dunst still answers at once.
    QElapsedTimer asked;
    asked.start();
    QCOMPARE(displayedCount(), 4u);
    QVERIFY2(asked.elapsed() < 1000, qPrintable(QString::number(asked.elapsed())));
    QCOMPARE(seen(), u"More reminders\n39 birthdays and 158 keep-in-touch reminders\n"_s);
    // Each moved on a week, none left due.
    std::optional<QList<NotificationRequest>> pending;
    center.getPendingNotificationRequests([&](const QList<NotificationRequest> &requests) { pending = requests; });
    QTRY_VERIFY(pending.has_value());
    QCOMPARE(pending->size(), 200);
    const QDate nextWeek = QDate::currentDate().addDays(7);
    for (const NotificationRequest &request : *pending)
        QCOMPARE(request.trigger.dateComponents.date().date(), nextWeek);
    QVERIFY(shownAnHourLater(files).isEmpty());
}

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(u"Material"_s);
    TestDunstDelivery test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dunstdelivery.moc"
