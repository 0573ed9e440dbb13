/*
 * Exercises a static registry of debug options, filed by category and name: buttons, toggles,
 * numbers, whole and decimal values. Getter and setter lambdas bind an option to a test's local
 * variable; the test changes it through the returned id and reads the effect back from the local.
 * The registry belongs to the whole process, so the fixture empties and disables it before and
 * after each test. Otherwise options would outlive the locals that their lambdas hold by
 * reference.
 */
#include "platform/core/debug_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
    // Registering the same category and name again keeps the count at 2 but issues a new id, and
    // the old id is dead. That is why presses ends at 10: the first callback has not run.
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
    // The limits are 4 and 0.5, the upper one passed first, while AddDouble below gets the lower
    // one first. A value out of range is clamped and still accepted.
    for (Case c : {Case{2, 2}, Case{10, 4}, Case{-3, 0.5f}}) {
        EXPECT_TRUE(DebugPanel::SetNumber(n, c.value));
        EXPECT_FLOAT_EQ(speed, c.expect) << c.value;
    }
    // NaN compares false with both limits, so a plain clamp could let it through; it has to be
    // refused separately.
    EXPECT_FALSE(DebugPanel::SetNumber(n, std::nanf(""))) << "NaN is not a value";
    EXPECT_FLOAT_EQ(speed, 0.5f);
    EXPECT_TRUE(DebugPanel::SetToggle(t, true));
    EXPECT_TRUE(god);
    EXPECT_FALSE(DebugPanel::SetToggle(n, true));
    EXPECT_FALSE(DebugPanel::Press(t));
    EXPECT_FALSE(DebugPanel::SetNumber(12345, 1));
}

TEST_F(DebugPanelTest, WholeAndDecimalValuesClampAndReadOnlyValuesRefuseEveryEntry) {
    int level = 3, id = 42;
    double money = 0;
    int levelOption = DebugPanel::AddInt(
        "Game", "Level", [&] { return level; }, [&](int v) { level = v; }, 1);
    int idOption = DebugPanel::AddInt(
        "Game", "Id", [&] { return id; }, nullptr);
    // This setter adds instead of assigning, so the limits bound each entry and not the total:
    // 5000 is cut to 1000, then -250.5 leaves 749.5.
    int moneyOption = DebugPanel::AddDouble(
        "Game", "Money", [&] { return money; }, [&](double v) { money += v; }, -1000, 1000);
    struct Case {
        int entered, expect;
    };
    for (Case c : {Case{7, 7}, Case{0, 1}, Case{-50, 1}, Case{DebugPanel::kIntMax, DebugPanel::kIntMax}}) {
        EXPECT_TRUE(DebugPanel::SetInt(levelOption, c.entered));
        EXPECT_EQ(level, c.expect) << c.entered;
    }
    EXPECT_TRUE(DebugPanel::SetDouble(moneyOption, 5000));
    EXPECT_TRUE(DebugPanel::SetDouble(moneyOption, -250.5));
    EXPECT_DOUBLE_EQ(money, 749.5);
    EXPECT_FALSE(DebugPanel::SetDouble(moneyOption, std::nan("")));

    ASSERT_NE(DebugPanel::Get(idOption), nullptr);
    EXPECT_TRUE(DebugPanel::Get(idOption)->readOnly());
    EXPECT_EQ(DebugPanel::Get(idOption)->ValueText(), "42");
    EXPECT_FALSE(DebugPanel::SetInt(idOption, 5));
    EXPECT_EQ(id, 42);
    EXPECT_FALSE(DebugPanel::SetInt(moneyOption, 5)) << "kinds do not mix";
    EXPECT_FALSE(DebugPanel::SetDouble(levelOption, 5));
    EXPECT_EQ(DebugPanel::Find("Game", "Money"), moneyOption);
    // Names are case-sensitive, and 0 means not found.
    EXPECT_EQ(DebugPanel::Find("Game", "money"), 0);
}

TEST_F(DebugPanelTest, ACategoryDrawsBySortPriorityThenRegistration) {
    DebugPanel::AddButton(
        "A", "late", [] {}, 5);
    DebugPanel::AddButton("B", "other", [] {});
    DebugPanel::AddButton(
        "A", "first", [] {}, -1);
    DebugPanel::AddButton("A", "second", [] {});
    DebugPanel::AddButton("A", "third", [] {});
    std::vector<std::string> names;
    for (const auto& o : DebugPanel::InCategory("A"))
        names.push_back(o.name);
    // The default priority falls between -1 and 5, and options of equal priority keep the order in
    // which they were registered.
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third", "late"}));
    EXPECT_EQ(DebugPanel::categories(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(DebugPanelTest, ButtonMayRemoveOptionsWhilePressed) {
    int id = 0;
    // The lambda must hold id by reference, since id gets its value only after AddButton returns.
    // Press has to cope with its own option vanishing and a new one arriving while the callback
    // runs.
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
    // One toggle opens the panel, so the earlier toggle, made while disabled, was dropped and not
    // remembered.
    EXPECT_TRUE(DebugPanel::open());
    DebugPanel::SetEnabled(false);
    EXPECT_FALSE(DebugPanel::open());
    DebugPanel::SetEnabled(true);
    EXPECT_FALSE(DebugPanel::open()) << "disabling closed it";
}

} // namespace
