// The divider of a separated box: its rows, the limits that rows holding objects set,
// the shake against a limit, and where a release sends it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "boxes/box_fixture.h"
#include "game/boxes/separator_controller.h"
#include "game/boxes/separator_rules.h"
#include "game/flow/template_builders.h"
#include "game/levels/level_templates.h"
#include "game/placement/input_manager_flags.h"
#include "platform/services/analytics.h"

using namespace box_test;

namespace {

// Listed rows keep their order, and then the borders 0 and width - 1 are added: "2*4" in width 6
// gives 2, 4, 0, 5. A border that was already listed appears twice, as row 2 does in width 3. An
// empty list skips nothing, but a trailing star leaves an empty entry that is reported.
TEST(SeparatorRules, RowListSkipsWhatIsNoRowAndEndsOnTheBorders) {
    struct Case {
        const char* list;
        int width;
        std::vector<int> rows;
        std::vector<std::string> skipped;
    } cases[] = {
        {"2*4", 6, {2, 4, 0, 5}, {}},
        {"1*x*2", 3, {1, 2, 0, 2}, {"x"}},
        {"", 3, {0, 2}, {}},
        {"3*", 5, {3, 0, 4}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::string> skipped;
        EXPECT_EQ(game::SeparatorRowList(c.list, c.width, &skipped), c.rows);
        EXPECT_EQ(skipped, c.skipped);
    }
}

// Zero, negative, NaN and infinite speeds all become 2 and raise the flag. NaN needs its own care,
// because every ordered comparison with it is false and a plain "not above zero" check written as
// `<= 0` would let it through.
TEST(SeparatorRules, SwerveSpeedThatIsNoPositiveNumberGivesTheDefault) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float remote, speed;
        bool replaced;
    } cases[] = {{3.5f, 3.5f, false}, {0, 2, true}, {-1, 2, true}, {std::nanf(""), 2, true}, {inf, 2, true}};
    for (const Case& c : cases) {
        // Reset for each case, so that a flag raised by an earlier one cannot carry over.
        bool replaced = false;
        EXPECT_EQ(game::SeparatorSwerveSpeed(c.remote, &replaced), c.speed) << c.remote;
        EXPECT_EQ(replaced, c.replaced) << c.remote;
    }
}

class SeparatorTest : public BoxTest {
protected:
    SeparatorTest() {
        auto records = std::make_shared<game::LevelTemplates>();
        records->LoadText("six.json", R"({"boxes": [{"name": "Six", "boxType": "Mid", "rows": 6, "columns": 2,
            "floors": 2, "gridSize": 0.3, "separator": {"x": 1, "y": 2, "z": 2}}]})");
        templates = std::make_shared<game::SceneTemplates>(engine(), records);
        NewBox();
        eng::services::AnalyticsService::SetInstance(analytics);
    }
    // Makes a fresh box and points every field at it. The release test calls this for each case,
    // so pointers taken from an earlier box must not be kept.
    void NewBox() {
        box = engine().Instantiate(templates->Box("Six"));
        controller = box->GetComponentInChildren<game::BoxConroller>();
        grid = controller->baseBoxGripd();
        // Null if the template built no divider of this type; the first test asserts that it did.
        divider = dynamic_cast<game::SeparatorController*>(controller->separatorController.get());
    }
    ~SeparatorTest() override { eng::services::AnalyticsService::SetInstance(nullptr); }

    // Places the divider from the row list, lets 0.2 s pass and only then marks the box open,
    // because a divider in a closed box refuses to be picked up.
    void Start(const char* rows) {
        controller->Initialize(game::LockState::None, false, true, rows, false,
                               game::GameLevelType::STANDARD);
        engine().RunSeconds(0.2, 0.02f);
        grid->isBoxOpen = true;
    }
    // True only when all four cells of the row, 2 columns by 2 floors, are filled. One object in a
    // row does not make it count as blocked by the divider.
    bool RowBlocked(int row) const {
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < 2; ++f)
                if (!grid->grids().IsFilled(row, c, f)) return false;
        return true;
    }
    std::vector<int> ShownDecoys() const {
        std::vector<int> out;
        for (auto& d : divider->_separatorDecoyControllers)
            if (d->gameObject()->activeSelf()) out.push_back(d->gridPosX);
        return out;
    }
    // A border decoy may stand on the same row as a listed one, so border decoys are passed over
    // here.
    game::SeparatorDecoyController* Decoy(int row) const {
        for (auto& d : divider->_separatorDecoyControllers)
            if (d->gridPosX == row && !d->isBorderDecoy) return d.get();
        return nullptr;
    }
    float Z(int row) const { return divider->RowPosition(row).z; }

    std::shared_ptr<eng::services::LocalAnalyticsService> analytics =
        std::make_shared<eng::services::LocalAnalyticsService>();
    std::shared_ptr<game::SceneTemplates> templates;
    eng::GameObject* box = nullptr;
    game::BoxConroller* controller = nullptr;
    game::BaseBoxGrid* grid = nullptr;
    game::SeparatorController* divider = nullptr;
};

