#pragma once

#include "ui/ViewModel.h"
#include "reminders/NotificationService.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Kithbook's own notification setting: the one place where the permission to notify is
// changed once it was answered. Switching it on allows notifications and schedules every
// friend's reminders again from the store; switching it off withdraws every pending one.
class NotificationSettingsViewModel : public ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NotificationService *reminders READ reminders WRITE setReminders NOTIFY allowedChanged)
    Q_PROPERTY(bool allowed READ allowed WRITE setAllowed NOTIFY allowedChanged)
    // False until the centre has said what the setting is.
    Q_PROPERTY(bool known READ known NOTIFY allowedChanged)

public:
    explicit NotificationSettingsViewModel(QObject *parent = nullptr);
    NotificationSettingsViewModel(ObjectContext &context, NotificationService &reminders, QObject *parent = nullptr);

    NotificationService *reminders() const { return m_reminders; }
    void setReminders(NotificationService *reminders);
    bool allowed() const { return m_allowed; }
    void setAllowed(bool allowed);
    bool known() const { return m_known; }

signals:
    void allowedChanged();

protected:
    void ready() override { readSetting(); }

private:
    void readSetting();

    QPointer<NotificationService> m_reminders;
    QPointer<NotificationCenter> m_center; // the reminders' centre
    bool m_allowed = false;
    bool m_known = false;
};
