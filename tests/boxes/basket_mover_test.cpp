// The strip mover: the strip stands aside while a camera-zoom (hanger) box is open,
// shifts its drag bounds with it, comes back on close and slides away at the level end.

#include "boxes/box_fixture.h"

#include "game/boxes/basket_events.h"
#include "game/boxes/basket_manager.h"

namespace {

using box_test::BoxSpec;
using box_test::BoxTest;

// Puts a strip at its normal place next to a mover with two hanger places, and drives them only
// through box movement events. No box has to be really opened.
class BasketMoverTest : public BoxTest {
protected:
    BasketMoverTest() {
        strip = engine().CreateGameObject("Strip")->AddComponent<game::BasketManager>();
        strip->normalPos = {0, 4, -4};
        mover = engine().CreateGameObject("Mover")->AddComponent<game::BasketMovementManager>();
        mover->hangerRightPosition = {3, 4, -2};
        mover->hangerLeftPosition = {-3, 4, -2};
        strip->transform()->SetPosition(strip->normalPos);
        LoadLevel();
    }

    // The box type tells the mover which side to use, while the zoom type decides whether it moves
    // at all, so the tests choose both. The zoom type is set on the finished controller, as
    // BoxSpec is only given the type here.
    game::BoxConroller* Box(game::BoxType type, game::BoxZoomType zoom) {
        BoxSpec spec;
        spec.type = type;
        box_test::Box b = MakeBox(spec);
        b.controller->zoomType = zoom;
        return b.controller;
    }
    void Open(game::BoxConroller* box) {
        auto e = game::BoxOpenMovementEvent{};
        e.BoxController = box;
        game::EventManager::Send(e);
    }
    void Close(game::BoxConroller* box) {
        auto e = game::BoxCloseMovementEvent{};
        e.BoxController = box;
        game::EventManager::Send(e);
    }
    eng::Vec3 Where() const { return strip->transform()->position(); }

    game::BasketManager* strip = nullptr;
    game::BasketMovementManager* mover = nullptr;
};

TEST_F(BasketMoverTest, AHangerBoxMovesTheStripAsideAfterADelayAndCloseBringsItBackAtOnce) {
    struct Case {
        game::BoxType type;
        eng::Vec3 aside;
        float offset;
    };
    const Case cases[] = {
        {game::BoxType::HangerRight, {3, 4, -2}, -1.0f},
        {game::BoxType::HangerLeft, {-3, 4, -2}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        game::BoxConroller* box = Box(c.type, game::BoxZoomType::CameraMovement);
        Open(box);
        // The drag bounds shift as soon as the box opens, while the strip itself still waits. The
        // offset has the opposite sign to the move: 3 to the right gives -1.
        EXPECT_FLOAT_EQ(strip->rightOffset, c.offset);
        engine().RunFrames(20, 0.02f); // 0.4 s: still waiting
        EXPECT_EQ(Where(), eng::Vec3(0, 4, -4));
        // One second in all since the opening covers both the delay and the slide.
        engine().RunFrames(30, 0.02f);
        EXPECT_LT((Where() - c.aside).Length(), 1e-4f);
        Close(box);
        EXPECT_FLOAT_EQ(strip->rightOffset, 0);
        // Only 0.32 s, less than the wait seen on opening, so a delayed return would fail here.
        engine().RunFrames(16, 0.02f);
        EXPECT_LT((Where() - eng::Vec3(0, 4, -4)).Length(), 1e-4f);
    }
}

TEST_F(BasketMoverTest, PlainBoxesAndBoxMovesAfterTheLevelEndLeaveTheStripAlone) {
    game::BoxConroller* plain = Box(game::BoxType::Big, game::BoxZoomType::BoxMovement);
    Open(plain);
    Close(plain);
    engine().RunFrames(40, 0.02f);
    EXPECT_EQ(Where(), eng::Vec3(0, 4, -4));

    // From here on the strip belongs to the level-end slide. A hanger box opened afterwards must
    // change neither its target nor its drag bounds.
    game::EventManager::Send(game::LevelWinEvent::Create());
    game::BoxConroller* hanger = Box(game::BoxType::HangerRight, game::BoxZoomType::CameraMovement);
    Open(hanger);
    // 2.2 s, long enough for the whole slide to x = -20.
    engine().RunFrames(110, 0.02f);
    // Slid off to the left, not to the hanger position.
    EXPECT_LT((Where() - eng::Vec3(-20, 4, -4)).Length(), 1e-3f);
    EXPECT_FLOAT_EQ(strip->rightOffset, 0);
}

} // namespace
