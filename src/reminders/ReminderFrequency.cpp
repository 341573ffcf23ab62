/*
 * Maps a stored frequency number to its enum case, and a case to its label and calendar step.
 * Numbers from a record go through `fromRawValue` first, because the two switches accept declared
 * cases only.
 */
#include "reminders/ReminderFrequency.h"

namespace ReminderFrequencies {

std::optional<ReminderFrequency> fromRawValue(qint16 rawValue)
{
    // As unsigned, -1 becomes 65535, so one comparison rejects both ends. It relies on `yearly`
    // being the highest case and on the numbers having no gaps.
    if (quint16(rawValue) > quint16(ReminderFrequency::yearly))
        return std::nullopt;
    return ReminderFrequency(rawValue);
}

QString displayName(ReminderFrequency frequency)
{
    switch (frequency) {
    case ReminderFrequency::never:
        return QStringLiteral("Never");
    case ReminderFrequency::daily:
        return QStringLiteral("Daily");
    case ReminderFrequency::weekly:
        return QStringLiteral("Weekly");
    case ReminderFrequency::biWeekly:
        return QStringLiteral("Every two weeks");
    case ReminderFrequency::monthly:
        return QStringLiteral("Monthly");
    case ReminderFrequency::biAnnually:
        return QStringLiteral("Every six months");
    case ReminderFrequency::yearly:
        return QStringLiteral("Once a year");
    }
    // Reaching this is undefined behaviour, so a new case needs its own return above.
    Q_UNREACHABLE();
}

CalendarAdvance advance(ReminderFrequency frequency)
{
    switch (frequency) {
    case ReminderFrequency::never:
        return {};
    case ReminderFrequency::daily:
        return {.days = 1};
    case ReminderFrequency::weekly:
        return {.days = 7};
    case ReminderFrequency::biWeekly:
        return {.days = 14};
    case ReminderFrequency::monthly:
        return {.months = 1};
    case ReminderFrequency::biAnnually:
        return {.months = 6};
    case ReminderFrequency::yearly:
        return {.years = 1};
    }
    Q_UNREACHABLE();
}

} // namespace ReminderFrequencies
