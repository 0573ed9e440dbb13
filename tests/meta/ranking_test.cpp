#include <gtest/gtest.h>

#include <cmath>

#include "game/meta/ranking_rules.h"

using namespace game;

namespace {

TEST(RankingRules, ObjectPointsByLogic) {
    struct Case {
        int logic;
        std::optional<float> custom;
        float expected;
    } cases[] = {
        {0, 2.5f, 2.5f},          // the type's custom points
        {0, std::nullopt, 1},     // a type without an entry
        {1, std::nullopt, 1.5f},  // 3 x 4 / (4 + 4)
        {2, std::nullopt, 0.75f}, // the level's point per object
        {7, 2.5f, 0},             // another logic
    };
    for (const Case& c : cases) {
        RankPointInputs in{c.logic, 4, c.custom, 3, 4, 0.75f};
        EXPECT_FLOAT_EQ(ObjectRankPoints(in), c.expected) << "logic " << c.logic;
    }
}

TEST(RankingRules, LevelPointPerObjectKeepsThePreviousForBadInput) {
    const std::string ratios = "2.0*2.0*2.0*2.0*2.0*2.0*2.0*2.0*2.0*2.0";
    EXPECT_FLOAT_EQ(*LevelItemPoint(15, 30, ratios, 0), 1.0f); // 30 objects worth two ranks
    EXPECT_FLOAT_EQ(*LevelItemPoint(15, 30, "1*3", 1), 1.5f);
    EXPECT_FALSE(LevelItemPoint(15, 30, ratios, 10)) << "no entry for the setup";
    EXPECT_FALSE(LevelItemPoint(15, 0, ratios, 0)) << "a level without objects";
    EXPECT_FALSE(LevelItemPoint(15, 30, "0*2", 0)) << "a ratio of 0";
    EXPECT_FALSE(LevelItemPoint(15, 30, "two*2", 0)) << "an unparsable entry";
    EXPECT_FALSE(LevelItemPoint(15, 30, "nan*2", 0));
}

TEST(RankingRules, UndoScenarios) {
    struct Case {
        int scenario, k;
        std::vector<std::optional<float>> costs; // of three take-backs in a row
    } cases[] = {
        {0, 3, {std::nullopt, std::nullopt, std::nullopt}},
        {1, 3, {2.0f, 2.0f, 2.0f}},
        {2, 0, {std::nullopt, std::nullopt, std::nullopt}},
        {2, -1, {25.0f, 25.0f, 25.0f}},
        {2, 3, {std::nullopt, std::nullopt, 25.0f}},
        {2, -3, {std::nullopt, std::nullopt, 25.0f}},
        {5, 3, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        int counter = 0;
        for (size_t i = 0; i < c.costs.size(); ++i)
            EXPECT_EQ(UndoRankPoints(c.scenario, counter, c.k, 25, 2.0f), c.costs[i])
                << "scenario " << c.scenario << " k " << c.k << " take-back " << i + 1;
    }
}

TEST(RankingRules, FloorRankUpAndBar) {
    EXPECT_FLOAT_EQ(RankFloor(15, 1), 0);
    EXPECT_FLOAT_EQ(RankFloor(15, 2), 15);
    EXPECT_FALSE(RanksUp(14.9f, 15, 1));
    EXPECT_TRUE(RanksUp(15, 15, 1));
    EXPECT_FALSE(RanksUp(15, 15, 2));
    EXPECT_FALSE(RanksUp(100, 0, 1)) << "no points per rank, no rank-ups";
    EXPECT_FLOAT_EQ(RankBarFill(15, 15), 0) << "a full bar starts the next rank empty";
    EXPECT_FLOAT_EQ(RankBarFill(22.5f, 15), 0.5f);
    EXPECT_FLOAT_EQ(RankBarFill(5, 0), 0);
}

} // namespace

#include "game/framework/input_system.h"
#include "game/meta/ranking.h"
#include "game/meta/ranking_seam.h"
#include "meta/level_end_fixture.h"
#include "platform/prefs/preferences.h"

namespace {

class RankingTest : public level_end_test::LevelEndTest {
protected:
    RankingTest() {
        remote().SetValue("ranking_system", true);
        remote().SetValue("ranking_system_bar_fill_amount", 5.0);
        ProvideRankingSeams();
        layer = windows->ForceGet<RankingCanvas>();
        layer->Appear();
        Frames(3);
    }
    void Place(int n) {
        for (int i = 0; i < n; ++i)
            Seams::Get<IRankingManager>().SetRankingPoint(1, nullptr);
    }
    RankingCanvas* layer = nullptr;
};

TEST_F(RankingTest, OneRankUpPerUpdateAndTheFloorHoldsTheRankReached) {
    Place(4);
    EXPECT_EQ(layer->ui()->currentRankLevel, 1);
    Seams::Get<IRankingManager>().SetRankingPoint(12,
                                                  nullptr); // logic 0: a point an object, whatever its size
    EXPECT_EQ(layer->ui()->currentRankLevel, 2);
    Place(6); // 11 points

    EXPECT_EQ(layer->ui()->currentRankLevel, 3);
    EXPECT_EQ(layer->manager()->currentRankLevel, 3) << "the report and the floor use the rank reached";
    EXPECT_EQ(eng::Preferences::Instance().GetInt(RankingManager::kRankKey), 3);
    remote().SetValue("ranking_undo_affecting_index", 1);
    for (int i = 0; i < 5; ++i)
        Seams::Get<IRankingManager>().SetRankingPoint(-1, nullptr);
    EXPECT_FLOAT_EQ(layer->manager()->currentRankingPoint, 10) << "never below the current rank's start";
}

TEST_F(RankingTest, PopUpLogicOneWaitsForTheReleaseAndANewTouchPutsItOff) {
    InputSystem* input = Tovan::GetSystem<InputSystem>();
    Place(5);
    EXPECT_FALSE(layer->ui()->popupShown());
    input->OnUp.Emit({0, 0});
    Seconds(0.25f);
    input->OnDown.Emit({0, 0});
    Seconds(1.0f);
    EXPECT_FALSE(layer->ui()->popupShown()) << "a new touch stops the count";
    input->OnUp.Emit({0, 0});
    Seconds(0.6f);
    EXPECT_TRUE(layer->ui()->popupShown());
    EXPECT_TRUE(Seams::Get<IRankingManager>().isRankPopupActive());
}

} // namespace
