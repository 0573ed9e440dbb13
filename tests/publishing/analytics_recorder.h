#pragma once
// A recording analytics stand-in for one test: installed on construction, its records
// readable as "call name@level {params}" lines.

#include <memory>
#include <string>
#include <vector>

#include "platform/services/analytics.h"

namespace tidyup_test {

struct AnalyticsRecorder {
    AnalyticsRecorder() : service(std::make_shared<eng::services::LocalAnalyticsService>()) {
        service->SetFileEnabled(false);
        Install();
    }
    // Again, after something reset the services.
    void Install() { eng::services::AnalyticsService::SetInstance(service); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& r : service->records())
            out.push_back(r.call + " " + r.name + "@" + std::to_string(r.level) + " " +
                          r.params.ToJson().dump());
        return out;
    }

    std::shared_ptr<eng::services::LocalAnalyticsService> service;
};

} // namespace tidyup_test
