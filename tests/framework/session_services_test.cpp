// The time scale's return, the play-time milestones and the score record.
#include <gtest/gtest.h>

#include <vector>

#include "framework_fixture.h"
#include "game/framework/event_manager.h"
#include "game/framework/session_services.h"

using namespace game;

namespace {

using SessionServicesTest = FrameworkTest;

TEST_F(SessionServicesTest, ASecondSlowDownCancelsTheFirstReturn) {
    auto* scale = Tovan::GetSystem<TimeScaleSystem>();
    scale->SetSlower(0.2f, 1);
    engine().RunSeconds(0.5, 0.02f);
    // The first return would be due at 1.0 s and the second call moves it to 1.5 s. The checks
    // fall on either side, at 1.4 s and 1.6 s; a surviving first return would already show a scale
    // of 1 at 1.4 s.
    scale->SetSlower(0.2f, 1);
    engine().RunSeconds(0.9, 0.02f);
    EXPECT_FLOAT_EQ(engine().time().timeScale, 0.2f) << "1.4 s after the first call, 0.9 s after the second";
    engine().RunSeconds(0.2, 0.02f);
    EXPECT_FLOAT_EQ(engine().time().timeScale, 1);
    scale->SetTimeScale(0.5f);
    EXPECT_FLOAT_EQ(engine().time().timeScale, 0.5f);
}

TEST_F(SessionServicesTest, PlayTimeMilestonesComeFourTimesThenStop) {
    std::vector<int> got;
    // Declared after `got`, so it is destroyed before the vector that the handler writes to.
    EventTokens tokens;
    tokens += EventManager::RegisterHandler<GameTimeAchivedEvent>(
        engine().CreateGameObject("Listener"),
        [&](const GameTimeAchivedEvent& e) { got.push_back(e.GameTime); });
    engine().CreateGameObject("Clock")->AddComponent<GameTimeManager>();
    // Runs 5 s past the last expected milestone, so the list also shows that none follows 25.
    engine().RunSeconds(30, 0.05f);
    EXPECT_EQ(got, (std::vector<int>{10, 15, 20, 25}));
}

TEST_F(SessionServicesTest, ScoresStayAtZeroOrMoreAndTellANewBest) {
    auto* scores = Tovan::GetSystem<ScoreSystem>();
    int bests = 0;
    EventTokens tokens;
    tokens += EventManager::RegisterHandler<ScoreNewBestEvent>(engine().CreateGameObject("Listener"),
                                                               [&](const ScoreNewBestEvent&) { ++bests; });
    scores->Add(30);
    EXPECT_TRUE(scores->HasNewBestScore());
    // 30 - 50 would be -20, which is held at 0. The previous score becomes 30 and the saved best
    // stays at 30, so no second event is sent.
    scores->Add(-50);
    EXPECT_DOUBLE_EQ(scores->CurrentScore(), 0);
    EXPECT_DOUBLE_EQ(scores->PreviousScore(), 30);
    EXPECT_FALSE(scores->HasNewBestScore());
    EXPECT_DOUBLE_EQ(scores->Saved().BestScore, 30);
    EXPECT_EQ(bests, 1);
    scores->SetCurrentScore(-4);
    EXPECT_DOUBLE_EQ(scores->CurrentScore(), 0);
    // Resetting clears the saved best score as well as the running one.
    scores->Reset();
    EXPECT_DOUBLE_EQ(scores->Saved().BestScore, 0);
}

} // namespace
