#pragma once

#include <QDate>
#include <QDateTime>

// When a birthday next comes round, seen from `now` in the local calendar. Month and day
// come from the stored birthday; a 29 February falls on 1 March in years without one.
// A birthday today is today's (not next year's).
struct NextBirthday
{
    // The day of the next birthday.
    QDate date;
    // Calendar days from today to `date`: 0 today, 1 tomorrow. Lists order by this.
    int daysAhead = 0;

    static NextBirthday of(const QDate &birthday, const QDateTime &now);
};
