/*
 * Drives the touch hub with screen points cast through a camera and checks what it sends on. A
 * touch enters either straight through the hub's TouchAt, closed by OnReset, or as queued pointer
 * events that the input hub relays. The tests then read the collected events, the hub's flags and
 * the cells or slots that the placement has filled. Setup order matters: a level load clears the
 * hub's active-box state, so boxes are opened, and bowls named to the hub by hand, after it. Boxes
 * with cells come first, then the fridge and door, then boxes and bowls made of slots.
 */
#include <gtest/gtest.h>

#include "game/boxes/box_controller.h"
#include "game/boxes/fridge_controller.h"
#include "game/framework/constants.h"
#include "game/framework/game_state_events.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/placement/custom_shape_grid.h"
#include "game/ui/bowl_restart_button.h"
#include "placement/touch_fixture.h"
#include "platform/tween/tween.h"
#include "platform/ui/selectable.h"
#include "seam_fakes.h"

using namespace placement_test;
using game::GridIndex;

namespace {

// Adds to the touch scene a one-call setup that ends with an open box and a picked object, so a
// test can start at its first cell touch.
class TouchHubTest : public TouchTest {
protected:
    TouchHubTest() {
        // The placement hears the hub's pointer-up only when the hub existed at its enable.
        spawner->SetEnabled(false);
        spawner->SetEnabled(true);
    }

    // An open, ready box of four floors with a picked object two floors high (a collider on
    // its root) of `count`.
    box_test::Box OpenBoxWithPick(int count = 10) {
        // Four floors leave room for two of the two-floor objects in one column, which the
        // stacking test needs.
        box_test::Box b = MakeTouchBox({}, {.rows = 3, .columns = 4, .floors = 4});
        object = Template(1, 1, 2, 3, count);
        // The collider spans heights 0 to 0.9 above the object's root, so a ray aimed 0.8 above a
        // cell meets the object standing there before the box floor.
        auto* c = object->gameObject()->AddComponent<eng::BoxCollider>();
        c->SetCenter({0, 0.45f, 0});
        c->SetSize({0.26f, 0.9f, 0.26f});
        LoadLevel();
        // FitFloor reads the positions of the built cells, so it follows the level load. It must
        // also come before the touches on cells, whose rays have to hit the floor at cell height.
        FitFloor(b);
        Pick(object);
        OpenByTouch(b);
        return b;
    }
    int Filled(const box_test::Box& b) const { return b.grid->FilledGridCount(); }

