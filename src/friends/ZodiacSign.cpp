/*
 * Finds the sign for a month and day by searching a table of date ranges; a full birthday is first
 * reduced to its local month and day.
 */
#include "friends/ZodiacSign.h"

#include <array>

namespace {
struct Sign
{
    const char *name;
    int fromMonth, fromDay, toMonth, toDay; // both ends included
};

constexpr std::array<Sign, 12> kSigns = {{
    {"Aries", 3, 21, 4, 19},
    {"Taurus", 4, 20, 5, 20},
    {"Gemini", 5, 21, 6, 20},
    {"Cancer", 6, 21, 7, 22},
    {"Leo", 7, 23, 8, 22},
    {"Virgo", 8, 23, 9, 22},
    {"Libra", 9, 23, 10, 22},
    {"Scorpio", 10, 23, 11, 21},
    {"Sagittarius", 11, 22, 12, 21},
    {"Capricorn", 12, 22, 1, 19},
    {"Aquarius", 1, 20, 2, 18},
    {"Pisces", 2, 19, 3, 20},
}};

constexpr std::array<int, 12> kLongestDay = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
} // namespace

QString zodiacSign(int month, int day)
{
    // The month is tested before the day because it indexes the table of month lengths.
    if (month < 1 || month > 12 || day < 1 || day > kLongestDay[month - 1])
        return QStringLiteral("Unknown");
    for (const Sign &sign : kSigns) {
        // Each range touches two neighbouring months, so either end can be tested alone: 5 January
        // matches Capricorn through its end, 19 January, though the range starts in December.
        const bool fromStart = month == sign.fromMonth && day >= sign.fromDay;
        const bool untilEnd = month == sign.toMonth && day <= sign.toDay;
        if (fromStart || untilEnd)
            return QLatin1String(sign.name);
    }
    return QStringLiteral("Unknown"); // not reached: the ranges cover the year
}

QString zodiacSign(const QDateTime &birthday)
{
    const QDate date = birthday.toLocalTime().date();
    return zodiacSign(date.month(), date.day());
}
