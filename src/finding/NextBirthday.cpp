#include "finding/NextBirthday.h"

namespace {
// Month and day of `birthday` in `year`, the excess of a 29 February carried into March.
QDate inYear(const QDate &birthday, int year)
{
    return QDate(year, birthday.month(), 1).addDays(birthday.day() - 1);
}
} // namespace

NextBirthday NextBirthday::of(const QDate &birthday, const QDateTime &now)
{
    const QDate today = now.date();
    QDate next = inYear(birthday, today.year());
    if (next < today)
        next = inYear(birthday, today.year() + 1);
    return {next, int(today.daysTo(next))};
}
