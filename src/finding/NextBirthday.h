#pragma once

#include <QDate>
#include <QDateTime>
#include <vector>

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

// The local calendar dates of many moments stored as milliseconds since 1970 (the dates
// QDateTime gives, at a fraction of its cost, for lists of thousands of birthdays): the
// time zone's offsets between its transitions are read once, then each date is a
// binary search away.
class LocalDates
{
public:
    // For moments from `earliest` to `latest`; others are converted one by one.
    LocalDates(qint64 earliest, qint64 latest);

    QDate dateOf(qint64 msecsSinceEpoch) const;

private:
    struct Span
    {
        qint64 from; // msecs since 1970, UTC
        int offsetSeconds;
    };
    qint64 m_earliest;
    qint64 m_latest;
    std::vector<Span> m_spans; // ascending; empty when the zone cannot say
};
