/*
 * Holds one alert and whether it is showing, and changes them on answers from the notification
 * centre. showIfNeeded() asks the centre and may end in show(); accept() closes the alert, asks
 * again and either shows the instructions or calls the permission function. The callbacks hold a
 * QPointer, so an answer that comes after the prompt is destroyed does nothing.
 */
#include "friends/NotificationPrompt.h"

#include "platform/notifications/NotificationCenter.h"

NotificationPrompt::NotificationPrompt(std::function<void()> requestPermission, QObject *parent)
    : QObject(parent), m_requestPermission(std::move(requestPermission))
{
}

QString NotificationPrompt::title() const
{
    return m_alert == BirthdayReminder ? tr("Would you like to receive birthday reminders?")
                                       : tr("Enable Notifications");
}

QString NotificationPrompt::message() const
{
    switch (m_alert) {
    case BirthdayReminder:
        return tr("So you don't forget your friend's birthday.");
    case ContactReminder:
        return tr("In order for us to remind you to contact your friend, you need to enable notifications.");
    case ManualInstruction:
        break;
    }
    return tr("Oops! You've previously declined notifications. To enable them, open Settings from "
              "Kithbook's menu and switch on Allow Notifications.");
}

QString NotificationPrompt::declineText() const
{
    return m_alert == ManualInstruction ? QString() : tr("No Thanks");
}

void NotificationPrompt::showIfNeeded(Alert alert)
{
    if (!m_center)
        return;
    QPointer<NotificationPrompt> self(this);
    m_center->getNotificationSettings([self, alert](const NotificationSettings &settings) {
        if (self && settings.authorizationStatus != AuthorizationStatus::authorized)
            self->show(alert);
    });
}

void NotificationPrompt::accept()
{
    // Taken before dismiss(), whose signal may run a slot that raises another alert and so changes
    // m_alert.
    const Alert answered = m_alert;
    dismiss();
    if (answered == ManualInstruction || !m_center)
        return;
    QPointer<NotificationPrompt> self(this);
    m_center->getNotificationSettings([self](const NotificationSettings &settings) {
        if (!self)
            return;
        // Other statuses, such as authorized in the meantime, need nothing more than the closed
        // prompt.
        if (settings.authorizationStatus == AuthorizationStatus::denied)
            self->show(ManualInstruction);
        else if (settings.authorizationStatus == AuthorizationStatus::notDetermined)
            self->m_requestPermission();
    });
}

void NotificationPrompt::dismiss()
{
    if (!m_showing)
        return;
    m_showing = false;
    emit showingChanged();
}

void NotificationPrompt::show(Alert alert)
{
    m_alert = alert;
    m_showing = true;
    // Texts are announced before visibility, so the prompt does not appear with the previous
    // alert's words.
    emit changed();
    emit showingChanged();
}
