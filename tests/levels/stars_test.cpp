#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/boxes/box_events.h"
#include "game/config/remote_configuration_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/pass_condition_system.h"
#include "game/levels/star_system.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"

using namespace game;

namespace {

class StarsTest : public FrameworkTest {
protected:
    StarsTest() {
        store = Tovan::GetSystem<RemoteConfigurationSystem>();
        pass = Tovan::GetSystem<PassConditionSystem>();
        stars = Tovan::GetSystem<StarSystem>();
        recorder = engine().CreateGameObject("recorder");
        EventManager::RegisterHandler<StarProgressUpdateEvent>(
            recorder, [this](const StarProgressUpdateEvent& e) { updates.push_back(e); });
    }

    void LoadLevel(int highest) {
        EventManager::Send(LevelLoadedEvent::Create(nullptr, LoadingType::None, highest));
    }
    std::vector<int> LoadAndRead(int highest) {
        LoadLevel(highest);
        return pass->PassConditions();
    }

    // An object of w x l x h cells, as the placed-object pool announces it.
    ObjectGridDataContainer* Object(int w, int l, int h) {
        auto* o = engine().CreateGameObject("object")->AddComponent<ObjectGridDataContainer>();
        o->ObjectData.Width = w;
        o->ObjectData.Length = l;
        o->ObjectData.Height = h;
        return o;
    }
    void Place(ObjectGridDataContainer* o) {
        SpawnObjectPoolableEvent e{};
        e.ObjectGridDataContainer = o;
        EventManager::Send(e);
    }
    void Take(ObjectGridDataContainer* o) {
        EventManager::Send(DespawnObjectPoolableEvent::Create(o, nullptr, SoundType::None));
    }
    void Count(int cells, bool rewarded = false) {
        EventManager::Send(GridCountEvent::Create(cells, nullptr, rewarded));
    }

