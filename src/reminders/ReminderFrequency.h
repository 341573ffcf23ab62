#pragma once

#include "common/DateComponents.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The intervals at which the user asks to be reminded to get in touch with a friend. Stored
// only as its raw number, in the friend's `reminderFrequency` attribute.
enum class ReminderFrequency : qint16 {
    never = 0,
    daily = 1,
    weekly = 2,
    biWeekly = 3,
    monthly = 4,
    biAnnually = 5,
    yearly = 6,
};

namespace ReminderFrequencies {

// Every case, in the order the picker lists them.
inline constexpr std::array<ReminderFrequency, 7> allCases = {
    ReminderFrequency::never,   ReminderFrequency::daily,      ReminderFrequency::weekly, ReminderFrequency::biWeekly,
    ReminderFrequency::monthly, ReminderFrequency::biAnnually, ReminderFrequency::yearly,
};

// The case of a stored number, or absent for any number outside 0 to 6 (the number is read
// as unsigned 16-bit, so negative numbers are absent too).
std::optional<ReminderFrequency> fromRawValue(qint16 rawValue);
constexpr qint16 rawValue(ReminderFrequency frequency)
{
    return qint16(frequency);
}

// The fixed English label: picker entry, profile value and part of the reminder's text.
QString displayName(ReminderFrequency frequency);

// How far the keep-in-touch reminder lies ahead of today: one calendar field moves (days,
// months or years), never a count of seconds. `never` moves nothing.
CalendarAdvance advance(ReminderFrequency frequency);

} // namespace ReminderFrequencies
