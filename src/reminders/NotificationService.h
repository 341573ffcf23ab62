#pragma once

#include "common/DateComponents.h"
#include "reminders/ReminderFrequency.h"

#include <QObject>
#include <QString>
#include <optional>

class Clock;
class ContactEntity;
class NotificationCenter;

// Turns a friend into reminders and withdraws them again. Each friend has at most three
// pending requests: the birthday on the day, the birthday one week before, and the
// keep-in-touch reminder at the friend's chosen interval. Nothing is kept here: every
// request is derived from the friend at the moment of the call, and the centre is the only
// place the requests live. Callers schedule only after the friend has been saved, so that
// the identifiers are built from the record's permanent identity.
//
// A delivered reminder comes back: a birthday a year later, a keep-in-touch reminder the
// friend's interval after the day it was delivered, at 09:01.
//
// The program makes one, over its clock and centre, and publishes it to the screens.
class NotificationService : public QObject
{
    Q_OBJECT

public:
    NotificationService(const Clock &clock, NotificationCenter &center, QObject *parent = nullptr);

    // The centre the requests go to (which also keeps what the user answered about them).
    NotificationCenter &center() const { return m_center; }

    // Asks the user, once, whether notifications may be shown.
    void requestPermission();
    // The day-of and week-before requests; nothing without a birthday or an `id`.
    void scheduleBirthdayReminders(const ContactEntity &contact);
    // The keep-in-touch request; nothing without an `id`. A friend whose interval is
    // "Never", or a stored number that is no interval, has any keep-in-touch request
    // withdrawn instead.
    void scheduleContactReminder(const ContactEntity &contact);
    // Withdraws all three pending requests of the friend; delivered ones stay.
    void removeReminders(const ContactEntity &contact);

    // Today at 09:01, moved on by the interval, in-range.
    DateComponents contactReminderComponents(ReminderFrequency frequency) const;

    static QString birthdayIdentifier(const ContactEntity &contact);
    static QString weekBeforeIdentifier(const ContactEntity &contact);
    static QString contactReminderIdentifier(const ContactEntity &contact);

private:
    const Clock &m_clock;
    NotificationCenter &m_center;
};
