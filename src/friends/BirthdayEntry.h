#pragma once

#include <QDateTime>
#include <QStringList>

class Clock;

// The birthday row's wheels: a month wheel and a day wheel, and the date they stand for.
// Only month and day are chosen; the year is the one in which the date is computed.
namespace birthdayEntry {

// The month wheel's rows: the full month names of the current locale, January first.
QStringList monthNames();
// The day wheel's rows, 1 to 31, whatever the month.
QList<int> dayNumbers();

// Midnight of month `monthIndex` + 1, day `day` of the current year (by `clock`), in the
// local time zone. A day past the month's end carries into the next month: 31 April is
// 1 May, 30 February is 2 March (1 March in a leap year).
QDateTime birthdayFromWheels(const Clock &clock, int monthIndex, int day);

// The birthday as the row shows it: abbreviated month name and day ("Jun 14").
QString birthdayText(const QDateTime &birthday);

} // namespace birthdayEntry