    // Set by the test or helper that makes the template; null until then.
    game::ObjectGridDataContainer* object = nullptr;
};

// Follows one complete gesture: the tap that opens, the press that places and the lift that closes
// the move.
TEST_F(TouchHubTest, ATapOnAClosedBoxOpensItAndACellTapThenPlacesThroughTheRules) {
    box_test::Box b = OpenBoxWithPick();
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_EQ(opens->size(), 1u);
    EXPECT_EQ(opens->front().BaseBoxGrid, b.grid);
    EXPECT_EQ(hub->GlobalBaseBoxGrid.get(), b.grid);
    EXPECT_EQ(game::Seams::Get<game::ITouchGrid>().CurrentGrid(), b.grid)
        << "the boxes read the open grid through their seam";
    EXPECT_TRUE(hub->IsBoxActive);
    EXPECT_FALSE(hub->IsBoxInTransition) << "cleared by BoxReadyEvent";

    Down(CellPoint(b, 1, 2));
    ASSERT_EQ(cells->size(), 1u);
    EXPECT_EQ(cells->back().InputId, 0) << "the box floor";
    EXPECT_FALSE(cells->back().drag);
    EXPECT_TRUE(hub->isTapAndHolding);
    // One object of 1 x 1 x 2 fills two cells, floors 0 and 1 of the touched column.
    EXPECT_EQ(Filled(b), 2);
    EXPECT_TRUE(b.grid->grids().IsFilled(1, 2, 0)) << "the touched cell, found from the ray's hit point";
    // The lift is measured as a difference, so resets sent while the box was being opened do not
    // count.
    const size_t resetsBefore = resets->size();
    Lift();
    EXPECT_FALSE(hub->isTapAndHolding);
    EXPECT_EQ(resets->size(), resetsBefore + 1) << "the lift ends the gesture";
    EXPECT_EQ(moves->size(), 1u);
}

// The first gesture crosses three cells of row 0; the second touches the object standing in the
// middle one.
TEST_F(TouchHubTest, ADragIsOneRayPerStepAndOneMoveAndATouchOnAPlacedObjectGoesToItsGrid) {
    box_test::Box b = OpenBoxWithPick();
    Down(CellPoint(b, 0, 0));
    Move(CellPoint(b, 0, 1));
    Move(CellPoint(b, 0, 2));
    Lift();
    ASSERT_EQ(cells->size(), 3u);
    // The press itself is not a drag, only the two moves after it are. The placement gets this
    // flag with each cell event.
    EXPECT_FALSE((*cells)[0].drag);
    EXPECT_TRUE((*cells)[1].drag && (*cells)[2].drag);
    // Three cells touched, one object in each, two floors per object: 3 x 2 = 6.
    EXPECT_EQ(Filled(b), 6);
    EXPECT_EQ(moves->size(), 1u) << "three objects in one gesture are one move";

    // Stacking: the second floor over an object already standing there.
    Run(0.5f);
    // Aimed 0.8 above the floor cell, within the 0.9 height of the placed object's collider, so
    // the ray stops at the object and not at the floor.
    const eng::Vec3 top = b.grid->CellWorldPosition(0, 1, 0) + eng::Vec3{0, 0.8f, 0};
    Down(ScreenOf(top));
    Lift();
    ASSERT_EQ(cells->size(), 4u);
    EXPECT_EQ(cells->back().InputId, 1) << "a placed object";
    EXPECT_EQ(cells->back().BaseBoxGrid, b.grid);
    EXPECT_EQ(hub->baseBoxGrid.get(), b.grid);
    // The first object holds floors 0 and 1 of this column, so the second one lands on floors 2
    // and 3.
    EXPECT_TRUE(b.grid->grids().IsFilled(0, 1, 2) && b.grid->grids().IsFilled(0, 1, 3));
    EXPECT_EQ(moves->size(), 2u);
}

// A hit on a side collider is not used as it is: the hub sends a point in the neighbouring cell,
// so the new object goes beside the touched one.
TEST_F(TouchHubTest, ASideColliderSendsItsProjectedPointAndAClosedBoxTakesNothing) {
    box_test::Box b = MakeTouchBox();
    object = Template(1, 1, 2, 3);
    // The collider sits on a child of the template with the side controller beside it. It spans
    // heights 0 to 0.2, and the touches below aim at its top.
    eng::GameObject* side = engine().CreateGameObject("left", object->transform());
    auto* sc = side->AddComponent<eng::BoxCollider>();
    sc->SetCenter({0, 0.1f, 0});
    sc->SetSize({0.26f, 0.2f, 0.26f});
    side->AddComponent<game::LeftSideController>();
    LoadLevel();
    FitFloor(b);
    Pick(object);
    OpenByTouch(b);
    Down(CellPoint(b, 0, 0));
    Lift();
    Run(0.5f); // the side collider wakes after its delay

    Down(ScreenOf(b.grid->CellWorldPosition(0, 0, 0) + eng::Vec3{0, 0.2f, 0}));
    Lift();
    // One event from the press on the floor and one from the press on the side collider.
    ASSERT_EQ(cells->size(), 2u);
    EXPECT_EQ(cells->back().InputId, 1);
    // The press was over cell (0, 0) but the sent point is the floor position of cell (1, 0),
    // which is why the next check finds row 1 filled.
    EXPECT_TRUE(eng::Approximately(cells->back().HitPoint, b.grid->CellWorldPosition(1, 0, 0), 1e-4f))
        << "the left side's neighbour: the next row";
    EXPECT_TRUE(b.grid->grids().IsFilled(1, 0, 0));

    // Sent back: the object's touch still reaches its grid, which refuses it.
    game::EventManager::Send(game::BoxControlResetEvent::Create(b.grid));
    Run(0.5f);
    // Taken after the box has gone back, so the comparison covers the last touch alone.
    const int filled = Filled(b);
    Down(ScreenOf(b.grid->CellWorldPosition(0, 0, 0) + eng::Vec3{0, 0.2f, 0}));
    Lift();
    EXPECT_EQ(Filled(b), filled) << "no placing into a closed box through an object in it";
}

// Taps a second box while the state of the two boxes varies, and counts the open events that
// result.
TEST_F(TouchHubTest, TheBoxTestOpensOneBoxAtATimeAndShakesABlockedOne) {
    struct Case {
        const char* name;
        bool blocked;
        bool firstOpen; // another box is open when the second is tapped
        size_t opens;
    };
    // The opens column counts both boxes together: in the last row the 1 belongs to the first box,
    // and the tap on the second adds nothing.
    const Case cases[] = {
        {"plain", false, false, 1},
        {"blocked", true, false, 0},
        {"second while the first is open", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The collected events outlive a pass of the loop, so each case starts from an empty list.
        opens->clear();
        box_test::Box first = MakeTouchBox({-3, 0, 3});
        box_test::Box second = MakeTouchBox({3, 0, 3});
        second.controller->isBoxBlocked = c.blocked;
        LoadLevel();
        if (c.firstOpen) OpenByTouch(first);
        const size_t before = opens->size();
        hub->TouchAt(ScreenOf(second.root->transform()->position() + eng::Vec3{0, 0.4f, 0}), false);
        hub->OnReset({});
        // The difference covers the second tap, and the added 1 stands for the first box's own
        // opening. For the last case that is 1 - 1 + 1 = 1, for the plain case 1 - 0 + 0 = 1.
        EXPECT_EQ(opens->size() - before + (c.firstOpen ? 1 : 0), c.opens);
        if (c.blocked) {
            EXPECT_TRUE(eng::tween::IsTweening(second.root->transform())) << "the shake";
        }
        // With the first box open the flag is already set, so it would say nothing about the
        // second tap.
        if (!c.firstOpen) {
            EXPECT_EQ(hub->IsBoxActive, !c.blocked);
        }
        // One second outlasts the 0.2 s open move, so the boxes are not destroyed in the middle of
        // it. They must go, or the next case would find them standing in the same places.
        Run(1.0f);
        engine().DestroyImmediate(first.root);
        engine().DestroyImmediate(second.root);
    }
}

// Both cases press and drag over an open box with a pick in hand, where the touches would
// otherwise place objects.
TEST_F(TouchHubTest, ABlockedHubOrAnEndedGameTakesNoTouch) {
    struct Case {
        const char* name;
        bool blocked, won;
        bool holding; // a blocked touch leaves the hold flag as it was
    };
    // The two refusals happen at different points: a blocked hub leaves the hold flag false, while
    // after a win the press still sets it but sends no cell event.
    for (const Case& c : {Case{"blocked", true, false, false}, Case{"won", false, true, true}}) {
        SCOPED_TRACE(c.name);
        box_test::Box b = OpenBoxWithPick();
        cells->clear();
        const size_t openEvents = opens->size();
        // The accessor returns a reference to a flag shared by the whole class, not one held by
        // this hub. It has to be put back at the end of the pass, or later cases and tests would
        // start blocked.
        game::InputManager::isInputManagerBlocked() = c.blocked;
        if (c.won) game::EventManager::Send(game::GameWonEvent::Create());
        // Cleared by hand so that its value after the press shows what this press did.
        hub->isTapAndHolding = false;
        Down(CellPoint(b, 0, 0));
        Move(CellPoint(b, 0, 1));
        EXPECT_EQ(hub->isTapAndHolding, c.holding);
        EXPECT_TRUE(cells->empty());
        EXPECT_EQ(opens->size(), openEvents);
        EXPECT_EQ(Filled(b), 0);
        Lift();
        game::InputManager::isInputManagerBlocked() = false;
        engine().DestroyImmediate(b.root);
    }
}

// A fridge and a door beside the box: a collider each, one with the fridge's controller,
// one tagged "Door".
class FridgeDoorTest : public TouchHubTest {
protected:
    // The fridge stands at x = 3 and the door at x = -3, clear of the box at the origin, so a tap
    // aimed at one of them does not meet the others.
    FridgeDoorTest() {
        fridge = engine().CreateGameObject("fridge");
        fridge->transform()->SetPosition({3, 0, 0});
        fridge->AddComponent<eng::BoxCollider>();
        fridge->AddComponent<game::FridgeConroller>();
        door = engine().CreateGameObject("door");
        door->transform()->SetPosition({-3, 0, 0});
        door->AddComponent<eng::BoxCollider>();
        door->SetTag(game::InputManager::kDoorTag);
    }
    // One finished tap: the reset after the touch ends the gesture, so two calls in a row count as
    // two taps.
    void TapOn(eng::GameObject* go) {
        hub->TouchAt(ScreenOf(go->transform()->position() + eng::Vec3{0, 0.5f, 0}), false);
        hub->OnReset({});
    }
    eng::GameObject* fridge = nullptr;
    eng::GameObject* door = nullptr;
};

// The fridge sends once per level load, while the door can send again and is held back only by a
// box on the move.
TEST_F(FridgeDoorTest, OnlyTheFirstFridgeTapOfALevelIsSentAndADoorWaitsForAMovingBox) {
    box_test::Box b = MakeTouchBox();
    LoadLevel();
    FitFloor(b);
    TapOn(fridge);
    TapOn(fridge);
    EXPECT_EQ(fridges->size(), 1u);
    LoadLevel();
    TapOn(fridge);
    EXPECT_EQ(fridges->size(), 2u) << "a new level re-arms the fridge";

    TapOn(door);
    EXPECT_EQ(doors->size(), 1u);
    // No frame runs between this touch and the door tap, so the 0.2 s open move cannot have
    // finished and the box is still in transition.
    hub->TouchAt(ScreenOf({0, 0.4f, 0}), false); // the box starts opening
    TapOn(door);
    EXPECT_EQ(doors->size(), 1u) << "ignored while a box moves into the open position";
    Run(0.5f);
    game::EventManager::Send(game::BoxControlResetEvent::Create(b.grid));
    Run(0.5f);
    // No box active, the grid still named: the cell test handles the tap with nothing sent,
    // then the door test runs.
    EXPECT_EQ(hub->GlobalBaseBoxGrid.get(), b.grid);
    // Sending the box back left its grid named in the hub, so the door tap passes the cell test
    // first. An unchanged count shows that nothing was sent on the way.
    const size_t cellEvents = cells->size();
    TapOn(door);
    EXPECT_EQ(doors->size(), 2u);
    EXPECT_EQ(cells->size(), cellEvents);
}

// A box that was sent back still has its grid in GlobalBaseBoxGrid with no box active. That
// leftover must not swallow the tap meant for the fridge.
TEST_F(FridgeDoorTest, AFridgeStillOpensAfterABoxWasOpenedAndSentBackFirst) {
    box_test::Box b = MakeTouchBox();
    LoadLevel();
    FitFloor(b);
    hub->TouchAt(ScreenOf({0, 0.4f, 0}), false); // a box reachable beside the closed fridge
    hub->OnReset({});
    Run(0.5f);
    game::EventManager::Send(game::BoxControlResetEvent::Create(b.grid));
    Run(0.5f);
    ASSERT_EQ(hub->GlobalBaseBoxGrid.get(), b.grid);
    TapOn(fridge);
    EXPECT_EQ(fridges->size(), 1u) << "otherwise the level could never be won";
}

// A level load clears the flags for both level types, but the open grid is dropped for a standard
// level and kept for a challenge.
TEST_F(TouchHubTest, LevelLoadsAndRefusalsResetTheFlags) {
    struct Case {
        const char* name;
        game::GameLevelType type;
        bool keepsGrid;
    };
    for (const Case& c : {Case{"standard", game::GameLevelType::STANDARD, false},
                          Case{"challenge", game::GameLevelType::CHALLENGE, true}}) {
        SCOPED_TRACE(c.name);
        box_test::Box b = MakeTouchBox();
        LoadLevel();
        OpenByTouch(b);
        // Ends the game first, so that the load below has a set flag to clear.
        game::EventManager::Send(game::GameWonEvent::Create());
        EXPECT_TRUE(hub->isGameEnded);
        auto data = std::make_shared<game::LevelData>();
        data->gameLevelType = c.type;
        // Sent directly, because the level type has to differ from case to case.
        game::EventManager::Send(game::LevelLoadedEvent::Create(data, game::LoadingType::None, 5));
        EXPECT_FALSE(hub->isGameEnded || hub->IsBoxActive || hub->IsBoxInTransition || hub->IsFridgeOpen);
        EXPECT_EQ(hub->GlobalBaseBoxGrid.get() != nullptr, c.keepsGrid);
        engine().DestroyImmediate(b.root);
    }
    // A box that refuses to open leaves no box active.
    hub->IsBoxActive = hub->IsBoxInTransition = true;
    // Both flags were just set by hand, so it is this event that clears them.
    game::EventManager::Send(game::KeyNotFoundEvent::Create());
    EXPECT_FALSE(hub->IsBoxActive || hub->IsBoxInTransition);
}

// Checks two things about input registration: the pause after a timed challenge is won, and which
// drag callback the hub listens to.
TEST_F(TouchHubTest, AWonTimedChallengePausesTheTouchesAndTheImprovementFlagMovesTheDrag) {
    EXPECT_TRUE(hub->InputsRegistered());
    game::EventManager::Send(game::TimedContentDoneSuccessfullyEvent::Create());
    EXPECT_FALSE(hub->InputsRegistered());
    // The pause is pinned between two times: touches are still off after 0.2 s and back on by 0.5
    // s in total.
    Run(0.2f);
    EXPECT_FALSE(hub->InputsRegistered());
    Run(0.3f);
    EXPECT_TRUE(hub->InputsRegistered());

    // Under "is_input_improvement_on_v2" the drag comes from the per-step position updates.
    SetRemote("is_input_improvement_on_v2", true);
    // Switching the hub off and on makes it register its inputs again, this time with the new flag
    // value.
    hub->SetEnabled(false);
    hub->SetEnabled(true);
    box_test::Box b = OpenBoxWithPick();
    Down(CellPoint(b, 0, 0));
    Move(CellPoint(b, 0, 1)); // OnPanExecuting: not listened to now
    EXPECT_EQ(cells->size(), 1u);
    // Takes the finger's screen position itself, unlike DragExecuting, which takes the step from
    // the previous point. The cell count goes from 1 to 2 through this call alone.
    hubSystem->DragExecutingUpdate(CellPoint(b, 0, 1));
    ASSERT_EQ(cells->size(), 2u);
    EXPECT_TRUE(cells->back().drag);
    Lift();
}

// Here an object goes into a slot as a whole, and the counts come from slot volumes instead of
// cells.
TEST_F(TouchHubTest, ASlotBoxTakesThePickIntoTheTouchedSlotOnceAndCountsTheSlotsCells) {
    box_test::Box b = MakeTouchBox({}, {.rows = 1, .columns = 2, .floors = 1});
    b.grid->isFilledWithCustomBoxes = true;
    std::vector<eng::GameObject*> slots;
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* holder = engine().CreateGameObject("holder", b.root->transform());
        // The holders stand at x = -0.16 and 0.16. With colliders 0.28 wide this leaves a gap of
        // 0.04, so a touch belongs to one slot.
        holder->transform()->SetLocalPosition({-0.16f + 0.32f * float(i), 0, 0});
        eng::GameObject* slot = engine().CreateGameObject("slot", holder->transform());
        auto* c = slot->AddComponent<eng::BoxCollider>();
        c->SetCenter({0, 0.04f, 0});
        c->SetSize({0.28f, 0.04f, 0.28f});
        slot->AddComponent<game::CustomItemBox>()->m_CustomItemCollider = c;
        // The second value is the slot's volume: 2 for the first slot and 1 for the second, 3
        // together, although the box itself has 1 x 2 x 1 = 2 cells.
        b.grid->customSlots.push_back({holder->transform(), 2 - i});
        slots.push_back(slot);
    }
    LoadLevel();
    EXPECT_EQ(b.grid->GridCount(), 3) << "each slot's volume, not the box's cells";
    Pick(Template(1, 1, 2, 4, 5));
    OpenByTouch(b);
    eng::Transform* holder = slots[0]->transform()->parent();
    // The slot collider spans heights 0.02 to 0.06, so the ray is aimed at its top face.
    const eng::Vec2 at = ScreenOf(slots[0]->transform()->position() + eng::Vec3{0, 0.06f, 0});
    // The same point is touched twice; the second pass must find the slot taken.
    for (int i = 0; i < 2; ++i) {
        hub->TouchAt(at, false);
        hub->OnReset({});
        Run(0.1f);
    }
    ASSERT_EQ(spawns->size(), 1u) << "a filled slot takes nothing more";
    EXPECT_EQ(spawns->back().ParentTransform, holder);
    EXPECT_FALSE(spawns->back().XIndexList) << "no cell is marked";
    EXPECT_EQ(slots[0]->GetComponent<game::CustomItemBox>(), nullptr) << "the slot stops taking touches";
    EXPECT_EQ(slots[0]->GetComponent<eng::Collider>(), nullptr);
    // The first slot's whole volume of 2 counts as filled.
    EXPECT_EQ(b.grid->FilledGridCount(), 2);
    // The template started with 5 objects of id 4, and one was placed.
    EXPECT_EQ(Remaining(4), 4);
}

// A bowl of two slots on its root, with the tap-and-hold collider as a child.
class BowlTest : public TouchTest {
protected:
    // The bowl has no box to open, so the constructor puts the hub into the state an opened one
    // would leave. A level load clears that state, which is why the tests set both fields again
    // after it.
    BowlTest() {
        eng::GameObject* root = engine().CreateGameObject("bowl");
        bowl = root->AddComponent<game::CustomShapeGrid>();
        game::CustomShapes layer;
        for (int i = 0; i < 2; ++i) {
            eng::GameObject* s = engine().CreateGameObject("slot", root->transform());
            s->transform()->SetLocalPosition({-0.5f + float(i), 0, 0});
            s->AddComponent<eng::BoxCollider>()->SetSize({0.4f, 0.2f, 0.4f});
            slots.push_back(s->AddComponent<game::CustomShapeCollider>());
            slots.back()->index = i;
            layer.customShapeColliders.push_back(slots.back());
        }
        bowl->customShapes.push_back(layer);
        holdArea = engine().CreateGameObject("hold", root->transform());
        // The hold area covers z from 0.9 to 1.5 and the slots reach only z = 0.2, so a touch on
        // one cannot hit the other.
        holdArea->transform()->SetLocalPosition({0, 0, 1.2f});
        holdArea->AddComponent<eng::BoxCollider>()->SetSize({0.6f, 0.2f, 0.6f});
        holdArea->SetTag(game::Constants::CUSTOM_SHAPE_INPUT_COLLIDER_TAG);
        hub->GlobalBaseBoxGrid = bowl;
        hub->IsBoxActive = true;
    }
    // Aims at the top face: the colliders are 0.2 high and centred on their objects.
    eng::Vec2 At(eng::GameObject* go) {
        return ScreenOf(go->transform()->position() + eng::Vec3{0, 0.1f, 0});
    }

