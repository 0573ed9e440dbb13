// The lock a shipped box template wears: the parts each lock shows, the video unlock
// through the ad requests, the key's arrival, and the delayed unlock effect.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boxes/box_fixture.h"
#include "game/boxes/box_lock_visuals.h"
#include "game/flow/template_builders.h"
#include "game/framework/constants.h"
#include "game/levels/level_templates.h"
#include "game/publishing/ad_events.h"

using namespace box_test;
using game::LockState;
using game::RewardedBoxRenderController;
using Events = std::vector<std::string>;

namespace {

// The records are loaded on the first call and shared by the tests that follow, as reading the
// template folder for each test would be slow. They are handed out as const so that one test
// cannot change them for another.
std::shared_ptr<const game::LevelTemplates> Shipped() {
    static auto records = [] {
        auto t = std::make_shared<game::LevelTemplates>();
        t->LoadFolder(std::string(TIDYUP_ASSETS_DIR) + "/Templates");
        return std::shared_ptr<const game::LevelTemplates>(t);
    }();
    return records;
}

// How the fake ad layer ends a request. Pending calls no callback and keeps the request, so the
// test itself decides when the video ends.
enum class Ad { NotReady, Completes, Skips, Fails, Pending };

class BoxLockTest : public BoxTest {
protected:
    BoxLockTest() {
        // This flag is global and outlives the fixture. It is cleared here and again in the
        // destructor so that a test that sets it cannot affect the next one, in this class or
        // elsewhere.
        game::Constants::isKeyHasBox() = false;
        templates = std::make_shared<game::SceneTemplates>(engine(), Shipped());
        box = engine().Instantiate(templates->Box("Fridge_Shelf_Big"));
        controller = box->GetComponentInChildren<game::BoxConroller>();
        visuals = box->GetComponentInChildren<RewardedBoxRenderController>(true);
        listener = engine().CreateGameObject("listener");
    }
    ~BoxLockTest() override { game::Constants::isKeyHasBox() = false; }

    // Finds a lock part by the name of the object that carries one of the four animators, skipping
    // animators that are not set. Unknown names give null, and the callers use the result
    // unchecked, so a renamed part in the template crashes the test rather than failing a check.
    eng::GameObject* Part(const char* name) const {
        for (eng::Animator* a : {visuals->lockAnimator.get(), visuals->lockKeyAnimator.get(),
                                 visuals->chainAnimator.get(), visuals->otherChainAnimator.get()})
            if (a && a->gameObject()->name() == name) return a->gameObject();
        return nullptr;
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const char* n : {"Chain", "OtherChain", "Padlock", "KeyLock"})
            out.push_back(Part(n)->activeSelf());
        return out;
    }

    // An ad layer that answers readiness at once and ends each video as told.
    void AdLayer(Ad ad) {
        // The old layer goes first, because its handlers would otherwise answer the same requests
        // alongside the new ones. This lets a test switch from one outcome to another.
        if (adLayer) engine().DestroyImmediate(adLayer);
        adLayer = engine().CreateGameObject("ads");
        game::EventManager::RegisterHandler<game::IsRewardedAdReadyEvent>(
            adLayer, [ad](const game::IsRewardedAdReadyEvent& e) {
                e.OnRewardedVideoReadyCallback(ad != Ad::NotReady);
            });
        game::EventManager::RegisterHandler<game::ShowRewardedVideoEvent>(
            adLayer, [this, ad](const game::ShowRewardedVideoEvent& e) {
                ++videos;
                source = e.Source;
                if (ad == Ad::Completes) e.OnCompletedCallback();
                if (ad == Ad::Skips) e.OnSkipCallback();
                if (ad == Ad::Fails) e.OnFailedCallback();
                // Stores a copy of the event with its callbacks, since the reference is only good
                // during the call. The test can then complete the video later through `pending`.
                if (ad == Ad::Pending) pending = e;
            });
    }
    void RecordLockEvents() {
        RecordEvents();
        Record<game::RewardedBoxTappedEvent>("Tapped");
        Record<game::RewardedBoxStartedEvent>("Started");
        Record<game::RewardedBoxCompletedEvent>("Completed");
        Record<game::RewardedVideoBoxOpenedEvent>("Opened");
        // Registered on `listener` and not on the ad layer, so the recording goes on when AdLayer
        // replaces its object. The context is added to the entry to show which offer was refused.
        game::EventManager::RegisterHandler<game::AdIsNotReadyEvent>(
            listener,
            [this](const game::AdIsNotReadyEvent& e) { events.push_back("NotReady:" + e.AdContext); });
    }
    // Runs no frames, so whatever a test finds in `events` right after this call happened within
    // the tap itself.
    void TapBox() {
        game::EventManager::Send(game::BoxOpenEvent::Create(controller, controller->baseBoxGripd()));
    }

