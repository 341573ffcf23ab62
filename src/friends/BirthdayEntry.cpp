/*
 * Supplies the rows of the birthday wheels and turns a choice on them into a date, and a date into
 * text.
 */
#include "friends/BirthdayEntry.h"

#include "common/Clock.h"

#include <QLocale>

namespace birthdayEntry {

QStringList monthNames()
{
    const QLocale locale;
    QStringList names;
    for (int month = 1; month <= 12; ++month)
        names.append(locale.monthName(month, QLocale::LongFormat));
    return names;
}

QList<int> dayNumbers()
{
    QList<int> days;
    for (int day = 1; day <= 31; ++day)
        days.append(day);
    return days;
}

QDateTime birthdayFromWheels(const Clock &clock, int monthIndex, int day)
{
    // The local year counts, which around New Year can differ from the UTC year.
    const int year = clock.now().toLocalTime().date().year();
    // The wheel index starts at 0, so index 5 is month 6, June.
    return dateFromComponents(year, monthIndex + 1, day, 0, 0);
}

QString birthdayText(const QDateTime &birthday)
{
    return QLocale().toString(birthday.toLocalTime().date(), QStringLiteral("MMM d"));
}

} // namespace birthdayEntry
