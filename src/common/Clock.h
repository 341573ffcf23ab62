#pragma once

#include <QDateTime>

// Where "now" comes from. Logic takes a Clock so that tests and rendered screens can fix
// the moment; the program itself uses SystemClock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime moment) : m_moment(std::move(moment)) {}
    QDateTime now() const override { return m_moment; }
    void setNow(const QDateTime &moment) { m_moment = moment; }

private:
    QDateTime m_moment;
};

// A local date and time from components that may lie outside their ranges: surplus or
// missing months carry into the year, then surplus or missing days into the month
// (day 0 is the last day of the previous month, 30 February is 1 or 2 March).
QDateTime dateFromComponents(int year, int month, int day, int hour, int minute);
