/*
 * Hands out one process-wide attribution service and implements the in-memory one, where
 * Initialize sets a flag that TrackEvent reads while storing an event, so the order of these calls
 * shows in each record.
 */
#include "platform/services/attribution.h"

#include "platform/services/service_base.h"

namespace eng::services {

namespace {

detail::InstanceSlot<AttributionService>& Slot() {
    static detail::InstanceSlot<AttributionService> slot;
    return slot;
}

std::shared_ptr<AttributionService> MakeDefault() {
    return std::make_shared<LocalAttributionService>();
}

} // namespace

AttributionService& AttributionService::GetInstance() {
    return Slot().Get(MakeDefault);
}
std::shared_ptr<AttributionService> AttributionService::Shared() {
    return Slot().Shared(MakeDefault);
}
std::shared_ptr<AttributionService>
AttributionService::SetInstance(std::shared_ptr<AttributionService> service) {
    return Slot().Set(std::move(service));
}

void LocalAttributionService::Initialize(const Secret& appToken, bool sandbox) {
    initialized_ = true;
    // Only whether a token was given is kept, not the token itself.
    hadAppToken_ = !appToken.empty();
    sandbox_ = sandbox;
}

void LocalAttributionService::TrackEvent(const Secret& eventToken) {
    // The flag is fixed at this moment: an event tracked before Initialize stays marked after it.
    events_.push_back({eventToken, std::nullopt, {}, !initialized_});
}

void LocalAttributionService::TrackEvent(const Secret& eventToken, double revenue,
                                         const std::string& currency) {
    events_.push_back({eventToken, revenue, currency, !initialized_});
}

int LocalAttributionService::Count(const std::string& token) const {
    int n = 0;
    for (auto& e : events_)
        n += e.token.Reveal() == token ? 1 : 0;
    return n;
}

} // namespace eng::services
