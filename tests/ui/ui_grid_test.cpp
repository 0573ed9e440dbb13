/*
 * Tests the icon strip in two layers. The layout rules for icon size, drag limits, snapping and
 * slot shifting are checked on plain numbers. The manager component is then checked in a small
 * scene: a 1000 wide canvas with four icons, where the baskets-spawned event builds the grid and
 * later placement, unload and drag events change it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/framework_fixture.h"
#include "game/boxes/basket_events.h"
#include "game/levels/level_events.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "game/ui/ui_grid.h"
#include "game/ui/ui_grid_rules.h"

using namespace game;

namespace {

TEST(UIGridRules, IconsFitTheVisibleCountUpToTheirLargestSize) {
    // 1000 / 5 gives 200, cut to the largest size of 150; 600 / 5 gives 120, which fits. With no
    // visible icons the largest size is used.
    EXPECT_EQ(GridIconSize(1000, 5, 150), 150) << "not 200";
    EXPECT_EQ(GridIconSize(600, 5, 150), 120);
    EXPECT_EQ(GridIconSize(600, 0, 150), 150) << "nothing visible: no division by zero";
}

TEST(UIGridRules, DragsStopAtTheLimitsAndSnapsLandOnBoundaries) {
    // Eight icons of 120 take 960, which is 360 more than the strip's 600, so the strip may move
    // from 0 to -360.
    const GridLimits limits = GridDragLimits(600, 120, 8, 5);
    EXPECT_EQ(limits.right, 0);
    EXPECT_EQ(limits.left, -360);
    struct Case {
        float x, dx, to;
    };
    // Position, drag and result: -100 + 50 gives -50, while -360 - 10 is held at -360.
    const Case drags[] = {{0, 30, 0}, {0, -30, -30}, {-360, -10, -360}, {-360, 10, -350}, {-100, 50, -50}};
    for (const Case& c : drags)
        EXPECT_EQ(GridDragTo(c.x, c.dx, limits), c.to) << c.x << " by " << c.dx;
    // Snaps go to the nearest multiple of 120: -50 is 0.42 of an icon and goes back to 0, -70 is
    // 0.58 and goes on to -1. -400 is first held at -360, which gives -3.
    const std::pair<float, int> snaps[] = {{5, 0}, {-50, 0}, {-70, -1}, {-250, -2}, {-400, -3}};
    for (const auto& [x, k] : snaps)
        EXPECT_EQ(GridSnapIndex(x, 120, limits, 8, 5), k) << x;
}

TEST(UIGridRules, AnIconLeavesAndComesBackToItsSlot) {
    std::vector<int> slots{0, 1, 2, 3};
    // Removal closes the gap and leaves -1 as the free slot at the end; insertion shifts right and
    // uses that slot up, so the length stays 4.
    GridRemoveAt(slots, 1);
    EXPECT_EQ(slots, (std::vector<int>{0, 2, 3, -1}));
    GridInsertAt(slots, 1, 1);
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3}));
    GridRemoveAt(slots, 7);
    GridInsertAt(slots, -1, 9);
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3})) << "out-of-range slots change nothing";
}

class UIGridTest : public FrameworkTest {
protected:
    UIGridTest() {
        eng::GameObject* canvas = engine().CreateGameObject("Canvas");
        auto* canvasRect = canvas->ReplaceTransform<eng::ui::RectTransform>();
        canvasRect->SetSizeDelta({1000, 200});
        eng::GameObject* strip = engine().CreateGameObject("Strip", canvas->transform());
        strip->ReplaceTransform<eng::ui::RectTransform>();
        manager = strip->AddComponent<UIGridManager>();
        manager->canvasRectTransform = canvasRect;
        manager->gridSize = 4;
        manager->visibleGridCount = 5;
        for (int i = 0; i < 4; ++i) {
            eng::GameObject* kind = engine().CreateGameObject("Kind" + std::to_string(i));
            kinds.push_back(kind->AddComponent<ObjectGridDataContainer>());
            eng::GameObject* go = engine().CreateGameObject("Icon", strip->transform());
            go->ReplaceTransform<eng::ui::RectTransform>();
            auto* icon = go->AddComponent<UIGridObject>();
            icon->GridRect = eng::ui::GetRect(go);
            // A count of 1 means that a single placement empties the icon.
            icon->InLevelCount = 1;
            icon->objectGridDataContainer = kinds.back();
            icons.push_back(icon);
            manager->gridableObjects.emplace_back(icon);
        }
        // Sent last, because the build works on the icons registered above. The empty basket list
        // is enough to start it.
        EventManager::Send(BasketsSpawnedEvent::Create(std::vector<BasketController*>{}));
    }
    // Turns the slots into creation indices, with -1 for an empty slot. Icons are compared by
    // address only, so this still works after they have been destroyed.
    std::vector<int> Slots() const {
        std::vector<int> out;
        for (const UIGridData& slot : manager->IconGrid) {
            int id = -1;
            for (size_t i = 0; i < icons.size(); ++i)
                if (slot.GridObject.get() == icons[i]) id = int(i);
            out.push_back(id);
        }
        return out;
    }
    void Placed(int kind, bool back = false) {
        if (back) {
            EventManager::Send(DespawnObjectPoolableEvent::Create(kinds[size_t(kind)]));
            return;
        }
        SpawnObjectPoolableEvent e;
        e.ObjectGridDataContainer = kinds[size_t(kind)];
        EventManager::Send(e);
    }

    UIGridManager* manager = nullptr;
    std::vector<ObjectGridDataContainer*> kinds;
    std::vector<UIGridObject*> icons;
};

TEST_F(UIGridTest, AnIconEmptiedSlidesOutAndReturnsToItsSlotWhenTakenBack) {
    // 1000 / 5 would be 200, so the limit of 150 applies, and the third icon stands at x = 2 *
    // 150.
    EXPECT_EQ(manager->imageSize, 150);
    EXPECT_EQ(icons[2]->GridRect->anchoredPosition(), (eng::Vec2{300, 200}));
    Placed(1);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 2, 3, -1}));
    EXPECT_EQ(icons[2]->GridIndex, 1);
    // The kept index is how the icon finds its way back to slot 1, even though icon 2 holds that
    // slot meanwhile.
    EXPECT_EQ(icons[1]->GridIndex, 1) << "the leaver keeps its slot index";
    Placed(1, true);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(icons[1]->InLevelCount, 1);
}

TEST_F(UIGridTest, AnUnloadForgetsTheDestroyedIconsSoALaterBuildIsSafe) {
    EventManager::Send(LevelUnloadedEvent::Create());
    engine().RunFrames(2, 0.02f);
    EXPECT_TRUE(manager->gridableObjects.empty());
    EventManager::Send(BasketsSpawnedEvent::Create(std::vector<BasketController*>{}));
    EXPECT_EQ(Slots(), (std::vector<int>{-1, -1, -1, -1}));
    // No expectation follows: the drag, its end and the frames after it only have to run through
    // with an empty grid.
    EventManager::Send(DragEvent::Create(eng::Vec2{-40, 0}));
    EventManager::Send(DragEndEvent::Create(eng::Vec2{}));
    engine().RunFrames(10, 0.02f);
}

} // namespace
