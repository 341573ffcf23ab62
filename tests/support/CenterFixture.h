#pragma once

#include "common/Clock.h"
#include "platform/notifications/NotificationCenter.h"
#include "support/RecordingPresenter.h"

#include <QDir>
#include <QTest>
#include <memory>
#include <optional>

// A notification centre over files in `folder`, with a fixed clock and a presenter that
// records. Several over one folder behave as the app and the notifier do over one file.
class CenterFixture
{
public:
    CenterFixture(const QString &folder, const QDateTime &now) : clock(now), center(clock, presenter, filesIn(folder))
    {
    }

    static NotificationCenter::Files filesIn(const QString &folder)
    {
        return {QDir(folder).filePath(QStringLiteral("notifications.sqlite")),
                QDir(folder).filePath(QStringLiteral("Notifications.conf"))};
    }

    // The user allows notifications in the centre's dialog.
    bool allow() { return answer(true) == std::optional(true); }
    // The user answers the centre's dialog; what the request was told, absent if the dialog
    // never came up.
    std::optional<bool> answer(bool allow)
    {
        std::optional<bool> granted;
        center.requestAuthorization(AuthorizationOption::alert,
                                    [&](bool answer, const QString &) { granted = answer; });
        if (!QTest::qWaitFor([&] { return center.isAskingPermission(); }, 5000))
            return std::nullopt;
        center.answerPermission(allow);
        return granted;
    }

    QList<NotificationRequest> pending()
    {
        std::optional<QList<NotificationRequest>> requests;
        center.getPendingNotificationRequests([&](const QList<NotificationRequest> &answer) { requests = answer; });
        if (!QTest::qWaitFor([&] { return requests.has_value(); }, 5000))
            qWarning("The notification centre did not list its pending requests");
        return requests.value_or(QList<NotificationRequest>());
    }

    std::optional<NotificationRequest> pendingWithIdentifier(const QString &identifier)
    {
        for (const NotificationRequest &request : pending())
            if (request.identifier == identifier)
                return request;
        return std::nullopt;
    }

    FixedClock clock;
    RecordingPresenter presenter;
    NotificationCenter center;
};
