// The basket strip: the row layout, taps that pick and put down, the slide bounds,
// the middle pick and the rewarded basket's input lock.

#include "boxes/basket_fixture.h"

#include <functional>

#include "game/framework/camera_system.h"
#include "game/framework/game_state_events.h"
#include "game/levels/level_events.h"

namespace {

using basket_test::BasketTest;

class BasketStripTest : public BasketTest {};

TEST_F(BasketStripTest, TheRowIsCentredOnTheStripWithTheRoomsSpacing) {
    struct Case {
        int count;
        bool bonus;
        std::vector<float> z;
    };
    // Basket i stands at (i - (n - 1) / 2) times the spacing, which is 2, or 2.2 in a bonus level.
    // With four baskets the first is at -1.5 * 2 = -3.
    const Case cases[] = {
        {1, false, {0}},
        {3, false, {-2, 0, 2}},
        {4, false, {-3, -1, 1, 3}},
        {3, true, {-2.2f, 0, 2.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " baskets, bonus " << c.bonus);
        // Set before the baskets are announced, because the strip reads the level when it lays out
        // the row.
        SetLevel(game::LevelType::Fridge1, c.bonus);
        std::vector<game::BasketController*> row = SpawnStrip(c.count);
        ASSERT_EQ(row.size(), c.z.size());
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_NEAR(row[i]->transform()->localPosition().z, c.z[i], 1e-5f);
            EXPECT_NEAR(row[i]->transform()->localPosition().y, game::BasketManager::kRowHeight, 1e-5f);
        }
        EXPECT_EQ(manager->baseScale, c.bonus ? eng::Vec3::One() : eng::Vec3(0.38f, 0.45f, 0.45f));
        // Each round starts with an empty strip, so the last row cannot stand among the new one.
        for (auto* b : row)
            engine().DestroyImmediate(b->gameObject());
    }
}

TEST_F(BasketStripTest, RoomsSetTheirStripPositionScaleAndSlideConstant) {
    manager->dooredFridgePos = {1, 2, 3};
    manager->makeUpPos = {4, 5, 6};
    // The same strip is reused for two rooms, so the second spawn also shows that the first room's
    // position, scale and slide constant are replaced.
    SetLevel(game::LevelType::Fridge3, false);
    SpawnStrip(2);
    EXPECT_EQ(manager->transform()->position(), eng::Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(manager->slideConstant, 0.9f);
    SetLevel(game::LevelType::MakeUp1, false);
    SpawnStrip(2);
    EXPECT_EQ(manager->transform()->position(), eng::Vec3(4, 5, 6));
    EXPECT_EQ(manager->baseScale, eng::Vec3(0.47f, 1.0f, 0.63f));
    EXPECT_FLOAT_EQ(manager->slideConstant, 1.0f);
}

TEST_F(BasketStripTest, TapsPickAndPutDownBasketsAndAnnounceEachChange) {
    std::vector<game::BasketController*> row = SpawnStrip(3);
    game::BasketController *a = row[0], *b = row[2];

    // A tap counts only if the finger goes down and up on the same basket.
    Tap(a, b); // down and up on different baskets
    EXPECT_TRUE(picks.empty());
    EXPECT_FALSE(a->isOn || b->isOn);

    Tap(a, a);
    EXPECT_EQ(picks, std::vector<int>({0}));
    EXPECT_TRUE(a->isOn);
    // Picking also hands the strip the basket's object data, which is cleared again when the
    // basket is put down at the end.
    EXPECT_EQ(manager->objectGridDataContainer, a->GetObjectData());

    // Changing baskets sends two events: -1 for putting the first one down, then the new id.
    // Listeners therefore see nothing held in between.
    Tap(b, b); // A down, then B up
    EXPECT_EQ(picks, std::vector<int>({0, -1, 2}));
    EXPECT_FALSE(a->isOn);
    EXPECT_TRUE(b->isOn);
    EXPECT_EQ(manager->SelectedBasket(), b);

    Tap(b, b); // the raised basket goes down
    EXPECT_EQ(picks, std::vector<int>({0, -1, 2, -1}));
    EXPECT_FALSE(b->isOn);
    EXPECT_EQ(manager->objectGridDataContainer, nullptr);
}

TEST_F(BasketStripTest, TouchesMeetTheStripThroughTheGamesOwnCamera) {
    game::Tovan::GetSystem<game::CameraSystem>();
    eng::GameObject* cameraObject = engine().CreateGameObject("Main Camera");
    cameraObject->SetTag(game::CameraSystem::kMainCameraTag);
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    cameraObject->transform()->SetPosition({0, 0, -10});
    const eng::Vec3 s = manager->transform()->position();
    // Projects the strip's centre to the screen and casts that point back. The ray stops at the
    // collider's surface and not its centre, so the hit may be up to a unit away.
    const eng::Vec3 p = camera->WorldToScreenPoint(s);
    std::optional<eng::Vec3> hit = manager->RaycastStrip({p.x, p.y});
    ASSERT_TRUE(hit.has_value());
    EXPECT_LT((*hit - s).Length(), 1.0f);
    // Something in front of the strip takes the touch.
    eng::GameObject* wall = engine().CreateGameObject("Wall");
    wall->AddComponent<eng::BoxCollider>();
    // Three units nearer to the camera on the same line of sight.
    wall->transform()->SetPosition(s + eng::Vec3{0, 0, -3});
    EXPECT_FALSE(manager->RaycastStrip({p.x, p.y}).has_value());
}

TEST_F(BasketStripTest, TapsAreIgnoredWhileBlockedEndedOrOnAnExpiredBasket) {
    std::vector<game::BasketController*> row = SpawnStrip(2);
    // Five separate reasons to ignore a tap. Each is switched on alone and off again before the
    // next, so each has to stop the tap by itself.
    const std::function<void(bool)> blockers[] = {
        [](bool on) { game::BasketManager::isInputBlocked() = on; },
        [this](bool on) { manager->isGameEnded = on; },
        [this](bool on) { manager->isTutorial = on; },
        [this](bool on) { manager->newBasketSystem = on; },
        [&row](bool on) { row[0]->isExpired = on; },
    };
    for (size_t i = 0; i < std::size(blockers); ++i) {
        SCOPED_TRACE(i);
        blockers[i](true);
        Tap(row[0], row[0]);
        blockers[i](false);
        EXPECT_TRUE(picks.empty());
    }
    // An empty position is a touch that missed the strip; it must be harmless on both down and up.
    manager->TouchDown(std::nullopt);
    manager->TouchUp(std::nullopt);
    EXPECT_TRUE(picks.empty());
}

TEST_F(BasketStripTest, ADragSlidesTheStripUntilItsBound) {
    SpawnStrip(4);
    const float z0 = manager->transform()->position().z;
    // Each step moves the strip by 2.5 times the finger's travel along z.
    manager->Drag(eng::Vec3(0, 0, 0));
    // The first drag only sets the starting point. This one travels 0.4, which moves the strip by
    // 0.4 * 2.5 = 1.
    manager->Drag(eng::Vec3(0, 0, 0.4f));
    EXPECT_NEAR(manager->transform()->position().z, z0 + 1.0f, 1e-4f);
    // Goes on from 0.8, so each call is again 0.4 of travel, or one unit of strip, and 40 of them
    // are far more than the bound of 4 allows.
    for (int i = 0; i < 40; ++i)
        manager->Drag(eng::Vec3(0, 0, 0.4f * float(i + 2)));
    const float top = manager->transform()->position().z;
    EXPECT_GE(top, 4.0f);
    EXPECT_LT(top, 4.0f + 1.0f + 1e-4f); // one step may pass the bound, no further
    // Forgets the last finger position. Without it the jump to 100 would count as travel and not
    // as the start of a new drag.
    manager->DragEnd();
    manager->Drag(eng::Vec3(0, 0, 100));
    // The same small steps in the other direction, to meet the lower bound at -4 with the same
    // slack of one step.
    for (int i = 1; i < 80; ++i)
        manager->Drag(eng::Vec3(0, 0, 100 - 0.4f * float(i)));
    EXPECT_LE(manager->transform()->position().z, -4.0f);
    EXPECT_GT(manager->transform()->position().z, -5.0f - 1e-4f);
}

TEST_F(BasketStripTest, ATurnedStripSlidesAlongItsRow) {
    manager->ResetBasketManagerPrefab(); // the row across the screen, along world x
    std::vector<game::BasketController*> row = SpawnStrip(3);
    EXPECT_LT(At(row[0]).x, At(row[2]).x);
    const eng::Vec3 start = manager->transform()->position();
    manager->Drag(eng::Vec3(0, 0, 0));
    // The finger goes 0.4 along both x and z. The row now lies along x, so the strip moves by (1,
    // 0, 0) and the z part is dropped.
    manager->Drag(eng::Vec3(0.4f, 0, 0.4f)); // only the part along the row counts
    EXPECT_LT((manager->transform()->position() - (start + eng::Vec3(1, 0, 0))).Length(), 1e-4f);
}

TEST_F(BasketStripTest, UnderTheNewSystemSlidingPicksTheMiddleBasket) {
    // These settings come before the spawn, because the middle basket is picked without a tap once
    // the row is laid out.
    manager->newBasketSystem = true;
    game::Tovan::GetSystem<game::LevelSystem>()->highestLevelNumber = 5;
    manager->normalPos = {0, 3.5f, 0}; // the row's middle basket stands on the world origin
    std::vector<game::BasketController*> row = SpawnStrip(3);
    // A few frames give the strip time to make its first pick by itself.
    engine().RunFrames(5, 0.02f);
    EXPECT_TRUE(row[1]->isOn);
    EXPECT_EQ(picks, std::vector<int>({1}));
    manager->Drag(eng::Vec3(0, 0, 0));
    // 0.8 * 2.5 = 2 is exactly one spacing, so the basket at z = 2 arrives at the origin. As with
    // taps, -1 is sent before the new id.
    manager->Drag(eng::Vec3(0, 0, -0.8f)); // the strip moves 2 down: basket 2 comes to the middle
    EXPECT_TRUE(row[2]->isOn);
    EXPECT_FALSE(row[1]->isOn);
    EXPECT_EQ(picks, std::vector<int>({1, -1, 2}));
}

// A rewarded view whose request the test ends by hand.
class FakeRewarded : public game::BasketRewardedView {
public:
    // Kept from the last request; calling one of them is how the test ends the video.
    std::function<void()> success, failure;
    int requests = 0;
    // Returns without answering, so the strip stays locked until the test decides how the video
    // ended.
    void RewardedVideoBoxClicked(std::function<void()> ok, std::function<void()> fail) override {
        ++requests;
        success = std::move(ok);
        failure = std::move(fail);
    }
};

TEST_F(BasketStripTest, TheInputLockHoldsOnlyWhileAVideoRequestIsOut) {
    // The first three leave a request open and end it in different ways. With the last two no
    // request goes out, so the strip must not lock in the first place.
    enum class Outcome { Success, Failure, Unload, NoView, CannotWatch };
    struct Case {
        Outcome outcome;
        bool lockedAfterTap;
        std::vector<int> picks;
    };
    const Case cases[] = {
        {Outcome::Success, true, {0}}, {Outcome::Failure, true, {}},      {Outcome::Unload, true, {}},
        {Outcome::NoView, false, {}},  {Outcome::CannotWatch, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        picks.clear();
        manager->isBasketInputLocked = false;
        std::vector<game::BasketController*> row = SpawnStrip(2);
        game::BasketController* basket = row[0];
        basket->SetRewarded(true);
        basket->SetCanWatch(c.outcome != Outcome::CannotWatch);
        // Without a view nobody could answer a request, so a lock taken here would have no end.
        FakeRewarded* view =
            c.outcome == Outcome::NoView ? nullptr : basket->gameObject()->AddComponent<FakeRewarded>();
        Tap(basket, basket);
        EXPECT_EQ(manager->isBasketInputLocked, c.lockedAfterTap);
        if (c.outcome == Outcome::Success) view->success();
        if (c.outcome == Outcome::Failure) view->failure();
        // Neither callback is called in this case; the unload alone has to release the lock.
        if (c.outcome == Outcome::Unload) game::EventManager::Send(game::LevelUnloadedEvent::Create());
        EXPECT_FALSE(manager->isBasketInputLocked);
        // Only a finished video picks the basket, and it also takes away its rewarded state. After
        // a failure the basket can still offer its video again.
        EXPECT_EQ(picks, c.picks);
        EXPECT_EQ(basket->IsRewardedVideoBasket, c.outcome != Outcome::Success);
        if (c.outcome == Outcome::Failure) {
            EXPECT_TRUE(basket->CanWatchRewardedVideo);
        }
        // The strip answers the next tap on another basket.
        Tap(row[1], row[1]);
        EXPECT_TRUE(row[1]->isOn);
        for (auto* b : row)
            engine().DestroyImmediate(b->gameObject());
    }
}

TEST_F(BasketStripTest, ANewLevelClearsTheLastLevelsLockAndOffset) {
    // Leftovers of a level that ended during a video and with a hanger box open. The new row has
    // to clear them, or its first tap would be ignored.
    manager->isBasketInputLocked = true;
    manager->rightOffset = 1.5f;
    std::vector<game::BasketController*> row = SpawnStrip(2);
    EXPECT_FALSE(manager->isBasketInputLocked);
    EXPECT_FLOAT_EQ(manager->rightOffset, 0);
    Tap(row[0], row[0]);
    EXPECT_EQ(picks, std::vector<int>({0}));
}

TEST_F(BasketStripTest, TakeBackModeLowersTheBasketsAndItsEndRaisesTheSelectedOne) {
    std::vector<game::BasketController*> row = SpawnStrip(2);
    Tap(row[1], row[1]);
    picks.clear();
    // Take-back mode begins. It lowers the basket on screen but is not a put-down, so the strip
    // keeps the picked object's data.
    game::EventManager::Send(game::ToggleSpawnEvent::Create(nullptr, true));
    EXPECT_FALSE(row[1]->isOn);
    EXPECT_NE(manager->objectGridDataContainer, nullptr); // the pick stays for placing after take-back
    game::EventManager::Send(game::ToggleSpawnEvent::Create(nullptr, false));
    EXPECT_TRUE(row[1]->isOn);
    // Neither the lowering nor the raising is announced as a pick; listeners still hold the id
    // from the tap.
    EXPECT_TRUE(picks.empty());
}

TEST_F(BasketStripTest, WithHighlightOnlyThePickedBasketIsOutlined) {
    manager->selectedBasketHighlight = true;
    std::vector<game::BasketController*> row = SpawnStrip(2);
    Tap(row[0], row[0]);
    EXPECT_TRUE(row[0]->outlined);
    // Choosing another basket moves the outline along with the pick, so two baskets are never
    // outlined here at once.
    Tap(row[1], row[1]);
    EXPECT_FALSE(row[0]->outlined);
    EXPECT_TRUE(row[1]->outlined);
    Tap(row[1], row[1]);
    EXPECT_FALSE(row[1]->outlined);
}

TEST_F(BasketStripTest, AWonLevelIgnoresTapsUntilItIsUnloaded) {
    std::vector<game::BasketController*> row = SpawnStrip(2);
    // Marks the game as ended for the strip, and the unload below lifts that again without a new
    // row being spawned.
    game::EventManager::Send(game::GameWonEvent::Create(nullptr));
    Tap(row[0], row[0]);
    EXPECT_TRUE(picks.empty());
    game::EventManager::Send(game::LevelUnloadedEvent::Create());
    Tap(row[0], row[0]);
    EXPECT_EQ(picks, std::vector<int>({0}));
}

TEST_F(BasketStripTest, AnExpiredSelectedBasketIsPutDownAndABoxedOneWaitsForItsUnboxing) {
    std::vector<int> boxed;
    eng::GameObject* listener = engine().CreateGameObject("Boxed listener");
    game::EventManager::RegisterHandler<game::BoxedBasketPickedEvent>(
        listener, [&boxed](const game::BoxedBasketPickedEvent& e) {
            boxed.push_back(e.basketController->GetObjectID());
        });
    std::vector<game::BasketController*> row = SpawnStrip(2);
    Tap(row[0], row[0]);
    // The basket in hand stays up, because the expiry is about its neighbour.
    game::EventManager::Send(game::OnFrozenItemExpired::Create(row[1])); // not the selected one
    EXPECT_TRUE(row[0]->isOn);
    // Now the basket in hand expires, so the strip puts it down and announces -1 as it would for a
    // tap.
    game::EventManager::Send(game::OnFrozenItemExpired::Create(row[0]));
    EXPECT_FALSE(row[0]->isOn);
    EXPECT_EQ(picks, std::vector<int>({0, -1}));
    Tap(row[0], row[0]); // expired: ignored
    EXPECT_EQ(picks.size(), 2u);

    // The neighbour expired above and would ignore the tap below, so it is frozen again first.
    game::EventManager::Send(game::OnFreezeIt::Create(row[1])); // refrozen: pickable again
    row[1]->BasketObjectData.isBoxed = true;
    // A boxed basket does not go into the hand on a tap. The strip sends BoxedBasketPickedEvent
    // instead, and the pick list stays at two entries.
    Tap(row[1], row[1]);
    EXPECT_EQ(boxed, std::vector<int>({1}));
    EXPECT_EQ(picks.size(), 2u);
    // Called directly, as at the end of the unboxing. This path picks the basket without sending
    // it through the box again.
    manager->PickBasket(row[1]); // the unboxing ends
    EXPECT_EQ(picks.back(), 1);
    EXPECT_TRUE(row[1]->isOn);
}

} // namespace