    std::shared_ptr<game::SceneTemplates> templates;
    eng::GameObject* box = nullptr;
    game::BoxConroller* controller = nullptr;
    RewardedBoxRenderController* visuals = nullptr;
    eng::GameObject* adLayer = nullptr;
    eng::GameObject* listener = nullptr;
    int videos = 0;
    std::optional<game::RewardedSourceType> source;
    std::optional<game::ShowRewardedVideoEvent> pending;
};

TEST_F(BoxLockTest, EachLockShowsItsOwnPartsFrozenUntilItOpens) {
    ASSERT_NE(visuals, nullptr);
    ASSERT_EQ(controller->chainRenderController.get(), visuals);
    struct Case {
        LockState lock;
        std::vector<bool> shown; // chain, other chain, padlock, key-lock
    };
    const Case cases[] = {{LockState::RwLock, {true, true, true, false}},
                          {LockState::FindKey, {true, true, false, true}},
                          {LockState::None, {false, false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.lock));
        // A fresh capture for each case, so an error logged while one lock is set up is not
        // counted against the next.
        eng::LogCapture log;
        controller->Initialize(c.lock, false, false, "", false, game::GameLevelType::STANDARD);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(controller->IsRewardedVideoBox(), c.lock == LockState::RwLock);
        EXPECT_EQ(controller->IsLockedBox(), c.lock == LockState::FindKey);
        // Two seconds give a lock animation that plays by mistake time to move or scale its part.
        // The checks after it then expect the parts exactly at their rest pose.
        engine().RunSeconds(2, 0.1f);
        for (const char* n : {"Padlock", "KeyLock", "Chain"}) {
            EXPECT_TRUE(eng::Approximately(Part(n)->transform()->localPosition(), eng::Vec3::Zero())) << n;
            EXPECT_TRUE(eng::Approximately(Part(n)->transform()->localScale(), eng::Vec3::One())) << n;
        }
    }
}

TEST_F(BoxLockTest, AWatchedVideoDropsThePadlockThenTheChainsThenOpensTheBox) {
    controller->Initialize(LockState::RwLock, false, false, "", false, game::GameLevelType::STANDARD);
    AdLayer(Ad::Pending);
    RecordLockEvents();
    auto effects = Collect<game::RewardedBoxParticleRequestedEvent>();
    TapBox();
    TapBox(); // a second tap while the request runs is ignored
    // Both taps are covered by this one check. A second request would add another "Tapped" here
    // and raise `videos` to 2.
    EXPECT_EQ(events, (Events{"Tapped", "Started"}));
    ASSERT_TRUE(pending);
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(source, game::RewardedSourceType::RW_Locked_box_unlock);
    EXPECT_EQ(pending->RewardedType, game::RewardedAdType::Booster);

    events.clear();
    // Read before the video completes, because the unlock animation may move the padlock. The
    // effect must be requested at the place where the padlock hung.
    const eng::Vec3 padlockAt = Part("Padlock")->transform()->position();
    pending->OnCompletedCallback();
    EXPECT_EQ(events, (Events{"Completed"}));
    ASSERT_EQ(effects->size(), 1u);
    EXPECT_TRUE(eng::Approximately((*effects)[0].TransformData.position, padlockAt));

    // The waits below are taken from the shipped clips, so the test follows a change in their
    // length. Both must be above zero, or the halfway and in-between checks would have no time
    // span to look at.
    const float lockSeconds = RewardedBoxRenderController::FirstClipLength(visuals->lockAnimator.get());
    const float chainSeconds = RewardedBoxRenderController::FirstClipLength(visuals->chainAnimator.get());
    ASSERT_GT(lockSeconds, 0);
    ASSERT_GT(chainSeconds, 0);
    engine().RunSeconds(lockSeconds * 0.5f, 0.02f);
    // Halfway through its clip the padlock must still be there and not have grown past its normal
    // size. The 1e-4 only allows for float error.
    EXPECT_LT(Part("Padlock")->transform()->localScale().x, 1.0f + 1e-4f);
    EXPECT_TRUE(Part("Padlock")->activeSelf());
    // The rest of the padlock's clip plus 0.05 s, so its end is surely passed. Both chains are
    // still up and the box has not moved, which shows that the steps run one after another and not
    // together.
    engine().RunSeconds(lockSeconds * 0.5f + 0.05f, 0.02f);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(events, (Events{"Completed"}));
    engine().RunSeconds(chainSeconds + 0.05f, 0.02f);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
    // The list has grown since it was cleared before the completion. The box starts to open only
    // after the chains are gone, and the opened report follows the start of the move.
    EXPECT_EQ(events, (Events{"Completed", "Input", "OpenMove", "Opened"}));
    EXPECT_FALSE(controller->IsRewardedVideoBox());
}

