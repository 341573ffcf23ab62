#pragma once

#include "platform/addressbook/AddressBookEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// One friend's birthday, as the calendar shows it.
struct BirthdayEvent
{
    QUuid id;
    QString name;
    BirthdayComponents birthday;
};

namespace birthdayCalendar {

// The event's title: "Anna Lee's birthday", with the year of birth when it is known.
QString title(const BirthdayEvent &event);

// An iCalendar file (RFC 5545) of the birthdays: one all-day event per friend, every year
// (29 February on the last day of February), whose UID is the friend's identifier, so that
// a calendar that imports the file again keeps one event per friend. `stamp` is the time of
// the export.
QByteArray calendar(const QList<BirthdayEvent> &events, const QDateTime &stamp);

} // namespace birthdayCalendar
