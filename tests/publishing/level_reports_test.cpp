// The level reports: the moves of the level played and its own number, whatever order the
// handlers run in.
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "framework/framework_fixture.h"
#include "game/framework/game_state_events.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/placement/placement_events.h"
#include "game/publishing/game_manager.h"
#include "game/ui/move_count.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"

using namespace game;

namespace {

class LevelReportsTest : public FrameworkTest {
protected:
    LevelReportsTest() {
        analytics->SetFileEnabled(false);
        eng::services::AnalyticsService::SetInstance(analytics);
    }
    ~LevelReportsTest() override { eng::services::ResetToLocalStandIns(); }
    void Loaded() {
        EventManager::Send(LevelLoadedEvent::Create(std::make_shared<LevelData>(), LoadingType::None, 1));
        EventManager::Send(OnLevelLoaded::Create());
    }
    void Moves(int n) {
        for (int i = 0; i < n; ++i)
            EventManager::Send(MoveMade::Create());
    }
    std::shared_ptr<eng::services::LocalAnalyticsService> analytics =
        std::make_shared<eng::services::LocalAnalyticsService>();
};

TEST_F(LevelReportsTest, EachEndNamesTheLevelPlayedWithItsMoves) {
    auto* levels = Tovan::GetSystem<LevelSystem>();
    levels->highestLevelNumber = 7;
    auto* manager = Tovan::GetSystem<GameManager>();
    Loaded();
    Moves(1);
    Loaded(); // a reload starts the count again
    Moves(2);
    // The level system raises its number on the win too; the report still names level 7.
    EventManager::Send(GameWonEvent::Create(nullptr));
    EXPECT_EQ(levels->highestLevelNumber, 8);
    EXPECT_EQ(manager->moveCount(), 2);

    Loaded(); // level 8, lost on moves after three, then skipped
    Moves(3);
    EventManager::Send(LevelFailedEvent::Create());
    EventManager::Send(SkipButtonClicked::Create());

    struct Expected {
        const char* name;
        int level, moves;
    } expected[] = {{"level_success", 7, 2}, {"level_failed", 8, 3}, {"level_success", 8, 3}};
    ASSERT_EQ(analytics->records().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& r = analytics->records()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.name, expected[i].name);
        EXPECT_EQ(r.level, expected[i].level);
        ASSERT_TRUE(r.params.Find("move_count"));
        EXPECT_EQ(std::get<int>(*r.params.Find("move_count")), expected[i].moves);
    }
}

} // namespace
