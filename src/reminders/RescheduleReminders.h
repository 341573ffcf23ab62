#pragma once

#include <chrono>
#include <functional>

class QObject;

class NotificationCenter;
class NotificationService;
class ObjectContext;

// GUI-thread work of one slice of rescheduling. With the centre's writing in the same turn
// of the event loop (a few milliseconds and their commit), a turn stays within a frame.
constexpr std::chrono::milliseconds kRescheduleSlice{1};

// Schedules every saved friend's reminders anew, exactly as saving each of them does: the
// birthday reminders of those with a birthday, then the keep-in-touch reminder. The friends
// are taken in slices of about `slice` (at least one friend each), the first one before this
// returns and each further one in a later turn of the event loop; a friend deleted meanwhile
// is left out. `done` is called once every friend's requests have been handed to the centre
// (which answers later calls only after writing them). A context has one run at a time: a
// run started while another goes on replaces it and calls its `done` too, as it schedules
// everyone the other would have. The work stops, without `done`, when the context goes away.
void rescheduleAllReminders(ObjectContext &context, NotificationService &service, std::function<void()> done = {},
                            std::chrono::milliseconds slice = kRescheduleSlice);

// Stops the context's run, if one goes on, without its `done`: nothing more is scheduled.
void stopReschedulingReminders(ObjectContext &context);

// Whenever the centre has lost its pending requests (a new notifications file, or a damaged
// one set aside), now or later, every friend's reminders are scheduled again from the store.
// Only a run that scheduled everyone after the loss marks the centre rescheduled.
void keepRemindersScheduled(NotificationCenter &center, ObjectContext &context, NotificationService &service);
