#include "platform/notifications/NotificationCenter.h"

#include "common/Clock.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "common/Log.h"
#include "platform/notifications/NotificationCenterDelegate.h"
#include "platform/notifications/NotificationSummary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

namespace {
const QString kStatusKey = QStringLiteral("authorizationStatus");
// How long a claim keeps a request from others while it is being shown; a request that
// could not be shown is tried again once it lapses.
constexpr qint64 kLeaseMs = 50 * 1000;
// Due requests claimed at a time; more follow at once.
constexpr int kDeliveryBatch = 500;
// Notifications handed to the server and not yet answered. A burst of calls makes some
// servers (dunst 1.9) stop answering for a long while.
constexpr int kMostInFlight = 3;
// More due at once than this (a backlog after days with the machine off) are summed up: the
// oldest few are shown, and one notification counts the rest.
constexpr int kMostShownSeparately = 5;
constexpr int kShownBeforeASummary = 3;
// Changes written at a time, and the time after which the centre commits what it wrote
// in this turn of the event loop and goes on in the next one (the commit takes about as
// long again).
constexpr size_t kWriteChunk = 40;
constexpr qint64 kWritingPerTurnMs = 2;
// The centre looks again at least this often, so that a suspended machine or a change of
// time zone delays nothing for long.
constexpr int kLongestWaitMs = 60 * 1000;

const char *const kStatusNames[] = {"notDetermined", "denied", "authorized", "provisional", "ephemeral"};

bool allowsNotifications(AuthorizationStatus status)
{
    return status == AuthorizationStatus::authorized || status == AuthorizationStatus::provisional
        || status == AuthorizationStatus::ephemeral;
}

QString shownKey(const QString &server, uint id)
{
    return server + QLatin1Char('/') + QString::number(id);
}
} // namespace

NotificationCenter::Files NotificationCenter::defaultFiles()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return {QDir(data).filePath(QLatin1String(PendingNotificationStore::kFileName)),
            QDir(config).filePath(QStringLiteral("Kithbook/Notifications.conf"))};
}

NotificationCenter &NotificationCenter::current()
{
    static SystemClock clock;
    static NotificationCenter *instance = [] {
        auto *presenter = new FreedesktopNotifications;
        return new NotificationCenter(clock, *presenter, defaultFiles(), presenter);
    }();
    return *instance;
}

NotificationCenter::NotificationCenter(const Clock &clock, NotificationPresenter &presenter, const Files &files,
                                       QObject *parent)
    : QObject(parent), m_clock(clock), m_presenter(presenter), m_store(files.database),
      m_settings(files.settings, QSettings::IniFormat)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NotificationCenter::deliverDueNotifications);
    connect(&m_presenter, &NotificationPresenter::availabilityChanged, this,
            &NotificationCenter::deliverDueNotifications);
    connect(&m_presenter, &NotificationPresenter::actionInvoked, this,
            [this](const QString &server, uint id, const QString &action) {
                const auto shown = m_shown.constFind(shownKey(server, id));
                if (shown == m_shown.cend())
                    return; // another program's, or shown by another centre
                handOver({*shown, action});
                m_shown.remove(shownKey(server, id));
                emit openNotificationsChanged();
            });
    connect(&m_presenter, &NotificationPresenter::closed, this, [this](const QString &server, uint id) {
        if (m_shown.remove(shownKey(server, id)))
            emit openNotificationsChanged();
    });

    const PendingNotificationStore::Opened opened = m_store.open();
    if (!opened.setAsidePath.isEmpty())
        logLine(QStringLiteral("The notifications file was damaged; it has been set aside as ") + opened.setAsidePath);
    if (check(opened.result))
        m_needsRescheduling = checked(m_store.needsRescheduling(), false);
    // Start watching for due requests once the event loop runs.
    enqueue({});
}

bool NotificationCenter::check(const Result<> &result)
{
    if (result.ok())
        return true;
    logLine(QStringLiteral("Error in the notifications file: ") + result.error());
    if (!m_store.isDamaged())
        return false;
    const PendingNotificationStore::Opened opened = m_store.startOver();
    if (!opened.setAsidePath.isEmpty())
        logLine(QStringLiteral("The notifications file was damaged; it has been set aside as ") + opened.setAsidePath);
    if (!opened.result.ok())
        logLine(QStringLiteral("Error in the notifications file: ") + opened.result.error());
    m_needsRescheduling = true;
    emit needsReschedulingChanged();
    return false;
}

