/*
 * Checks the scheduler against a real store and a notification centre whose clock stands at a
 * chosen moment. Tests save a friend, call the service as the app does after a save, and read back
 * the pending requests, their texts, their calendar fields and the captured log. Keep-in-touch and
 * birthday reminders use separate identifiers, so scheduling again replaces a request and removing
 * a friend withdraws just that friend's. Tables of dates cover month ends, leap years and the turn
 * of the year, while the last tests follow the permission question from asking to the stored
 * answer.
 */
#include "store/ContactEntity.h"
#include "reminders/NotificationService.h"
#include "support/CenterFixture.h"
#include "support/TestStore.h"
#include "common/Uuid.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The same id as the text 6BA7B810-9DAD-11D1-80B4-00C04FD430C8, which the keep-in-touch test
// expects in userInfo.
const QUuid kAnnaId(0x6ba7b810, 0x9dad, 0x11d1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8);

// Builds a moment in the local time zone. Without a time it means midnight, which is how the
// birthdays below are given.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// A store, a centre and the scheduler over them, at a fixed moment.
struct Scheduler
{
    // The centre keeps its files in the folder, and the service works on the clock and the centre
    // inside the fixture, so the members must be built in that order.
    explicit Scheduler(const QDateTime &now) : centre(folder.path(), now), service(centre.clock, centre.center) {}

    // A saved friend; a null `name` stays absent, an invalid `birthday` too.
    ContactEntity *saveFriend(const QString &name, const QDateTime &birthday, int frequency, const QUuid &id = kAnnaId)
    {
        // Returns null when the save fails, which callers must check before using the friend.
        // Friends who share a test need different ids, as the default is the same for all.
        ContactEntity *contact = store.context().insertContact();
        // Tests for null and not for empty: an empty name is stored, so the two cases can be told
        // apart in the tables.
        if (!name.isNull())
            contact->setName(name);
        if (birthday.isValid())
            contact->setBirthday(birthday);
        contact->setReminderFrequency(frequency);
        contact->setId(id);
        if (!store.context().save().ok())
            return nullptr;
        return contact;
    }

    // The order of declaration is the order of construction, and destruction runs backwards: the
    // service goes before the centre it uses, and the folder outlives them.
    QTemporaryDir folder;
    TestStore store;
    CenterFixture centre;
    NotificationService service;
};
} // namespace

// The scheduler: which requests a friend gets, with which texts, at which moments, and how
// they are replaced and withdrawn.
class TestNotificationService : public QObject
{
    Q_OBJECT

private slots:
    void keepInTouchReminder_data();
    void keepInTouchReminder();
    void keepInTouchLogLinesAndDateForm();
    void birthdayReminders_data();
    void birthdayReminders();
    void birthdayLogLines_data();
    void birthdayLogLines();
    void nothingScheduledWithoutBirthdayOrId();
    void neverWithdrawsTheKeepInTouchReminder_data();
    void neverWithdrawsTheKeepInTouchReminder();
    void savingAgainReplacesByIdentifier();
    void removeRemindersWithdrawsAllThreeOfOneFriend();
    void wallClockFollowsTheTimeZone_data();
    void wallClockFollowsTheTimeZone();
    void requestPermission_data();
    void requestPermission();
    void requestPermissionAsksOnlyOnce();
    void requestPermissionReportsAnAnswerThatCannotBeKept();
};

