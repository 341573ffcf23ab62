/*
 * Sums up a batch of due requests as one silent notification: it counts them by the kind in their
 * user info, then joins the counts into a phrase such as "2 birthdays, 1 keep-in-touch reminder
 * and 3 other reminders".
 */
#include "platform/notifications/NotificationSummary.h"

#include <QStringList>

namespace {
QString counted(int count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}
} // namespace

NotificationContent notificationSummary(const QList<NotificationRequest> &requests)
{
    int birthdays = 0;
    int keepInTouch = 0;
    for (const NotificationRequest &request : requests) {
        const QString kind = request.content.userInfo.value(QLatin1String(NotificationContent::kKindKey)).toString();
        if (kind == QLatin1String(NotificationContent::kBirthdayKind))
            ++birthdays;
        else if (kind == QLatin1String(NotificationContent::kKeepInTouchKind))
            ++keepInTouch;
    }
    // Requests with a missing or unknown kind end up here, so the three counts add up to the size
    // of the list.
    const int others = int(requests.size()) - birthdays - keepInTouch;
    QStringList parts;
    if (birthdays > 0)
        parts.append(counted(birthdays, "birthday", "birthdays"));
    if (keepInTouch > 0)
        parts.append(counted(keepInTouch, "keep-in-touch reminder", "keep-in-touch reminders"));
    if (others > 0)
        parts.append(counted(others, parts.isEmpty() ? "reminder" : "other reminder",
                             parts.isEmpty() ? "reminders" : "other reminders"));
    // Needs at least one request: an empty list leaves no part to take.
    QString body = parts.takeLast();
    if (!parts.isEmpty())
        body = parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + body;
    return {QStringLiteral("More reminders"), body, NotificationContent::Sound::None, {}};
}
