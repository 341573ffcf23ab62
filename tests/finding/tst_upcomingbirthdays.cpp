/*
 * Checks the arithmetic behind the upcoming birthday list and then the list itself. The first
 * tests feed fixed moments to the next-birthday and local-date calculations; the later ones put
 * friends in a store, fix the clock, and compare the order of names the view model gives. Friends
 * are left unsaved in the context, so the list has to work from pending changes, and later changes
 * reach it once events are processed. Expected dates are in local time, whatever the machine's
 * time zone.
 */
#include "common/Clock.h"
#include "finding/NextBirthday.h"
#include "finding/UpcomingBirthdaysViewModel.h"
#include "store/ContactEntity.h"
#include "support/TestStore.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Builds a local time, since QDateTime uses the system zone when none is given. Birthdays and
// "now" thus share one calendar.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// 14 June 2026, 15:00, the moment the order cases are seen from.
const QDateTime kJune14 = at(2026, 6, 14, 15, 0);

QStringList namesOf(const QList<ContactEntity *> &friends)
{
    QStringList names;
    for (const ContactEntity *contact : friends)
        names.append(contact->name());
    return names;
}
} // namespace

// The birthday list: who is listed, in which order, the date block, and following the store.
class TestUpcomingBirthdays : public QObject
{
    Q_OBJECT

private slots:
    // Runs before any data function or test, so the month abbreviations expected in dateBlock do
    // not depend on the machine's language.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void nextBirthday_data();
    void nextBirthday();
    void localDatesAgreeWithQDateTime_data();
    void localDatesAgreeWithQDateTime();
    void listedInOrder_data();
    void listedInOrder();
    void noFriendWithABirthdayGivesAnEmptyList();
    void followsTheStore();
    void dateBlock_data();
    void dateBlock();

private:
    // Leaves the contact unsaved. An invalid birthday is never passed to the setter, which makes a
    // friend without a birthday; callers write {} for that.
    ContactEntity *addFriend(TestStore &store, const QString &name, const QDateTime &birthday)
    {
        ContactEntity *contact = store.context().insertContact();
        contact->setName(name);
        if (birthday.isValid())
            contact->setBirthday(birthday);
        return contact;
    }
};

void TestUpcomingBirthdays::nextBirthday_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDate>("birthday");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<int>("daysAhead");

    QTest::newRow("tomorrow") << kJune14 << QDate(1990, 6, 15) << QDate(2026, 6, 15) << 1;
    QTest::newRow("in six days") << kJune14 << QDate(1985, 6, 20) << QDate(2026, 6, 20) << 6;
    // From 14 June there are 16 days left in the month and 184 from July to December, and one more
    // day reaches 1 January: 201.
    QTest::newRow("New Year") << kJune14 << QDate(1970, 1, 1) << QDate(2027, 1, 1) << 201;
    QTest::newRow("today") << kJune14 << QDate(2001, 6, 14) << QDate(2026, 6, 14) << 0;
    // This row and the next hold both ends of the day: at 00:00 and at 23:59 the birthday is still
    // today, 0 days ahead, and has not moved on to next year.
    QTest::newRow("today, at midnight") << at(2026, 6, 14) << QDate(2001, 6, 14) << QDate(2026, 6, 14) << 0;
    QTest::newRow("today, a minute to midnight")
        << at(2026, 6, 14, 23, 59) << QDate(2001, 6, 14) << QDate(2026, 6, 14) << 0;
    // A birthday just missed moves to next year: 365 days minus the one already gone gives 364.
    QTest::newRow("yesterday") << kJune14 << QDate(1999, 6, 13) << QDate(2027, 6, 13) << 364;
    // In a year without 29 February the birthday falls on 1 March, 28 days after 1 February. The
    // following row checks that 1 March itself then counts as the day.
    QTest::newRow("29 February in a common year")
        << at(2027, 2, 1, 12) << QDate(1992, 2, 29) << QDate(2027, 3, 1) << 28;
    QTest::newRow("29 February, 1 March of a common year")
        << at(2027, 3, 1, 12) << QDate(1992, 2, 29) << QDate(2027, 3, 1) << 0;
    // Once 1 March 2027 has passed, the next one is in 2028, which has a real 29 February, so the
    // date goes back to that day and not to 1 March.
    QTest::newRow("29 February, next in a leap year")
        << at(2027, 3, 2, 12) << QDate(1992, 2, 29) << QDate(2028, 2, 29) << 364;
    QTest::newRow("29 February in a leap year") << at(2028, 2, 28, 12) << QDate(1992, 2, 29) << QDate(2028, 2, 29) << 1;
    // Where clocks go forward on 29 March 2026, that day has 23 hours. Days are counted between
    // dates, so the result is 2 however many hours lie between.
    QTest::newRow("across a clock change") << at(2026, 3, 28, 12) << QDate(1980, 3, 30) << QDate(2026, 3, 30) << 2;
    // Only half an hour away, yet 1 day ahead, because the date changes and not because 24 hours
    // pass.
    QTest::newRow("New Year's Eve to New Year")
        << at(2026, 12, 31, 23, 30) << QDate(1970, 1, 1) << QDate(2027, 1, 1) << 1;
}

