// The basket kinds: the frozen countdown and its refreeze, the boxed basket's cut, the
// rewarded lock's unlock and particles, and the timed badge.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boxes/basket_fixture.h"
#include "game/boxes/basket_kinds.h"
#include "game/boxes/boxed_basket.h"
#include "game/config/config_vars.h"
#include "game/economy/currency_system.h"
#include "game/framework/input_system.h"
#include "game/levels/level_events.h"
#include "game/placement/input_manager_flags.h"
#include "game/publishing/ad_events.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/services/remote_values.h"

using namespace basket_test;
using namespace game;

namespace {

// Fractions are cut off, not rounded, so 59.7 shows 0:59; a negative time shows 0:00, and 125
// seconds are two minutes and five seconds.
TEST(FrozenTimerText, WholeSecondsAsMinutesAndTwoDigits) {
    const std::pair<float, const char*> cases[] = {{60, "1:00"}, {59.7f, "0:59"}, {9.99f, "0:09"},
                                                   {0, "0:00"},  {-1, "0:00"},    {125, "2:05"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FrozenTimerText(seconds), text) << seconds;
}

// Base for the basket kinds: remote values come from a local store, ads are answered by handlers
// the test installs, and Frozen builds a complete frozen basket whose timer is stepped by hand.
class BasketKindsTest : public BasketTest {
protected:
    BasketKindsTest() {
        remote = std::make_shared<eng::services::LocalRemoteValueStore>();
        eng::services::RemoteValueStore::SetInstance(remote);
        // Reset after the store is swapped, so no configuration object from an earlier test stays
        // in use.
        ConfigVars::ResetInstance();
        gold = Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold);
        ads = engine().CreateGameObject("ads");
    }
    // The store and the configuration are global, so they are put back here; otherwise the next
    // test in the process would read this one's values.
    ~BasketKindsTest() override {
        eng::services::RemoteValueStore::SetInstance(nullptr);
        ConfigVars::ResetInstance();
    }

    // A frozen basket with a body, its countdown text and both buttons.
    BasketController* Frozen(int count = 2) {
        // The parts are all attached before InitializeOnSpawn at the end, and frozen and timer are
        // left pointing at the newest basket, so a second call replaces what the first one set.
        BasketController* b = MakeBasket(0, count);
        b->BasketType = BasketType::Frozen;
        eng::GameObject* body = engine().CreateGameObject("body", b->transform());
        body->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(eng::MakeMaterial("wicker"));
        frozen = engine().CreateGameObject("frozen", b->transform())->AddComponent<FrozenBasketController>();
        frozen->FreezeMaterial = eng::MakeMaterial("ice");
        frozen->RewardedFreezeIt = engine().CreateGameObject("video", frozen->transform());
        frozen->CurrencyFreezeIt = engine().CreateGameObject("coins", frozen->transform());
        eng::GameObject* t = engine().CreateGameObject("timer", frozen->transform());
        timer = t->AddComponent<FrozenBasketTimer>();
        timer->timerText = engine().CreateGameObject("text", t->transform())->AddComponent<eng::TextMesh>();
        frozen->FrozenBasketTimer = timer;
        frozen->InitializeOnSpawn(b, BasketType::Frozen);
        return b;
    }
    // How frozen the body looks: 1 is full ice, and the value falls as the countdown runs. The
    // cast relies on the eng::MeshRenderer that Frozen puts on the body, so use this only with
    // baskets made there.
    float Blend(BasketController* b) {
        auto* body = static_cast<eng::MeshRenderer*>(b->MeshRenderer());
        return body->material()->GetFloat(Constants::FREEZE_BLEND_ID);
    }
    // Plays the ad service. A video is reported ready at once, and a request to show one is
    // answered inside the same Send, so tests can check the result right after the tap without
    // running frames.
    void Ads(bool completes) {
        EventManager::RegisterHandler<IsRewardedAdReadyEvent>(
            ads, [](const IsRewardedAdReadyEvent& e) { e.OnRewardedVideoReadyCallback(true); });
        EventManager::RegisterHandler<ShowRewardedVideoEvent>(
            ads, [this, completes](const ShowRewardedVideoEvent& e) {
                // Noted before the callback runs, so the test can check who asked for the video.
                source = e.Source;
                completes ? e.OnCompletedCallback() : e.OnSkipCallback();
            });
    }
    // Counts events of one type. The counter is shared between the handler and the counters list,
    // so the raw pointer handed back stays valid for as long as the fixture lives.
    template <class E> int* Count() {
        auto n = std::make_shared<int>(0);
        counters.push_back(n);
        EventManager::RegisterHandler<E>(ads, [n](const E&) { ++*n; });
        return n.get();
    }

    std::shared_ptr<eng::services::LocalRemoteValueStore> remote;
    CurrencyData* gold = nullptr;
    eng::GameObject* ads = nullptr;
    FrozenBasketController* frozen = nullptr;
    FrozenBasketTimer* timer = nullptr;
    // Empty until a video is asked for, so comparing it with a source fails if no request was
    // made.
    std::optional<RewardedSourceType> source;
    std::vector<std::shared_ptr<int>> counters;
};

TEST_F(BasketKindsTest, TheCountdownRunsFromTheFirstTouchFadesLinearlyAndExpiresOnce) {
    BasketController* b = Frozen();
    int* expired = Count<OnFrozenItemExpired>();
    // Spawning does not start the clock; the level's first touch does.
    EXPECT_FALSE(timer->isActive);
    EXPECT_FLOAT_EQ(Blend(b), 1);
    EventManager::Send(FirstInputEvent::Create());
    ASSERT_TRUE(timer->isActive);
    // 60 less 0.3 leaves 59.7 seconds, which the text cuts to 0:59.
    timer->Step(0.3f);
    EXPECT_EQ(timer->timerText->text(), "0:59");
    // Together with the first step 30 of the 60 seconds are gone, so a linear fade stands at one
    // half.
    timer->Step(29.7f);
    EXPECT_NEAR(Blend(b), 0.5f, 1e-4);
    // Runs one second past the end, then steps once more. The second step must neither announce
    // the expiry again nor take the remaining time below zero.
    timer->Step(31);
    timer->Step(1);
    EXPECT_EQ(*expired, 1);
    EXPECT_TRUE(b->IsExpired());
    EXPECT_EQ(timer->timerText->text(), "0:00");
    EXPECT_FLOAT_EQ(timer->currentDuration, 0);
}

TEST_F(BasketKindsTest, EmptyingInTimeSucceedsOnceAndNeverExpires) {
    BasketController* b = Frozen(1);
    int* succeeded = Count<FrozenItemsSuccededEvent>();
    int* expired = Count<OnFrozenItemExpired>();
    EventManager::Send(FirstInputEvent::Create());
    // Ten seconds are left, so the basket is emptied in time.
    timer->Step(50);
    EventManager::Send(BasketItemCountEvent::Create(b->GetObjectID(), 0));
    // A repeated zero count must not be rewarded twice.
    EventManager::Send(BasketItemCountEvent::Create(b->GetObjectID(), 0));
    // This would bring the clock to 70 seconds, past the minute, had the success not stopped it.
    timer->Step(20);
    EXPECT_EQ(*succeeded, 1);
    EXPECT_EQ(*expired, 0);
    EXPECT_FALSE(b->IsExpired());
}

TEST_F(BasketKindsTest, AtExpiryCoinsRefreezeWhenAffordableAndOneTapChargesOnce) {
    struct Case {
        double balance;
        bool coins;
    };
    // A refreeze costs 100 by default: 150 covers it, while 99.9 falls just short and gets the
    // video button instead. Only one of the two buttons is shown at a time.
    for (const Case c : {Case{150, true}, Case{99.9, false}}) {
        SCOPED_TRACE(c.balance);
        gold->SetCurrency(c.balance, false);
        BasketController* b = Frozen();
        // The expiry is announced directly, without running the clock, because only the choice of
        // button matters here.
        EventManager::Send(OnFrozenItemExpired::Create(b));
        EXPECT_EQ(frozen->CurrencyFreezeIt->activeSelf(), c.coins);
        EXPECT_EQ(frozen->RewardedFreezeIt->activeSelf(), !c.coins);
        if (!c.coins) continue;
        frozen->OnButtonHit(frozen->CurrencyFreezeIt.get());
        frozen->OnButtonHit(frozen->CurrencyFreezeIt.get()); // hidden now: nothing more
        // 150 less a single cost of 100; the second tap found the button hidden and charged
        // nothing.
        EXPECT_EQ(gold->Currency(), 50);
        EXPECT_FALSE(b->IsExpired());
        EXPECT_FALSE(frozen->ButtonShown());
        EXPECT_FLOAT_EQ(Blend(b), 1);
    }
}

TEST_F(BasketKindsTest, AVideoRefreezesWithoutANewCountdown) {
    Ads(true);
    BasketController* b = Frozen();
    EventManager::Send(FirstInputEvent::Create());
    // One step past the minute expires the basket and brings up the button.
    timer->Step(61);
    ASSERT_TRUE(frozen->RewardedFreezeIt->activeSelf());
    // The installed handler completes the video inside this call, so the basket is already frozen
    // again on the next line.
    frozen->OnButtonHit(frozen->RewardedFreezeIt.get());
    EXPECT_EQ(source, RewardedSourceType::Frozen_basket);
    EXPECT_FALSE(b->IsExpired());
    // The basket is frozen again, but its clock stays off, so it cannot expire a second time by
    // itself.
    EXPECT_FALSE(timer->isActive);
}

TEST_F(BasketKindsTest, BadRemoteValuesWarnAndFallBack) {
    // A countdown of no time (or less) is a configuration error: the built-in minute, not a second.
    const std::tuple<const char*, double> cases[] = {
        {"frozen_item_duration", 0}, {"frozen_item_duration", -5}, {"freeze_it_cost", -1}};
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        remote->SetValue(key, value);
        // Opened after the value is set and before it is read, so the first entry is the warning
        // of this read. It has to name the bad key.
        eng::LogCapture log;
        const bool cost = std::string(key) == "freeze_it_cost";
        const double read = cost ? FreezeItCost() : FrozenItemDuration();
        EXPECT_EQ(read, cost ? 100 : 60);
        ASSERT_FALSE(log.entries().empty());
        EXPECT_NE(log.entries()[0].message.find(key), std::string::npos);
    }
}

