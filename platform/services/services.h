#pragma once
// All publisher services, the app's service options, and a reset for tests.

#include <string>
#include <string_view>

#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/purchases.h"
#include "platform/services/push.h"
#include "platform/services/remote_values.h"
#include "platform/services/review.h"
#include "platform/services/secret.h"
#include "platform/services/social_events.h"

namespace eng::services {

// "--remote FILE": remote-value overrides from a JSON object file.
// "--ads SPEC": local ad settings (see ParseLocalAdSettings).
// "--store SPEC": local store settings (see ParseLocalStoreSettings).
bool IsServiceOption(std::string_view option);
// Applies one option with its value to the current stand-ins; false with
// `error` set when the value is bad or the current service is not the local one.
bool ApplyServiceOption(std::string_view option, std::string_view value, std::string* error = nullptr);
// Usage lines for the app's help text.
std::string ServiceOptionsUsage();

// Installs a fresh local stand-in for every service (ignoring TIDYUP_REMOTE
// TIDYUP_ADS and TIDYUP_STORE), so one test's state never leaks into the next.
void ResetToLocalStandIns();

} // namespace eng::services