void TestUpcomingBirthdays::nextBirthday()
{
    QFETCH(QDateTime, now);
    QFETCH(QDate, birthday);
    QFETCH(QDate, expected);
    QFETCH(int, daysAhead);
    const NextBirthday next = NextBirthday::of(birthday, now);
    QCOMPARE(next.date, expected);
    QCOMPARE(next.daysAhead, daysAhead);
}

void TestUpcomingBirthdays::localDatesAgreeWithQDateTime_data()
{
    QTest::addColumn<qint64>("msecs");
    // Moments on the edges where a conversion of one's own tends to slip: midnights under
    // different offsets, dates before 1970, and clock changes. Which of them meet a clock change
    // depends on the zone the test runs in.
    const QDateTime moments[] = {
        at(1990, 6, 15),                                      // local midnight, summer time
        at(1990, 1, 1),                                       // local midnight, winter time
        at(1969, 12, 31, 23, 59),                             // just before 1970
        at(1948, 4, 1),                                       // long ago, other rules
        at(1960, 2, 29),                                      // a leap day
        QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59, 999)), // the last instant before the clocks go forward
        QDateTime(QDate(2026, 10, 25), QTime(2, 30)),         // the repeated hour
    };
    for (const QDateTime &moment : moments)
        QTest::newRow(qPrintable(moment.toString(Qt::ISODateWithMs))) << moment.toMSecsSinceEpoch();
    // Negative values must round down to their day. Dividing -1 by the milliseconds in a day
    // truncates to 0, which would give 1 January 1970 where UTC still has 31 December 1969.
    QTest::newRow("one millisecond before 1970 UTC") << qint64(-1);
    QTest::newRow("1970 UTC") << qint64(0);
    QTest::newRow("one second before a UTC midnight, 1950") << qint64(-631152000001);
}

void TestUpcomingBirthdays::localDatesAgreeWithQDateTime()
{
    QFETCH(qint64, msecs);
    // This range of a hundred years holds all the rows. The answer is compared with Qt's own
    // conversion and not with a written date, so the test holds in whatever zone it runs.
    const LocalDates dates(at(1940, 1, 1).toMSecsSinceEpoch(), at(2040, 1, 1).toMSecsSinceEpoch());
    QCOMPARE(dates.dateOf(msecs), QDateTime::fromMSecsSinceEpoch(msecs).date());
    // Outside the range it was made for, too.
    const LocalDates narrow(msecs + 1, msecs + 1000);
    QCOMPARE(narrow.dateOf(msecs), QDateTime::fromMSecsSinceEpoch(msecs).date());
}

using Birthdays = QList<std::pair<QString, QDateTime>>;

void TestUpcomingBirthdays::listedInOrder_data()
{
    QTest::addColumn<Birthdays>("friends"); // in the order they are made
    QTest::addColumn<QStringList>("listed");
    // Seen from 14 June 2026, the leap-day friend comes last: the next date is 1 March 2027, after
    // New Year's 1 January. The friend without a birthday is not listed at all.
    QTest::newRow("soonest first, today leading")
        << Birthdays{{u"New Year"_s, at(1970, 1, 1)},
                     {u"Tomorrow"_s, at(1990, 6, 15)},
                     {u"No birthday"_s, {}},
                     {u"Today"_s, at(2001, 6, 14)},
                     {u"Next week"_s, at(1985, 6, 20)},
                     {u"Leap day"_s, at(1992, 2, 29)}}
        << QStringList{u"Today"_s, u"Tomorrow"_s, u"Next week"_s, u"New Year"_s, u"Leap day"_s};
    // Made younger first, so only the stored birthdays can put the older first.
    QTest::newRow("same day in the stored order")
        << Birthdays{{u"Younger"_s, at(1995, 7, 3)},
                     {u"Older"_s, at(1980, 7, 3, 8)},
                     {u"Middle"_s, at(1988, 7, 3)},
                     {u"Today, younger"_s, at(2000, 6, 14)},
                     {u"Today, older"_s, at(1960, 6, 14)}}
        << QStringList{u"Today, older"_s, u"Today, younger"_s, u"Older"_s, u"Middle"_s, u"Younger"_s};
}

