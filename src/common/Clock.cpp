#include "Clock.h"

namespace {
// Floor division, so that negative amounts carry backwards.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
} // namespace

QDateTime dateFromComponents(int year, int month, int day, int hour, int minute)
{
    const qint64 yearCarry = floorDiv(month - 1, 12);
    const QDate firstOfMonth(int(year + yearCarry), int(month - 1 - yearCarry * 12 + 1), 1);
    const qint64 minutes = qint64(hour) * 60 + minute;
    const qint64 dayCarry = floorDiv(minutes, 24 * 60);
    const QDate date = firstOfMonth.addDays(day - 1 + dayCarry);
    const qint64 minuteOfDay = minutes - dayCarry * 24 * 60;
    // Built from the wall-clock time, not by adding seconds, so 09:00 stays 09:00 on
    // days when daylight-saving time changes.
    return QDateTime(date, QTime(int(minuteOfDay / 60), int(minuteOfDay % 60)));
}
