#pragma once

#include "common/DateComponents.h"

#include <optional>

// How a delivered request comes back.
struct Recurrence
{
    enum class From {
        Nowhere,       // delivered once, then gone
        ScheduledDate, // `anchor` moved on by `advance`, as often as needed to lie after the delivery
        DeliveryDay,   // the day of delivery moved on by `advance`, at `anchor`'s hour and minute
    };

    From from = From::Nowhere;
    // The fields the next occurrence is counted from, as composed (they may lie outside
    // their ranges, so that a reminder on 29 February returns on 29 February in leap years).
    DateComponents anchor;
    CalendarAdvance advance;

    bool operator==(const Recurrence &) const = default;
};

// A moment of the local calendar at which a request is due, and how it recurs.
struct CalendarTrigger
{
    // In-range fields of the local moment at which the request is due.
    DateComponents dateComponents;
    Recurrence recurrence;

    // The trigger after a delivery at `delivered`, or absent when the request does not recur.
    std::optional<CalendarTrigger> next(const QDateTime &delivered) const;

    bool operator==(const CalendarTrigger &) const = default;
};