// ---- boxed

class BoxedBasketTest : public BasketKindsTest {
protected:
    // Leaves a boxed basket in its close-up: the picked event opens it, and a quarter of a second
    // of frames carries it to where swipes are accepted.
    void SetUp() override {
        BasketKindsTest::SetUp();
        boxed = engine().CreateGameObject("boxed")->AddComponent<BoxedBasketManager>();
        basket = MakeBasket(0, 1);
        basket->BasketObjectData.isBoxed = true;
        view = engine()
                   .CreateGameObject("cardboard", basket->transform())
                   ->AddComponent<BoxedBasketController>();
        view->Initialize(basket);
        // Cleared so that the tests see only the picks that come out of the unboxing.
        picks.clear();
        EventManager::Send(BoxedBasketPickedEvent::Create(basket));
        engine().RunFrames(15, 1.0f / 60); // past the close-up's start
    }
    // One stroke of the finger: a single pan sets the direction, then time passes in ticks of 0.1
    // s until the finger lifts. The small margin in the loop stops float rounding from adding a
    // tick, so 0.4 s gives four ticks and 0.6 s gives six.
    void Swipe(float seconds, eng::Vec2 delta) {
        boxed->OnTouchDown({});
        boxed->OnPan(delta);
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f)
            boxed->Tick(0.1f);
        boxed->OnTouchUp({});
    }
    // True only while both the strip and the general input are blocked, so the tests that expect
    // input back check the two flags separately.
    bool Blocked() const {
        return BasketManager::isInputBlocked() && InputManagerFlags::isInputManagerBlocked();
    }

    BoxedBasketManager* boxed = nullptr;
    BasketController* basket = nullptr;
    BoxedBasketController* view = nullptr;
};

