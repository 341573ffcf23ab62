#pragma once

#include "platform/notifications/NotificationCenterDelegate.h"

#include <QObject>
#include <QUuid>
#include <QVariantMap>
#include <functional>

// Receives taps on reminders and publishes the identifier of the friend whose reminder was
// tapped; the root shows that friend's profile while `contactId` is set. Registered with the
// notification centre at start-up, before the first tap can arrive.
class NotificationDelegate : public QObject, public NotificationCenterDelegate
{
    Q_OBJECT
    // Canonical text of `contactId`, empty when absent.
    Q_PROPERTY(QString contactIdText READ contactIdText NOTIFY contactIdChanged)

public:
    using QObject::QObject;

    // Absent (null) when no reminder tap is waiting to be shown.
    QUuid contactId() const { return m_contactId; }
    void setContactId(const QUuid &contactId);
    QString contactIdText() const;
    Q_INVOKABLE void clearContactId() { setContactId(QUuid()); }

    // A tapped notification's user info: its "contactId" text, parsed in either case,
    // becomes `contactId` (text that is no identifier clears it; a missing or non-text
    // entry changes nothing). `completion` runs exactly once, after the assignment.
    void didReceiveResponse(const QVariantMap &userInfo, const std::function<void()> &completion);
    // A tap reported by the notification centre: its request's user info, as above. Every
    // reminder, whichever kind was tapped, leads to the same friend.
    void didReceiveNotificationResponse(const NotificationResponse &response,
                                        const std::function<void()> &completion) override;

signals:
    void contactIdChanged();

private:
    QUuid m_contactId;
};
