// The only file that sees the masked build values (platform/CMakeLists.txt
// defines them for this file alone), so changing a key rebuilds one file.

#include <vector>

#include "platform/services/secret.h"

#ifndef TIDYUP_AD_APP_KEY_MASKED
#define TIDYUP_AD_APP_KEY_MASKED
#endif
#ifndef TIDYUP_ATTRIBUTION_APP_TOKEN_MASKED
#define TIDYUP_ATTRIBUTION_APP_TOKEN_MASKED
#endif
#ifndef TIDYUP_ATTRIBUTION_RW15_TOKEN_MASKED
#define TIDYUP_ATTRIBUTION_RW15_TOKEN_MASKED
#endif
#ifndef TIDYUP_ATTRIBUTION_RW20_TOKEN_MASKED
#define TIDYUP_ATTRIBUTION_RW20_TOKEN_MASKED
#endif
#ifndef TIDYUP_ATTRIBUTION_NOADS_TOKEN_MASKED
#define TIDYUP_ATTRIBUTION_NOADS_TOKEN_MASKED
#endif

namespace eng::services {

std::string Secret::Describe() const {
    return value_.empty() ? "<none>" : "<secret>";
}

namespace {

// Must match tidyup_mask_secret in platform/CMakeLists.txt.
Secret Unmask(const std::vector<unsigned>& masked) {
    std::string out;
    out.reserve(masked.size());
    for (size_t i = 0; i < masked.size(); ++i)
        out.push_back(char((masked[i] ^ ((i * 37 + 0x5B) & 0xFF)) & 0xFF));
    return Secret(std::move(out));
}

} // namespace

namespace build {

const Secret& AdMediationAppKey() {
    static const Secret s = Unmask({TIDYUP_AD_APP_KEY_MASKED});
    return s;
}

const Secret& AttributionAppToken() {
    static const Secret s = Unmask({TIDYUP_ATTRIBUTION_APP_TOKEN_MASKED});
    return s;
}

const Secret& RewardedVideos15Token() {
    static const Secret s = Unmask({TIDYUP_ATTRIBUTION_RW15_TOKEN_MASKED});
    return s;
}

const Secret& RewardedVideos20Token() {
    static const Secret s = Unmask({TIDYUP_ATTRIBUTION_RW20_TOKEN_MASKED});
    return s;
}

const Secret& NoAdsPurchaseToken() {
    static const Secret s = Unmask({TIDYUP_ATTRIBUTION_NOADS_TOKEN_MASKED});
    return s;
}

} // namespace build

} // namespace eng::services