// The due day is today plus the interval, at 09:01, whatever the time of day now is. Weekly from
// 28 March gives 28 + 7 = 35, which is 4 April.
void TestNotificationService::keepInTouchReminder_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<QString>("name"); // null: absent
    QTest::addColumn<QDateTime>("expected");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");

    const QString anna = u"Anna"_s;
    const QString toAnna = u"Time to contact Anna"_s;
    const QString aboutAnna = u"You wanted to be reminded to contact Anna "_s;

    QTest::newRow("Anna weekly, 28 March 15:00")
        << at(2025, 3, 28, 15, 0) << 2 << anna << at(2025, 4, 4, 9, 1) << toAnna << aboutAnna + u"Weekly"_s;
    QTest::newRow("daily over the year's end")
        << at(2025, 12, 31, 20, 0) << 1 << anna << at(2026, 1, 1, 9, 1) << toAnna << aboutAnna + u"Daily"_s;
    QTest::newRow("every two weeks over the year's end")
        << at(2025, 12, 20, 8, 0) << 3 << anna << at(2026, 1, 3, 9, 1) << toAnna << aboutAnna + u"Every two weeks"_s;
    // One month on would be 31 February. In 2025 that month has 28 days, so the 3 days left over
    // lead to 3 March; the date isn't cut back to the end of February.
    QTest::newRow("monthly from 31 January")
        << at(2025, 1, 31, 12, 0) << 4 << anna << at(2025, 3, 3, 9, 1) << toAnna << aboutAnna + u"Monthly"_s;
    // With 29 days in February only 2 are left over, hence 2 March.
    QTest::newRow("monthly from 31 January, leap year")
        << at(2024, 1, 31, 12, 0) << 4 << anna << at(2024, 3, 2, 9, 1) << toAnna << aboutAnna + u"Monthly"_s;
    QTest::newRow("monthly from 15 December")
        << at(2025, 12, 15, 12, 0) << 4 << anna << at(2026, 1, 15, 9, 1) << toAnna << aboutAnna + u"Monthly"_s;
    // August plus six is month 14, which is February of the next year.
    QTest::newRow("every six months from 10 August")
        << at(2025, 8, 10, 12, 0) << 5 << anna << at(2026, 2, 10, 9, 1) << toAnna << aboutAnna + u"Every six months"_s;
    // 29 February 2025 doesn't exist and rolls over to 1 March.
    QTest::newRow("yearly from 29 February")
        << at(2024, 2, 29, 7, 0) << 6 << anna << at(2025, 3, 1, 9, 1) << toAnna << aboutAnna + u"Once a year"_s;
    // With a null name both texts say "your friend"; the next row expects the same for a name that
    // is stored but empty.
    QTest::newRow("no name, daily")
        << at(2025, 3, 28, 15, 0) << 1 << QString() << at(2025, 3, 29, 9, 1) << u"Time to contact your friend"_s
        << u"You wanted to be reminded to contact your friend Daily"_s;
    QTest::newRow("empty name reads as none")
        << at(2025, 3, 28, 15, 0) << 1 << u""_s << at(2025, 3, 29, 9, 1) << u"Time to contact your friend"_s
        << u"You wanted to be reminded to contact your friend Daily"_s;
}

void TestNotificationService::keepInTouchReminder()
{
    QFETCH(QDateTime, now);
    QFETCH(int, frequency);
    QFETCH(QString, name);
    QFETCH(QDateTime, expected);
    QFETCH(QString, title);
    QFETCH(QString, body);

    Scheduler scheduler(now);
    // The empty braces make an invalid birthday, so the friend has none and just the keep-in-touch
    // request can appear.
    ContactEntity *contact = scheduler.saveFriend(name, {}, frequency);
    QVERIFY(contact);
    // Checks the date calculation by itself first, so that a wrong date is told apart from a
    // wrongly built request.
    QCOMPARE(scheduler.service.contactReminderComponents(ReminderFrequency(frequency)), DateComponents::of(expected));

    scheduler.service.scheduleContactReminder(*contact);
    const QList<NotificationRequest> pending = scheduler.centre.pending();
    QCOMPARE(pending.size(), 1);
    const NotificationRequest &request = pending.first();
    // This identifier is made from the object id's description, whereas the birthday ones start
    // from the URI. Scheduling and withdrawing must agree on both forms, or old requests stay
    // behind.
    QCOMPARE(request.identifier, contact->objectIdDescription() + u"-contactReminder"_s);
    QCOMPARE(request.content.title, title);
    QCOMPARE(request.content.body, body);
    // Keep-in-touch reminders are silent, unlike the birthday ones, which use the default sound.
    QCOMPARE(request.content.sound, NotificationContent::Sound::None);
    QCOMPARE(request.content.userInfo,
             (QVariantMap{{u"contactId"_s, u"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"_s}, {u"kind"_s, u"keepInTouch"_s}}));
    QCOMPARE(request.trigger.dateComponents, DateComponents::of(expected));
    // Comes back the friend's interval after its delivery day, at 09:01.
    QCOMPARE(request.trigger.recurrence.from, Recurrence::From::DeliveryDay);
    // The request carries the interval itself, not just the first date, so that the next one can
    // be worked out from it after delivery.
    QCOMPARE(request.trigger.recurrence.advance, ReminderFrequencies::advance(ReminderFrequency(frequency)));
}

