// Renders the app's screens with sample data to PNG files, offscreen, so anyone can look
// at what the user sees: `kithbook-screens <folder>`.
#include "Clock.h"
#include "FreedesktopNotifications.h"
#include "Kithbook_2App.h"
#include "NotificationCenter.h"
#include "NotificationDelegate.h"
#include "PersistenceController.h"
#include "UserDefaults.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

namespace {

void settle(int milliseconds = 600)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QQuickWindow *window, const QString &folder, const QString &name)
{
    settle();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!window->grabWindow().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

QQuickWindow *load(QQmlApplicationEngine &engine, const char *file, const QVariantMap &properties)
{
    engine.setInitialProperties(properties);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kithbook/") + QLatin1String(file)));
    return engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constLast());
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: kithbook-screens <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    PersistenceController persistence(home.filePath(QStringLiteral("store")));
    UserDefaults defaults(home.filePath(QStringLiteral("settings.ini")));
    defaults.setBool(QStringLiteral("onboardingShown"), true);
    NotificationDelegate notificationDelegate;
    Kithbook_2App app(defaults, notificationDelegate);
    SystemClock clock;
    FreedesktopNotifications presenter;
    NotificationCenter center(clock, presenter,
                              {home.filePath(QStringLiteral("store/notifications.sqlite")),
                               home.filePath(QStringLiteral("Notifications.conf"))});
    bool ok = true;

    {
        QQmlApplicationEngine engine;
        QQuickWindow *window = load(engine, "Main.qml",
                                    {{QStringLiteral("app"), QVariant::fromValue(&app)},
                                     {QStringLiteral("viewContext"), QVariant::fromValue(persistence.viewContext())},
                                     {QStringLiteral("notificationCenter"), QVariant::fromValue(&center)}});
        ok = window && save(window, folder, QStringLiteral("groups-empty"));
        if (ok) {
            QObject *contentView = window->findChild<QObject *>(QStringLiteral("contentView"));
            ok = contentView && contentView->setProperty("isShowingMenu", true) &&
                 save(window, folder, QStringLiteral("side-menu-open"));
        }
        if (ok) {
            window->findChild<QObject *>(QStringLiteral("contentView"))->setProperty("isShowingMenu", false);
            center.requestAuthorization(AuthorizationOption::alert, [](bool, const QString &) {});
            ok = save(window, folder, QStringLiteral("notification-permission"));
        }
    }
    {
        QQmlApplicationEngine engine;
        QQuickWindow *window =
            load(engine, "StoreErrorWindow.qml",
                 {{QStringLiteral("problem"), QStringLiteral("The store file is damaged (database disk image is malformed)")},
                  {QStringLiteral("storePath"), QStringLiteral("/home/alex/.local/share/Kithbook/Kithbook_2.sqlite")}});
        ok = ok && window && save(window, folder, QStringLiteral("store-error"));
    }
    return ok ? 0 : 1;
}
