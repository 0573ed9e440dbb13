/*
 * Hands out the shared review service and supplies a local one that runs the two-step review flow.
 * A request delivers a fresh id and records it in issued_; a launch must present such an id and
 * uses it up. Both steps answer through DeliverLater, so a launch has to wait for the request's
 * result.
 */
#include "platform/services/review.h"

namespace eng::services {

namespace {

detail::InstanceSlot<ReviewService>& Slot() {
    static detail::InstanceSlot<ReviewService> slot;
    return slot;
}

std::shared_ptr<ReviewService> MakeDefault() {
    return std::make_shared<LocalReviewService>();
}

} // namespace

ReviewService& ReviewService::GetInstance() {
    return Slot().Get(MakeDefault);
}
std::shared_ptr<ReviewService> ReviewService::Shared() {
    return Slot().Shared(MakeDefault);
}
std::shared_ptr<ReviewService> ReviewService::SetInstance(std::shared_ptr<ReviewService> service) {
    return Slot().Set(std::move(service));
}

Pending<ReviewInfo, ReviewError> LocalReviewService::RequestReviewFlow() {
    ++requests_;
    Pending<ReviewInfo, ReviewError> result;
    // Taken and cleared at call time: of two requests made in the same frame, only the first
    // fails.
    std::optional<ReviewError> failure = failRequest_;
    failRequest_.reset();
    DeliverLater(
        [this, result, failure] {
            if (failure) {
                result.Fail(*failure);
                return;
            }
            // The id is assigned at delivery, so a failed request uses none up. Ids start at 1,
            // which means a default ReviewInfo with id 0 is never accepted.
            ReviewInfo info{nextId_++};
            issued_.insert(info.id);
            result.Resolve(info);
        },
        1, this);
    return result;
}

Pending<ReviewLaunched, ReviewError> LocalReviewService::LaunchReviewFlow(const ReviewInfo& info) {
    Pending<ReviewLaunched, ReviewError> result;
    // A forced failure skips the erase below, so the id stays issued and can be launched again.
    std::optional<ReviewError> failure = failLaunch_;
    failLaunch_.reset();
    DeliverLater(
        [this, result, failure, id = info.id] {
            // A flow is good for one launch.
            if (!failure && issued_.erase(id) == 0) {
                result.Fail(ReviewError::InvalidRequest);
                return;
            }
            if (failure) {
                result.Fail(*failure);
                return;
            }
            ++launches_;
            result.Resolve(ReviewLaunched{});
        },
        1, this);
    return result;
}

} // namespace eng::services
