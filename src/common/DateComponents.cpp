#include "common/DateComponents.h"

namespace {
// Floor division, so that negative amounts carry backwards.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
} // namespace

DateComponents DateComponents::of(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute()};
}

// Calendar arithmetic on the fields alone, with no time zone involved: surplus or missing
// months carry into the year, then minutes into days and days into the month.
DateComponents DateComponents::normalized() const
{
    const qint64 yearCarry = floorDiv(qint64(month) - 1, 12);
    const QDate firstOfMonth(int(year + yearCarry), int(month - 1 - yearCarry * 12 + 1), 1);
    const qint64 minutes = qint64(hour) * 60 + minute;
    const qint64 dayCarry = floorDiv(minutes, 24 * 60);
    const QDate date = firstOfMonth.addDays(day - 1 + dayCarry);
    const qint64 minuteOfDay = minutes - dayCarry * 24 * 60;
    return {date.year(), date.month(), date.day(), int(minuteOfDay / 60), int(minuteOfDay % 60)};
}
