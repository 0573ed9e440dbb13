#pragma once
// Install attribution: initialised with the app's token (a build setting),
// then events by event token, with or without revenue. The local stand-in
// only records them; neither the app token nor event tokens are logged.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/secret.h"

namespace eng::services {

struct AttributionEvent {
    Secret token;
    std::optional<double> revenue;
    std::string currency;
    bool beforeInitialize = false; // tracked before Initialize (a real SDK would hold it back)
};

class AttributionService {
public:
    virtual ~AttributionService() = default;

    static AttributionService& GetInstance();
    static std::shared_ptr<AttributionService> Shared();
    static std::shared_ptr<AttributionService> SetInstance(std::shared_ptr<AttributionService> service);

    virtual void Initialize(const Secret& appToken, bool sandbox = false) = 0;
    virtual void TrackEvent(const Secret& eventToken) = 0;
    virtual void TrackEvent(const Secret& eventToken, double revenue, const std::string& currency) = 0;
};

class LocalAttributionService : public AttributionService {
public:
    void Initialize(const Secret& appToken, bool sandbox = false) override;
    void TrackEvent(const Secret& eventToken) override;
    void TrackEvent(const Secret& eventToken, double revenue, const std::string& currency) override;

    bool initialized() const { return initialized_; }
    bool hadAppToken() const { return hadAppToken_; }
    bool sandbox() const { return sandbox_; }
    const std::vector<AttributionEvent>& events() const { return events_; }
    // Events tracked with this token.
    int Count(const std::string& token) const;
    void Clear() { events_.clear(); }

private:
    bool initialized_ = false;
    bool hadAppToken_ = false;
    bool sandbox_ = false;
    std::vector<AttributionEvent> events_;
};

} // namespace eng::services