TEST_F(BoxedBasketTest, OneSecondOfVerticalSwipingInStrokesCutsTheBoxAndPicksIt) {
    ASSERT_TRUE(BoxedBasketManager::swipeInputEnabled());
    EXPECT_EQ(boxed->Opening(), view);
    EXPECT_TRUE(Blocked());
    // Twice the needed time, but the movement is mostly along x, so none of it counts.
    Swipe(2, {30, 4}); // sideways: never a cut
    EXPECT_TRUE(BoxedBasketManager::swipeInputEnabled());
    // Up for 0.4 s and down for 0.6 s. The time adds up across strokes and directions, and the box
    // gives way only when the sum reaches one second.
    Swipe(0.4f, {0, 12});
    EXPECT_TRUE(BoxedBasketManager::swipeInputEnabled());
    Swipe(0.6f, {0, -12});
    EXPECT_FALSE(BoxedBasketManager::swipeInputEnabled());
    // Five seconds let the rest of the opening play out; the pick arrives at its end, and with it
    // the input is released.
    engine().RunFrames(60 * 5, 1.0f / 60);
    EXPECT_EQ(picks, (std::vector<int>{0}));
    EXPECT_FALSE(BasketManager::isInputBlocked());
    EXPECT_FALSE(InputManagerFlags::isInputManagerBlocked());
}

