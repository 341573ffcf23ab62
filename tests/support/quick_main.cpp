// The Qt Quick tests of one folder (quickTestSourceDir). Each test file gets the app's
// objects over a store and settings of its own, and `testPictures`, which writes picture
// files of the test's own making into a temporary folder, and `testNotes`, which makes
// stored notes and reads the notes the note components hand back, and `testMaps`, the map
// services over a local stand-in server, `testHandOffs`, the apps on the device that
// calls, mail, maps and messages are handed to, and `testNotifications`, the notification
// centre the screens schedule into.
#include "reminders/NotificationDelegate.h"
#include "shell/Kithbook_2App.h"
#include "store/PersistenceController.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "shell/AccessiblePasswordInput.h"
#include "shell/AccessibleWindow.h"
#include "shell/AppEnvironment.h"
#include "shell/ControlActivation.h"
#include "support/QuickTestObjects.h"
#include "support/QuickTestSourceDir.h"
#include "support/RecordingUrlHandOff.h"
#include "platform/HandOffs.h"
#include "support/RecordingPresenter.h"
#include "common/Clock.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        ControlActivation::install();
        AccessibleWindow::install();
        AccessiblePasswordInput::install();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_folder = std::make_unique<QTemporaryDir>();
        m_persistence = std::make_unique<PersistenceController>(m_folder->filePath(QStringLiteral("store")));
        m_defaults = std::make_unique<UserDefaults>(m_folder->filePath(QStringLiteral("settings.ini")));
        m_delegate = std::make_unique<NotificationDelegate>();
        m_settings = std::make_unique<Settings>(*m_defaults);
        m_app = std::make_unique<Kithbook_2App>(*m_settings, *m_delegate);
        const NotificationCenter::Files notificationFiles{m_folder->filePath(QStringLiteral("notifications.sqlite")),
                                                          m_folder->filePath(QStringLiteral("Notifications.conf"))};
        m_center = std::make_unique<NotificationCenter>(m_clock, m_presenter, notificationFiles);
        m_notifications = std::make_unique<TestNotifications>(*m_center, notificationFiles.settings);
        m_reminders = std::make_unique<NotificationService>(m_clock, *m_center);
        m_environment =
            std::make_unique<AppEnvironment>(AppEnvironment::Services{.viewContext = m_persistence->viewContext(),
                                                                      .settings = m_settings.get(),
                                                                      .notificationCenter = m_center.get(),
                                                                      .app = m_app.get(),
                                                                      .handOffs = &m_handOffs,
                                                                      .reminders = m_reminders.get()});
        AppEnvironment::publish(*engine, *m_environment);
        m_storeHelper = std::make_unique<TestStoreHelper>(*m_persistence);
        m_pictures = std::make_unique<TestPictureFiles>(m_folder->path());
        QQmlContext *context = engine->rootContext();
        context->setContextProperty(QStringLiteral("testApp"), m_app.get());
        context->setContextProperty(QStringLiteral("testDefaults"), m_defaults.get());
        context->setContextProperty(QStringLiteral("testSettings"), m_settings.get());
        context->setContextProperty(QStringLiteral("testStore"), m_storeHelper.get());
        context->setContextProperty(QStringLiteral("testDelegate"), m_delegate.get());
        context->setContextProperty(QStringLiteral("testPersistence"), m_persistence.get());
        context->setContextProperty(QStringLiteral("testPictures"), m_pictures.get());
        context->setContextProperty(QStringLiteral("testNotes"), &m_notes);
        context->setContextProperty(QStringLiteral("testHandOffs"), &m_apps);
        context->setContextProperty(QStringLiteral("testNotifications"), m_notifications.get());
        context->setContextProperty(QStringLiteral("testScreens"), &m_screens);
        m_maps = std::make_unique<TestMaps>();
        context->setContextProperty(QStringLiteral("testMaps"), m_maps.get());
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PersistenceController> m_persistence;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<NotificationDelegate> m_delegate;
    std::unique_ptr<Kithbook_2App> m_app;
    SystemClock m_clock;
    RecordingPresenter m_presenter;
    std::unique_ptr<NotificationCenter> m_center;
    std::unique_ptr<NotificationService> m_reminders;
    std::unique_ptr<TestNotifications> m_notifications;
    std::unique_ptr<AppEnvironment> m_environment;
    std::unique_ptr<TestStoreHelper> m_storeHelper;
    std::unique_ptr<TestPictureFiles> m_pictures;
    TestNotes m_notes;
    TestApps m_apps;
    TestScreens m_screens;
    HandOffs m_handOffs{m_apps.handOff};
    std::unique_ptr<TestMaps> m_maps; // made once the application is: it runs a server
};

// QUICK_TEST_MAIN_WITH_SETUP, with the folder given at link time: this file is compiled once
// for every folder's Quick test.
int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "kithbook_quick", quickTestSourceDir, &setup);
}

#include "quick_main.moc"
