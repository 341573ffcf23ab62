#pragma once

#include "platform/notifications/NotificationRequest.h"

#include <QObject>
#include <functional>

// How a notification handed to the server ended up. No answer is not a refusal: the server
// may well have shown it and be slow to say so.
struct ShowOutcome
{
    enum class Kind { Shown, Refused, Unanswered };
    Kind kind = Kind::Shown;
    QString server; // Shown: the server's name on the bus
    uint id = 0;    // Shown: the notification's number there
    QString error;  // Refused, Unanswered: what went wrong
};

// Puts notifications on screen and reports what the user does with them. The program shows
// them through the desktop's notification server (FreedesktopNotifications); tests stand
// in with one of their own.
class NotificationPresenter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether a notification server is there to show anything.
    virtual bool isAvailable() = 0;

    // Shows `content` with a default action. `sent` is called once the notification has left
    // the process for the bus (from then on the server may show it; not called when that is
    // not known), before `done`, which is called once with how it ended.
    using Sent = std::function<void()>;
    using ShowDone = std::function<void(const ShowOutcome &outcome)>;
    virtual void show(const NotificationContent &content, Sent sent, ShowDone done) = 0;

signals:
    // A notification server has appeared.
    void availabilityChanged();
    // The user chose `action` on notification `id` of `server`; "default" is a tap on it.
    void actionInvoked(const QString &server, uint id, const QString &action);
    // Notification `id` of `server` has left the screen.
    void closed(const QString &server, uint id);
};