void TestNotificationService::keepInTouchLogLinesAndDateForm()
{
    // Berlin changes to summer time on 30 March 2025, between this moment and the reminder. The
    // logged offset must be that of 4 April, +02:00, and not the +01:00 still in force now.
    Scheduler scheduler(at(2025, 3, 28, 15, 0));
    ContactEntity *contact = scheduler.saveFriend(u"Anna"_s, {}, 2);
    QVERIFY(contact);
    // Starts after the friend is saved, so that the lines compared below come from scheduling.
    LogCapture log;
    scheduler.service.scheduleContactReminder(*contact);
    // The moment is logged at once, with the local offset (Berlin is on summer time then);
    // the centre's answer comes later.
    QCOMPARE(log.lines, QStringList{u"Reminder set for 2025-04-04T09:01:00+02:00"_s});
    // The first line is compared without running the event loop; this wait runs it, and the second
    // line arrives.
    QTRY_COMPARE(log.lines.size(), 2);
    QCOMPARE(log.lines.last(), u"Reminder scheduled successfully"_s);
}

// The two dates are worked out separately: each is taken in the current year at 09:00 and moved on
// by a year if it is already past. The reminder of the week before can therefore lie later than
// the one for the day itself.
void TestNotificationService::birthdayReminders_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("birthday");
    QTest::addColumn<QDateTime>("dayOf");
    QTest::addColumn<QDateTime>("weekBefore");

    QTest::newRow("14 June, saved 1 June")
        << at(2025, 6, 1, 12) << at(1990, 6, 14) << at(2025, 6, 14, 9) << at(2025, 6, 7, 9);
    // On 10 June the date of 7 June is past and goes to 2026, while 14 June is still ahead and
    // stays in 2025.
    QTest::newRow("14 June, saved 10 June")
        << at(2025, 6, 10, 12) << at(1990, 6, 14) << at(2025, 6, 14, 9) << at(2026, 6, 7, 9);
    // Both dates are past, so both move to 2026.
    QTest::newRow("14 June, saved 20 June")
        << at(2025, 6, 20, 12) << at(1990, 6, 14) << at(2026, 6, 14, 9) << at(2026, 6, 7, 9);
    // Day -4 of January is 27 December of the year before: past, so moved on once, to
    // 27 December of this year.
    QTest::newRow("3 January, saved 20 March")
        << at(2025, 3, 20, 12) << at(1985, 1, 3) << at(2026, 1, 3, 9) << at(2025, 12, 27, 9);
    // The birthday is tomorrow, but its week-before date, 27 December 2024, is past and becomes 27
    // December 2025.
    QTest::newRow("3 January, saved 2 January")
        << at(2025, 1, 2, 12) << at(1985, 1, 3) << at(2025, 1, 3, 9) << at(2025, 12, 27, 9);
    // In 2025 the birthday rolls over to 1 March. Seven days earlier is 22 February, the same date
    // that 29 - 7 gives.
    QTest::newRow("29 February, saved 1 February of a common year")
        << at(2025, 2, 1, 12) << at(2000, 2, 29) << at(2025, 3, 1, 9) << at(2025, 2, 22, 9);
    QTest::newRow("29 February, saved in a leap year")
        << at(2024, 2, 1, 12) << at(2000, 2, 29) << at(2024, 2, 29, 9) << at(2024, 2, 22, 9);
    // Day 1 - 7 = -6 of March, where day 0 is the last of February: 29 - 6 = 23 in a leap year.
    QTest::newRow("1 March, leap year week before")
        << at(2024, 1, 10, 12) << at(1970, 3, 1) << at(2024, 3, 1, 9) << at(2024, 2, 23, 9);
    // 09:00 on the day itself: still to come at 08:59, past at 09:01.
    QTest::newRow("on the day before nine")
        << at(2025, 6, 14, 8, 59) << at(1990, 6, 14) << at(2025, 6, 14, 9) << at(2026, 6, 7, 9);
    QTest::newRow("on the day after nine")
        << at(2025, 6, 14, 9, 1) << at(1990, 6, 14) << at(2026, 6, 14, 9) << at(2026, 6, 7, 9);
    // Exactly 09:00 doesn't count as past, so the reminder stays on the same day.
    QTest::newRow("on the day at nine")
        << at(2025, 6, 14, 9, 0) << at(1990, 6, 14) << at(2025, 6, 14, 9) << at(2026, 6, 7, 9);
    // At 10:00 on the day both 24 and 31 December at 09:00 are over, so both move to the next
    // year.
    QTest::newRow("31 December, saved 31 December")
        << at(2025, 12, 31, 10) << at(1990, 12, 31) << at(2026, 12, 31, 9) << at(2026, 12, 24, 9);
}

