/*
 * Checks how a delivered calendar trigger finds the date on which it comes back. A data row gives
 * an anchor, an interval and a delivery time. next() builds a trigger from them, asks for its
 * successor and compares that with the expected date, where an invalid QDateTime stands for no
 * successor. A successor is then asked for its own, so the recurrence has to survive being handed
 * on.
 */
#include "platform/notifications/NotificationTrigger.h"

#include <QTest>

// A data column keeps its values in a QVariant, so the enum has to be a known metatype.
Q_DECLARE_METATYPE(Recurrence::From)

// When a delivered request comes back.
class TestNotificationTrigger : public QObject
{
    Q_OBJECT

private slots:
    void next_data();
    void next();
};

namespace {
// Local time with zero seconds, because the components compared below are composed down to the
// minute.
QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}
} // namespace

void TestNotificationTrigger::next_data()
{
    QTest::addColumn<Recurrence::From>("from");
    QTest::addColumn<QDateTime>("anchor"); // as composed: year, month, day, hour, minute
    // Kept apart from the anchor because QDate cannot hold 29 February 2023 or day -4: it would
    // turn invalid and lose the year and month too. Such rows put day 1 in the anchor.
    QTest::addColumn<int>("anchorDay");    // may lie outside its month
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDateTime>("delivered");
    QTest::addColumn<QDateTime>("expected"); // invalid: does not come back

    // Scheduled rows step from the composed date, whenever delivery happened. Delivery rows step
    // from the day of delivery but take the hour and minute from the anchor.
    const auto scheduled = Recurrence::From::ScheduledDate;
    const auto delivery = Recurrence::From::DeliveryDay;

    QTest::newRow("birthday a year later")
        << scheduled << at(2025, 6, 14, 9, 0) << 14 << 1 << 0 << 0 << at(2025, 6, 14, 9, 0) << at(2026, 6, 14, 9, 0);
    QTest::newRow("birthday shown late keeps its date")
        << scheduled << at(2025, 6, 14, 9, 0) << 14 << 1 << 0 << 0 << at(2025, 6, 20, 18, 30) << at(2026, 6, 14, 9, 0);
    // Yearly steps from 2021 reach 14 June 2025, which is still before the delivery on 1 July, so
    // one more step is needed.
    QTest::newRow("birthday missed for years comes at the next one")
        << scheduled << at(2021, 6, 14, 9, 0) << 14 << 1 << 0 << 0 << at(2025, 7, 1, 12, 0) << at(2026, 6, 14, 9, 0);
    // 29 February, composed in a year without it, is 1 March there; in a leap year it is
    // 29 February again.
    QTest::newRow("29 February into a common year")
        << scheduled << at(2023, 2, 1, 9, 0) << 29 << 1 << 0 << 0 << at(2023, 3, 1, 9, 0) << at(2024, 2, 29, 9, 0);
    QTest::newRow("29 February out of a leap year")
        << scheduled << at(2024, 2, 1, 9, 0) << 29 << 1 << 0 << 0 << at(2024, 2, 29, 9, 0) << at(2025, 3, 1, 9, 0);
    // One week before 3 January: day -4 of January, 27 December of the year before.
    QTest::newRow("week before an early January birthday")
        << scheduled << at(2026, 1, 1, 9, 0) << -4 << 1 << 0 << 0 << at(2025, 12, 27, 9, 0) << at(2026, 12, 27, 9, 0);
    QTest::newRow("keep in touch weekly, on time")
        << delivery << at(2025, 4, 4, 9, 1) << 4 << 0 << 0 << 7 << at(2025, 4, 4, 9, 1) << at(2025, 4, 11, 9, 1);
    // Shown two days late: 6 April plus 7 days is the 13th, and the time returns to 9:01 instead
    // of staying at 23:00.
    QTest::newRow("keep in touch counts from the delivery day")
        << delivery << at(2025, 4, 4, 9, 1) << 4 << 0 << 0 << 7 << at(2025, 4, 6, 23, 0) << at(2025, 4, 13, 9, 1);
    // One month on is day 31 of February 2025, three days past the 28th, hence 3 March.
    QTest::newRow("keep in touch monthly from 31 January")
        << delivery << at(2025, 1, 31, 9, 1) << 31 << 0 << 1 << 0 << at(2025, 1, 31, 9, 1) << at(2025, 3, 3, 9, 1);
    QTest::newRow("keep in touch daily over the year's end")
        << delivery << at(2025, 12, 31, 9, 1) << 31 << 0 << 0 << 1 << at(2025, 12, 31, 9, 1) << at(2026, 1, 1, 9, 1);
    QTest::newRow("keep in touch every six months")
        << delivery << at(2025, 8, 10, 9, 1) << 10 << 0 << 6 << 0 << at(2025, 8, 10, 9, 5) << at(2026, 2, 10, 9, 1);
    // A zero interval can never get past the delivery, so there is no successor even with a
    // starting point set.
    QTest::newRow("no interval: once only")
        << delivery << at(2025, 3, 28, 9, 1) << 28 << 0 << 0 << 0 << at(2025, 3, 28, 15, 0) << QDateTime();
    // Nowhere outweighs the interval: a year is given and still nothing comes back.
    QTest::newRow("once only") << Recurrence::From::Nowhere << at(2025, 3, 28, 9, 1) << 28 << 1 << 0 << 0
                               << at(2025, 3, 28, 9, 1) << QDateTime();
    // Negative steps lead away from the delivery and could never reach a later date.
    QTest::newRow("backwards never recurs")
        << scheduled << at(2025, 3, 28, 9, 1) << 28 << -1 << 0 << 0 << at(2025, 3, 28, 9, 1) << QDateTime();
}

void TestNotificationTrigger::next()
{
    QFETCH(Recurrence::From, from);
    QFETCH(QDateTime, anchor);
    QFETCH(int, anchorDay);
    QFETCH(int, years);
    QFETCH(int, months);
    QFETCH(int, days);
    QFETCH(QDateTime, delivered);
    QFETCH(QDateTime, expected);

    // The recurrence keeps the raw day while the trigger's own date is normalized. For day 29 of
    // February 2023 the trigger says 1 March, yet counting from the raw day still gives 29
    // February in 2024.
    const DateComponents composed{anchor.date().year(), anchor.date().month(), anchorDay, anchor.time().hour(),
                                  anchor.time().minute()};
    const CalendarTrigger trigger{composed.normalized(), {from, composed, {years, months, days}}};
    const std::optional<CalendarTrigger> next = trigger.next(delivered);
    // A failed comparison leaves the test here, so an unexpectedly empty result is not
    // dereferenced below.
    QCOMPARE(next.has_value(), expected.isValid());
    if (!next)
        return;
    QCOMPARE(next->dateComponents, DateComponents::of(expected));
    QCOMPARE(next->dateComponents.date(), expected);
    QVERIFY(next->dateComponents.date() > delivered);
    QCOMPARE(next->recurrence.from, from);
    QCOMPARE(next->recurrence.advance, trigger.recurrence.advance);
    // The one after keeps going the same way.
    const std::optional<CalendarTrigger> following = next->next(next->dateComponents.date());
    QVERIFY(following.has_value());
    // The successor counts as delivered exactly on time, so the comparison must be strict: an
    // equal date would bring the same moment back again.
    QVERIFY(following->dateComponents.date() > next->dateComponents.date());
}

QTEST_GUILESS_MAIN(TestNotificationTrigger)
#include "tst_notificationtrigger.moc"
