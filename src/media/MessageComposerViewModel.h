#pragma once

#include "platform/HandOffs.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A text message to `phoneNumbers`, exactly as given (order kept, nothing merged), handed
// to the device's messaging app as one sms: address. When no app takes it, the sheet
// says this device can't send text messages and offers the numbers to copy.
class MessageComposerViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HandOffs *handOffs READ handOffs WRITE setHandOffs REQUIRED)
    Q_PROPERTY(QStringList phoneNumbers MEMBER m_phoneNumbers NOTIFY stateChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString numbersText READ numbersText NOTIFY stateChanged)

public:
    enum State { Idle, HandingOff, HandedOff, CannotSend };
    Q_ENUM(State)

    explicit MessageComposerViewModel(QObject *parent = nullptr);

    HandOffs *handOffs() const { return m_handOffs; }
    void setHandOffs(HandOffs *handOffs);
    State state() const { return m_state; }
    // The numbers one per line, as copied.
    QString numbersText() const { return m_phoneNumbers.join(QLatin1Char('\n')); }

    Q_INVOKABLE void send();
    Q_INVOKABLE void copyNumbers() const;

signals:
    void stateChanged();

private:
    void setState(State state);

    QPointer<HandOffs> m_handOffs;
    QStringList m_phoneNumbers;
    State m_state = Idle;
};