TEST_F(BoxedBasketTest, AnUnloadMidCloseUpGivesTheInputBack) {
    // Enough to cut the box, so the unload hits while the closing part of the sequence is still to
    // come.
    Swipe(1, {0, 20});
    EventManager::Send(LevelUnloadedEvent::Create());
    EXPECT_FALSE(BasketManager::isInputBlocked());
    EXPECT_FALSE(InputManagerFlags::isInputManagerBlocked());
    EXPECT_EQ(boxed->Opening(), nullptr);
    // The basket goes too, as at a real unload. The frames after it would show a leftover step
    // that still picked the basket or touched it.
    engine().DestroyImmediate(basket->gameObject());
    engine().RunFrames(60 * 5, 1.0f / 60);
    EXPECT_TRUE(picks.empty());
}

// ---- rewarded and timed

TEST_F(BasketKindsTest, ACompletedVideoUnlocksAfterTwoThirdsAndParticlesFollowAtTheOffset) {
    Ads(true);
    BasketController* b = MakeBasket(0, 1);
    auto* lock = b->gameObject()->AddComponent<RewardedBasketRenderController>();
    auto clip = std::make_shared<eng::AnimationClip>();
    // The unlock waits for two thirds of the opening clip: 1.5 s gives 1.0 s.
    clip->length = 1.5f;
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddState("Open", clip);
    lock->lockAnimator =
        engine().CreateGameObject("lock", b->transform())->AddComponent<eng::Animator>(controller);
    lock->Initialize(true);
    auto* fx = engine().CreateGameObject("fx")->AddComponent<RewardedBasketFXPoolController>();
    // A template is not found by FindObjectsOfType, which is why the count below can start at
    // zero.
    fx->effectPrefab = engine().CreateTemplate("particle")->AddComponent<RewardedBasketParticleController>();
    bool done = false;
    lock->RewardedVideoBoxClicked([&] { done = true; }, [] {});
    EXPECT_EQ(source, RewardedSourceType::Unlock_basket);
    // The video itself is answered at once, so the wait seen here is the lock's opening and
    // nothing else.
    engine().RunFrames(50, 1.0f / 60); // 0.83 s
    EXPECT_FALSE(done);
    EXPECT_EQ(engine().FindObjectsOfType<RewardedBasketParticleController>().size(), 0u);
    engine().RunFrames(10, 1.0f / 60); // 1.0 s: past two thirds of the lock's 1.5 s
    EXPECT_TRUE(done);
    // The lock disappears at the same moment as the success callback comes, not when the clip
    // ends.
    EXPECT_FALSE(lock->lockAnimator->gameObject()->activeSelf());
    auto shown = engine().FindObjectsOfType<RewardedBasketParticleController>();
    ASSERT_EQ(shown.size(), 1u);
    // Taken relative to the basket, so the check holds wherever the basket stands: half a unit to
    // the left and a quarter up.
    const eng::Vec3 at = shown[0]->transform()->position() - b->transform()->position();
    EXPECT_NEAR(at.x, -0.5f, 1e-4);
    EXPECT_NEAR(at.y, 0.25f, 1e-4);
}

