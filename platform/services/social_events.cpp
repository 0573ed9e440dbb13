/*
 * Keeps the process-wide SocialAppEvents in one slot and answers queries on the local log. The
 * slot builds a LocalSocialAppEvents on first use and again after SetInstance(nullptr).
 */
#include "platform/services/social_events.h"

namespace eng::services {

namespace {

detail::InstanceSlot<SocialAppEvents>& Slot() {
    static detail::InstanceSlot<SocialAppEvents> slot;
    return slot;
}

std::shared_ptr<SocialAppEvents> MakeDefault() {
    return std::make_shared<LocalSocialAppEvents>();
}

} // namespace

// The slot may release this object at the next SetInstance; hold Shared() to keep it longer.
SocialAppEvents& SocialAppEvents::GetInstance() {
    return Slot().Get(MakeDefault);
}
std::shared_ptr<SocialAppEvents> SocialAppEvents::Shared() {
    return Slot().Shared(MakeDefault);
}
std::shared_ptr<SocialAppEvents> SocialAppEvents::SetInstance(std::shared_ptr<SocialAppEvents> service) {
    return Slot().Set(std::move(service));
}

std::vector<std::string> LocalSocialAppEvents::Names() const {
    std::vector<std::string> out;
    for (auto& e : events_)
        out.push_back(e.name);
    return out;
}

// Compares the whole name, unlike CallLog::Count, which takes a prefix.
int LocalSocialAppEvents::Count(const std::string& name) const {
    int n = 0;
    for (auto& e : events_)
        n += e.name == name ? 1 : 0;
    return n;
}

} // namespace eng::services
