#include "RescheduleReminders.h"

#include "ContactEntity.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "NotificationService.h"
#include "ObjectContext.h"

void rescheduleAllReminders(ObjectContext &context, NotificationService &service)
{
    const FetchResult friends = context.fetch(FetchRequest::all(QStringLiteral("ContactEntity")));
    if (!friends.ok()) {
        logLine(QStringLiteral("Failed to fetch contact: ") + friends.error);
        return;
    }
    for (const ContactEntity *contact : friends.as<ContactEntity>()) {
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