AuthorizationStatus NotificationCenter::authorizationStatus()
{
    // The file may have changed in another program since it was read.
    m_settings.sync();
    const QString name = m_settings.value(kStatusKey).toString();
    for (int status = 0; status < int(std::size(kStatusNames)); ++status)
        if (name == QLatin1String(kStatusNames[status]))
            return AuthorizationStatus(status);
    return AuthorizationStatus::notDetermined;
}

void NotificationCenter::enqueue(Operation operation)
{
    m_queue.push_back(std::move(operation));
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &NotificationCenter::flush, Qt::QueuedConnection);
}

// Writes the changes asked for since the last turn of the event loop, in one transaction,
// and answers each call after what came before it is written. A long queue (every friend's
// reminders scheduled at once) is written over several turns, each a few milliseconds of
// work and a transaction of its own, so that the event loop keeps running meanwhile.
void NotificationCenter::flush()
{
    m_flushQueued = false;
    QElapsedTimer turn;
    turn.start();
    std::deque<Operation> operations;
    operations.swap(m_queue);

    std::vector<PendingNotificationStore::Change> changes;
    std::vector<std::function<void(const QString &)>> unwritten; // of the changes in `changes`
    std::vector<std::function<void(const QString &)>> uncommitted;
    Result<> outcome;
    const auto write = [&] {
        if (!changes.empty() && outcome.ok())
            outcome = m_store.write(changes);
        changes.clear();
        std::move(unwritten.begin(), unwritten.end(), std::back_inserter(uncommitted));
        unwritten.clear();
    };
    const auto commit = [&] {
        write();
        if (outcome.ok())
            outcome = m_store.commit();
        check(outcome);
        for (const auto &done : uncommitted)
            if (done)
                done(outcome.error());
        uncommitted.clear();
        outcome = {};
    };
    while (!operations.empty()) {
        Operation operation = std::move(operations.front());
        operations.pop_front();
        if (operation.change) {
            changes.push_back(std::move(*operation.change));
            unwritten.push_back(std::move(operation.written));
            if (changes.size() == kWriteChunk) {
                write();
                if (turn.elapsed() >= kWritingPerTurnMs)
                    break;
            }
            continue;
        }
        commit();
        if (operation.answer)
            operation.answer();
    }
    commit();
    if (operations.empty()) {
        armTimer();
        return;
    }
    // The rest goes first in the next turn, ahead of anything asked for meanwhile.
    std::move(m_queue.begin(), m_queue.end(), std::back_inserter(operations));
    m_queue.swap(operations);
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &NotificationCenter::flush, Qt::QueuedConnection);
    }
}

void NotificationCenter::armTimer()
{
    const QDateTime wake = checked(m_store.nextWake(), QDateTime());
    const qint64 wait = wake.isValid() ? m_clock.now().msecsTo(wake) : kLongestWaitMs;
    m_timer.start(int(std::clamp<qint64>(wait, 0, kLongestWaitMs)));
}

void NotificationCenter::getNotificationSettings(std::function<void(const NotificationSettings &)> completion)
{
    enqueue({{}, {}, [this, completion = std::move(completion)] { completion({authorizationStatus()}); }});
}

void NotificationCenter::requestAuthorization(AuthorizationOptions,
                                              std::function<void(bool, const QString &)> completion)
{
    enqueue({{}, {}, [this, completion = std::move(completion)] {
                 const AuthorizationStatus status = authorizationStatus();
                 if (status != AuthorizationStatus::notDetermined) {
                     completion(allowsNotifications(status), {});
                     return;
                 }
                 const bool wasAsking = isAskingPermission();
                 m_permissionWaiters.push_back(completion);
                 if (!wasAsking)
                     emit isAskingPermissionChanged();
             }});
}

