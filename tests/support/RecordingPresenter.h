#pragma once

#include "platform/notifications/NotificationPresenter.h"

#include <QList>

// Stands in for the desktop's notification server: remembers what it was asked to show,
// answers on the next turn of the event loop as a server on the bus would, and lets a test
// tap or close what it shows, take the server away or make showing fail.
class RecordingPresenter final : public NotificationPresenter
{
    Q_OBJECT

public:
    explicit RecordingPresenter(QString server = QStringLiteral(":1.1"), QObject *parent = nullptr)
        : NotificationPresenter(parent), m_server(std::move(server))
    {
    }

    bool available = true;
    int availabilityChecks = 0;
    QString failWith; // when set, every show fails with this error
    QList<NotificationContent> shown;

    bool isAvailable() override
    {
        ++availabilityChecks;
        return available;
    }

    void show(const NotificationContent &content, ShowDone done) override
    {
        QMetaObject::invokeMethod(
            this,
            [this, content, done] {
                if (!failWith.isEmpty()) {
                    done({}, 0, failWith);
                    return;
                }
                shown.append(content);
                done(m_server, uint(shown.size()), {});
            },
            Qt::QueuedConnection);
    }

    // The user taps the `index`th notification shown here (0 is the first).
    void tap(int index) { emit actionInvoked(m_server, uint(index + 1), QLatin1String(NotificationResponse::kDefaultActionIdentifier)); }
    void close(int index) { emit closed(m_server, uint(index + 1)); }
    void appear()
    {
        available = true;
        emit availabilityChanged();
    }

private:
    QString m_server;
};
