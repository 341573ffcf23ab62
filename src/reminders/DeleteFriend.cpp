/*
 * Withdraws a friend's reminders, then removes its record; a repeated call on the same deleted
 * friend does nothing.
 */
#include "reminders/DeleteFriend.h"

#include "reminders/NotificationService.h"
#include "store/ContactEntity.h"
#include "store/ObjectContext.h"

void deleteFriend(ObjectContext &context, ContactEntity &contact, NotificationService *reminders)
{
    if (contact.isDeleted())
        return;
    if (reminders)
        reminders->removeReminders(contact);
    context.remove(&contact);
}
