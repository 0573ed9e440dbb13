#include "platform/core/debug_panel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::DebugPanel;

class DebugPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugPanel::Clear();
        DebugPanel::SetEnabled(false);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(DebugPanelTest, OptionsRegisterWithoutAWindowAndReplaceByName) {
    int presses = 0;
    int a = DebugPanel::AddButton("Coins", "Add 100", [&] { ++presses; });
    DebugPanel::AddButton("Levels", "Skip", [] {});
    int again = DebugPanel::AddButton("Coins", "Add 100", [&] { presses += 10; });
    ASSERT_EQ(DebugPanel::options().size(), 2u);
    EXPECT_NE(a, again);
    EXPECT_EQ(DebugPanel::categories(), (std::vector<std::string>{"Coins", "Levels"}));
    EXPECT_FALSE(DebugPanel::Press(a)) << "the replaced option is gone";
    EXPECT_TRUE(DebugPanel::Press(again));
    EXPECT_EQ(presses, 10);
    DebugPanel::Remove(again);
    EXPECT_FALSE(DebugPanel::Press(again));
    EXPECT_EQ(DebugPanel::options().size(), 1u);
}

TEST_F(DebugPanelTest, NumbersStayInRangeAndKindsDoNotMix) {
    float speed = 1;
    bool god = false;
    int n = DebugPanel::AddNumber(
        "Game", "Speed", [&] { return speed; }, [&](float v) { speed = v; }, 4, 0.5f);
    int t = DebugPanel::AddToggle(
        "Game", "God", [&] { return god; }, [&](bool v) { god = v; });
    struct Case {
        float value, expect;
    };
    for (Case c : {Case{2, 2}, Case{10, 4}, Case{-3, 0.5f}}) {
        EXPECT_TRUE(DebugPanel::SetNumber(n, c.value));
        EXPECT_FLOAT_EQ(speed, c.expect) << c.value;
    }
    EXPECT_FALSE(DebugPanel::SetNumber(n, std::nanf(""))) << "NaN is not a value";
    EXPECT_FLOAT_EQ(speed, 0.5f);
    EXPECT_TRUE(DebugPanel::SetToggle(t, true));
    EXPECT_TRUE(god);
    EXPECT_FALSE(DebugPanel::SetToggle(n, true));
    EXPECT_FALSE(DebugPanel::Press(t));
    EXPECT_FALSE(DebugPanel::SetNumber(12345, 1));
}

TEST_F(DebugPanelTest, ButtonMayRemoveOptionsWhilePressed) {
    int id = 0;
    id = DebugPanel::AddButton("Once", "Self-removing", [&] {
        DebugPanel::Remove(id);
        DebugPanel::AddButton("Once", "Another", [] {});
    });
    EXPECT_TRUE(DebugPanel::Press(id));
    ASSERT_EQ(DebugPanel::options().size(), 1u);
    EXPECT_EQ(DebugPanel::options()[0].name, "Another");
}

TEST_F(DebugPanelTest, HiddenUnlessEnabled) {
    DebugPanel::Toggle();
    EXPECT_FALSE(DebugPanel::open());
    DebugPanel::SetEnabled(true);
    DebugPanel::Toggle();
    EXPECT_TRUE(DebugPanel::open());
    DebugPanel::SetEnabled(false);
    EXPECT_FALSE(DebugPanel::open());
    DebugPanel::SetEnabled(true);
    EXPECT_FALSE(DebugPanel::open()) << "disabling closed it";
}

} // namespace
