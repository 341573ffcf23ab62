// kithbook-notifier: shows the reminders that are due while Kithbook is closed. A systemd
// user timer runs it every minute (see `make install`). It shows what is due (and what came
// due while the machine was off), then stays while its notifications are on screen: a tap
// on one is left in the notifications file for Kithbook, which it starts to take it.
#include "platform/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace {
// Longest stay for notifications that the server keeps on screen for good. Due requests are
// still shown meanwhile; the timer's next run takes over after that.
constexpr int kLongestStayMs = 10 * 60 * 1000;

// The app installed beside this program, or else the one on the PATH.
QString appProgram()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kithbook"));
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("kithbook");
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The same folders as the app's.
    QCoreApplication::setApplicationName(QStringLiteral("Kithbook"));

    // No file: the app has never run, so nothing is scheduled.
    if (!QFileInfo::exists(NotificationCenter::defaultFiles().database))
        return 0;

    NotificationCenter &center = NotificationCenter::current();
    QObject::connect(&center, &NotificationCenter::responseWaiting, &center, [] {
        if (!QProcess::startDetached(appProgram(), {}))
            qWarning("kithbook-notifier: Kithbook could not be started for a tapped reminder");
    });
    const auto quitWhenDone = [&center] {
        if (center.openNotifications() == 0)
            QCoreApplication::quit();
    };
    QObject::connect(&center, &NotificationCenter::openNotificationsChanged, &center, quitWhenDone);
    QTimer::singleShot(kLongestStayMs, &application, &QCoreApplication::quit);

    center.deliverDueNotifications();
    if (center.openNotifications() == 0)
        return 0;
    return application.exec();
}