// Schedules just the birthday reminders and checks both requests in full: texts, sound, user info,
// date and how they come back.
void TestNotificationService::birthdayReminders()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, birthday);
    QFETCH(QDateTime, dayOf);
    QFETCH(QDateTime, weekBefore);

    Scheduler scheduler(now);
    ContactEntity *contact = scheduler.saveFriend(u"Anna"_s, birthday, 0);
    QVERIFY(contact);
    scheduler.service.scheduleBirthdayReminders(*contact);

    // Both requests carry the same map, so either one leads back to the friend and is recognisable
    // as a birthday reminder.
    const QVariantMap userInfo{{u"contactId"_s, uuidText(kAnnaId)}, {u"kind"_s, u"birthday"_s}};
    const std::optional<NotificationRequest> day = scheduler.centre.pendingWithIdentifier(contact->uriRepresentation());
    QVERIFY(day);
    QCOMPARE(day->content,
             (NotificationContent{u"It's Anna's Birthday Today!"_s, u"Don't forget to wish them a happy birthday."_s,
                                  NotificationContent::Sound::Default, userInfo}));
    QCOMPARE(day->trigger.dateComponents, DateComponents::of(dayOf));
    // The next birthday is counted from the scheduled date, so a late delivery doesn't shift it.
    // Keep-in-touch reminders count from the day of delivery instead.
    QCOMPARE(day->trigger.recurrence.from, Recurrence::From::ScheduledDate);
    QCOMPARE(day->trigger.recurrence.advance, (CalendarAdvance{.years = 1}));

    const std::optional<NotificationRequest> week =
        scheduler.centre.pendingWithIdentifier(contact->uriRepresentation() + u"_week_before"_s);
    QVERIFY(week);
    QCOMPARE(week->content,
             (NotificationContent{u"It's Anna's Birthday in One Week!"_s,
                                  u"Start preparing to wish them a happy birthday."_s,
                                  NotificationContent::Sound::Default, userInfo}));
    QCOMPARE(week->trigger.dateComponents, DateComponents::of(weekBefore));
    QCOMPARE(week->trigger.recurrence.from, Recurrence::From::ScheduledDate);

    // Nothing besides these two may be pending, in particular no keep-in-touch request.
    QCOMPARE(scheduler.centre.pending().size(), 2);
}

// With an id, three lines are expected, the last being the bare id text. Without one, logging ends
// after the second line and no request is made, so the title column is unused.
void TestNotificationService::birthdayLogLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QUuid>("id");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("requests");

    const QString idText = uuidText(kAnnaId);
    QTest::newRow("name and id")
        << u"Anna"_s << kAnnaId << QStringList{u"Contact name: Anna"_s, u"Contact ID: "_s + idText, idText}
        << u"It's Anna's Birthday Today!"_s << 2;
    QTest::newRow("no name")
        << QString() << kAnnaId << QStringList{u"Contact name: Unknown"_s, u"Contact ID: "_s + idText, idText}
        << u"It's 's Birthday Today!"_s << 2;
    QTest::newRow("no id")
        << u"Anna"_s << QUuid() << QStringList{u"Contact name: Anna"_s, u"Contact ID: No ID"_s} << QString() << 0;
}

void TestNotificationService::birthdayLogLines()
{
    QFETCH(QString, name);
    QFETCH(QUuid, id);
    QFETCH(QStringList, lines);
    QFETCH(QString, title);
    QFETCH(int, requests);

    Scheduler scheduler(at(2025, 6, 1, 12));
    ContactEntity *contact = scheduler.saveFriend(name, at(1990, 6, 14), 0, id);
    QVERIFY(contact);
    LogCapture log;
    scheduler.service.scheduleBirthdayReminders(*contact);
    const QList<NotificationRequest> pending = scheduler.centre.pending();
    // Nothing is logged about the outcome of birthday requests.
    QCOMPARE(log.lines, lines);
    QCOMPARE(pending.size(), requests);
    // Without an id the lookup would give an empty optional, which must not be dereferenced.
    if (requests > 0)
        QCOMPARE(scheduler.centre.pendingWithIdentifier(contact->uriRepresentation())->content.title, title);
}