    game::CustomShapeGrid* bowl = nullptr;
    std::vector<game::CustomShapeCollider*> slots;
    eng::GameObject* holdArea = nullptr;
};

TEST_F(BowlTest, ASlotTouchNamesTheSlotAndAHeldFingerFeedsTheBowlAtMostEveryFifteenHundredths) {
    LoadLevel();
    hub->GlobalBaseBoxGrid = bowl;
    hub->IsBoxActive = true;
    hub->TouchAt(At(slots[1]->gameObject()), false);
    hub->OnReset({});
    ASSERT_EQ(bowls->size(), 1u);
    EXPECT_EQ(bowls->back().CustomShapeGrid, bowl);
    EXPECT_EQ(bowls->back().Csc, slots[1]);
    EXPECT_TRUE(cells->empty()) << "the bowl test ends the touch";

    // From here on the hold area feeds the bowl in place of the slots.
    SetRemote("is_bowl_tap_and_hold_active", true);
    bowls->clear();
    hub->TouchAt(At(slots[0]->gameObject()), false);
    EXPECT_TRUE(bowls->empty()) << "with tap and hold a slot itself feeds nothing";
    hub->OnReset({});

    Down(At(holdArea));
    ASSERT_EQ(bowls->size(), 1u);
    EXPECT_EQ(bowls->back().Csc, nullptr) << "the next empty slot is the placement's choice";
    // Half a second is 10 frames of 0.05 s. The press fed once; a feed every third frame adds 3
    // and gives 4, while rounding that delays each feed to the fourth frame adds 2 and gives 3.
    Run(0.5f); // held: one feed per 0.15 s at most
    const size_t held = bowls->size();
    EXPECT_GE(held, 3u);
    EXPECT_LE(held, 4u);
    Lift();
    Run(0.5f);
    EXPECT_EQ(bowls->size(), held) << "the lift ends the feeding";
}

TEST_F(BowlTest, ASlotTouchPlacesThePickInThatSlotOnceAndTakeBackEmptiesIt) {
    LoadLevel();
    EXPECT_EQ(bowl->GridCount(), 2) << "the box's volume once per slot";
    hub->GlobalBaseBoxGrid = bowl;
    hub->IsBoxActive = true;
    // These two events stand in for a box's opening: the first names the bowl as the grid, the
    // second reports it ready for placing.
    game::EventManager::Send(game::BoxControlInputEvent::Create(nullptr, bowl));
    game::EventManager::Send(game::BoxReadyEvent::Create());
    // A 1 x 2 x 1 object is larger than a slot, so the touch ends in a ghost and no spawn.
    game::ObjectGridDataContainer* wide = Template(1, 2, 1, 4);
    Pick(wide);
    hub->TouchAt(At(slots[0]->gameObject()), false);
    EXPECT_TRUE(spawns->empty()) << "an object fits a slot only at the bowl's own size";
    EXPECT_EQ(ghosts->size(), 1u);

    Pick(Template(1, 1, 1, 5, 3));
    for (int i = 0; i < 2; ++i) {
        hub->TouchAt(At(slots[1]->gameObject()), false);
        hub->OnReset({});
    }
    ASSERT_EQ(spawns->size(), 1u) << "a filled slot takes nothing more";
    EXPECT_TRUE(slots[1]->isFilled);
    ASSERT_NE(slots[1]->objectGridDataContainer.get(), nullptr);
    EXPECT_EQ(slots[1]->objectGridDataContainer->transform()->parent(), slots[1]->transform());
    EXPECT_EQ(bowl->FilledGridCount(), 1);
    EXPECT_EQ(Remaining(5), 2);

    // Switches the placement to take-back, so the touch that filled the slot now empties it and
    // the count of id 5 goes from 2 back to 3.
    game::EventManager::Send(game::ToggleSpawnEvent::Create(bowl, true));
    hub->TouchAt(At(slots[1]->gameObject()), false);
    hub->OnReset({});
    EXPECT_FALSE(slots[1]->isFilled);
    EXPECT_EQ(slots[1]->objectGridDataContainer.get(), nullptr);
    EXPECT_EQ(bowl->FilledGridCount(), 0);
    EXPECT_EQ(Remaining(5), 3);
}

// Bowls of six slots in layer 1 and four in layer 0 around a turning base, each with its
// tap-and-hold pad, tap and hold on.
class HoldBowlTest : public TouchTest {
protected:
    // The parts of one built bowl. Slots are listed across both layers in fill order: 0 to 5 in
    // layer 1, 6 to 9 in layer 0.
    struct Bowl {
        game::CustomShapeGrid* grid = nullptr;
        eng::Transform* base = nullptr;
        eng::GameObject* hold = nullptr;
        std::vector<game::CustomShapeCollider*> slots;
    };
    HoldBowlTest() { SetRemote("is_bowl_tap_and_hold_active", true); }