TEST_F(SeparatorTest, StandsOnTheFirstListedRowAndShowsOnlyTheListedDecoysWhileHeld) {
    ASSERT_NE(divider, nullptr);
    Start("2*4");
    EXPECT_EQ(divider->_avaibleGridXPositions, (std::vector<int>{2, 4, 0, 5}));
    EXPECT_EQ(divider->_currentGridX, 2);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(RowBlocked(r), r == 2) << r;
    // The divider takes one full row of 4 cells out of 24, which leaves 20 for objects.
    EXPECT_EQ(grid->GridCount(), 6 * 2 * 2 - 4);
    EXPECT_TRUE(ShownDecoys().empty());
    grid->isBoxOpen = false; // a closed box's divider stays put
    divider->PickUp({});
    EXPECT_FALSE(divider->IsHeld());
    grid->isBoxOpen = true;
    divider->PickUp({});
    // Rows 0 and 5 are among the divider's positions, but their border decoys stay hidden.
    EXPECT_EQ(ShownDecoys(), (std::vector<int>{2, 4}));
    EXPECT_TRUE(game::InputManagerFlags::isInputManagerBlocked());
    // PickUp was called twice, and the refused call on the closed box left no trace: the report
    // and the saved counter both stand at 1.
    EXPECT_EQ(analytics->Count("Separator_Tapped"), 1);
    EXPECT_EQ(eng::Preferences::Instance().GetInt("Separator_Seen_Counter", 0), 1);
}

TEST_F(SeparatorTest, ObjectsInRowFourStopTheDividerAtRowThreeWithOneShake) {
    Start("2*4");
    for (int c = 0; c < 2; ++c)
        grid->grids().at(4, c, 0).isFilled = true;
    divider->PickUp({});
    EXPECT_EQ(Decoy(4)->MaterialIndex(), 2);
    const float step = Z(3) - Z(2);
    // Moves in half rows from row 2: the second push reaches row 3, and the sixth aims at row 5.
    // Four pushes go past the limit, yet the divider stays at row 3 and shakes once.
    for (int i = 1; i <= 6; ++i) // pushes on past row 3, well beyond row 4
        divider->DragAlongRows(Z(2) + step * 0.5f * float(i));
    EXPECT_FLOAT_EQ(divider->transform()->localPosition().z, Z(3));
    EXPECT_EQ(divider->shakeCount, 1);
    divider->DragAlongRows(Z(2)); // back inside: the next push may shake again
    divider->DragAlongRows(Z(5));
    divider->DragAlongRows(Z(5));
    // Going back inside the limit arms the shake again, and the two pushes that follow add only
    // one, from 1 to 2.
    EXPECT_EQ(divider->shakeCount, 2);
}

TEST_F(SeparatorTest, ReleaseGoesOnlyToATouchedDecoyInsideTheLimits) {
    struct Case {
        const char* name;
        bool fillRowFour;
        int touch;    // decoy row touched at release, -1 none
        int row;      // where the divider ends
        int replaced; // "Separator_Replaced" reports
    } cases[] = {
        {"no decoy", false, -1, 2, 0},
        {"a free decoy", false, 4, 4, 1},
        // Its row holds an object: taken, the move would mark that object's cells as the divider's.
        {"a blocked decoy", true, 4, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts only its own reports.
        analytics->ClearRecords();
        NewBox();
        Start("2*4");
        // A single filled cell is enough to close the whole row to the divider.
        if (c.fillRowFour) grid->grids().at(4, 0, 0).isFilled = true;
        divider->PickUp({});
        // The touch is reported by a direct call, so the case does not depend on the colliders
        // meeting.
        if (c.touch >= 0) Decoy(c.touch)->OnSeparatorEnter(*divider);
        divider->Release();
        // Gives the divider time to reach its row before its position is compared.
        engine().RunSeconds(0.3, 0.02f);
        EXPECT_EQ(divider->_currentGridX, c.row);
        EXPECT_TRUE(RowBlocked(c.row));
        // The test itself fills only cell (4, 0, 0). If this other cell were filled, the divider
        // would have claimed the row although it was refused.
        if (c.row != 4) EXPECT_EQ(grid->grids().IsFilled(4, 1, 1), false);
        // After a move the old row must be handed back, or its cells would stay lost to objects.
        if (c.row != 2) EXPECT_FALSE(RowBlocked(2));
        EXPECT_FLOAT_EQ(divider->transform()->localPosition().z, Z(c.row));
        EXPECT_EQ(analytics->Count("Separator_Replaced"), c.replaced);
        EXPECT_FALSE(game::InputManagerFlags::isInputManagerBlocked());
        EXPECT_TRUE(ShownDecoys().empty());
    }
}

TEST_F(SeparatorTest, ABoxWithoutADecoyTemplatePlaysAsAPlainBox) {
    // Emptied before Start, because the divider is placed while the box initialises. With no
    // volume to reserve and no row blocked, all cells stay open to objects.
    divider->decoyTemplate = {};
    EXPECT_EQ(divider->GetSeparatorVolume(), 0);
    Start("2*4");
    EXPECT_FALSE(RowBlocked(2));
    EXPECT_FALSE(divider->IsPlaced());
}

} // namespace
