#pragma once
// App keys and tokens of the publisher's services. They come from build
// settings (CMake cache variables), are compiled in masked, and travel as
// `Secret`, which has no stream operator: eng::Format and the log cannot print
// one by accident.

#include <string>
#include <string_view>

namespace eng::services {

class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}

    bool empty() const { return value_.empty(); }
    size_t size() const { return value_.size(); }
    // The value itself, only for handing to a service. Never log or store it.
    const std::string& Reveal() const { return value_; }
    // Safe to log: "<secret>" or "<none>", never the value or its length.
    std::string Describe() const;

    bool operator==(const Secret& o) const { return value_ == o.value_; }

private:
    std::string value_;
};

// The build's own keys and tokens; empty unless the build set them.
namespace build {
const Secret& AdMediationAppKey();     // TIDYUP_AD_APP_KEY
const Secret& AttributionAppToken();   // TIDYUP_ATTRIBUTION_APP_TOKEN
const Secret& RewardedVideos15Token(); // TIDYUP_ATTRIBUTION_RW15_TOKEN
const Secret& RewardedVideos20Token(); // TIDYUP_ATTRIBUTION_RW20_TOKEN
const Secret& NoAdsPurchaseToken();    // TIDYUP_ATTRIBUTION_NOADS_TOKEN
} // namespace build

} // namespace eng::services
