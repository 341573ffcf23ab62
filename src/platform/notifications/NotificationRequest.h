#pragma once

#include "platform/notifications/NotificationTrigger.h"

#include <QString>
#include <QVariantMap>

// What a notification says. `userInfo` travels with the request and comes back with a tap.
struct NotificationContent
{
    enum class Sound { None, Default };
    // The `userInfo` entry that says what a request reminds of, counted when many due at
    // once are summed up in one notification.
    static constexpr const char *kKindKey = "kind";
    static constexpr const char *kBirthdayKind = "birthday";
    static constexpr const char *kKeepInTouchKind = "keepInTouch";

    QString title;
    QString body;
    Sound sound = Sound::None;
    QVariantMap userInfo;

    bool operator==(const NotificationContent &) const = default;
};

// A notification waiting to be delivered. Adding a request whose identifier is already
// pending replaces the pending one.
struct NotificationRequest
{
    QString identifier;
    NotificationContent content;
    CalendarTrigger trigger;

    bool operator==(const NotificationRequest &) const = default;
};

// A tap on a delivered notification, as handed to the centre's delegate.
struct NotificationResponse
{
    // The action that the user chose; a tap on the notification itself is the default one.
    static constexpr const char *kDefaultActionIdentifier = "default";

    NotificationRequest request;
    QString actionIdentifier;
};

// Whether notifications may be shown. Only the user's answer to the permission dialog
// moves it away from notDetermined.
enum class AuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };

struct NotificationSettings
{
    AuthorizationStatus authorizationStatus = AuthorizationStatus::notDetermined;
};

// What a permission request asks for; the dialog asks for all of it at once.
enum class AuthorizationOption { alert = 1, sound = 2, badge = 4 };
Q_DECLARE_FLAGS(AuthorizationOptions, AuthorizationOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(AuthorizationOptions)
