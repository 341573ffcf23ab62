/*
 * The empty body makes configure() harmless to call repeatedly or at any time.
 */
#include "platform/AnalyticsService.h"

void AnalyticsService::configure()
{
}
