/*
 * Derives notification requests from a friend's record and hands them to the centre, or withdraws
 * them there. Scheduling and removal build the same identifier strings from the record, so a
 * request can be withdrawn without the service remembering it. Due times start from the clock's
 * local date: 09:00 for birthdays, 09:01 for keep-in-touch. The user info carries the friend's
 * identifier, which the delegate reads back when a notification is tapped.
 */
#include "reminders/NotificationService.h"

#include "common/Clock.h"
#include "store/ContactEntity.h"
#include "common/Log.h"
#include "platform/notifications/NotificationCenter.h"
#include "common/Uuid.h"

namespace {
// NotificationDelegate looks up the same text in a tapped notification, so a change here must be
// made there too.
const QString kContactIdKey = QStringLiteral("contactId");

// The trigger of a request due at `components` (as composed) that comes back every year
// on the same month, day and time.
CalendarTrigger yearly(const DateComponents &components)
{
    // The due date is brought into range, but the recurrence gets the components as composed. For
    // a birthday on 3 March the week before is day -4 of March: 24 February, or 25 February in a
    // leap year, which a normalized date could no longer tell.
    return {components.normalized(), {Recurrence::From::ScheduledDate, components, {.years = 1}}};
}

// A moment as the log shows it: ISO 8601 with the local offset, 2025-04-04T09:01:00+02:00.
QString dateDescription(const QDateTime &moment)
{
    // Qt::ISODate writes no offset for a local time; a moment with a fixed offset gets one.
    return moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODate);
}
} // namespace

// Both are held by reference, so they must outlive the service.
NotificationService::NotificationService(const Clock &clock, NotificationCenter &center, QObject *parent)
    : QObject(parent), m_clock(clock), m_center(center)
{
}

QString NotificationService::birthdayIdentifier(const ContactEntity &contact)
{
    return contact.uriRepresentation();
}

QString NotificationService::weekBeforeIdentifier(const ContactEntity &contact)
{
    return birthdayIdentifier(contact) + QStringLiteral("_week_before");
}

QString NotificationService::contactReminderIdentifier(const ContactEntity &contact)
{
    return contact.objectIdDescription() + QStringLiteral("-contactReminder");
}

void NotificationService::requestPermission()
{
    NotificationCenter &center = m_center;
    // The callbacks capture the centre and not `this`, so a late answer doesn't touch the service.
    center.getNotificationSettings([&center](const NotificationSettings &settings) {
        if (settings.authorizationStatus != AuthorizationStatus::notDetermined)
            return;
        const AuthorizationOptions options =
            AuthorizationOption::alert | AuthorizationOption::sound | AuthorizationOption::badge;
        center.requestAuthorization(options, [](bool granted, const QString &error) {
            if (!error.isEmpty())
                logLine(QStringLiteral("Request authorization failed with error: ") + error);
            else
                logLine(granted ? QStringLiteral("Permission granted.") : QStringLiteral("Permission denied."));
        });
    });
}

DateComponents NotificationService::contactReminderComponents(ReminderFrequency frequency) const
{
    const QDate today = m_clock.now().toLocalTime().date();
    // Weekly from 28 March gives 35 March, which comes out as 4 April at 09:01.
    return DateComponents{today.year(), today.month(), today.day(), 9, 1}
        .advancedBy(ReminderFrequencies::advance(frequency))
        .normalized();
}

