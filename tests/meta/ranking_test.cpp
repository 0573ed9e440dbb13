/*
 * Checks the arithmetic of ranking points as plain functions: what an object earns, what a
 * take-back costs, and when a rank is reached. No game is started, and each case passes in all the
 * values it needs. Functions that may have no answer return an optional, so an empty result is
 * checked apart from 0.
 */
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
    // The text holds one a*b entry per setup, picked by the last argument. With a ratio of 2 the
    // 30 objects share 15 x 2 points, 1 each; "1*3" at index 1 gives 15 x 3 / 30 = 1.5.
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
        // Starts at 0 for each case and is carried through its three calls, because scenario 2
        // depends on how many take-backs came before: with k 3 the first two cost nothing and the
        // third costs 25.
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
    // Rank 2 begins at 15, so the same 15 points that end rank 1 are not enough to leave rank 2.
    EXPECT_FALSE(RanksUp(15, 15, 2));
    EXPECT_FALSE(RanksUp(100, 0, 1)) << "no points per rank, no rank-ups";
    EXPECT_FLOAT_EQ(RankBarFill(15, 15), 0) << "a full bar starts the next rank empty";
    // 22.5 points are one full rank of 15 and half of the next, and only that half is shown.
    EXPECT_FLOAT_EQ(RankBarFill(22.5f, 15), 0.5f);
    EXPECT_FLOAT_EQ(RankBarFill(5, 0), 0);
}

} // namespace
