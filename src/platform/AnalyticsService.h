#pragma once

// The usage-analytics, crash-reporting and push-messaging service. Kithbook sends nothing
// off the device, so configuring it does nothing; the call site stays so that the URL-open
// entry point behaves as designed.
namespace AnalyticsService {
void configure();
}
