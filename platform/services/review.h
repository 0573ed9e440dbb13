#pragma once
// The store's in-app review prompt: request a review flow, then launch it with
// the information received; both steps answer in a later frame. Whether the
// player rated is never told.
//
// The local stand-in answers each step one frame later; tests can make the
// next request or launch fail. A review flow can be launched once.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "platform/core/handle.h"
#include "platform/json/json.h"
#include "platform/services/service_base.h"

namespace eng::services {

enum class ReviewError { ServiceUnavailable, NetworkError, InvalidRequest, InternalError };

struct ReviewInfo {
    int64_t id = 0;
};

struct ReviewLaunched {};

class ReviewService {
public:
    virtual ~ReviewService() = default;

    static ReviewService& GetInstance();
    static std::shared_ptr<ReviewService> Shared();
    static std::shared_ptr<ReviewService> SetInstance(std::shared_ptr<ReviewService> service);

    virtual Pending<ReviewInfo, ReviewError> RequestReviewFlow() = 0;
    virtual Pending<ReviewLaunched, ReviewError> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

class LocalReviewService : public ReviewService, public Object {
public:
    Pending<ReviewInfo, ReviewError> RequestReviewFlow() override;
    Pending<ReviewLaunched, ReviewError> LaunchReviewFlow(const ReviewInfo& info) override;

    void FailNextRequest(ReviewError e) { failRequest_ = e; }
    void FailNextLaunch(ReviewError e) { failLaunch_ = e; }

    int requests() const { return requests_; }
    int launches() const { return launches_; } // launches that reached the player

private:
    std::optional<ReviewError> failRequest_;
    std::optional<ReviewError> failLaunch_;
    std::set<int64_t> issued_; // flows handed out and not launched yet
    int64_t nextId_ = 1;
    int requests_ = 0;
    int launches_ = 0;
};

} // namespace eng::services

template <> struct eng::JsonEnumNames<eng::services::ReviewError> {
    using E = eng::services::ReviewError;
    static constexpr std::pair<E, std::string_view> names[] = {{E::ServiceUnavailable, "ServiceUnavailable"},
                                                               {E::NetworkError, "NetworkError"},
                                                               {E::InvalidRequest, "InvalidRequest"},
                                                               {E::InternalError, "InternalError"}};
};
