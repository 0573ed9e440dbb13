// The dirty floor: brush stamps on the mask, when it counts as clean, the input it
// blocks while wiped, and what cleaning it reports.
#include <gtest/gtest.h>

#include <memory>

#include "boxes/box_fixture.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/dirt_rules.h"
#include "game/boxes/dirty_floor.h"
#include "game/placement/input_manager_flags.h"
#include "platform/services/analytics.h"
#include "seam_fakes.h"

using namespace box_test;

namespace {

// Paints each pixel the same, with the value under test in the green channel. The one helper
// serves for masks, where green is the dirt (255 is a full pixel), and for brushes, where green is
// the share of dirt kept (0 wipes it all).
std::shared_ptr<eng::Texture2D> Flat(int w, int h, uint8_t green) {
    return std::make_shared<eng::Texture2D>(w, h, eng::Color32(0, green, 0, 255));
}

uint8_t G(const eng::Texture2D& t, int x, int y) {
    return t.GetPixel32(x, y).g;
}

// The amount returned is counted in full pixels. In the first case the centre gives 1.0, and the
// brush pixel of 51 keeps 51/255 = 0.2 of its mask pixel and so gives 0.8, while the other brush
// pixels of 255 take nothing.
TEST(DirtRules, AStampKeepsTheBrushShareOfTheDirtAndLeavesPixelsOffTheMaskAlone) {
    // A 3x3 brush that clears its centre fully and keeps every other pixel's dirt.
    auto brush = Flat(3, 3, 255);
    brush->SetPixel32(1, 1, eng::Color32(0, 0, 0, 255));
    brush->SetPixel32(0, 0, eng::Color32(0, 51, 0, 255)); // keeps a fifth
    struct Case {
        const char* name;
        game::MaskPixel at;
        float removed;
        std::vector<std::pair<game::MaskPixel, uint8_t>> after;
    } cases[] = {
        {"inside", {1, 1}, 1.0f + 0.8f, {{{1, 1}, 0}, {{0, 0}, 51}, {{2, 2}, 255}, {{3, 3}, 255}}},
        // The brush's lower-left column and row fall off the mask: nothing is read, written or counted there.
        {"corner", {0, 0}, 1.0f, {{{0, 0}, 0}, {{1, 1}, 255}, {{1, 0}, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mask = Flat(4, 4, 255);
        EXPECT_NEAR(game::StampBrush(*mask, *brush, c.at), c.removed, 1e-4f);
        for (auto& [p, g] : c.after)
            EXPECT_EQ(G(*mask, p.x, p.y), g) << p.x << "," << p.y;
        // The returned amount must match what really left the mask: 16 full pixels less 1.8 leaves
        // 14.2 in the first case. The floor could not keep a running total from stamps if the two
        // drifted apart.
        EXPECT_NEAR(game::DirtAmount(*mask), 16.0f - c.removed, 1e-4f);
    }
}

// At 40 percent the limit is 60 percent of the total, and reaching it exactly counts as clean: 61
// of 100 is dirty, 60 is clean. The 7.3 case puts a rounded product right on the limit, and a
// percent of 0 is met before anything is wiped.
TEST(DirtRules, CleanAtTheShareTheRemotePercentLeaves) {
    struct Case {
        float left, total;
        int percent;
        bool clean;
    } cases[] = {{61, 100, 40, false},
                 {60, 100, 40, true},
                 {0.6f * 7.3f, 7.3f, 40, true},
                 {0, 0, 40, true} /* a mask without dirt */,
                 {100, 100, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(game::IsFloorClean(c.left, c.total, c.percent), c.clean) << c.left << "/" << c.total;
}

// With a spacing of 2, one pixel sideways is too near but one diagonal step is enough, although
// its straight length is only about 1.41. A spacing of 0 lets the same pixel be stamped again.
TEST(DirtRules, StampsAreSpacedAndTheHapticPulsesOncePerInterval) {
    EXPECT_FALSE(game::IsStampDue({5, 5}, {6, 5}, 2));
    EXPECT_TRUE(game::IsStampDue({5, 5}, {6, 6}, 2));
    EXPECT_TRUE(game::IsStampDue({5, 5}, {5, 5}, 0));
    // Starts far in the past so that the very first wipe pulses. The rule itself moves this value
    // on at each pulse: after 0.26 the time 0.3 is too soon, and 0.52 is due again.
    float last = -1e9f;
    std::vector<bool> pulses;
    for (float t : {0.0f, 0.1f, 0.2f, 0.26f, 0.3f, 0.52f})
        pulses.push_back(game::IsWipeHapticDue(t, last, 0.25f));
    EXPECT_EQ(pulses, (std::vector<bool>{true, false, false, true, false, true}));
}

class DirtyFloorTest : public BoxTest {
protected:
    DirtyFloorTest() {
        eng::services::AnalyticsService::SetInstance(analytics);
        // The lambda reads `open` each time it is called, so a test changes the current box just
        // by assigning the field.
        touch.current = [this] { return open; };
    }
    ~DirtyFloorTest() override { eng::services::AnalyticsService::SetInstance(nullptr); }

    // A floor of a 10x10 mask, all dirt, cleaned by a 1x1 brush that keeps nothing.
    game::DirtyObjectController* MakeFloor(game::BaseBoxGrid* grid, uint8_t dirt = 255) {
        eng::GameObject* go = engine().CreateGameObject("floor");
        // Kept inactive until the fields below are filled, so that the controller starts with its
        // grid, mask, brush and collider already in place.
        go->SetActive(false);
        auto* floor = go->AddComponent<game::DirtyObjectController>();
        floor->m_BaseBoxGrid = grid;
        floor->m_DirtMaskTextureBase = Flat(10, 10, dirt);
        floor->m_DirtBrush = Flat(1, 1, 0);
        floor->m_MaxPaintDistance = 1;
        // Each call overwrites `cells`, so a test with two floors has to copy the pointer before
        // it makes the next one.
        cells = engine().CreateGameObject("cells")->AddComponent<eng::BoxCollider>();
        floor->m_BoxInputCollider = cells;
        go->SetActive(true);
        engine().RunFrames(1, 0.02f);
        return floor;
    }
    // The event names no box, so `open` is set before it is sent; a handler that asks the touch
    // grid during the send then gets the right one.
    void Ready(game::BaseBoxGrid* grid) {
        open = grid;
        game::EventManager::Send(game::BoxReadyEvent::Create());
        engine().RunSeconds(0.3, 0.02f);
    }
    // Wipes `n` pixels of row y with a stamp each.
    void WipeRow(game::DirtyObjectController* floor, int y, int n) {
        for (int x = 0; x < n; ++x) {
            // Aims at the middle of the pixel: x = 3 gives 0.35 on a mask 10 wide. On the pixel's
            // edge, rounding could pick its neighbour.
            const eng::Vec2 uv{(float(x) + 0.5f) / 10.0f, (float(y) + 0.5f) / 10.0f};
            floor->WipeAt(&uv, {}, eng::Vec3::Up());
        }
    }
    static bool Blocked() {
        return game::InputManagerFlags::isInputManagerBlocked() && game::BasketManager::isInputBlocked();
    }
    // Not the opposite of Blocked(): with just one of the two flags set, both helpers return
    // false, so a half-released input fails either check.
    static bool Free() {
        return !game::InputManagerFlags::isInputManagerBlocked() && !game::BasketManager::isInputBlocked();
    }

    std::shared_ptr<eng::services::LocalAnalyticsService> analytics =
        std::make_shared<eng::services::LocalAnalyticsService>();
    tidyup_test::FakeTouchGrid& touch = tidyup_test::Provide<tidyup_test::FakeTouchGrid>();
    game::BaseBoxGrid* open = nullptr;
    eng::BoxCollider* cells = nullptr;
};

// The same limit is reached in two ways, by a stamp and by a frame whose wipe hits nothing, to
// show that both look at the dirt left. Both floors exist before either is cleaned, and the
// reported count still runs 1, then 2.
TEST_F(DirtyFloorTest, SixtyOneShareLeftStaysDirtyAndSixtyCleansOnAStampOrAMissedFrame) {
    // Two dirty boxes of one level, made together as the level spawns them.
    Box boxes[2] = {MakeBox(), MakeBox()};
    game::DirtyObjectController* floors[2] = {MakeFloor(boxes[0].grid), nullptr};
    eng::BoxCollider* cellInputs[2] = {cells, nullptr};
    floors[1] = MakeFloor(boxes[1].grid);
    cellInputs[1] = cells;
    for (int i = 0; i < 2; ++i) {
        const bool byMiss = i == 1;
        SCOPED_TRACE(byMiss ? "a missed frame" : "a stamp");
        game::DirtyObjectController* floor = floors[i];
        EXPECT_FALSE(cellInputs[i]->enabled());
        Ready(boxes[i].grid);
        floor->StartWipe();
        WipeRow(floor, 0, 10);
        WipeRow(floor, 1, 10);
        WipeRow(floor, 2, 10);
        WipeRow(floor, 3, 9); // 39 of 100 gone
        EXPECT_NEAR(floor->DirtLeft(), 0.61f, 1e-4f);
        EXPECT_FALSE(floor->_isCleaned);
        if (byMiss) {
            floor->_dirtAmount = 0.6f * floor->_dirtAmountTotal; // as a stamp elsewhere would leave it
            floor->WipeAt(nullptr, {}, {});
        } else {
            // Starts the row again from x = 0. The nine pixels already bare have nothing more to
            // give, so only the tenth counts and brings the mask from 61 to 60.
            WipeRow(floor, 3, 10);
        }
        EXPECT_TRUE(floor->_isCleaned);
        EXPECT_TRUE(cellInputs[i]->enabled());
        floor->EndWipe();
    }
    // Stops the test here on a wrong count, because the lines below index the first record and
    // dereference the last.
    ASSERT_EQ(analytics->Count("box_cleaned"), 2);
    EXPECT_EQ(analytics->records()[0].params.Text("cleaned_box_count"), "1");
    EXPECT_EQ(analytics->Last("box_cleaned")->params.Text("cleaned_box_count"), "2");
}

TEST_F(DirtyFloorTest, AWipeBlocksBothInputsUntilItEndsOrTheBoxCloses) {
    Box box = MakeBox();
    game::DirtyObjectController* floor = MakeFloor(box.grid);
    EXPECT_FALSE(floor->_canClean);
    Ready(box.grid);
    EXPECT_TRUE(floor->_canClean);
    floor->StartWipe();
    EXPECT_TRUE(Blocked());
    floor->EndWipe();
    EXPECT_TRUE(Free());
    // This second wipe is never ended by hand. The reset of the box must release both inputs
    // itself, or the player would stay locked out after closing a box in mid-wipe.
    floor->StartWipe();
    game::EventManager::Send(game::BoxControlResetEvent::Create(box.grid));
    EXPECT_TRUE(Free());
    EXPECT_FALSE(floor->_canClean);
    EXPECT_FALSE(floor->_isCleaningStarted);
    // Another box opening does not make this floor wipeable.
    Box other = MakeBox();
    Ready(other.grid);
    EXPECT_FALSE(floor->_canClean);
}

// No box is made ready and no stamp is made: the floor is already clean, and its cells take input,
// after the single frame that MakeFloor runs.
TEST_F(DirtyFloorTest, AMaskWithoutDirtIsCleanAtOnce) {
    Box box = MakeBox();
    game::DirtyObjectController* floor = MakeFloor(box.grid, 0);
    EXPECT_TRUE(floor->_isCleaned);
    EXPECT_TRUE(cells->enabled());
}

TEST_F(DirtyFloorTest, AFloorWithoutAMaskPlaysAsAPlainBox) {
    Box box = MakeBox();
    // Set by hand to show that the controller clears it again when it has no mask. MakeFloor is
    // not used here because it always supplies one.
    box.grid->isDirtyBox = true;
    eng::GameObject* go = engine().CreateGameObject("floor");
    go->SetActive(false);
    auto* floor = go->AddComponent<game::DirtyObjectController>();
    floor->m_BaseBoxGrid = box.grid;
    floor->m_DirtBrush = Flat(1, 1, 0);
    go->SetActive(true);
    engine().RunFrames(2, 0.02f);
    // Only the component has gone; the object it sat on is still there to be asked.
    EXPECT_EQ(go->GetComponent<game::DirtyObjectController>(), nullptr);
    EXPECT_FALSE(box.grid->isDirtyBox);
}

} // namespace
