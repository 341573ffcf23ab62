#include "common/AppIcon.h"
#include "common/Clock.h"
#include "common/Log.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "media/StoredPhoto.h"
#include "platform/HandOffs.h"
#include "platform/UrlHandOff.h"
#include "platform/UrlOpenChannel.h"
#include "platform/maps/MapServices.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationDelegate.h"
#include "reminders/NotificationService.h"
#include "reminders/RescheduleReminders.h"
#include "shell/AccessiblePasswordInput.h"
#include "shell/AccessibleWindow.h"
#include "shell/AfterFirstFrame.h"
#include "shell/AppDelegate.h"
#include "shell/AppEnvironment.h"
#include "shell/ControlActivation.h"
#include "shell/Kithbook_2App.h"
#include "store/PersistenceController.h"
#include "store/StoreOwner.h"
#include "sync/PasswordVault.h"
#include "sync/SyncService.h"
#include "ui/FirstFrameReport.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

namespace {
int showStoreError(QGuiApplication &application, PersistenceController &persistence)
{
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("problem"), persistence.loadError()},
                                 {QStringLiteral("storePath"), persistence.storePath()},
                                 {QStringLiteral("restoreMayHelp"), persistence.restoreMayHelp()},
                                 {QStringLiteral("backups"), QVariant::fromValue(persistence.backups())}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kithbook/StoreErrorWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 2;
    application.exec();
    return 1;
}

// While another Kithbook holds the store, says so and tries again every second. True once
// this program holds it; false when the person quit instead.
bool waitForTheStore(QGuiApplication &application, StoreOwner &owner)
{
    logLine(QStringLiteral("The notebook is open in another Kithbook; waiting for it to close."));
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("holder"), owner.holder()}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kithbook/StoreInUseWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return false;
    QTimer retry;
    QObject::connect(&retry, &QTimer::timeout, &application, [&] {
        if (!owner.claim())
            return;
        // The notice goes away without counting as the last window closed.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        for (QObject *window : engine.rootObjects())
            qobject_cast<QWindow *>(window)->hide();
        QCoreApplication::exit(0);
    });
    retry.start(1000);
    application.exec();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    if (owner.isClaimed())
        logLine(QStringLiteral("The other Kithbook closed; opening the notebook."));
    return owner.isClaimed();
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kithbook"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kithbook"));
    QGuiApplication::setWindowIcon(QIcon(appIconFile()));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ControlActivation::install();
    AccessibleWindow::install();
    AccessiblePasswordInput::install();

    // One instance per user: a later launch hands its URL over and ends here.
    UrlOpenChannel channel;
    const QList<QUrl> launchUrls = UrlOpenChannel::urlsFromArguments(application.arguments());
    if (channel.sendToRunningInstance(launchUrls))
        return 0;
    // Without the channel this instance still works; later launches just open windows of their own.
    if (const Result<> listening = channel.listen(); !listening.ok())
        logLine(QStringLiteral("Couldn't listen for links to open: %1").arg(listening.failure().message));

    StoreOwner owner(PersistenceController::defaultStoreFolder());
    if (!owner.claim() && !waitForTheStore(application, owner))
        return 0;
    PersistenceController &persistence = PersistenceController::shared();
    if (!persistence.isLoaded())
        return showStoreError(application, persistence);

    // The delegate is registered before anything else can happen, so that the tap that
    // started the program (waiting in the centre's file) reaches it.
    NotificationCenter &notificationCenter = NotificationCenter::current();
    NotificationDelegate notificationDelegate;
    notificationCenter.setDelegate(&notificationDelegate);
    const SystemClock clock;
    NotificationService reminders(clock, notificationCenter);
    keepRemindersScheduled(notificationCenter, *persistence.viewContext(), reminders);
    // A restored backup brings other friends and other reminders: every pending one goes and
    // each friend's are scheduled again from the restored store.
    if (persistence.restoredBackup())
        notificationCenter.forgetPendingAndReschedule();

    UserDefaults defaults;
    Settings settings(defaults);
    AppDelegate appDelegate;
    Kithbook_2App root(settings, notificationDelegate);
    MapServices maps(settings, MapServices::defaultCacheFolder());
    DesktopUrlHandOff urlHandOff;
    HandOffs handOffs(urlHandOff);
    PasswordVault passwords;
    SyncService sync(*persistence.viewContext(), reminders, settings, passwords, clock, storedphoto::friendThumbnail);
    sync.setCoverThumbnails(storedphoto::groupThumbnail);
    AppEnvironment environment({persistence.viewContext(), &settings, &notificationCenter, &root, &maps, &handOffs,
                                persistence.backups(), &reminders, &sync});

    QQmlApplicationEngine engine;
    AppEnvironment::publish(engine, environment);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kithbook/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 2;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    reportFirstFrameWhenAsked(*window);
    // Both read the whole store on threads of their own: begun before the first frame, they
    // would hold it back, most on a phone's few cores.
    afterFirstFrame(*window, [&persistence] {
        persistence.checkForDamage();
        persistence.backups()->keepDailyBackups();
    });

    QObject::connect(&channel, &UrlOpenChannel::urlReceived, &appDelegate, &AppDelegate::openUrl);
    // `kithbook-notifier` starts the program for a tap it received; when the program already
    // runs, that start only brings the window forward, and the tap waits in the centre.
    QObject::connect(&channel, &UrlOpenChannel::activationRequested, window, [window, &notificationCenter] {
        notificationCenter.deliverPendingResponses();
        window->show();
        window->raise();
        window->requestActivate();
    });
    for (const QUrl &url : launchUrls)
        appDelegate.openUrl(url);
    sync.start();

    return application.exec();
}
