/*
 * Checks how dateFromComponents turns year, month, day, hour and minute into a local QDateTime
 * when they lie inside or outside their usual ranges. One table compares the result with a date
 * and time built from parts already in range; the other stays in 2026 and checks the UTC offset
 * around both clock changes. Each data function fills the table that the test of the same name
 * fetches row by row. The expected offsets hold only in Europe/Berlin, so initTestCase has to set
 * the zone before any row runs.
 */
#include "common/Clock.h"

#include <QTest>
#include <QTimeZone>
#include <ctime>

// dateFromComponents carries out-of-range components the way the calendar of a phone does:
// months into years, then days into months, and always keeps the wall-clock time.
class TestDateFromComponents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void carriesOverflow_data();
    void carriesOverflow();
    void keepsWallClockTimeAcrossDaylightSavingChanges_data();
    void keepsWallClockTimeAcrossDaylightSavingChanges();
};

void TestDateFromComponents::initTestCase()
{
    // CTest runs every test in this zone; make it hold when run by hand as well.
    qputenv("TZ", "Europe/Berlin");
    // qputenv only changes the environment; tzset makes the C library read TZ again.
    tzset();
    // If the zone did not take effect, this fails and Qt Test skips the test functions, so no row
    // reports a misleading offset.
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
}

void TestDateFromComponents::carriesOverflow_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QDateTime>("expected");

    // QDate and QTime do not carry: QDate(2026, 2, 30) is simply invalid. The expected side
    // therefore has to be written with parts in range, which keeps it independent of the carrying
    // under test.
    auto at = [](int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min)); };

    QTest::newRow("in range") << 2026 << 6 << 15 << 9 << 30 << at(2026, 6, 15, 9, 30);
    QTest::newRow("last day of a year") << 2026 << 12 << 31 << 23 << 59 << at(2026, 12, 31, 23, 59);

    QTest::newRow("day 32 of January") << 2026 << 1 << 32 << 9 << 0 << at(2026, 2, 1, 9, 0);
    QTest::newRow("day 31 of April") << 2026 << 4 << 31 << 9 << 0 << at(2026, 5, 1, 9, 0);
    QTest::newRow("day 32 of December") << 2026 << 12 << 32 << 9 << 0 << at(2027, 1, 1, 9, 0);
    // 2026 has 365 days, so day 366 counted from January is 1 January 2027. 2024 has 366, so the
    // same day number in the next row is still 31 December.
    QTest::newRow("day 366 of January") << 2026 << 1 << 366 << 9 << 0 << at(2027, 1, 1, 9, 0);
    QTest::newRow("day 366 of a leap January") << 2024 << 1 << 366 << 9 << 0 << at(2024, 12, 31, 9, 0);

    // Day 0 is the day before the 1st and negative days count on from there. For March 2026, day 0
    // is 28 February, -1 is the 27th, -2 the 26th and -3 the 25th.
    QTest::newRow("day 0 of March") << 2026 << 3 << 0 << 9 << 0 << at(2026, 2, 28, 9, 0);
    QTest::newRow("day 0 of a leap March") << 2024 << 3 << 0 << 9 << 0 << at(2024, 2, 29, 9, 0);
    QTest::newRow("day 0 of January") << 2026 << 1 << 0 << 9 << 0 << at(2025, 12, 31, 9, 0);
    QTest::newRow("day -3 of March") << 2026 << 3 << -3 << 9 << 0 << at(2026, 2, 25, 9, 0);
    QTest::newRow("day -31 of January") << 2026 << 1 << -31 << 9 << 0 << at(2025, 11, 30, 9, 0);

    QTest::newRow("30 February") << 2026 << 2 << 30 << 9 << 0 << at(2026, 3, 2, 9, 0);
    QTest::newRow("30 February, leap year") << 2024 << 2 << 30 << 9 << 0 << at(2024, 3, 1, 9, 0);
    QTest::newRow("29 February, no leap year") << 2025 << 2 << 29 << 9 << 0 << at(2025, 3, 1, 9, 0);
    // A year divisible by 100 is a leap year only if 400 divides it too, so 1900 carries into
    // March while 2000 keeps its 29 February.
    QTest::newRow("29 February 1900") << 1900 << 2 << 29 << 9 << 0 << at(1900, 3, 1, 9, 0);
    QTest::newRow("29 February 2000") << 2000 << 2 << 29 << 9 << 0 << at(2000, 2, 29, 9, 0);

    QTest::newRow("month 13") << 2026 << 13 << 1 << 9 << 0 << at(2027, 1, 1, 9, 0);
    QTest::newRow("month 25") << 2026 << 25 << 10 << 9 << 0 << at(2028, 1, 10, 9, 0);
    // Month 0 is December of the year before, so there is no gap between month 1 and month -1.
    // From December 2025, twelve more months back give month -12 as December 2024.
    QTest::newRow("month 0") << 2026 << 0 << 15 << 9 << 0 << at(2025, 12, 15, 9, 0);
    QTest::newRow("month -1") << 2026 << -1 << 15 << 9 << 0 << at(2025, 11, 15, 9, 0);
    QTest::newRow("month -12") << 2026 << -12 << 15 << 9 << 0 << at(2024, 12, 15, 9, 0);
    QTest::newRow("month -13") << 2026 << -13 << 15 << 9 << 0 << at(2024, 11, 15, 9, 0);

    // Months carry first, then days: 31 of month 14 is 31 February of the next year.
    QTest::newRow("month 14 day 31") << 2026 << 14 << 31 << 9 << 0 << at(2027, 3, 3, 9, 0);
    // Month 0 first becomes December 2025, and day 0 of that December is 30 November.
    QTest::newRow("month 0 day 0") << 2026 << 0 << 0 << 9 << 0 << at(2025, 11, 30, 9, 0);
    QTest::newRow("month 13 day 0") << 2026 << 13 << 0 << 9 << 0 << at(2026, 12, 31, 9, 0);

    // A carry from the time of day has to run on through the date: hour 24 on 31 January moves
    // both the day and the month.
    QTest::newRow("hour 24") << 2026 << 1 << 31 << 24 << 0 << at(2026, 2, 1, 0, 0);
    QTest::newRow("minute 60") << 2026 << 12 << 31 << 23 << 60 << at(2027, 1, 1, 0, 0);
    QTest::newRow("minute -1") << 2026 << 3 << 1 << 0 << -1 << at(2026, 2, 28, 23, 59);
}