    Bowl MakeBowl(eng::Vec3 at) {
        Bowl b;
        eng::GameObject* root = engine().CreateGameObject("bowl");
        root->transform()->SetPosition(at);
        // The bowl stays inactive until its base, layers and pad are in place, so its components
        // are first activated with everything they refer to.
        root->SetActive(false);
        b.grid = root->AddComponent<game::CustomShapeGrid>();
        b.base = engine().CreateGameObject("base", root->transform())->transform();
        b.grid->baseTransform = b.base;
        for (auto [number, count] : {std::pair{1, 6}, std::pair{0, 4}}) {
            game::CustomShapes layer;
            layer.layer = number;
            for (int i = 0; i < count; ++i) {
                auto* slot =
                    engine().CreateGameObject("slot", b.base)->AddComponent<game::CustomShapeCollider>();
                slot->layer = number;
                // The index runs on across the layers and does not restart, so the first slot of
                // layer 0 has index 6.
                slot->index = int(b.slots.size());
                b.slots.push_back(slot);
                layer.customShapeColliders.push_back(slot);
            }
            b.grid->customShapes.push_back(layer);
        }
        // The pad hangs on the root and not on the base, so it stays under the same screen point
        // while the bowl turns. The slots here have no colliders of their own.
        b.hold = engine().CreateGameObject("hold", root->transform());
        b.hold->AddComponent<eng::BoxCollider>();
        b.hold->SetTag(game::Constants::CUSTOM_SHAPE_INPUT_COLLIDER_TAG);
        root->SetActive(true);
        return b;
    }
    // Call this after the level load, which would clear the hub's fields again. The pick comes
    // last, once the bowl is reported ready.
    void Open(const Bowl& b, int id, int count) {
        hub->GlobalBaseBoxGrid = b.grid;
        hub->IsBoxActive = true;
        game::EventManager::Send(game::BoxControlInputEvent::Create(nullptr, b.grid));
        game::EventManager::Send(game::BoxReadyEvent::Create());
        Pick(Template(1, 1, 1, id, count));
    }
    // Feeds one object. The 0.25 s afterwards is longer than the 0.15 s spacing of held feeds and
    // lets the turn finish before the caller checks it.
    void Feed(const Bowl& b) {
        hub->TouchAt(ScreenOf(b.hold->transform()->position() + eng::Vec3{0, 0.5f, 0}), false);
        hub->OnReset({});
        Run(0.25f);
    }
    // The base turns in the negative direction about y, with half a degree of tolerance. Resting
    // rotations are compared, so whole turns drop out: 360 matches 0, and 450 matches 90.
    static bool TurnedBy(const Bowl& b, float degrees) {
        return eng::Quat::Angle(b.base->localRotation(), eng::Quat::Euler({0, -degrees, 0})) < 0.5f;
    }
};

TEST_F(HoldBowlTest, EachObjectTurnsTheBaseBySlotAndTheRestartEmptiesTheBowl) {
    Bowl bowl = MakeBowl({});
    LoadLevel();
    EXPECT_EQ(bowl.grid->GridCount(), 10);
    Open(bowl, 6, 20);
    eng::LogCapture log;
    Feed(bowl);
    EXPECT_TRUE(bowl.slots[0]->isFilled);
    // Layer 1 has six slots, so one object turns the base by 360 / 6 = 60 degrees.
    EXPECT_TRUE(TurnedBy(bowl, 60));
    for (int i = 1; i < 6; ++i)
        Feed(bowl);
    EXPECT_TRUE(TurnedBy(bowl, 360));
    Feed(bowl);
    EXPECT_TRUE(bowl.slots[6]->isFilled) << "the seventh object goes into the lower layer";
    EXPECT_EQ(bowl.grid->currentLayer, 0);
    // Layer 0 has four slots, so its step is 360 / 4 = 90, and 360 + 90 = 450.
    EXPECT_TRUE(TurnedBy(bowl, 450)) << "by a quarter turn there";
    EXPECT_EQ(bowl.grid->FilledGridCount(), 7);
    for (const auto& e : log.entries())
        EXPECT_EQ(e.message.find("covering no cell"), std::string::npos) << "a slot's object marks no cell";

    // Takes back all seven objects, so the count of id 6 returns from 13 to 20. The base needs the
    // following second to turn back to its start.
    bowl.grid->ResetButton();
    EXPECT_EQ(bowl.grid->FilledGridCount(), 0);
    EXPECT_EQ(Remaining(6), 20);
    for (auto* slot : bowl.slots)
        EXPECT_FALSE(slot->isFilled);
    EXPECT_FALSE(spawner->isDespawn);
    Run(1.0f);
    EXPECT_TRUE(TurnedBy(bowl, 0));
    EXPECT_EQ(bowl.grid->currentLayer, 1);
}

// Two bowls listen to the same events, so a bowl has to tell its own fills from the other's and a
// fill from a take-back.
TEST_F(HoldBowlTest, OnlyTheFilledBowlTurnsATakeBackTurnsNothingAndTheRestartKeepsTheMode) {
    Bowl a = MakeBowl({}), b = MakeBowl({3, 0, 0});
    LoadLevel();
    Open(a, 6, 20);
    auto takes = Collect<game::DespawnObjectPoolableEvent>();
    for (int i = 0; i < 3; ++i)
        Feed(a);
    EXPECT_TRUE(TurnedBy(a, 180));
    EXPECT_TRUE(TurnedBy(b, 0)) << "another bowl's fill does not turn this one";

    spawner->isDespawn = true;
    // Sent as an event because the slot cannot be reached by touch here: only the pad has a
    // collider.
    game::EventManager::Send(game::CustomShapeGridInputEvent::Create(a.grid, a.slots[2]));
    Run(0.5f);
    EXPECT_EQ(takes->size(), 1u);
    EXPECT_TRUE(TurnedBy(a, 180)) << "a take-back does not turn the bowl on";

    spawner->isDespawn = false;
    Feed(a);
    // Three fed, one taken back and one fed again: 3 - 1 + 1 = 3.
    EXPECT_EQ(a.grid->FilledGridCount(), 3);
    // The restart, pressed in take-back mode mid-turn: three take-backs, then the base
    // comes to rest at 0 and the mode the player had is back.
    spawner->isDespawn = true;
    takes->clear();
    a.grid->ResetButton();
    EXPECT_EQ(takes->size(), 3u);
    EXPECT_EQ(a.grid->FilledGridCount(), 0);
    EXPECT_TRUE(spawner->isDespawn);
    Run(1.0f);
    EXPECT_TRUE(TurnedBy(a, 0));
}

// The button needs both the remote switch and objects in the bowl, and it follows the box as it
// leaves and returns.
TEST_F(HoldBowlTest, TheRestartButtonShowsOnceTheBowlHoldsObjectsAndEmptiesIt) {
    Bowl bowl = MakeBowl({});
    eng::GameObject* ui = engine().CreateGameObject("restart");
    // Kept inactive until the fields are filled in, so the button's component wakes with its
    // target and button set.
    ui->SetActive(false);
    eng::GameObject* shown = engine().CreateGameObject("button", ui->transform());
    auto* restart = ui->AddComponent<game::CustomShapeGridRestartButton>();
    restart->baseObj = shown;
    restart->button = shown->AddComponent<eng::ui::Button>();
    ui->SetActive(true);
    EXPECT_FALSE(shown->activeSelf());
    LoadLevel();
    Open(bowl, 6, 20);
    Feed(bowl);
    EXPECT_FALSE(shown->activeSelf()) << "the reset switch is off";
    // Turned on between two feeds: the bowl already holds an object, and the next fill brings the
    // button up.
    SetRemote("is_bowl_reset_button_active", true);
    Feed(bowl);
    EXPECT_TRUE(shown->activeSelf());
    game::EventManager::Send(game::BoxControlResetEvent::Create(bowl.grid));
    EXPECT_FALSE(shown->activeSelf()) << "hidden as the box goes back";
    game::EventManager::Send(game::BoxReadyEvent::Create());
    EXPECT_TRUE(shown->activeSelf()) << "a bowl with objects at the front";
    EXPECT_TRUE(restart->button->Invoke());
    EXPECT_EQ(bowl.grid->FilledGridCount(), 0);
}

// Tests slot selection on the bowl alone, with its own engine and no hub, level or placement.
TEST(BowlSlots, TheNextEmptySlotMovesToALowerLayerAndTheTurnStepFollowsIt) {
    eng::Engine engine;
    eng::GameObject* root = engine.CreateGameObject("bowl");
    auto* bowl = root->AddComponent<game::CustomShapeGrid>();
    std::vector<game::CustomShapeCollider*> all;
    for (auto [layerNumber, count] : {std::pair{1, 6}, std::pair{0, 4}}) {
        game::CustomShapes layer;
        layer.layer = layerNumber;
        for (int i = 0; i < count; ++i) {
            auto* s =
                engine.CreateGameObject("slot", root->transform())->AddComponent<game::CustomShapeCollider>();
            s->layer = layerNumber;
            s->index = int(all.size());
            all.push_back(s);
            layer.customShapeColliders.push_back(s);
        }
        bowl->customShapes.push_back(layer);
    }
    // No level is loaded here, so the starting layer and its turn step are set by hand.
    bowl->currentLayer = 1;
    bowl->SetIncrementRotation();
    EXPECT_FLOAT_EQ(bowl->yRotationIncrementer, 60);
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(bowl->GetNextEmptyCollider(), all[size_t(i)]);
        all[size_t(i)]->isFilled = true;
    }
    // Filling the last slot of the layer changes nothing by itself. The move to layer 0 and the
    // new step come from the next call to GetNextEmptyCollider, so that call has a side effect.
    EXPECT_FLOAT_EQ(bowl->yRotationIncrementer, 60);
    EXPECT_EQ(bowl->GetNextEmptyCollider(), all[6]);
    EXPECT_EQ(bowl->currentLayer, 0);
    EXPECT_FLOAT_EQ(bowl->yRotationIncrementer, 90);
    EXPECT_TRUE(bowl->IsFilled(5));
    EXPECT_FALSE(bowl->IsGridFull());
    for (auto* s : all)
        s->isFilled = true;
    EXPECT_TRUE(bowl->IsGridFull());
    // With all ten slots filled there is no lower layer to move to, and callers get null.
    EXPECT_EQ(bowl->GetNextEmptyCollider(), nullptr);
}

} // namespace