// The friends are made before the view model, so the order checked is the one it has straight
// after construction, with no events processed.
void TestUpcomingBirthdays::listedInOrder()
{
    QFETCH(Birthdays, friends);
    QFETCH(QStringList, listed);
    TestStore store;
    for (const auto &[name, birthday] : friends)
        addFriend(store, name, birthday);
    FixedClock clock(kJune14);
    const UpcomingBirthdaysViewModel birthdays(store.context(), clock);
    QCOMPARE(namesOf(birthdays.friends()), listed);
}

void TestUpcomingBirthdays::noFriendWithABirthdayGivesAnEmptyList()
{
    TestStore store;
    // Both friends exist in the store, so an empty result means they were left out for want of a
    // birthday and not that there was nobody to look at.
    addFriend(store, u"Anna"_s, {});
    addFriend(store, u"Bob"_s, {});
    FixedClock clock(kJune14);
    UpcomingBirthdaysViewModel birthdays(store.context(), clock);
    QCOMPARE(birthdays.birthdays()->count(), 0);
}

void TestUpcomingBirthdays::followsTheStore()
{
    TestStore store;
    ContactEntity *anna = addFriend(store, u"Anna"_s, at(1990, 6, 20));
    ContactEntity *bob = addFriend(store, u"Bob"_s, {});
    FixedClock clock(kJune14);
    UpcomingBirthdaysViewModel birthdays(store.context(), clock);
    QCOMPARE(namesOf(birthdays.friends()), QStringList{u"Anna"_s});

    // Gaining a birthday brings Bob into the list. Cleo is 0 days ahead, Bob 2 and Anna 6, which
    // gives the order below.
    bob->setBirthday(at(1991, 6, 16));
    addFriend(store, u"Cleo"_s, at(1970, 6, 14));
    QCoreApplication::processEvents();
    QCOMPARE(namesOf(birthdays.friends()), (QStringList{u"Cleo"_s, u"Bob"_s, u"Anna"_s}));

    // Two ways out of the list in one round: Anna loses her birthday but stays in the store, while
    // Bob is removed from it.
    anna->setBirthday({});
    store.context().remove(bob);
    QCoreApplication::processEvents();
    QCOMPARE(namesOf(birthdays.friends()), QStringList{u"Cleo"_s});

    // Seen again from the next day, today's birthday is a year away.
    clock.setNow(kJune14.addDays(1));
    // Moving the clock changes no contact, so no change notice follows from it; the new order has
    // to be asked for. From 15 June Cleo is 364 days away, and Dora, added next, is 1 day away and
    // goes first.
    birthdays.sort();
    addFriend(store, u"Dora"_s, at(1999, 6, 16));
    QCoreApplication::processEvents();
    QCOMPARE(namesOf(birthdays.friends()), (QStringList{u"Dora"_s, u"Cleo"_s}));
}

void TestUpcomingBirthdays::dateBlock_data()
{
    QTest::addColumn<QDateTime>("birthday");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    // The day has no leading zero: "5", not "05".
    QTest::newRow("5 June") << at(1990, 6, 5) << u"Jun"_s << u"5"_s;
    QTest::newRow("29 February, whatever the year") << at(1992, 2, 29) << u"Feb"_s << u"29"_s;
    QTest::newRow("1 January") << at(1970, 1, 1) << u"Jan"_s << u"1"_s;
    // Half an hour before midnight local time, so reading the date in UTC could turn this into 1
    // January in zones behind UTC.
    QTest::newRow("31 December, late in the day") << at(1999, 12, 31, 23, 30) << u"Dec"_s << u"31"_s;
    QTest::newRow("September") << at(1984, 9, 12) << u"Sep"_s << u"12"_s;
}

void TestUpcomingBirthdays::dateBlock()
{
    QFETCH(QDateTime, birthday);
    QFETCH(QString, month);
    QFETCH(QString, day);
    // Both texts come from static functions, so no store or clock is needed, and the year of birth
    // does not show.
    QCOMPARE(UpcomingBirthdaysViewModel::monthText(birthday), month);
    QCOMPARE(UpcomingBirthdaysViewModel::dayText(birthday), day);
}

QTEST_GUILESS_MAIN(TestUpcomingBirthdays)
#include "tst_upcomingbirthdays.moc"
