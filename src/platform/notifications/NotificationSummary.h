#pragma once

#include "platform/notifications/NotificationRequest.h"

#include <QList>

// The one notification that stands for many reminders due at once (after a few days with
// the machine off), so that the server is not flooded: "3 birthdays and 9 keep-in-touch
// reminders". It carries no friend, so a tap on it just opens the app.
NotificationContent notificationSummary(const QList<NotificationRequest> &requests);
