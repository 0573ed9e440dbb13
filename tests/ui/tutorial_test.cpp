/*
 * Drives the tutorial manager through levels by events: loading, opening a box, picking, placing,
 * toggling, taking back and returning. Two handlers record the ended states and the tutorial
 * events in lists, which the tests compare along with what the canvas shows, such as the hand, its
 * picture and the focus. The order of calls matters: remote settings come before Make, which
 * creates the manager and then announces the first box and the baskets, and Load follows. Delayed
 * hints need frames to run before they can be checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/framework_fixture.h"
#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/levels/level_spawn_events.h"
#include "game/levels/level_system.h"
#include "game/meta/gashapon_seam.h"
#include "game/placement/input_events.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "game/ui/button_manager.h"
#include "game/ui/hud_types.h"
#include "game/ui/tutorial_events.h"
#include "game/ui/tutorial_manager.h"
#include "platform/assets/assets.h"
#include "platform/prefs/preferences.h"
#include "platform/services/remote_values.h"

using namespace game;

namespace {

class TutorialTest : public FrameworkTest {
protected:
    TutorialTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Tovan::GetSystem<CameraSystem>();
        levels = Tovan::GetSystem<LevelSystem>();
        remote = Tovan::GetSystem<RemoteConfigurationSystem>();
        eng::GameObject* listener = engine().CreateGameObject("Listener");
        states_ = EventManager::RegisterHandler<TutorialStateEnded>(
            listener, [this](const TutorialStateEnded& e) { states.push_back(e.TutorialState); });
        events_ = EventManager::RegisterHandler<TutorialEvent>(listener, [this](const TutorialEvent& e) {
            events.push_back(e.LevelIndex * (e.Custom ? -1 : 1));
        });
        box = engine().CreateGameObject("Box");
        grid = box->AddComponent<BaseBoxGrid>();
        item = engine().CreateGameObject("CocoCream")->AddComponent<ObjectGridDataContainer>();
        for (int i = 0; i < 3; ++i)
            baskets.push_back(engine().CreateGameObject("Basket")->AddComponent<BasketController>());
    }
    // The handlers write into this fixture's vectors, so they are removed before the vectors are
    // destroyed. The global remote store is taken out only if a test put one in.
    ~TutorialTest() override {
        states_.Remove();
        events_.Remove();
        if (remote_) eng::services::RemoteValueStore::SetInstance(nullptr);
    }
    // Later calls reuse the same store and change just this value. The config reset makes the next
    // read see it.
    void SetNewTutorial(int value) {
        if (!remote_) {
            remote_ = std::make_shared<eng::services::LocalRemoteValueStore>();
            eng::services::RemoteValueStore::SetInstance(remote_);
        }
        remote_->SetValue("new_tutorial", value);
        ConfigVars::ResetInstance();
    }
    // With 0 no remote store is installed and the defaults apply. The events follow the creation
    // because the manager must exist to hear them. The function returns void since ASSERT_NE
    // leaves it with a plain return.
    void Make(int newTutorial = 0) {
        if (newTutorial) SetNewTutorial(newTutorial);
        tutorial = CreateTutorialCanvas(engine());
        ASSERT_NE(tutorial, nullptr);
        EventManager::Send(FirstBoxEvent::Create(eng::Handle<eng::GameObject>(box)));
        EventManager::Send(BasketsSpawnedEvent::Create(baskets));
    }
    // The level system is filled in before the event goes out, so that handlers which look there
    // find the new level. The same number serves as highest level and as the event's level, which
    // is why Load(5) leads to entries of 5 or -5.
    void Load(int highest, SetupType setup = SetupType::Fridge) {
        levels->highestLevelNumber = highest;
        auto level = std::make_shared<LevelData>();
        level->setupType = setup;
        levels->currentLevel = level;
        EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, highest));
        EventManager::Send(ButtonsActiveEvent::Create(nullptr));
    }
    // Takes the box as a parameter, unlike the helpers below, because some tests open a box other
    // than `grid`.
    void Open(BaseBoxGrid* g) { EventManager::Send(BoxControlInputEvent::Create(nullptr, g)); }
    void Pick() { EventManager::Send(ObjectPickEvent::Create(nullptr, item)); }
    void Place() {
        SpawnObjectPoolableEvent e;
        e.ObjectGridDataContainer = item;
        e.BaseBoxGrid = grid;
        EventManager::Send(e);
    }
    void Toggle(bool on) { EventManager::Send(ToggleSpawnEvent::Create(grid, on)); }
    void TakeBack() { EventManager::Send(DespawnObjectPoolableEvent::Create(item, grid)); }
    void Return() { EventManager::Send(BoxControlResetEvent::Create(grid)); }
    void Frames(int n) { engine().RunFrames(n, 0.02f); }

    LevelSystem* levels = nullptr;
    RemoteConfigurationSystem* remote = nullptr;
    TutorialManager* tutorial = nullptr;
    eng::GameObject* box = nullptr;
    BaseBoxGrid* grid = nullptr;
    ObjectGridDataContainer* item = nullptr;
    std::vector<BasketController*> baskets;
    std::vector<int> states, events; // events: level index, negative for custom hints
    EventToken states_, events_;
    std::shared_ptr<eng::services::LocalRemoteValueStore> remote_;
};

TEST_F(TutorialTest, ClassicLevelOneWalksItsStepsAndHoldsTheStripUntilABoxOpens) {
    for (bool hologram : {false, true}) {
        SCOPED_TRACE(hologram ? "hologram variant" : "plain variant");
        // Must be set before the manager is made and the level loaded, since it decides between
        // the two classic flows.
        remote->IsNewTutorialActive = hologram;
        Make();
        auto* strip = engine().CreateGameObject("Strip")->AddComponent<BasketManager>();
        // The fixture lives through both rounds, so the steps of the first are dropped here.
        states.clear();
        Load(1);
        EXPECT_EQ(tutorial->Flow(), hologram ? TutorialFlow::Hologram : TutorialFlow::Plain);
        EXPECT_TRUE(tutorial->HandShown());
        EXPECT_TRUE(tutorial->HandPulsing()) << "the classic hand pulses on the first box";
        EXPECT_TRUE(strip->isTutorial);
        Open(grid);
        EXPECT_FALSE(strip->isTutorial);
        Pick();
        Place();
        Pick(); // no drag hint once something is placed
        Toggle(true);
        TakeBack();
        // Each state ends once and in order; the second pick adds no repeated entry.
        EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_FALSE(tutorial->HandShown());
        engine().Destroy(strip->gameObject());
        // Destroy is followed by a frame so that it can take effect. A manager still alive in the
        // next round would answer the same events and record the steps twice.
        engine().Destroy(tutorial->gameObject());
        Frames(1);
    }
}

TEST_F(TutorialTest, LaterLevelsRunOnlyCustomHints) {
    Make();
    Load(2);
    EXPECT_EQ(events, (std::vector<int>{})) << "level 2 waits for the baskets";
    EventManager::Send(BasketsReadyEvent::Create(baskets, false));
    // Both entries are positive, so the two events of level 2 come without the Custom flag.
    EXPECT_EQ(events, (std::vector<int>{2, 2}));
    EXPECT_TRUE(tutorial->HandShown());
    EventManager::Send(TutorialEndEvent::Create());
    EXPECT_FALSE(tutorial->HandShown()) << "a strip drag ends the swipe hint";

    events.clear();
    Load(3);
    // The same open, pick and place that walk the steps of level 1 must raise nothing here.
    Open(grid);
    Pick();
    Place();
    // The list was not cleared in this test, so this covers level 2 as well.
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(tutorial->HandShown());
    EXPECT_EQ(tutorial->Flow(), TutorialFlow::None);
}

TEST_F(TutorialTest, AHandTargetThatIsGoneLeavesTheHandHidden) {
    Make();
    // The box goes away after Make announced it, so the manager is left with a handle whose object
    // is gone when the level loads.
    engine().DestroyImmediate(box); // the first box, with `grid`
    Load(1);
    EXPECT_FALSE(tutorial->HandShown()) << "no first box to point at";
    for (BasketController* b : baskets)
        engine().DestroyImmediate(b->gameObject());
    // `grid` went with the first box, so a fresh one is opened to reach the step that points at a
    // basket.
    Open(engine().CreateGameObject("Other")->AddComponent<BaseBoxGrid>());
    EXPECT_FALSE(tutorial->HandShown()) << "no basket to point at";
}

TEST_F(TutorialTest, ASwerveHintWaitsASecondAndAnotherBoxOpeningDropsIt) {
    Make();
    Load(5);
    eng::GameObject* point = engine().CreateGameObject("Point");
    // The swerve hint takes its place from this shared point, so it is set before any dirty box
    // opens.
    TutorialManager::currentPoint() = point->transform();
    BaseBoxGrid* dirty = engine().CreateGameObject("Dirty")->AddComponent<BaseBoxGrid>();
    dirty->isDirtyBox = true;

    Open(dirty);
    // Only 0.2 s of the second have passed when the plain box opens. The 1.2 s that follow would
    // be enough for a hint that had not been dropped.
    Frames(10);
    Open(grid);
    Frames(60);
    EXPECT_TRUE(events.empty()) << "dropped by the plain box";
    EXPECT_FALSE(tutorial->HandShown());

    Open(dirty);
    Frames(60);
    EXPECT_EQ(events, (std::vector<int>{-5}));
    EXPECT_TRUE(tutorial->HandShown());
    ASSERT_TRUE(tutorial->m_HandAnimator);
    EXPECT_TRUE(tutorial->m_HandAnimator->enabled());
    EXPECT_EQ(tutorial->m_HandAnimator->GetCurrentStateInfo().name, TutorialManager::kSwerveClip);

    // Any further dirty box must now stay without a hint, although the same opening and wait
    // produced one above.
    eng::Preferences::Instance().SetInt("Cleaning_Tutorial_Seen_Counter", 1);
    events.clear();
    Open(dirty);
    Frames(60);
    EXPECT_TRUE(events.empty()) << "seen once, never again";
    // Hiding also switches the animator off, so the swerve clip does not go on under a hidden
    // hand.
    EventManager::Send(TutorialHideEvent::Create());
    EXPECT_FALSE(tutorial->HandShown());
    EXPECT_FALSE(tutorial->m_HandAnimator->enabled());
}

TEST_F(TutorialTest, TheToolBoxHintReadsItsPointOneFrameAfterTheLoad) {
    Make();
    eng::GameObject* point = engine().CreateGameObject("Point");
    Load(9, SetupType::ToolBox);
    // The checker writes the point at its own start, after the load.
    TutorialManager::currentPoint() = point->transform();
    // The point was written after Load returned, so a hint that read it inside the load event
    // would have missed it; these frames give the delayed read its turn.
    Frames(2);
    EXPECT_EQ(events, (std::vector<int>{-9}));
    EXPECT_TRUE(tutorial->HandShown());
}

TEST_F(TutorialTest, TheCapsuleMachineHidesTheTutorialCanvasWhileOpen) {
    Make();
    ASSERT_TRUE(tutorial->m_CanvasGroup);
    // The signal is emitted straight through the seam, so no capsule machine is needed in the
    // scene.
    Seams::Get<IGashaponController>().OnGashaponSetVisible.Emit(true);
    EXPECT_EQ(tutorial->m_CanvasGroup->alpha(), 0);
    Seams::Get<IGashaponController>().OnGashaponSetVisible.Emit(false);
    EXPECT_EQ(tutorial->m_CanvasGroup->alpha(), 1);
}

TEST_F(TutorialTest, GuidedLevelOneTicksAfterTwelveItemsOrAtTheFirstBoxReturn) {
    Make(1);
    Load(1);
    // Switches the setting off under the running tutorial. The rest of the test still expects
    // guided behaviour, which shows that the setting is not read again.
    SetNewTutorial(0);
    EXPECT_EQ(tutorial->Flow(), TutorialFlow::Guided) << "chosen once, when the manager was made";
    EXPECT_TRUE(tutorial->BlackScreenShown());
    EXPECT_EQ(tutorial->FocusShown(), 0);
    EXPECT_FALSE(tutorial->HandPulsing()) << "the guided hand never pulses on levels 1 and 2";
    EXPECT_EQ(tutorial->ShownPicture(), 2);
    // Eleven pairs stop one short of the twelve that complete the tick, so the next pick and place
    // can be checked one at a time.
    for (int i = 0; i < 11; ++i) {
        Pick();
        Place();
    }
    EXPECT_EQ(tutorial->ItemCount(), 11);
    EXPECT_FALSE(tutorial->TickDone());
    Pick();
    EXPECT_EQ(tutorial->ShownPicture(), 3) << "the placing hint's picture";
    Place();
    EXPECT_TRUE(tutorial->TickDone());
    EXPECT_EQ(tutorial->FocusShown(), 2) << "the box-return button in focus";
    EXPECT_EQ(states.back(), 4);

    // Again, returning the box early: the count jumps to 12.
    states.clear();
    Load(1);
    EXPECT_FALSE(tutorial->TickDone()) << "a new level 1 starts over";
    Pick();
    Place();
    // Only one item was placed, so the count goes from 1 straight to 12 and the tick completes
    // without the other eleven.
    Return();
    EXPECT_EQ(tutorial->ItemCount(), 12);
    EXPECT_TRUE(tutorial->TickDone());
    // The focus moves to the next box a little after the return, so 0.1 s is run first.
    Frames(5);
    EXPECT_EQ(tutorial->FocusShown(), 3) << "pointing at the next box";
    EXPECT_TRUE(tutorial->HandShown());

    Load(2);
    EXPECT_EQ(tutorial->SecondTutorialState(), 1);
    EXPECT_FALSE(tutorial->HandPulsing());
    eng::GameObject* point = engine().CreateGameObject("Point");
    TutorialManager::currentPoint() = point->transform();
    // The tool box hint supplies a hand to look at on a late level. Although the manager was made
    // for the guided flow, the hand changes from picture 2 to picture 1 and pulses again.
    Load(9, SetupType::ToolBox);
    Frames(2);
    EXPECT_EQ(tutorial->ShownPicture(), 1) << "the classic hand from level 3 on";
    EXPECT_TRUE(tutorial->HandPulsing());
}

} // namespace