void NotificationService::scheduleContactReminder(const ContactEntity &contact)
{
    const std::optional<ReminderFrequency> frequency = ReminderFrequencies::fromRawValue(contact.reminderFrequency());
    const QUuid id = contact.id();
    // This comes before the withdrawal below, so a friend without an `id` has nothing withdrawn
    // either.
    if (id.isNull())
        return;
    // A stored number that is no interval (a damaged or newer record) schedules nothing,
    // as "Never" does: a reminder due at once would only show as missed, again and again.
    if (!frequency || *frequency == ReminderFrequency::never) {
        m_center.removePendingNotificationRequests({contactReminderIdentifier(contact)});
        return;
    }

    const QString name = contact.name();
    const QString who = name.isEmpty() ? QStringLiteral("your friend") : name;
    const QString interval = ReminderFrequencies::displayName(*frequency);
    NotificationRequest request;
    request.identifier = contactReminderIdentifier(contact);
    request.content = {
        QStringLiteral("Time to contact ") + who,
        QStringLiteral("You wanted to be reminded to contact ") + who + QLatin1Char(' ') + interval,
        NotificationContent::Sound::None,
        {{kContactIdKey, uuidText(id)},
         {QLatin1String(NotificationContent::kKindKey), QLatin1String(NotificationContent::kKeepInTouchKind)}}};
    request.trigger.dateComponents = contactReminderComponents(*frequency);
    // The next one follows the interval from the day this one is delivered, again at 09:01.
    request.trigger.recurrence = {Recurrence::From::DeliveryDay, request.trigger.dateComponents,
                                  ReminderFrequencies::advance(*frequency)};

    logLine(QStringLiteral("Reminder set for ") + dateDescription(request.trigger.dateComponents.date()));
    // The callback captures nothing, so it can run after the service is gone.
    m_center.add(request, [](const QString &error) {
        if (error.isEmpty())
            logLine(QStringLiteral("Reminder scheduled successfully"));
        else
            logLine(QStringLiteral("Error scheduling contact reminder: ") + error);
    });
}

void NotificationService::scheduleBirthdayReminders(const ContactEntity &contact)
{
    const QDateTime birthday = contact.birthday();
    if (!birthday.isValid())
        return;
    const QString name = contact.name();
    logLine(QStringLiteral("Contact name: ") + (name.isEmpty() ? QStringLiteral("Unknown") : name));
    const QUuid id = contact.id();
    logLine(QStringLiteral("Contact ID: ") + (id.isNull() ? QStringLiteral("No ID") : uuidText(id)));
    if (id.isNull())
        return;
    logLine(uuidText(id));

    const QDateTime now = m_clock.now();
    // The birthday is a moment, so its month and day are those of the local date; its year is
    // dropped.
    const QDate date = birthday.toLocalTime().date();
    DateComponents dayOf{now.toLocalTime().date().year(), date.month(), date.day(), 9, 0};
    // Taken before the year of the day itself moves on, so each is moved on by itself.
    DateComponents weekBefore = dayOf;
    // The day may fall below 1: 3 January gives day -4, meaning 27 December of the year before.
    weekBefore.day -= 7;
    // On 10 June, a birthday on 14 June keeps this year, while its week-before date, 7 June, moves
    // to next year.
    for (DateComponents *components : {&dayOf, &weekBefore})
        if (components->date() < now)
            components->year += 1;

    const QVariantMap userInfo{
        {kContactIdKey, uuidText(id)},
        {QLatin1String(NotificationContent::kKindKey), QLatin1String(NotificationContent::kBirthdayKind)}};
    m_center.add(
        {birthdayIdentifier(contact),
         {QStringLiteral("It's ") + name + QStringLiteral("'s Birthday Today!"),
          QStringLiteral("Don't forget to wish them a happy birthday."), NotificationContent::Sound::Default, userInfo},
         yearly(dayOf)});
    m_center.add({weekBeforeIdentifier(contact),
                  {QStringLiteral("It's ") + name + QStringLiteral("'s Birthday in One Week!"),
                   QStringLiteral("Start preparing to wish them a happy birthday."),
                   NotificationContent::Sound::Default, userInfo},
                  yearly(weekBefore)});
}

void NotificationService::removeReminders(const ContactEntity &contact)
{
    // The identifiers are made anew from the record, without checking which of the three were
    // scheduled.
    m_center.removePendingNotificationRequests(
        {birthdayIdentifier(contact), weekBeforeIdentifier(contact), contactReminderIdentifier(contact)});
}
