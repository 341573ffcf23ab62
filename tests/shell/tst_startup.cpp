#include "common/Clock.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationDelegate.h"
#include "shell/AppEnvironment.h"
#include "shell/Kithbook_2App.h"
#include "shell/Navigation.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/PersistenceController.h"
#include "support/RecordingPresenter.h"

#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

using namespace Qt::StringLiterals;

namespace {
// The shared libraries this process has loaded, as the kernel lists them.
QByteArray loadedLibraries()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}
} // namespace

// The window as the program starts it, over a notebook whose walkthrough is done: its first
// frame loads what the group list needs, and the screens behind the list load their own
// modules when they first open.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstFrameLoadsOnlyWhatTheListNeeds_data();
    void firstFrameLoadsOnlyWhatTheListNeeds();
};

void TestStartup::initTestCase()
{
    QQuickStyle::setStyle(u"Material"_s);
}

void TestStartup::firstFrameLoadsOnlyWhatTheListNeeds_data()
{
    // Libraries that only screens behind the list load. A library once loaded stays for the
    // life of the process, so the row that opens a screen comes last.
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<bool>("profileLoadsIt");
    QTest::newRow("camera") << QByteArray("libQt6Multimedia.so") << false;
    // The first picture file read loads every picture format: the list has none to read.
    QTest::newRow("picture formats") << QByteArray("imageformats/libqtiff.so") << false;
    QTest::newRow("file dialogs") << QByteArray("libQt6QuickDialogs2.so") << true;
}

void TestStartup::firstFrameLoadsOnlyWhatTheListNeeds()
{
    QFETCH(QByteArray, library);
    QFETCH(bool, profileLoadsIt);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    PersistenceController store(folder.filePath(u"store"_s));
    QVERIFY(store.isLoaded());
    GroupEntity *group = store.viewContext()->insertGroup();
    group->setName(u"Family"_s);
    group->setId(QUuid::createUuid());
    ContactEntity *anna = store.viewContext()->insertContact();
    anna->setName(u"Anna Berg"_s);
    anna->setId(QUuid::createUuid());
    anna->setGroup(group);
    QVERIFY(store.save().ok());

    UserDefaults defaults(folder.filePath(u"settings.ini"_s));
    Settings settings(defaults);
    settings.setOnboardingShown(true);
    NotificationDelegate delegate;
    Kithbook_2App app(settings, delegate);
    const FixedClock clock(QDateTime(QDate(2025, 6, 14), QTime(10, 0)));
    RecordingPresenter presenter;
    NotificationCenter center(clock, presenter,
                              {folder.filePath(u"notifications.sqlite"_s), folder.filePath(u"Notifications.conf"_s)});
    AppEnvironment environment({store.viewContext(), &settings, &center, &app});

    QQmlApplicationEngine engine;
    AppEnvironment::publish(engine, environment);
    engine.load(QUrl(u"qrc:/qt/qml/Kithbook/Main.qml"_s));
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    QVERIFY(window);
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    QVERIFY(frames.wait(10000));
    QVERIFY(window->findChild<QObject *>(u"groupListView"_s));
    QVERIFY2(!loadedLibraries().contains(library), library.constData());

    // The same check sees the library once a screen that needs it is open.
    if (profileLoadsIt) {
        auto *navigation = engine.singletonInstance<Navigation *>(qmlTypeId("Kithbook", 1, 0, "Navigation"));
        QVERIFY(navigation);
        navigation->openFriend(anna);
        QTRY_VERIFY(window->findChild<QObject *>(u"contactProfileView"_s));
        QVERIFY(loadedLibraries().contains(library));
    }
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