TEST_F(BasketKindsTest, ASkipOrASecondRequestLeavesTheStripUsable) {
    Ads(false);
    SpawnStrip(2);
    BasketController* b = manager->BasketControllers[0].get();
    b->SetRewarded(true);
    // The strip asks for the video through this component, so it must be on the basket before the
    // tap.
    auto* lock = b->gameObject()->AddComponent<RewardedBasketRenderController>();
    // The video is skipped inside the tap, so the strip's lock is taken and released before the
    // call returns. The basket stays locked behind its video.
    Tap(b, b);
    EXPECT_FALSE(manager->isBasketInputLocked);
    EXPECT_TRUE(b->IsRewardedVideoBasket);
    // With this set the view ignores the tap, yet it must still call back. The strip locked itself
    // before asking, and without an answer it would stay locked.
    lock->isRewardedWatched = true; // a request still out
    Tap(b, b);
    EXPECT_FALSE(manager->isBasketInputLocked) << "the ignored request still answered";
}

TEST_F(BasketKindsTest, TheTimedBadgeClosesOnThePickAndALossLeavesALockedRewardedBasket) {
    auto* picked = Count<TimedBasketPickedEvent>();
    BasketController* b = MakeBasket(0, 2);
    auto* badge =
        engine().CreateGameObject("badge", b->transform())->AddComponent<TimedBasketRenderController>();
    // The badge is a child object, while the lock sits on the basket itself; the loss below needs
    // the lock to turn the basket into a rewarded one.
    auto* lock = b->gameObject()->AddComponent<RewardedBasketRenderController>();
    b->SetAsTimedBasket();
    EXPECT_TRUE(badge->gameObject()->activeSelf());
    b->SetPicked();
    // A second pick of the same basket must not announce the timed pick again.
    b->SetPicked();
    EXPECT_EQ(*picked, 1);
    // The badge closes over time, so about 1.2 s pass before it is checked.
    engine().RunFrames(70, 1.0f / 60);
    EXPECT_FALSE(badge->gameObject()->activeSelf());
    b->SetTimedBasketLost();
    EXPECT_TRUE(b->IsRewardedVideoBasket);
    EXPECT_TRUE(b->CanWatchRewardedVideo);
    (void)lock;

    BasketController* other = MakeBasket(1, 2);
    auto* otherBadge =
        engine().CreateGameObject("badge", other->transform())->AddComponent<TimedBasketRenderController>();
    other->SetAsTimedBasket();
    // Boxes have timed content as well. Success there must leave a timed basket alone; only the
    // basket kind ends it and hides the badge.
    EventManager::Send(TimedContentDoneSuccessfullyEvent::Create(TimedContentType::Box));
    EXPECT_TRUE(other->IsTimedBasket());
    EventManager::Send(TimedContentDoneSuccessfullyEvent::Create(TimedContentType::Basket));
    EXPECT_FALSE(other->IsTimedBasket());
    EXPECT_FALSE(otherBadge->gameObject()->activeSelf());
}

} // namespace
