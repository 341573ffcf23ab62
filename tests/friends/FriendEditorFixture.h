#pragma once

#include "friends/CreateNewMemberViewModel.h"
#include "reminders/NotificationService.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "support/CenterFixture.h"
#include "support/TestStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <memory>

// A store and a notification centre of the test's own, a fixed "now" (3 March 2026,
// 10:00 local time), and the friend editor over them as the group page or profile opens it.
class FriendEditorFixture
{
public:
    FriendEditorFixture() : centre(centreFolder.path(), QDateTime(QDate(2026, 3, 3), QTime(10, 0))) {}

    std::unique_ptr<CreateNewMemberViewModel> editor(ContactEntity *contact, GroupEntity *group = nullptr)
    {
        return std::make_unique<CreateNewMemberViewModel>(store.context(), &reminders, centre.clock, contact, group);
    }

    // A saved friend with an id, a name and whatever `arrange` sets.
    template <class Arrange>
    ContactEntity *savedFriend(Arrange arrange)
    {
        ContactEntity *contact = store.context().insertContact();
        contact->setId(QUuid::createUuid());
        contact->setName(QStringLiteral("Anna"));
        arrange(*contact);
        if (!store.controller().save().ok())
            qWarning("The test friend could not be saved");
        return contact;
    }

    QList<ContactEntity *> friends()
    {
        return store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>());
    }

    QStringList pendingIdentifiers()
    {
        QStringList identifiers;
        for (const NotificationRequest &request : centre.pending())
            identifiers.append(request.identifier);
        identifiers.sort();
        return identifiers;
    }

    // The identifiers of every reminder `contact` can have, sorted.
    static QStringList allReminders(const ContactEntity &contact)
    {
        QStringList all{NotificationService::birthdayIdentifier(contact),
                        NotificationService::weekBeforeIdentifier(contact),
                        NotificationService::contactReminderIdentifier(contact)};
        all.sort();
        return all;
    }

    // What the person answered about notifications, written as the centre keeps it.
    void setAuthorization(const char *status)
    {
        QSettings file(CenterFixture::filesIn(centreFolder.path()).settings, QSettings::IniFormat);
        file.setValue(QStringLiteral("authorizationStatus"), QLatin1String(status));
        file.sync();
    }

    // Waits until the centre has answered everything asked of it so far.
    void settle()
    {
        bool answered = false;
        centre.center.getNotificationSettings([&](const NotificationSettings &) { answered = true; });
        if (!QTest::qWaitFor([&] { return answered; }, 5000))
            qWarning("The notification centre did not answer");
        QTest::qWait(0);
    }

    TestStore store;
    QTemporaryDir centreFolder;
    CenterFixture centre;
    NotificationService reminders{centre.clock, centre.center};
};