// Each friend lacks the one thing the called method needs: a birthday for the first, an id for the
// second. The second has a valid weekly interval, so the missing id alone must stop the reminder.
void TestNotificationService::nothingScheduledWithoutBirthdayOrId()
{
    Scheduler scheduler(at(2025, 6, 1, 12));
    ContactEntity *noBirthday = scheduler.saveFriend(u"Anna"_s, {}, 2);
    ContactEntity *noId = scheduler.saveFriend(u"Ben"_s, at(1990, 6, 14), 2, QUuid());
    QVERIFY(noBirthday && noId);
    LogCapture log;
    scheduler.service.scheduleBirthdayReminders(*noBirthday);
    // Not even the name is logged, so the birthday must be checked before the first log line. A
    // missing id, by contrast, is noticed only after two lines.
    QVERIFY(log.lines.isEmpty());
    scheduler.service.scheduleContactReminder(*noId);
    QVERIFY(log.lines.isEmpty());
    QVERIFY(scheduler.centre.pending().isEmpty());
}

// The column holds plain numbers because the store can contain values that name no interval.
void TestNotificationService::neverWithdrawsTheKeepInTouchReminder_data()
{
    QTest::addColumn<int>("frequency");
    QTest::newRow("Never") << int(ReminderFrequency::never);
    // A stored number that is no interval schedules nothing either: no reminder due at once.
    QTest::newRow("unknown 7") << 7;
    QTest::newRow("unknown 9") << 9;
    QTest::newRow("unknown 32767") << 32767;
    QTest::newRow("unknown -1") << -1;
}

// Starts with a working reminder and then changes the frequency, which shows that the old request
// is withdrawn and not just that no new one is made.
void TestNotificationService::neverWithdrawsTheKeepInTouchReminder()
{
    QFETCH(int, frequency);
    Scheduler scheduler(at(2025, 3, 28, 15, 0));
    ContactEntity *anna = scheduler.saveFriend(u"Anna"_s, at(1990, 6, 14), 2);
    // Ben gets his own id and a daily reminder. He is the control: changing Anna's frequency must
    // leave his request alone.
    ContactEntity *ben = scheduler.saveFriend(u"Ben"_s, {}, 1, QUuid::createUuid());
    QVERIFY(anna && ben);
    scheduler.service.scheduleBirthdayReminders(*anna);
    scheduler.service.scheduleContactReminder(*anna);
    scheduler.service.scheduleContactReminder(*ben);
    // Anna has two birthday requests and one keep-in-touch request, Ben one: 2 + 1 + 1 = 4.
    QCOMPARE(scheduler.centre.pending().size(), 4);

    // The friend editor saves Anna with the frequency and schedules as after every save.
    anna->setReminderFrequency(frequency);
    QVERIFY(scheduler.store.context().save().ok());
    LogCapture log;
    scheduler.service.scheduleBirthdayReminders(*anna);
    scheduler.service.scheduleContactReminder(*anna);

    // Both lists are sorted before the comparison, so the order in which the centre returns its
    // requests doesn't matter.
    QStringList identifiers;
    for (const NotificationRequest &request : scheduler.centre.pending())
        identifiers.append(request.identifier);
    identifiers.sort();
    QStringList expected{anna->uriRepresentation(), anna->uriRepresentation() + u"_week_before"_s,
                         ben->objectIdDescription() + u"-contactReminder"_s};
    expected.sort();
    QCOMPARE(identifiers, expected);
    // Birthday scheduling logs lines of its own here, so the log isn't empty; what must be missing
    // is the line that announces a date.
    QVERIFY(!log.lines.join(u'\n').contains(u"Reminder set for"_s));
}

