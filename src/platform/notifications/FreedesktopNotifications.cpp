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
const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kPeer = QStringLiteral("org.freedesktop.DBus.Peer");
constexpr int kCallTimeoutMs = 10000;

// Errors that say nothing about whether the server got the call: it may have shown the
// notification and only the answer is missing.
bool isUnanswered(QDBusError::ErrorType type)
{
    return type == QDBusError::NoReply || type == QDBusError::Timeout || type == QDBusError::TimedOut
        || type == QDBusError::Disconnected;
}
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

void FreedesktopNotifications::show(const NotificationContent &content, Sent sent, ShowDone done)
{
    if (m_bodyIsMarkup) {
        notify(content, sent, done);
        return;
    }
    m_waitingForCapabilities.push_back({content, std::move(sent), std::move(done)});
    if (m_waitingForCapabilities.size() == 1)
        askCapabilities();
}

void FreedesktopNotifications::askCapabilities()
{
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(ask, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        std::vector<Waiting> waiting;
        waiting.swap(m_waitingForCapabilities);
        if (reply.isError() && !isUnanswered(reply.error().type())) {
            for (const Waiting &each : waiting)
                each.done({ShowOutcome::Kind::Refused, {}, 0, reply.error().message()});
            return;
        }
        // A server too slow to list what it can do is sent plain text, which every server shows.
        m_bodyIsMarkup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
        for (const Waiting &each : waiting)
            notify(each.content, each.sent, each.done);
    });
}

void FreedesktopNotifications::notify(const NotificationContent &content, const Sent &sent, const ShowDone &done)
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
    const QDBusPendingCall pending = bus().asyncCall(call, kCallTimeoutMs);
    // Failed at once (no bus): it never left, so it was not sent.
    if (pending.isFinished() && pending.isError()) {
        done({ShowOutcome::Kind::Refused, {}, 0, pending.error().message()});
        return;
    }
    // The call is only queued for Qt's D-Bus thread yet: it counts as sent once it has left the
    // process. The bus handles a connection's messages in order, so its answer to a call made
    // after this one says so; so does any answer from the server. With neither, it is not
    // counted as sent, and is tried again once its claim lapses.
    const auto handedOver = std::make_shared<bool>(false);
    const auto leftTheProcess = [sent, handedOver] {
        if (!std::exchange(*handedOver, true))
            sent();
    };
    const QDBusMessage ping = QDBusMessage::createMethodCall(kBus, kBusPath, kPeer, QStringLiteral("Ping"));
    auto *confirmation = new QDBusPendingCallWatcher(bus().asyncCall(ping, kCallTimeoutMs), this);
    connect(confirmation, &QDBusPendingCallWatcher::finished, this,
            [leftTheProcess](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                if (!finished->isError())
                    leftTheProcess();
            });
    auto *watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done, leftTheProcess](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (!reply.isError() || !isUnanswered(reply.error().type()))
                    leftTheProcess();
                if (!reply.isError())
                    done({ShowOutcome::Kind::Shown, reply.reply().service(), reply.value(), {}});
                else if (isUnanswered(reply.error().type()))
                    done({ShowOutcome::Kind::Unanswered, {}, 0, reply.error().message()});
                else
                    done({ShowOutcome::Kind::Refused, {}, 0, reply.error().message()});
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
