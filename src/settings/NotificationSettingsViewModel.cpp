/*
 * Shows and changes whether notifications are allowed, through the centre of the reminders service
 * it is given. The centre answers through callbacks, so m_allowed means nothing until m_known is
 * set, by an answer or by the user's own choice. Switching on schedules all reminders again;
 * switching off first stops any scheduling, then lists the pending requests and withdraws them.
 */
#include "settings/NotificationSettingsViewModel.h"

#include "platform/notifications/NotificationCenter.h"
#include "reminders/RescheduleReminders.h"

NotificationSettingsViewModel::NotificationSettingsViewModel(QObject *parent) : ViewModel(parent)
{
}

NotificationSettingsViewModel::NotificationSettingsViewModel(ObjectContext &context, NotificationService &reminders,
                                                             QObject *parent)
    : ViewModel(context, parent)
{
    // Must come before ready(), which calls readSetting(), and that does nothing without a centre.
    setReminders(&reminders);
    ready();
}

void NotificationSettingsViewModel::setReminders(NotificationService *reminders)
{
    if (m_reminders == reminders)
        return;
    if (m_center)
        disconnect(m_center, nullptr, this, nullptr);
    m_reminders = reminders;
    NotificationCenter *center = reminders ? &reminders->center() : nullptr;
    m_center = center;
    if (center)
        connect(center, &NotificationCenter::authorizationChanged, this, &NotificationSettingsViewModel::readSetting);
    emit allowedChanged();
}

void NotificationSettingsViewModel::readSetting()
{
    if (!m_center)
        return;
    // The answer may come after this object is gone, so the callback holds a guarded pointer
    // rather than `this`.
    QPointer<NotificationSettingsViewModel> self(this);
    m_center->getNotificationSettings([self](const NotificationSettings &settings) {
        if (!self)
            return;
        self->m_allowed = settings.authorizationStatus == AuthorizationStatus::authorized;
        self->m_known = true;
        emit self->allowedChanged();
    });
}

void NotificationSettingsViewModel::setAllowed(bool allowed)
{
    // Before the setting is known, m_allowed is just its initial false, so switching off must go
    // through even though it looks like no change.
    if (!m_reminders || !m_context || (m_known && allowed == m_allowed))
        return;
    // Set before anything is asked of the centre, because the callback below reads it to see
    // whether the switch was turned on again.
    m_allowed = allowed;
    m_known = true;
    emit allowedChanged();
    NotificationCenter &center = *m_center;
    center.setNotificationsAllowed(allowed);
    if (allowed) {
        rescheduleAllReminders(*m_context, *m_reminders);
        return;
    }
    // A run still scheduling would add requests after the withdrawal below.
    stopReschedulingReminders(*m_context);
    QPointer<NotificationSettingsViewModel> self(this);
    center.getPendingNotificationRequests([self, &center](const QList<NotificationRequest> &pending) {
        // Switched on again meanwhile: the requests listed may be the ones just scheduled.
        if (!self || self->m_allowed)
            return;
        QStringList identifiers;
        for (const NotificationRequest &request : pending)
            identifiers.append(request.identifier);
        if (!identifiers.isEmpty())
            center.removePendingNotificationRequests(identifiers);
    });
}