TEST_F(BoxLockTest, AMissingSkippedOrFailedVideoLeavesTheBoxLockedAndTappable) {
    struct Case {
        Ad ad;
        Events expected;
    };
    // With no ad ready the request stops before a start is reported, and the refusal is logged
    // with its context. A skipped and a failed video give the same list as each other.
    const Case cases[] = {{Ad::NotReady, {"Tapped", "NotReady:rw_box", "AdNotReady"}},
                          {Ad::Skips, {"Tapped", "Started", "AdNotReady"}},
                          {Ad::Fails, {"Tapped", "Started", "AdNotReady"}}};
    // Called once, outside the loop, since `listener` lives through all the cases and registering
    // again would record its events twice.
    RecordLockEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ad));
        events.clear();
        controller->Initialize(LockState::RwLock, false, false, "", false, game::GameLevelType::STANDARD);
        AdLayer(c.ad);
        TapBox();
        EXPECT_EQ(events, c.expected);
        // Waits long enough for an unlock started by mistake to show, then checks that the lock
        // still has its parts and its normal size.
        engine().RunSeconds(2, 0.1f);
        EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false}));
        EXPECT_TRUE(eng::Approximately(Part("Padlock")->transform()->localScale(), eng::Vec3::One()));
        EXPECT_TRUE(controller->IsRewardedVideoBox());
        // The next tap asks again.
        events.clear();
        TapBox();
        // The same list again proves that the failed request no longer blocks taps, unlike the
        // running request in the test above, which swallows the second tap.
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(BoxLockTest, TheFoundKeyFliesInAndTheKeyLockAndChainsDropWithoutOpeningTheBox) {
    controller->Initialize(LockState::FindKey, false, false, "", false, game::GameLevelType::STANDARD);
    // The test needs just some basket with a "Key" child, so it takes the first one in the
    // records.
    eng::GameObject* basket = engine().Instantiate(templates->Basket(Shipped()->Baskets().begin()->first));
    eng::Transform* key = basket->transform()->Find("Key");
    ASSERT_NE(key, nullptr);
    key->gameObject()->SetActive(true);
    RecordLockEvents();
    game::EventManager::Send(game::LockedBasketKeyFound::Create(key->gameObject()));
    engine().RunSeconds(1.1, 0.05f);
    // The box stops counting as locked while its key-lock is still on show, so code that asks
    // IsLockedBox gets the new answer before the visuals have caught up. By 3.2 s the key is
    // hidden, and by 5.2 s the lock and chains are gone too.
    EXPECT_FALSE(controller->IsLockedBox());
    EXPECT_TRUE(Part("KeyLock")->activeSelf()); // the key is still on its way
    engine().RunSeconds(2.1, 0.05f);
    EXPECT_FALSE(key->gameObject()->activeSelf());
    engine().RunSeconds(2, 0.05f);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(events.empty()); // the box stays shut until tapped
    TapBox();
    EXPECT_EQ(events, (Events{"Input", "OpenMove"}));
}

TEST_F(BoxLockTest, TheUnlockEffectShowsAMomentLaterAndALevelUnloadDropsItsWait) {
    auto* pool = engine().CreateGameObject("fx")->AddComponent<game::RewardedBoxFXPoolController>();
    const eng::GameObject* fx = templates->UnlockEffect();
    ASSERT_NE(fx, nullptr);
    // The template is handed out as const, while the pool's field takes a plain pointer, hence the
    // cast.
    pool->effectPrefab = const_cast<game::RewardedBoxParticleController*>(
        fx->GetComponent<game::RewardedBoxParticleController>());
    const eng::Vec3 at{1, 2, 3};
    game::EventManager::Send(game::RewardedBoxParticleRequestedEvent::Create(
        game::TransformData(at, eng::Quat::Identity(), eng::Vec3::One())));
    engine().RunSeconds(0.8, 0.05f);
    // Nothing at 0.8 s and one effect at 1.0 s, so the wait must end between the two. Changing the
    // delay beyond that window breaks the test.
    EXPECT_TRUE(pool->SpawnedObjects().empty());
    engine().RunSeconds(0.2, 0.05f);
    ASSERT_EQ(pool->SpawnedObjects().size(), 1u);
    EXPECT_TRUE(eng::Approximately(pool->SpawnedObjects()[0]->transform()->position(), at + pool->offset));

    game::EventManager::Send(game::RewardedBoxParticleRequestedEvent::Create(
        game::TransformData(at, eng::Quat::Identity(), eng::Vec3::One())));
    // Called while the second effect is still waiting. It must remove the effect already on show
    // and also cancel the wait, and 1.5 s is well past the time at which the first one appeared.
    pool->DespawnAll();
    engine().RunSeconds(1.5, 0.05f);
    EXPECT_TRUE(pool->SpawnedObjects().empty());
}

} // namespace
