/*
 * Builds a libical component tree and returns its text. calendar() makes the outer component and a
 * single time stamp, and eventFor() fills one event per birthday from them. What is added to a
 * component belongs to it from then on, so freeing the calendar frees the whole tree.
 */
#include "platform/calendar/BirthdayCalendar.h"

#include <QCoreApplication>
#include <cstdlib>
#include <libical/ical.h>

namespace birthdayCalendar {

namespace {

icaltimetype dateOf(int year, int month, int day)
{
    // The null date is marked as a date without a time, which makes DTSTART a plain date and the
    // event an all-day one.
    icaltimetype date = icaltime_null_date();
    date.year = year;
    date.month = month;
    date.day = day;
    return date;
}

icalcomponent *eventFor(const BirthdayEvent &event, const icaltimetype &stamp)
{
    const BirthdayComponents &birthday = event.birthday;
    // Belongs to the caller until it is added to a calendar.
    icalcomponent *component = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(component,
                               icalproperty_new_uid(event.id.toString(QUuid::WithoutBraces).toUtf8().constData()));
    icalcomponent_add_property(component, icalproperty_new_dtstamp(stamp));
    // A birthday without a year starts in a leap year, so that 29 February is a date.
    icalcomponent_add_property(
        component,
        icalproperty_new_dtstart(
            dateOf(birthday.year.value_or(BirthdayComponents::kYearlessYear), birthday.month, birthday.day)));
    icalrecurrencetype rule;
    // The structure starts uninitialised; this sets the interval to 1 and marks the BY lists as
    // empty.
    icalrecurrencetype_clear(&rule);
    rule.freq = ICAL_YEARLY_RECURRENCE;
    if (birthday.month == 2 && birthday.day == 29) {
        // On the last day of February: the 29th in leap years, the 28th in the others.
        rule.by_month[0] = 2;
        // The marker ends a list. The rule reads FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1; with day 29
        // it would skip the years that are not leap years.
        rule.by_month[1] = ICAL_RECURRENCE_ARRAY_MAX;
        rule.by_month_day[0] = -1;
        rule.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
    }
    icalcomponent_add_property(component, icalproperty_new_rrule(rule));
    icalcomponent_add_property(component, icalproperty_new_summary(title(event).toUtf8().constData()));
    // Transparent events do not make the day count as busy.
    icalcomponent_add_property(component, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return component;
}

} // namespace

QString title(const BirthdayEvent &event)
{
    if (event.birthday.year) {
        return QCoreApplication::translate("BirthdayCalendar", "%1's birthday (born %2)")
            .arg(event.name)
            .arg(*event.birthday.year);
    }
    return QCoreApplication::translate("BirthdayCalendar", "%1's birthday").arg(event.name);
}

QByteArray calendar(const QList<BirthdayEvent> &events, const QDateTime &stamp)
{
    icalcomponent *calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Kithbook//Birthdays//EN"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    // DTSTAMP has to be in UTC; the 0 asks for a date with its time.
    const icaltimetype stampTime =
        icaltime_from_timet_with_zone(stamp.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
    for (const BirthdayEvent &event : events)
        icalcomponent_add_component(calendar, eventFor(event, stampTime));
    // The variant ending in _r gives memory that the caller must free, here right after the copy
    // into `bytes`.
    char *text = icalcomponent_as_ical_string_r(calendar);
    QByteArray bytes(text);
    std::free(text);
    icalcomponent_free(calendar);
    return bytes;
}

} // namespace birthdayCalendar
