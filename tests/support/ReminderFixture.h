#pragma once

#include "reminders/NotificationService.h"
#include "store/ContactEntity.h"
#include "support/CenterFixture.h"
#include "support/TestStore.h"

#include <QTemporaryDir>

// A store and a notification centre with the scheduler over them, for screens that delete
// friends: `saveFriendWithReminders` leaves a friend with all three requests pending.
struct ReminderFixture
{
    ReminderFixture()
        : centre(folder.path(), QDateTime(QDate(2025, 3, 28), QTime(15, 0))), service(centre.clock, centre.center)
    {
    }

    ContactEntity *saveFriendWithReminders(const QString &name, GroupEntity *group = nullptr)
    {
        ContactEntity *contact = store.context().insertContact();
        contact->setName(name);
        contact->setGroup(group);
        contact->setBirthday(QDateTime(QDate(1990, 6, 14), QTime(0, 0)));
        contact->setReminderFrequency(2);
        contact->setId(QUuid::createUuid());
        if (!store.context().save().ok())
            return nullptr;
        service.scheduleBirthdayReminders(*contact);
        service.scheduleContactReminder(*contact);
        return contact;
    }

    // The friends whose requests are pending, one identifier per request.
    QStringList pendingFriendIds()
    {
        QStringList ids;
        for (const NotificationRequest &request : centre.pending())
            ids.append(request.content.userInfo.value(QStringLiteral("contactId")).toString());
        ids.sort();
        return ids;
    }

    QTemporaryDir folder;
    TestStore store;
    CenterFixture centre;
    NotificationService service;
};
