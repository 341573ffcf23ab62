#pragma once

#include "platform/notifications/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The friend editor's one question about notifications. A birthday or a keep-in-touch
// interval that was just set raises it unless notifications are allowed; its "OK" asks for
// the permission, or, when the person declined before, says where Kithbook's own setting
// is. The centre answers later; the prompt changes only then, and only while it lives.
class NotificationPrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The friend editor owns its prompt")
    Q_PROPERTY(Alert activeAlert READ activeAlert NOTIFY changed)
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // Empty when the prompt has only its "OK".
    Q_PROPERTY(QString declineText READ declineText NOTIFY changed)

public:
    enum Alert { ManualInstruction, BirthdayReminder, ContactReminder };
    Q_ENUM(Alert)

    // `requestPermission` brings up the permission dialog (through the scheduler).
    explicit NotificationPrompt(std::function<void()> requestPermission, QObject *parent = nullptr);

    // The centre asked about notifications; without one the prompt never shows.
    void setCenter(NotificationCenter *center) { m_center = center; }

    Alert activeAlert() const { return m_alert; }
    bool showing() const { return m_showing; }
    QString title() const;
    QString message() const;
    QString declineText() const;

    // Raises `alert` once the centre says notifications are not allowed (anything but
    // authorised, provisional included).
    void showIfNeeded(Alert alert);
    // "OK": for the birthday and keep-in-touch prompts, asks for the permission when it was
    // never asked, or follows with the instructions when it was declined.
    Q_INVOKABLE void accept();
    // "No Thanks", or "OK" of the instructions: closes the prompt.
    Q_INVOKABLE void dismiss();

signals:
    void changed();
    void showingChanged();

private:
    void show(Alert alert);

    QPointer<NotificationCenter> m_center;
    std::function<void()> m_requestPermission;
    Alert m_alert = BirthdayReminder;
    bool m_showing = false;
};
