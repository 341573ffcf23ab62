#include "platform/notifications/NotificationTrigger.h"

std::optional<CalendarTrigger> CalendarTrigger::next(const QDateTime &delivered) const
{
    const CalendarAdvance &advance = recurrence.advance;
    // Only a forward move can recur; anything else would never get past the delivery.
    if (recurrence.from == Recurrence::From::Nowhere || advance.isNone() || advance.years < 0 || advance.months < 0
        || advance.days < 0)
        return std::nullopt;

    Recurrence following = recurrence;
    if (recurrence.from == Recurrence::From::ScheduledDate) {
        // A delivery that came late (the machine was off) skips the occurrences it missed.
        QDateTime moment;
        do {
            following.anchor = following.anchor.advancedBy(advance);
            moment = following.anchor.date();
            if (!moment.isValid())
                return std::nullopt;
        } while (moment <= delivered);
    } else {
        const DateComponents day = DateComponents::of(delivered);
        following.anchor =
            DateComponents{day.year, day.month, day.day, recurrence.anchor.hour, recurrence.anchor.minute}.advancedBy(
                advance);
    }
    return CalendarTrigger{following.anchor.normalized(), following};
}
