#include "AnalyticsService.h"

void AnalyticsService::configure() {}