// Identifiers must not depend on the name or the frequency, or an edited friend would end up with
// old and new reminders side by side.
void TestNotificationService::savingAgainReplacesByIdentifier()
{
    Scheduler scheduler(at(2025, 3, 28, 15, 0));
    ContactEntity *anna = scheduler.saveFriend(u"Anna"_s, at(1990, 6, 14), 2);
    QVERIFY(anna);
    // Two rounds of three requests must leave 3 pending, not 6.
    for (int round = 0; round < 2; ++round) {
        scheduler.service.scheduleBirthdayReminders(*anna);
        scheduler.service.scheduleContactReminder(*anna);
    }
    QCOMPARE(scheduler.centre.pending().size(), 3);

    // A later save with other values replaces the content of each request.
    anna->setName(u"Anna Berg"_s);
    // Monthly from 28 March gives 28 April, where the weekly value had given 4 April.
    anna->setReminderFrequency(int(ReminderFrequency::monthly));
    QVERIFY(scheduler.store.context().save().ok());
    scheduler.service.scheduleBirthdayReminders(*anna);
    scheduler.service.scheduleContactReminder(*anna);
    const QList<NotificationRequest> pending = scheduler.centre.pending();
    // Still three: the new name and interval went into the existing requests.
    QCOMPARE(pending.size(), 3);
    const std::optional<NotificationRequest> keepInTouch =
        scheduler.centre.pendingWithIdentifier(anna->objectIdDescription() + u"-contactReminder"_s);
    QVERIFY(keepInTouch);
    QCOMPARE(keepInTouch->content.body, u"You wanted to be reminded to contact Anna Berg Monthly"_s);
    QCOMPARE(keepInTouch->trigger.dateComponents, DateComponents::of(at(2025, 4, 28, 9, 1)));
    QCOMPARE(scheduler.centre.pendingWithIdentifier(anna->uriRepresentation())->content.title,
             u"It's Anna Berg's Birthday Today!"_s);
}

// Two friends with three requests each; removing one must take away exactly that friend's half.
void TestNotificationService::removeRemindersWithdrawsAllThreeOfOneFriend()
{
    Scheduler scheduler(at(2025, 3, 28, 15, 0));
    ContactEntity *anna = scheduler.saveFriend(u"Anna"_s, at(1990, 6, 14), 2);
    // A separate id is needed here, since the check at the end tells the friends apart by the
    // contactId in each request.
    ContactEntity *ben = scheduler.saveFriend(u"Ben"_s, at(1991, 7, 1), 4, QUuid::createUuid());
    QVERIFY(anna && ben);
    for (ContactEntity *contact : {anna, ben}) {
        scheduler.service.scheduleBirthdayReminders(*contact);
        scheduler.service.scheduleContactReminder(*contact);
    }
    QCOMPARE(scheduler.centre.pending().size(), 6);

    // As the profile does: marked deleted, withdrawn, then saved.
    scheduler.store.context().remove(anna);
    // Comes before the save, while the friend is only marked as deleted and its identifiers can
    // still be read.
    scheduler.service.removeReminders(*anna);
    QVERIFY(scheduler.store.context().save().ok());
    const QList<NotificationRequest> pending = scheduler.centre.pending();
    QCOMPARE(pending.size(), 3);
    // The count alone wouldn't show whose requests were left; each of the three must belong to
    // Ben.
    for (const NotificationRequest &request : pending)
        QCOMPARE(request.content.userInfo.value(u"contactId"_s).toString(), uuidText(ben->id()));

    // Withdrawing again, or a friend with nothing pending, changes nothing.
    scheduler.service.removeReminders(*anna);
    QCOMPARE(scheduler.centre.pending().size(), 3);
}

void TestNotificationService::wallClockFollowsTheTimeZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    // The zones lie on both sides of UTC. A conversion through UTC that slips into the fields
    // would show up as a different hour, or even another day.
    QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
    QTest::newRow("Los Angeles") << QByteArray("America/Los_Angeles");
    QTest::newRow("Auckland") << QByteArray("Pacific/Auckland");
}

