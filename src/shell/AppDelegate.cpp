/*
 * Runs the analytics set-up between two log lines on every call, whatever the URL.
 */
#include "shell/AppDelegate.h"

#include "platform/AnalyticsService.h"
#include "common/Log.h"

bool AppDelegate::openUrl(const QUrl &)
{
    logLine(QStringLiteral("Configuring the analytics service"));
    AnalyticsService::configure();
    logLine(QStringLiteral("Analytics service configured"));
    return true;
}
