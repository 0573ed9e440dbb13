/*
 * Listens for rate-us requests while enabled and runs the store's two-step review flow as a
 * routine. A request passes the level check in RequestRateUsPanel, while TryToShow starts the
 * routine directly.
 */
#include "game/publishing/rate_us_handler.h"

#include <cstdint>

#include "game/config/remote_configuration_system.h"
#include "game/framework/game_state_events.h"
#include "game/levels/level_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/enum_name.h"
#include "platform/services/review.h"

namespace game {

void RateUsHandler::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &RateUsHandler::OnRequestRateUs);
}

void RateUsHandler::OnDisable() {
    handlers_.Clear();
}

void RateUsHandler::OnRequestRateUs(const RequestRateUsEvent&) {
    RequestRateUsPanel();
}

void RateUsHandler::RequestRateUsPanel() {
    const LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
    const RemoteConfigurationSystem* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    // The request is dropped when either system is missing, as the level cannot be compared.
    if (!levels || !remote) return;
    // Wide, so a remote value at the top of the range cannot overflow.
    if (int64_t(levels->highestLevelNumber) != int64_t(remote->RateUsLevel) + 1) return;
    TryToShow();
}

void RateUsHandler::TryToShow() {
    eng::RoutineScheduler::Main(gameObject()->engine()).Start(this, Review());
}

eng::Routine RateUsHandler::Review() {
    using namespace eng::services;
    std::shared_ptr<ReviewService> service = ReviewService::Shared();
    Pending<ReviewInfo, ReviewError> request = service->RequestReviewFlow();
    auto requested = eng::WaitUntil(request.Done());
    co_await std::move(requested);
    // Done also covers failure, so success is tested before the value is read.
    if (!request.Succeeded()) {
        eng::Log::Error("Error while getting review flow: " + NameOf(*request.error()));
        co_return;
    }
    // The launch needs the info from the finished request, so the two steps cannot overlap.
    Pending<ReviewLaunched, ReviewError> launch = service->LaunchReviewFlow(*request.value());
    auto launched = eng::WaitUntil(launch.Done());
    co_await std::move(launched);
    if (!launch.Succeeded()) eng::Log::Error("Error while getting launch flow: " + NameOf(*launch.error()));
}

} // namespace game
