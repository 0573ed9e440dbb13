/*
 * Defines the app-event interface, reached through a process-wide instance, and an in-memory
 * implementation of it. The local one appends each logged event in call order and keeps it,
 * repeats included, until Clear.
 */
#pragma once
// A social network's app-event log: named events with an optional value and
// parameters. The local stand-in records them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/analytics.h"

namespace eng::services {

struct SocialAppEvent {
    std::string name;
    // Empty means the event carries no value, which is not the same as a value of 0.
    std::optional<double> valueToSum;
    AnalyticsParams params;
};

class SocialAppEvents {
public:
    virtual ~SocialAppEvents() = default;

    static SocialAppEvents& GetInstance();
    static std::shared_ptr<SocialAppEvents> Shared();
    static std::shared_ptr<SocialAppEvents> SetInstance(std::shared_ptr<SocialAppEvents> service);

    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum = std::nullopt,
                             const AnalyticsParams& params = {}) = 0;
};

class LocalSocialAppEvents : public SocialAppEvents {
public:
    // Default arguments follow the static type of the call, so these must stay equal to the ones
    // in the base class.
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum = std::nullopt,
                     const AnalyticsParams& params = {}) override {
        events_.push_back({name, valueToSum, params});
    }

    const std::vector<SocialAppEvent>& events() const { return events_; }
    std::vector<std::string> Names() const;
    int Count(const std::string& name) const;
    void Clear() { events_.clear(); }

private:
    std::vector<SocialAppEvent> events_;
};

} // namespace eng::services
