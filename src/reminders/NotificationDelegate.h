#pragma once

#include <QObject>
#include <QUuid>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

// Receives taps on reminders and publishes the identifier of the friend whose reminder was
// tapped; the root shows that friend's profile while `contactId` is set.
class NotificationDelegate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The program's one NotificationDelegate is handed to QML")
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

signals:
    void contactIdChanged();

private:
    QUuid m_contactId;
};
