#include "reminders/RescheduleReminders.h"

#include "store/ContactEntity.h"
#include "common/Log.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationService.h"
#include "store/ObjectContext.h"

void rescheduleAllReminders(ObjectContext &context, NotificationService &service)
{
    for (const ContactEntity *contact : context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>())) {
        // A friend not saved yet is scheduled when it is.
        if (!contact->hasPermanentIdentity())
            continue;
        if (contact->birthday().isValid())
            service.scheduleBirthdayReminders(*contact);
        service.scheduleContactReminder(*contact);
    }
}

void keepRemindersScheduled(NotificationCenter &center, ObjectContext &context, NotificationService &service)
{
    const auto rescheduleIfNeeded = [&center, &context, &service] {
        if (!center.needsRescheduling())
            return;
        rescheduleAllReminders(context, service);
        center.markRescheduled();
    };
    rescheduleIfNeeded();
    QObject::connect(&center, &NotificationCenter::needsReschedulingChanged, &context, rescheduleIfNeeded);
}
