#pragma once

#include "common/Clock.h"

#include <QDateTime>

// How far a calendar date moves: whole years, months and days, each added to its own field
// (so "one month" after 31 January is 31 February, which the lenient rule makes 2 or 3 March).
struct CalendarAdvance
{
    int years = 0;
    int months = 0;
    int days = 0;

    bool isNone() const { return years == 0 && months == 0 && days == 0; }
    bool operator==(const CalendarAdvance &) const = default;
};

// A local wall-clock moment as separate fields, which may lie outside their ranges while
// it is being composed (day 35, day -3, month 13); `date()` resolves them leniently.
struct DateComponents
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;

    // The fields of a moment, read in the local time zone.
    static DateComponents of(const QDateTime &moment);

    // The moment the fields name, carrying any excess into the neighbouring fields.
    QDateTime date() const { return dateFromComponents(year, month, day, hour, minute); }
    // The in-range fields of the same wall-clock moment (the lenient rule of `date()`).
    DateComponents normalized() const;
    DateComponents advancedBy(const CalendarAdvance &advance) const
    {
        return {year + advance.years, month + advance.months, day + advance.days, hour, minute};
    }

    bool operator==(const DateComponents &) const = default;
};