void NotificationCenter::answerPermission(bool allow)
{
    if (!isAskingPermission())
        return;
    const QString error =
        writeAuthorizationStatus(allow ? AuthorizationStatus::authorized : AuthorizationStatus::denied);
    std::vector<std::function<void(bool, const QString &)>> waiters;
    waiters.swap(m_permissionWaiters);
    emit isAskingPermissionChanged();
    for (const auto &completion : waiters)
        completion(allow && error.isEmpty(), error);
    // What came due while the question was open is shown (or withheld) now.
    QMetaObject::invokeMethod(this, &NotificationCenter::deliverDueNotifications, Qt::QueuedConnection);
}

void NotificationCenter::setNotificationsAllowed(bool allow)
{
    if (isAskingPermission()) {
        answerPermission(allow);
        return;
    }
    const QString error =
        writeAuthorizationStatus(allow ? AuthorizationStatus::authorized : AuthorizationStatus::denied);
    if (!error.isEmpty())
        logLine(QStringLiteral("Error changing the notification setting: ") + error);
    QMetaObject::invokeMethod(this, &NotificationCenter::deliverDueNotifications, Qt::QueuedConnection);
}

QString NotificationCenter::writeAuthorizationStatus(AuthorizationStatus status)
{
    m_settings.setValue(kStatusKey, QLatin1String(kStatusNames[int(status)]));
    m_settings.sync();
    emit authorizationChanged();
    return m_settings.status() == QSettings::NoError
        ? QString()
        : QStringLiteral("The answer couldn't be saved in %1.").arg(m_settings.fileName());
}

void NotificationCenter::add(const NotificationRequest &request, std::function<void(const QString &)> completion)
{
    enqueue({PendingNotificationStore::Change{PendingNotificationStore::Change::Kind::Add, request, {}},
             std::move(completion),
             {}});
}

void NotificationCenter::removePendingNotificationRequests(const QStringList &identifiers)
{
    enqueue(
        {PendingNotificationStore::Change{PendingNotificationStore::Change::Kind::Remove, {}, identifiers}, {}, {}});
}

void NotificationCenter::getPendingNotificationRequests(
    std::function<void(const QList<NotificationRequest> &)> completion)
{
    enqueue({{}, {}, [this, completion = std::move(completion)] {
                 completion(checked(m_store.pendingRequests(), QList<NotificationRequest>()));
             }});
}

void NotificationCenter::markRescheduled()
{
    enqueue({{}, {}, [this] {
                 if (check(m_store.setNeedsRescheduling(false)) && m_needsRescheduling) {
                     m_needsRescheduling = false;
                     emit needsReschedulingChanged();
                 }
             }});
}

void NotificationCenter::forgetPendingAndReschedule()
{
    enqueue({{}, {}, [this] {
                 if (check(m_store.forgetRequests()) && !m_needsRescheduling) {
                     m_needsRescheduling = true;
                     emit needsReschedulingChanged();
                 }
             }});
}

void NotificationCenter::setDelegate(NotificationCenterDelegate *delegate)
{
    m_delegate = delegate;
    QMetaObject::invokeMethod(this, &NotificationCenter::deliverPendingResponses, Qt::QueuedConnection);
}

void NotificationCenter::deliverPendingResponses()
{
    if (!m_delegate)
        return;
    const QList<NotificationResponse> responses = checked(m_store.takeResponses(), QList<NotificationResponse>());
    for (const NotificationResponse &response : responses)
        m_delegate->didReceiveNotificationResponse(response, [] {});
}

void NotificationCenter::handOver(const NotificationResponse &response)
{
    if (m_delegate) {
        m_delegate->didReceiveNotificationResponse(response, [] {});
        return;
    }
    check(m_store.addResponse(response));
    emit responseWaiting();
}

