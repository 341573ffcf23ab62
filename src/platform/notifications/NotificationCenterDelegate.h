#pragma once

#include "platform/notifications/NotificationRequest.h"

#include <functional>

// Told by the notification centre about taps on delivered notifications, on the main thread.
class NotificationCenterDelegate
{
public:
    virtual ~NotificationCenterDelegate() = default;

    // `completion` is to be called exactly once, when the response has been dealt with.
    virtual void didReceiveNotificationResponse(const NotificationResponse &response,
                                                const std::function<void()> &completion) = 0;
};