void TestDateFromComponents::carriesOverflow()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QDateTime, expected);

    const QDateTime result = dateFromComponents(year, month, day, hour, minute);
    QVERIFY(result.isValid());
    // Date and time alone would also match a result in UTC with the same figures, so the time spec
    // is checked separately.
    QCOMPARE(result.timeSpec(), Qt::LocalTime);
    QCOMPARE(result.date(), expected.date());
    QCOMPARE(result.time(), expected.time());
}

void TestDateFromComponents::keepsWallClockTimeAcrossDaylightSavingChanges_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("offsetHours");

    QTest::newRow("day before summer time") << 3 << 28 << QDate(2026, 3, 28) << 1;
    // The clocks change in the small hours, so 09:00 on the day of the change already has the new
    // offset: 2 hours in March, 1 hour in October.
    QTest::newRow("summer time starts") << 3 << 29 << QDate(2026, 3, 29) << 2;
    // February 2026 has 28 days, so its day 57 is 57 - 28 = 29 March. Likewise day 0 of November
    // is 31 October and day -6 is 25 October.
    QTest::newRow("summer time starts, reached from February") << 2 << 57 << QDate(2026, 3, 29) << 2;
    QTest::newRow("winter time starts") << 10 << 25 << QDate(2026, 10, 25) << 1;
    QTest::newRow("winter time starts, reached from November") << 11 << -6 << QDate(2026, 10, 25) << 1;
    QTest::newRow("day before winter time") << 10 << 24 << QDate(2026, 10, 24) << 2;
}

void TestDateFromComponents::keepsWallClockTimeAcrossDaylightSavingChanges()
{
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QDate, date);
    QFETCH(int, offsetHours);

    const QDateTime nine = dateFromComponents(2026, month, day, 9, 0);
    QCOMPARE(nine.date(), date);
    QCOMPARE(nine.time(), QTime(9, 0));
    QCOMPARE(nine.offsetFromUtc(), offsetHours * 3600);
    // With an offset of 2 hours, 09:00 local is 07:00 UTC; with 1 hour it is 08:00.
    QCOMPARE(nine.toUTC().time(), QTime(9 - offsetHours, 0));

    // The same moment reached by overflowing hours still reads 09:00 on that day.
    const QDateTime viaHours = dateFromComponents(2026, month, day - 1, 33, 0);
    // Hour 33 is one day and 9 hours on the clock. Adding 33 elapsed hours to midnight of 28 March
    // would give 10:00 instead, because the following night is an hour short.
    QCOMPARE(viaHours, nine);
}

QTEST_GUILESS_MAIN(TestDateFromComponents)
#include "tst_datecomponents.moc"