void NotificationCenter::deliverDueNotifications()
{
    const QDateTime now = m_clock.now();
    if (!checked(m_store.hasDue(now), false)) {
        armTimer();
        return;
    }
    const AuthorizationStatus status = authorizationStatus();
    const bool allowed = allowsNotifications(status);
    // Until the user has answered (here or in the other program over the same file), due
    // requests wait; once allowed they are shown as missed ones are, and recurring ones move
    // on from then. Without a notification server they wait for one to appear. Either way
    // the centre looks again within a minute.
    if (status == AuthorizationStatus::notDetermined || (allowed && !m_presenter.isAvailable())) {
        m_timer.start(kLongestWaitMs);
        return;
    }
    QList<PendingNotificationStore::Claim> claims =
        checked(m_store.claimDue(now, kLeaseMs, kDeliveryBatch), QList<PendingNotificationStore::Claim>());
    const bool moreDue = claims.size() == kDeliveryBatch;
    // The user said no: a due request is not shown, but it goes (or moves on).
    if (!allowed && !claims.isEmpty()) {
        if (!m_saidWithheld)
            logLine(QStringLiteral("Notifications are turned off; reminders are not shown"));
        m_saidWithheld = true;
        check(m_store.finishDeliveries(claims, now));
        claims.clear();
    }
    // Oldest first: when there are many, the first few are shown and the rest are counted
    // in one summary.
    const qsizetype separately = claims.size() > kMostShownSeparately ? kShownBeforeASummary : claims.size();
    for (const PendingNotificationStore::Claim &claim : claims.first(separately))
        m_outbox.push_back({{claim}, claim.request});
    if (separately < claims.size()) {
        // One summary for the whole backlog, however many batches it takes to claim. What it
        // counts stays claimed, not delivered, until the summary is handed over.
        QList<PendingNotificationStore::Claim> summed = claims.mid(separately);
        for (bool more = moreDue; more;) {
            const QList<PendingNotificationStore::Claim> batch =
                checked(m_store.claimDue(now, kLeaseMs, kDeliveryBatch), QList<PendingNotificationStore::Claim>());
            summed.append(batch);
            more = batch.size() == kDeliveryBatch;
        }
        QList<NotificationRequest> requests;
        for (const PendingNotificationStore::Claim &claim : std::as_const(summed))
            requests.append(claim.request);
        m_outbox.push_back({summed, {{}, notificationSummary(requests), {}}});
    }
    if (!claims.isEmpty() || !m_outbox.empty())
        emit openNotificationsChanged();
    sendWaiting();
    if (moreDue && separately == claims.size())
        QMetaObject::invokeMethod(this, &NotificationCenter::deliverDueNotifications, Qt::QueuedConnection);
    else
        armTimer();
}

// A request is marked delivered once it has been handed to the bus (a summary: every request
// it counts, in one transaction), not when the server answers: a notifier that dies while the
// server shows it must not show it again. Only a server's refusal puts it back; a missing
// answer does not, since the server may well have shown it.
void NotificationCenter::sendWaiting()
{
    while (m_inFlight < kMostInFlight && !m_outbox.empty()) {
        const Outgoing outgoing = std::move(m_outbox.front());
        m_outbox.pop_front();
        ++m_inFlight;
        auto markedDelivered = std::make_shared<std::optional<QDateTime>>();
        m_presenter.show(
            outgoing.request.content,
            [this, outgoing, markedDelivered] {
                const QDateTime delivered = m_clock.now();
                if (check(m_store.finishDeliveries(outgoing.claims, delivered)))
                    *markedDelivered = delivered;
            },
            [this, outgoing, markedDelivered](const ShowOutcome &outcome) {
                finishShow(outgoing.claims, outgoing.request, *markedDelivered, outcome);
            });
    }
}

void NotificationCenter::finishShow(const QList<PendingNotificationStore::Claim> &claims,
                                    const NotificationRequest &request, const std::optional<QDateTime> &markedDelivered,
                                    const ShowOutcome &outcome)
{
    --m_inFlight;
    switch (outcome.kind) {
    case ShowOutcome::Kind::Shown:
        m_shown.insert(shownKey(outcome.server, outcome.id), request);
        break;
    case ShowOutcome::Kind::Unanswered:
        logLine(QStringLiteral("No answer from the notification server; the reminder counts as shown: ")
                + outcome.error);
        break;
    case ShowOutcome::Kind::Refused:
        // Held by its claim until that lapses, then tried again.
        logLine(QStringLiteral("Error showing a notification: ") + outcome.error);
        if (markedDelivered)
            for (const PendingNotificationStore::Claim &claim : claims)
                check(m_store.putBack(claim, *markedDelivered));
        break;
    }
    sendWaiting();
    emit openNotificationsChanged();
    armTimer();
}

// The meta-object code of the centre's classes is built here rather than with the rest of
// the library's, so that kithbook-notifier, which links only what it uses, does not take in
// every other class of the program with it.
#include "moc_NotificationCenter.cpp"
