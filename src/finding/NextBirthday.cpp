/*
 * Finds the next day a birthday falls on, and the local date of a stored moment. LocalDates reads
 * the zone's offsets once into spans, each holding until the next begins, and dateOf then needs
 * only a search and integer arithmetic. Moments outside the given range, or all of them when no
 * span was built, go through QDateTime.
 */
#include "finding/NextBirthday.h"

#include <QTimeZone>
#include <algorithm>
#include <limits>

namespace {
// Month and day of `birthday` in `year`, the excess of a 29 February carried into March.
QDate inYear(const QDate &birthday, int year)
{
    // For 29 February, 1 February plus 28 days is 1 March in 2023 and 29 February in 2024.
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

LocalDates::LocalDates(qint64 earliest, qint64 latest) : m_earliest(earliest), m_latest(latest)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid() || earliest > latest)
        return;
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(earliest, Qt::UTC);
    // Starting at the lowest value keeps upper_bound in dateOf from returning begin(), so
    // std::prev there has a span to step back to.
    m_spans.push_back({std::numeric_limits<qint64>::min(), zone.offsetFromUtc(from)});
    for (const QTimeZone::OffsetData &transition :
         zone.transitions(from, QDateTime::fromMSecsSinceEpoch(latest, Qt::UTC)))
        m_spans.push_back({transition.atUtc.toMSecsSinceEpoch(), transition.offsetFromUtc});
}

QDate LocalDates::dateOf(qint64 msecsSinceEpoch) const
{
    if (m_spans.empty() || msecsSinceEpoch < m_earliest || msecsSinceEpoch > m_latest)
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).date();
    const auto after = std::upper_bound(m_spans.begin(), m_spans.end(), msecsSinceEpoch,
                                        [](qint64 moment, const Span &span) { return moment < span.from; });
    constexpr qint64 kDay = 24 * 3600 * 1000;
    const qint64 local = msecsSinceEpoch + qint64(std::prev(after)->offsetSeconds) * 1000;
    // Whole days since 1970, rounded down, also before 1970.
    const qint64 days = local / kDay - (local % kDay < 0 ? 1 : 0);
    // One millisecond before 1970, local is -1: the quotient is 0 and the remainder -1, so days is
    // -1 and the date 31 December 1969.
    return QDate(1970, 1, 1).addDays(days);
}
