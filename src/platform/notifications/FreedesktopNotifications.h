#pragma once

#include "platform/notifications/NotificationPresenter.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

class QDBusMessage;

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Shows notifications through the desktop's org.freedesktop.Notifications server on the
// session bus, each with a default action so that a click on it counts as a tap. The bus is
// joined on first use, so a run with nothing to show costs no time on it.
class FreedesktopNotifications final : public NotificationPresenter
{
    Q_OBJECT

public:
    using BusConnector = std::function<QDBusConnection()>;
    explicit FreedesktopNotifications(BusConnector connectToBus = &QDBusConnection::sessionBus,
                                      QObject *parent = nullptr);

    bool isAvailable() override;
    void show(const NotificationContent &content, Sent sent, ShowDone done) override;

private slots:
    void onActionInvoked(uint id, const QString &action, const QDBusMessage &message);
    void onClosed(uint id, uint reason, const QDBusMessage &message);

private:
    // The bus, joined and listened to on first use.
    QDBusConnection &bus();
    void askCapabilities();
    void notify(const NotificationContent &content, const Sent &sent, const ShowDone &done);

    BusConnector m_connectToBus;
    std::optional<QDBusConnection> m_bus;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    // Whether the server reads the body as markup, asked once per server. What is to be
    // shown meanwhile waits for the answer, so that a burst asks only once.
    std::optional<bool> m_bodyIsMarkup;
    struct Waiting
    {
        NotificationContent content;
        Sent sent;
        ShowDone done;
    };
    std::vector<Waiting> m_waitingForCapabilities;
};