    RemoteConfigurationSystem* store = nullptr;
    PassConditionSystem* pass = nullptr;
    StarSystem* stars = nullptr;
    eng::GameObject* recorder = nullptr;
    std::vector<StarProgressUpdateEvent> updates;
};

TEST_F(StarsTest, ThresholdsGrowWithTheHighestLevelUpToTheirMaxima) {
    const char* incremental = R"({"PassRatios":[60,80,100],"IsIncramentalActive":true,)"
                              R"("IncreasePercentage":5,"IncreaseFrequency":5,"MaxPassRatios":[90,95,100]})";
    const char* everyLevel = R"({"PassRatios":[60,80,100],"IsIncramentalActive":true,)"
                             R"("IncreasePercentage":5,"IncreaseFrequency":0,"MaxPassRatios":[90,95,100]})";
    struct Case {
        const char* text;
        int highest;
        std::vector<int> thresholds;
    };
    const Case cases[] = {
        {incremental, 1, {60, 80, 100}},  {incremental, 5, {60, 80, 100}},
        {incremental, 6, {65, 85, 100}},  {incremental, 26, {85, 95, 100}}, // 105 held at 95
        {incremental, 41, {90, 95, 100}}, {incremental, 1000, {90, 95, 100}},
        {everyLevel, 50, {60, 80, 100}}, // a frequency of 0 never steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highest);
        store->SetStarRatios(c.text);
        EXPECT_EQ(LoadAndRead(c.highest), c.thresholds);
    }
    // Switched off again: the grown thresholds go back to the base values.
    store->SetStarRatios(incremental);
    ASSERT_EQ(LoadAndRead(41), (std::vector<int>{90, 95, 100}));
    store->SetStarRatios(R"({"PassRatios":[60,80,100],"MaxPassRatios":[90,95,100]})");
    EXPECT_EQ(pass->BasePassConditions(), (std::vector<int>{60, 80, 100}));
    EXPECT_EQ(LoadAndRead(41), (std::vector<int>{60, 80, 100}));
}

// Reads the thresholds at the moment it is told.
class Bar : public eng::Component, public StarThresholdListener {
public:
    std::vector<std::vector<int>> seen;
    void UpdateStarsPositions() override {
        seen.push_back(Tovan::GetSystem<PassConditionSystem>()->PassConditions());
    }
};

TEST_F(StarsTest, TheStarBarMovesItsStarsAfterTheThresholdsOfTheLoadedLevel) {
    store->SetStarRatios(R"({"PassRatios":[60,80,100],"IsIncramentalActive":true,)"
                         R"("IncreasePercentage":5,"IncreaseFrequency":5,"MaxPassRatios":[90,95,100]})");
    LoadLevel(3); // no bar yet
    Bar* bar = engine().CreateGameObject("bar")->AddComponent<Bar>();
    // A handler of the bar's own, registered later, would run first and see old thresholds.
    LoadLevel(6);
    LoadLevel(11);
    EXPECT_EQ(bar->seen, (std::vector<std::vector<int>>{{65, 85, 100}, {70, 90, 100}}));
}

TEST_F(StarsTest, ThresholdsComeFromTheRecordInForceWhenTheRemoteTextWasNull) {
    // The literal null keeps the built-in record and never sets the thresholds; a level still
    // gets them instead of an empty list the win rules would index.
    store->SetStarRatios("null");
    ASSERT_TRUE(pass->PassConditions().empty());
    EXPECT_EQ(LoadAndRead(3), (std::vector<int>{60, 80, 100}));
    EXPECT_EQ(pass->BasePassConditions(), (std::vector<int>{60, 80, 100}));
}

TEST_F(StarsTest, ProgressAndStarsFollowEveryPlacementAndTakeBack) {
    store->SetStarRatios(R"({"PassRatios":[60,80,100],"MaxPassRatios":[90,95,100]})");
    LoadLevel(2);
    Count(60);
    Count(40);
    Count(20, true); // a rewarded-video box is not counted
    ASSERT_EQ(stars->CurrentAllGrids(), 100);

    struct Step {
        int w, l, h;
        bool take; // take the object of the previous step back
        float progress;
        int stars;
    };
    const Step steps[] = {
        {2, 3, 1, false, 0.06f, 0},  {6, 9, 1, false, 0.60f, 1},
        {2, 10, 1, false, 0.80f, 2}, {2, 10, 1, true, 0.60f, 1}, // the take-back lowers it at once
        {4, 10, 1, false, 1.00f, 3}, {2, 5, 2, false, 1.20f, 3}, // the rewarded box on top
    };
    ObjectGridDataContainer* last = nullptr;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(i);
        if (s.take) {
            Take(last);
        } else {
            last = Object(s.w, s.l, s.h);
            Place(last);
        }
        EXPECT_FLOAT_EQ(stars->CurrentProgressInLevel(), s.progress);
        EXPECT_EQ(stars->StarCountInCurrentLevel(), s.stars);
        ASSERT_EQ(updates.size(), i + 1);
        EXPECT_FLOAT_EQ(updates.back().CurrentProgress, s.progress);
        EXPECT_EQ(updates.back().StarCount, s.stars);
    }

    // The unload starts the next level from nothing.
    EventManager::Send(LevelUnloadedEvent::Create());
    EXPECT_EQ(stars->CurrentAllGrids(), 0);
    EXPECT_EQ(stars->CurrentGridPlacedInNet(), 0);
    EXPECT_EQ(stars->CurrentProgressInLevel(), 0);
    EXPECT_EQ(stars->StarCountInCurrentLevel(), 0);
}

TEST_F(StarsTest, AWinFillsTheProgressAndALevelWithoutCountedCellsStaysFinite) {
    LoadLevel(2);
    Count(12, true); // only a rewarded-video box
    Place(Object(1, 2, 1));
    EXPECT_TRUE(std::isfinite(stars->CurrentProgressInLevel()));
    EXPECT_EQ(stars->CurrentProgressInLevel(), 0);
    EXPECT_EQ(stars->StarCountInCurrentLevel(), 0);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates.back().CurrentProgress, 0);

    // A win (by the last object here) shows the level as filled, without telling the bar.
    EventManager::Send(LevelWinEvent::Create());
    EXPECT_EQ(stars->CurrentProgressInLevel(), 1);
    EXPECT_EQ(updates.size(), 1u);
}

} // namespace
