#pragma once

#include "NotificationPresenter.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

class QDBusMessage;

// Shows notifications through the desktop's org.freedesktop.Notifications server on the
// session bus, each with a default action so that a click on it counts as a tap.
class FreedesktopNotifications final : public NotificationPresenter
{
    Q_OBJECT

public:
    explicit FreedesktopNotifications(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    bool isAvailable() override;
    void show(const NotificationContent &content, ShowDone done) override;

private slots:
    void onActionInvoked(uint id, const QString &action, const QDBusMessage &message);
    void onClosed(uint id, uint reason, const QDBusMessage &message);

private:
    void notify(const NotificationContent &content, const ShowDone &done);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    // Whether the server reads the body as markup, asked once per server.
    std::optional<bool> m_bodyIsMarkup;
};
