#pragma once

class NotificationCenter;
class NotificationService;
class ObjectContext;

// Schedules every saved friend's reminders anew, exactly as saving each of them does: the
// birthday reminders of those with a birthday, then the keep-in-touch reminder.
void rescheduleAllReminders(ObjectContext &context, NotificationService &service);

// Whenever the centre has lost its pending requests (a new notifications file, or a damaged
// one set aside), now or later, every friend's reminders are scheduled again from the store.
void keepRemindersScheduled(NotificationCenter &center, ObjectContext &context, NotificationService &service);
