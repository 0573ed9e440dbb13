// The review prompt after the win that reaches "rate_us_level" + 1, through the local
// review stand-in, and its two error paths.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/tovan.h"
#include "game/levels/level_system.h"
#include "game/publishing/rate_us_handler.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/services/services.h"

namespace {

using namespace game;
using eng::services::ReviewError;

// Runs the real RateUsHandler against a local review service. Tests set the remote level, call Win
// and compare the launch count or the log.
class RateUsTest : public FrameworkTest {
protected:
    RateUsTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        review_ = std::make_shared<eng::services::LocalReviewService>();
        // The service is in place before the handler component is created, so the handler can't
        // pick up another one.
        eng::services::ReviewService::SetInstance(review_);
        engine().CreateGameObject("RateUs")->AddComponent<RateUsHandler>();
        levels_ = Tovan::GetSystem<LevelSystem>();
        remote_ = Tovan::GetSystem<RemoteConfigurationSystem>();
    }
    ~RateUsTest() override { eng::services::ResetToLocalStandIns(); }
    // A win as the game state system reports it, and the frames the review needs.
    void Win(int highestLevelNumber) {
        // This is the number as it stands after the win: winning level 2 leaves 3.
        levels_->highestLevelNumber = highestLevelNumber;
        EventManager::Send(RequestRateUsEvent::Create());
        // The review takes two steps, a request and then a launch, and their results need frames
        // to arrive.
        engine().RunFrames(4, 1.0f / 60.0f);
    }

    std::shared_ptr<eng::services::LocalReviewService> review_;
    LevelSystem* levels_ = nullptr;
    RemoteConfigurationSystem* remote_ = nullptr;
};

TEST_F(RateUsTest, TheReviewIsAskedForOnlyWhenTheHighestLevelIsOneAboveTheRemoteLevel) {
    struct Case {
        int rateUsLevel, highest;
        bool asks;
    };
    // A row asks when highest equals rateUsLevel + 1, as in 2 and 3 or 0 and 1. For INT_MAX that
    // sum has no int value, so neither INT_MIN, where a wrapped sum would land, nor INT_MAX itself
    // may ask.
    const Case cases[] = {
        {2, 2, false}, // level 1 won
        {2, 3, true},  // level 2 won
        {2, 4, false}, // level 3 won
        {2, 3, true},  // a bonus or seasonal win leaves the number: asked again
        {5, 6, true},  {0, 1, true}, {INT_MAX, INT_MIN, false}, {INT_MAX, INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rateUsLevel) + " / " + std::to_string(c.highest));
        remote_->RateUsLevel = c.rateUsLevel;
        // The launch count grows through all rows, so each row is judged by its difference.
        const int before = review_->launches();
        Win(c.highest);
        EXPECT_EQ(review_->launches() - before, c.asks ? 1 : 0);
    }
}

TEST_F(RateUsTest, AFailedRequestOrLaunchIsLoggedByItsErrorAndTheGameGoesOn) {
    struct Case {
        bool failRequest;
        ReviewError error;
        const char* message;
    };
    const Case cases[] = {
        {true, ReviewError::NetworkError, "Error while getting review flow: NetworkError"},
        {false, ReviewError::ServiceUnavailable, "Error while getting launch flow: ServiceUnavailable"},
    };
    remote_->RateUsLevel = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each call makes one stage fail once: the request before any launch, or the launch after
        // a good request.
        if (c.failRequest)
            review_->FailNextRequest(c.error);
        else
            review_->FailNextLaunch(c.error);
        eng::LogCapture log;
        const int before = review_->launches();
        Win(3);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.message));
        // A failed launch is not counted either, so both cases leave the number as it was.
        EXPECT_EQ(review_->launches(), before);
    }
    // Both prepared failures are used up, so this win gives the first counted launch.
    Win(3);
    EXPECT_EQ(review_->launches(), 1) << "the next request still reaches the player";
}

} // namespace
