#pragma once

#include "platform/notifications/NotificationRequest.h"

#include <QObject>
#include <functional>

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

    // Shows `content` with a default action. `done` gets, once, the shown notification's
    // number at `server` (the server's name on the bus), or else what went wrong.
    using ShowDone = std::function<void(const QString &server, uint id, const QString &error)>;
    virtual void show(const NotificationContent &content, ShowDone done) = 0;

signals:
    // A notification server has appeared.
    void availabilityChanged();
    // The user chose `action` on notification `id` of `server`; "default" is a tap on it.
    void actionInvoked(const QString &server, uint id, const QString &action);
    // Notification `id` of `server` has left the screen.
    void closed(const QString &server, uint id);
};