// The fields are those of the local calendar wherever the device is: 09:01 is 09:01 there.
void TestNotificationService::wallClockFollowsTheTimeZone()
{
    QFETCH(QByteArray, zone);
    // Remembered first, because the variable belongs to the whole process and later tests expect
    // the earlier zone.
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", zone);
    // A failed check returns from the function early; the guard puts the zone back then too.
    const auto restore = qScopeGuard([&] { qputenv("TZ", before); });

    // Has to come after the zone is set, as the fixed moment is itself a local time.
    Scheduler scheduler(at(2025, 3, 28, 15, 0));
    ContactEntity *anna = scheduler.saveFriend(u"Anna"_s, at(1990, 6, 14), 2);
    QVERIFY(anna);
    scheduler.service.scheduleBirthdayReminders(*anna);
    scheduler.service.scheduleContactReminder(*anna);
    // The expected fields are written out as numbers and not derived from a QDateTime, so a zone
    // error can't appear on both sides and cancel out.
    QCOMPARE(scheduler.centre.pendingWithIdentifier(anna->objectIdDescription() + u"-contactReminder"_s)
                 ->trigger.dateComponents,
             (DateComponents{2025, 4, 4, 9, 1}));
    QCOMPARE(scheduler.centre.pendingWithIdentifier(anna->uriRepresentation())->trigger.dateComponents,
             (DateComponents{2025, 6, 14, 9, 0}));
}

void TestNotificationService::requestPermission_data()
{
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QString>("line");
    QTest::newRow("allowed") << true << u"Permission granted."_s;
    QTest::newRow("not allowed") << false << u"Permission denied."_s;
}

// Follows one question through: the service asks, the test answers for the user, and the result is
// logged and stored.
void TestNotificationService::requestPermission()
{
    QFETCH(bool, allow);
    QFETCH(QString, line);

    Scheduler scheduler(at(2025, 3, 28, 15, 0));
    LogCapture log;
    scheduler.service.requestPermission();
    // The question comes up with a delay, so the test waits for it before answering.
    QTRY_VERIFY(scheduler.centre.center.isAskingPermission());
    // While the question is open there is no result to log.
    QVERIFY(log.lines.isEmpty());
    scheduler.centre.center.answerPermission(allow);
    // Compared without a wait: the answer must have reached the service's log by the time
    // answerPermission returns.
    QCOMPARE(log.lines, QStringList{line});
    QVERIFY(!scheduler.centre.center.isAskingPermission());

    // The answer is remembered: another centre over the same files knows it.
    CenterFixture again(scheduler.folder.path(), at(2025, 3, 28, 15, 0));
    // Empty until the settings arrive, which tells "no reply yet" from each real status. The
    // callback writes to it by reference, so it has to live until then.
    std::optional<AuthorizationStatus> status;
    again.center.getNotificationSettings(
        [&](const NotificationSettings &settings) { status = settings.authorizationStatus; });
    QTRY_VERIFY(status.has_value());
    QCOMPARE(*status, allow ? AuthorizationStatus::authorized : AuthorizationStatus::denied);
}

// A refusal is an answer as well: asking again must neither bring the question back nor log a
// second result.
void TestNotificationService::requestPermissionAsksOnlyOnce()
{
    Scheduler scheduler(at(2025, 3, 28, 15, 0));
    scheduler.service.requestPermission();
    QTRY_VERIFY(scheduler.centre.center.isAskingPermission());
    scheduler.centre.center.answerPermission(false);

    // Created after the first answer, so the line about that refusal isn't captured.
    LogCapture log;
    scheduler.service.requestPermission();
    // Something that must not happen can't be waited for, so the event loop runs for 50 ms to give
    // a second question the chance to appear.
    QTest::qWait(50);
    QVERIFY(!scheduler.centre.center.isAskingPermission());
    QVERIFY(log.lines.isEmpty());
}

void TestNotificationService::requestPermissionReportsAnAnswerThatCannotBeKept()
{
    // Doesn't use Scheduler, because the folder must be prepared before the centre starts working
    // in it.
    QTemporaryDir folder;
    // A folder where the settings file should be: the answer cannot be written.
    QVERIFY(QDir(folder.path()).mkpath(u"Notifications.conf"_s));
    CenterFixture centre(folder.path(), at(2025, 3, 28, 15, 0));
    NotificationService service(centre.clock, centre.center);
    LogCapture log;
    service.requestPermission();
    QTRY_VERIFY(centre.center.isAskingPermission());
    centre.center.answerPermission(true);
    // One line in all: although the user allowed it, the failure is reported in place of
    // "Permission granted."
    QCOMPARE(log.lines.size(), 1);
    // Only the beginning is fixed; the error text after it is left open, and the whole line is
    // printed if the check fails.
    QVERIFY2(log.lines.first().startsWith(u"Request authorization failed with error: "_s),
             qPrintable(log.lines.first()));
}

// The centre's delayed replies need an event loop, which the QCoreApplication created here
// provides without a display.
QTEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notificationservice.moc"
