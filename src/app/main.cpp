#include "AppDelegate.h"
#include "Kithbook_2App.h"
#include "NotificationDelegate.h"
#include "PersistenceController.h"
#include "UrlOpenChannel.h"
#include "UserDefaults.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

namespace {
int showStoreError(QGuiApplication &application, const PersistenceController &persistence)
{
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("problem"), persistence.loadError()},
                                 {QStringLiteral("storePath"), persistence.storePath()}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kithbook/StoreErrorWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 2;
    application.exec();
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kithbook"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kithbook"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // One instance per user: a later launch hands its URL over and ends here.
    UrlOpenChannel channel;
    const QList<QUrl> launchUrls = UrlOpenChannel::urlsFromArguments(application.arguments());
    if (channel.sendToRunningInstance(launchUrls))
        return 0;
    channel.listen();

    PersistenceController &persistence = PersistenceController::shared();
    if (!persistence.isLoaded())
        return showStoreError(application, persistence);

    UserDefaults defaults;
    NotificationDelegate notificationDelegate;
    AppDelegate appDelegate;
    Kithbook_2App root(defaults, notificationDelegate);

    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&root)},
                                 {QStringLiteral("persistence"), QVariant::fromValue(&persistence)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kithbook/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 2;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());

    QObject::connect(&channel, &UrlOpenChannel::urlReceived, &appDelegate, &AppDelegate::openUrl);
    QObject::connect(&channel, &UrlOpenChannel::activationRequested, window, [window] {
        window->show();
        window->raise();
        window->requestActivate();
    });
    for (const QUrl &url : launchUrls)
        appDelegate.openUrl(url);

    return application.exec();
}
