#include "platform/notifications/FreedesktopNotifications.h"

#include "common/AppIcon.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallTimeoutMs = 10000;
} // namespace

FreedesktopNotifications::FreedesktopNotifications(BusConnector connectToBus, QObject *parent)
    : NotificationPresenter(parent), m_connectToBus(std::move(connectToBus))
{
}

QDBusConnection &FreedesktopNotifications::bus()
{
    if (m_bus)
        return *m_bus;
    m_bus = m_connectToBus();
    m_watcher = std::make_unique<QDBusServiceWatcher>(kService, *m_bus, QDBusServiceWatcher::WatchForOwnerChange);
    connect(m_watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                m_bodyIsMarkup.reset();
                if (!newOwner.isEmpty())
                    emit availabilityChanged();
            });
    m_bus->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                   SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    m_bus->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                   SLOT(onClosed(uint, uint, QDBusMessage)));
    return *m_bus;
}

// A server that is running, or one the bus starts on the first call.
bool FreedesktopNotifications::isAvailable()
{
    QDBusConnectionInterface *names = bus().isConnected() ? bus().interface() : nullptr;
    if (!names)
        return false;
    if (names->isServiceRegistered(kService).value())
        return true;
    return names->activatableServiceNames().value().contains(kService);
}

void FreedesktopNotifications::show(const NotificationContent &content, ShowDone done)
{
    if (m_bodyIsMarkup) {
        notify(content, done);
        return;
    }
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(ask, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, content, done](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        if (reply.isError()) {
            done({}, 0, reply.error().message());
            return;
        }
        m_bodyIsMarkup = reply.value().contains(QStringLiteral("body-markup"));
        notify(content, done);
    });
}

void FreedesktopNotifications::notify(const NotificationContent &content, const ShowDone &done)
{
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("kithbook")},
                      {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    if (content.sound == NotificationContent::Sound::Default)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Kithbook") << uint(0) << notificationAppIcon() << content.title
         << (*m_bodyIsMarkup ? content.body.toHtmlEscaped() : content.body)
         << QStringList{QLatin1String(NotificationResponse::kDefaultActionIdentifier), QStringLiteral("Open")} << hints
         << -1;
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher *pending) {
        pending->deleteLater();
        const QDBusPendingReply<uint> reply = *pending;
        if (reply.isError())
            done({}, 0, reply.error().message());
        else
            done(reply.reply().service(), reply.value(), {});
    });
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString &action, const QDBusMessage &message)
{
    emit actionInvoked(message.service(), id, action);
}

void FreedesktopNotifications::onClosed(uint id, uint, const QDBusMessage &message)
{
    emit closed(message.service(), id);
}

// Built here for kithbook-notifier's sake (see NotificationCenter.cpp).
#include "moc_FreedesktopNotifications.cpp"
#include "moc_NotificationPresenter.cpp"
