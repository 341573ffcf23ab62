#pragma once

#include "common/Result.h"
#include "common/SqliteDatabase.h"
#include "platform/notifications/NotificationRequest.h"

#include <QList>
#include <QString>
#include <vector>

// The notification centre's file, `notifications.sqlite`: the pending requests, and the taps
// that wait for the app to take them. The app and `kithbook-notifier` open it at the same
// time; every change is one SQLite transaction, so each due request is claimed by exactly
// one of them. Requests are found by due time through an index, never by reading them all.
class PendingNotificationStore
{
public:
    static constexpr const char *kFileName = "notifications.sqlite";

    explicit PendingNotificationStore(QString path);
    ~PendingNotificationStore();
    PendingNotificationStore(const PendingNotificationStore &) = delete;
    PendingNotificationStore &operator=(const PendingNotificationStore &) = delete;

    const QString &path() const { return m_path; }

    // Opens the file. A file that is damaged, or not one of ours, is set aside (renamed,
    // never deleted; `setAsidePath` tells where) and a new empty one takes its place. A new
    // file starts out needing every friend's reminders scheduled again.
    struct Opened
    {
        Result<> result;
        QString setAsidePath;
    };
    Opened open();
    // Damage found while working (not at open): sets the file aside and starts a new one.
    Opened startOver();
    bool isDamaged() const { return m_damaged; }

    struct Change
    {
        enum class Kind { Add, Remove };
        Kind kind;
        NotificationRequest request; // Add
        QStringList identifiers;     // Remove
    };
    // Applies the changes, in order, in the write transaction that is open, opening one when
    // none is. Nothing is kept for good before `commit`; on failure, nothing of the whole
    // open transaction is. Every other use of the file comes after `commit`, in the same
    // turn of the event loop.
    Result<> write(const std::vector<Change> &changes);
    // Keeps what `write` wrote since the last commit: all of it or, on failure, none.
    Result<> commit();
    Result<QList<NotificationRequest>> pendingRequests();

    // A request taken for delivery. Its claim lapses after the lease, so a request that could
    // not be shown, or whose deliverer died, is delivered by the next try.
    struct Claim
    {
        qint64 token = 0;
        qint64 leaseEnds = 0; // ms since the epoch
        NotificationRequest request;
    };
    // Whether anything is due at `now` (local wall clock) without being held by a claim.
    Result<bool> hasDue(const QDateTime &now);
    Result<QList<Claim>> claimDue(const QDateTime &now, qint64 leaseMs, int limit);
    // The request was shown (or not to be shown) at `delivered`: it moves on to its next
    // occurrence or goes. Nothing happens when it was replaced or withdrawn meanwhile.
    Result<> finishDelivery(const Claim &claim, const QDateTime &delivered);
    // The same for several, in one transaction.
    Result<> finishDeliveries(const QList<Claim> &claims, const QDateTime &delivered);
    // The server refused a request marked delivered at `delivered`: it is claimed again as it
    // was, so it is tried again once the claim lapses. Nothing happens when it was replaced or
    // withdrawn meanwhile.
    Result<> putBack(const Claim &claim, const QDateTime &delivered);
    // When the centre should look again: the earliest due request not held by a claim, or
    // the earliest lapse of a claim. Invalid when there is nothing to wait for.
    Result<QDateTime> nextWake();

    // Taps that arrived where no delegate was registered, for the app to take.
    Result<> addResponse(const NotificationResponse &response);
    Result<QList<NotificationResponse>> takeResponses();

    Result<bool> needsRescheduling();
    Result<> setNeedsRescheduling(bool needed);
    // Drops every pending request and marks the file as needing every reminder scheduled
    // again, in one transaction.
    Result<> forgetRequests();

private:
    Result<> finishOne(const Claim &claim, const QDateTime &delivered);
    Result<> openFile();
    Result<> createSchema();
    QString setAside();

    QString m_path;
    bool m_damaged = false;
    bool m_writing = false; // a write transaction is open
    SqliteDatabase m_db;
};
