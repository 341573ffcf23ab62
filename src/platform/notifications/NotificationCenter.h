#pragma once

#include "platform/notifications/NotificationPresenter.h"
#include "platform/notifications/NotificationRequest.h"
#include "platform/notifications/PendingNotificationStore.h"

#include <QHash>
#include <QObject>
#include <QSettings>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

class Clock;
class NotificationCenterDelegate;

// Kithbook's notification centre. It keeps the pending requests in `notifications.sqlite`
// beside the store, asks the user once whether notifications may be shown (its own dialog,
// NotificationPermissionDialog.qml, answered through `answerPermission`), shows each request
// when it falls due and hands taps to its delegate. Every call returns at once and answers
// later, on the main thread, in the order of the calls. Changes made in one turn of the event
// loop are written together; many thousands at once (every friend's reminders scheduled
// again) are written over several turns, so that the event loop is never held up for long.
//
// The app and `kithbook-notifier` (run every minute when the app is closed) each have a
// centre over the same file. A due request is claimed in one transaction before it is
// shown, so exactly one of them shows it; a request that came due while neither ran is
// shown at the next run. Due requests wait while the user has not yet answered whether
// notifications may be shown.
class NotificationCenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAskingPermission READ isAskingPermission NOTIFY isAskingPermissionChanged)

public:
    struct Files
    {
        QString database; // the pending requests
        QString settings; // the user's answer to the permission dialog
    };
    // `notifications.sqlite` beside the store; the settings beside the program's own.
    static Files defaultFiles();

    // The program's centre over the default files, showing through the desktop's
    // notification server; made on first use.
    static NotificationCenter &current();

    NotificationCenter(const Clock &clock, NotificationPresenter &presenter, const Files &files,
                       QObject *parent = nullptr);

    void getNotificationSettings(std::function<void(const NotificationSettings &)> completion);
    // Asks the user with the permission dialog when they have not been asked yet; otherwise
    // answers with the answer they gave. `completion` gets whether notifications may be
    // shown, or the reason the answer could not be kept.
    void requestAuthorization(AuthorizationOptions options,
                              std::function<void(bool granted, const QString &error)> completion);

    // Adds the request, replacing a pending one with the same identifier.
    void add(const NotificationRequest &request, std::function<void(const QString &error)> completion = {});
    void removePendingNotificationRequests(const QStringList &identifiers);
    void getPendingNotificationRequests(std::function<void(const QList<NotificationRequest> &)> completion);

    // Taps are handed to `delegate` from now on, starting with any that came in while no
    // delegate was registered (through `kithbook-notifier`).
    void setDelegate(NotificationCenterDelegate *delegate);
    void deliverPendingResponses();

    // Shows what is due now. Runs by itself when the next request falls due, when a
    // notification server appears and when the user answers the permission dialog.
    void deliverDueNotifications();
    // Notifications shown by this centre that are still on screen, or on their way there.
    int openNotifications() const { return int(m_shown.size() + m_outbox.size()) + m_inFlight; }

    // The pending requests were lost (a new file, or a damaged one set aside): every
    // friend's reminders are to be scheduled again, then `markRescheduled` called.
    bool needsRescheduling() const { return m_needsRescheduling; }
    void markRescheduled();
    // Every pending request goes and every friend's reminders are to be scheduled again (a
    // backup of the store was restored). Kept in the file, so a restart still does it.
    void forgetPendingAndReschedule();

    bool isAskingPermission() const { return !m_permissionWaiters.empty(); }
    // The user's answer in the permission dialog.
    Q_INVOKABLE void answerPermission(bool allow);
    // The user changed Kithbook's own notification setting: from now on notifications are
    // allowed or not, whatever was answered before. An open permission dialog takes this
    // as its answer.
    void setNotificationsAllowed(bool allow);

signals:
    void isAskingPermissionChanged();
    // The permission was answered or changed.
    void authorizationChanged();
    void needsReschedulingChanged();
    void openNotificationsChanged();
    // A tap came in with no delegate registered; it waits in the file for the app.
    void responseWaiting();

private:
    struct Operation
    {
        std::optional<PendingNotificationStore::Change> change;
        std::function<void(const QString &error)> written; // after `change` is written
        std::function<void()> answer;                      // after every earlier change is written
    };
    void enqueue(Operation operation);
    void flush();
    void armTimer();
    // Logs a failure of the file; damage sets the file aside and starts over.
    // Logs a failed use of the file (setting a damaged one aside); true when it worked.
    bool check(const Result<> &result);
    // The value of a read of the file, or `fallback` when it failed (logged by `check`).
    template <class T>
    T checked(Result<T> result, T fallback)
    {
        if (result.ok())
            return std::move(result).value();
        check(result.failure());
        return fallback;
    }
    void handOver(const NotificationResponse &response);
    // Hands what waits in the outbox to the presenter, a few at a time.
    void sendWaiting();
    void finishShow(const QList<PendingNotificationStore::Claim> &claims, const NotificationRequest &request,
                    const std::optional<QDateTime> &markedDelivered, const ShowOutcome &outcome);
    AuthorizationStatus authorizationStatus();
    // Keeps `status`; the reason when it could not be written.
    QString writeAuthorizationStatus(AuthorizationStatus status);

    const Clock &m_clock;
    NotificationPresenter &m_presenter;
    PendingNotificationStore m_store;
    QSettings m_settings;
    NotificationCenterDelegate *m_delegate = nullptr;
    std::deque<Operation> m_queue;
    bool m_flushQueued = false;
    QTimer m_timer;
    bool m_needsRescheduling = false;
    std::vector<std::function<void(bool, const QString &)>> m_permissionWaiters;
    QHash<QString, NotificationRequest> m_shown; // by "<server>/<number>"
    bool m_saidWithheld = false;                 // that due requests are withheld is logged once
    // Waiting to be handed to the presenter: a claimed request, or a summary of the many
    // claimed requests that were due at once.
    struct Outgoing
    {
        QList<PendingNotificationStore::Claim> claims;
        NotificationRequest request;
    };
    std::deque<Outgoing> m_outbox;
    int m_inFlight = 0;
};
