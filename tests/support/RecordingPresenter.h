#pragma once

#include "platform/notifications/NotificationPresenter.h"

#include <QList>
#include <algorithm>
#include <functional>
#include <vector>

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
    QString failWith;        // when set, the server refuses every notification with this error
    bool unanswered = false; // when set, the server shows them but never answers
    QList<NotificationContent> shown;
    bool holdAnswers = false; // when set, answers wait for `releaseAnswers`
    int inFlight = 0;         // sent and not yet answered
    int mostInFlight = 0;     // the most that were at once

    bool isAvailable() override
    {
        ++availabilityChecks;
        return available;
    }

    void show(const NotificationContent &content, Sent sent, ShowDone done) override
    {
        mostInFlight = std::max(mostInFlight, ++inFlight);
        sent();
        m_held.push_back([this, content, done] {
            --inFlight;
            if (!failWith.isEmpty()) {
                done({ShowOutcome::Kind::Refused, {}, 0, failWith});
                return;
            }
            shown.append(content);
            if (unanswered)
                done({ShowOutcome::Kind::Unanswered, {}, 0, QStringLiteral("Did not receive a reply.")});
            else
                done({ShowOutcome::Kind::Shown, m_server, uint(shown.size()), {}});
        });
        if (!holdAnswers)
            QMetaObject::invokeMethod(this, &RecordingPresenter::releaseAnswers, Qt::QueuedConnection);
    }

    void releaseAnswers()
    {
        std::vector<std::function<void()>> answers;
        answers.swap(m_held);
        for (const auto &answer : answers)
            answer();
    }

    // The user taps the `index`th notification shown here (0 is the first).
    void tap(int index)
    {
        emit actionInvoked(m_server, uint(index + 1), QLatin1String(NotificationResponse::kDefaultActionIdentifier));
    }
    void close(int index) { emit closed(m_server, uint(index + 1)); }
    void appear()
    {
        available = true;
        emit availabilityChanged();
    }

private:
    QString m_server;
    std::vector<std::function<void()>> m_held;
};
