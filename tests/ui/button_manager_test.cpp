/*
 * Checks the in-level buttons for undo, box return and level end by tapping them and by sending
 * the box and level events they react to. The fixture first puts remote values, a box and event
 * recorders in place; a test adjusts coins, saved counts or remote values and then usually calls
 * Make(). Results are read from the recorded events, the coin balance, the saved values and the
 * visible state of the buttons. Slides need frames to finish, so position checks come after
 * Frames().
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boxes/box_fixture.h"
#include "game/boxes/basket_events.h"
#include "game/config/remote_configuration_system.h"
#include "game/config/undo_button_cost.h"
#include "game/economy/currency_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_state_system.h"
#include "game/framework/save_system.h"
#include "game/framework/window_system.h"
#include "game/levels/star_system.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "game/ui/button_manager.h"
#include "game/ui/fading_window.h"
#include "game/ui/game_won_window.h"
#include "game/ui/main_windows.h"
#include "platform/assets/assets.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "seam_fakes.h"

using namespace game;

namespace {

// The in-level buttons built from their template on a bare UI parent, with a box to open.
class ButtonManagerTest : public box_test::BoxTest {
protected:
    // Starts with the paid undo mode off, so a test that wants it calls SetCost again before
    // Make(). The recorders are created here so that they are already listening when the buttons
    // are built.
    ButtonManagerTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        remote = Tovan::GetSystem<RemoteConfigurationSystem>();
        SetCost(UndoButtonCost(false, 10, false, 5));
        box = MakeBox();
        toggles = Collect<ToggleSpawnEvent>();
        clicks = Collect<UndoButtonClickEvent>();
        resets = Collect<BoxControlResetEvent>();
        inters = Collect<ShowInterstitialAdEvent>();
        money = Collect<MoneyEvent>();
    }

    // The no-ads flag is static and outlives the fixture. The interstitial test ends with it set,
    // so without this reset it would carry over into later tests in the same process.
    ~ButtonManagerTest() override { IAPSystem::IsNoAds() = false; }

    void SetCost(const UndoButtonCost& cost) {
        remote->UndoButtonCost = std::make_shared<const UndoButtonCost>(cost);
    }

    // Built after the remote values are in force: the price is taken when it is enabled.
    ButtonManager* Make() {
        parent = eng::ui::CreateUIObject("GamePlay");
        buttons = ButtonManager::Build(parent->transform());
        return buttons;
    }

    CurrencyData* Coins() { return Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold); }
    SaveSystem* Save() { return Tovan::GetSystem<SaveSystem>(); }

    // Invoke() must succeed even for a tap that the game is expected to ignore; such a tap is
    // turned down by the button's handler, not by the button. A failed ASSERT leaves only this
    // helper, and the test body carries on after it.
    void Tap(const char* name) {
        eng::Transform* t = buttons->transform()->Find(name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_TRUE(t->gameObject()->GetComponent<eng::ui::Button>()->Invoke()) << name;
    }
    // Adding 0.5 rounds to the nearest frame count, so a quotient that lands just under a whole
    // number loses no frame: 0.3 s gives 15 frames and 0.12 s gives 6.
    void Frames(float seconds) { engine().RunFrames(int(seconds / 0.02f + 0.5f), 0.02f); }

    std::string Text() { return buttons->toggleTextMesh->text(); }
    bool TextShown() { return buttons->toggleTextMesh->gameObject()->activeSelf(); }
    bool MoneyIcon() { return buttons->toggleMoneyImage->gameObject()->activeSelf(); }
    bool VideoIcon() { return buttons->toggleVideoImage->gameObject()->activeSelf(); }
    // Slid in means exactly x = 0, while the resting place outside is the button's width plus 100.
    // The comparison is exact, so a slide that is still running counts as not in.
    static bool In(const eng::ui::RectTransform* b) { return b->anchoredPosition().x == 0; }

    RemoteConfigurationSystem* remote = nullptr;
    box_test::Box box;
    eng::GameObject* parent = nullptr;
    ButtonManager* buttons = nullptr;
    std::shared_ptr<std::vector<ToggleSpawnEvent>> toggles;
    std::shared_ptr<std::vector<UndoButtonClickEvent>> clicks;
    std::shared_ptr<std::vector<BoxControlResetEvent>> resets;
    std::shared_ptr<std::vector<ShowInterstitialAdEvent>> inters;
    std::shared_ptr<std::vector<MoneyEvent>> money;
};

TEST_F(ButtonManagerTest, TemplateGivesTheThreeNamedButtonsSlidOutAndAnnouncesThem) {
    // The recorder must exist before Make(), because the announcement is sent while the buttons
    // are being built.
    auto active = Collect<ButtonsActiveEvent>();
    Make();
    ASSERT_NE(buttons, nullptr);
    ASSERT_EQ(active->size(), 1u);
    EXPECT_EQ(active->front().ButtonManager, buttons);
    EXPECT_EQ(buttons->UndoButton()->gameObject()->name(), "UndoButton");
    EXPECT_EQ(buttons->BoxReturnButton()->gameObject()->name(), "BoxReturnButton");
    EXPECT_EQ(buttons->GetLevelEndButton()->gameObject()->name(), "LevelEndButton");
    Frames(0.3f);
    for (auto* b : {buttons->UndoButton(), buttons->BoxReturnButton(), buttons->GetLevelEndButton()})
        EXPECT_EQ(b->anchoredPosition().x, b->rect().width + 100) << b->gameObject()->name();
}

TEST_F(ButtonManagerTest, PlayPutsOneSetOfButtonsOnTheGameplayWindowSetUpAgainEachLevel) {
    Tovan::GetSystem<CameraSystem>();
    auto* windows = Tovan::GetSystem<WindowSystem>();
    // The installer has to be in place before StartGame(), since starting play is what puts the
    // buttons into the window's slot.
    engine().CreateGameObject("host")->AddComponent<InLevelButtonsInstaller>();
    auto active = Collect<ButtonsActiveEvent>();
    auto* states = Tovan::GetSystem<GameStateSystem>();
    states->StartGame();
    auto* window = windows->Get<GamePlayWindow>();
    ASSERT_NE(window, nullptr);
    eng::Transform* slot = window->transform()->Find(ButtonManager::kWindowSlot);
    ASSERT_NE(slot, nullptr);
    ButtonManager* onWindow = slot->gameObject()->GetComponentInChildren<ButtonManager>(true);
    ASSERT_NE(onWindow, nullptr);
    EXPECT_TRUE(onWindow->isActiveAndEnabled());
    EXPECT_EQ(active->size(), 1u);
    Frames(0.1f);

    states->WinGame(); // the window goes away with its buttons until the next level plays
    Frames(0.5f);
    EXPECT_FALSE(onWindow->isActiveAndEnabled());
    states->StartGame();
    Frames(0.1f);
    EXPECT_TRUE(onWindow->isActiveAndEnabled());
    // The second announcement comes from the same instance being enabled again; the single
    // ButtonManager counted below shows that no second set was built.
    EXPECT_EQ(active->size(), 2u);
    EXPECT_EQ(window->gameObject()->GetComponentsInChildren<ButtonManager>(true).size(), 1u);
}

TEST_F(ButtonManagerTest, FreeToggleSwitchesEveryTapAndReportsEachEntry) {
    Make();
    for (int i = 0; i < 4; ++i)
        Tap("UndoButton");
    ASSERT_EQ(toggles->size(), 4u);
    // The four taps alternate between entering and leaving, so even indices carry true and odd
    // ones false. Only the two entries are reported as clicks.
    for (size_t i = 0; i < toggles->size(); ++i)
        EXPECT_EQ((*toggles)[i].IsDespawnAvalible, i % 2 == 0) << i;
    ASSERT_EQ(clicks->size(), 2u);
    for (const auto& c : *clicks) {
        EXPECT_EQ(c.undoType, "free");
        EXPECT_EQ(c.price, 0);
    }
    EXPECT_FALSE(TextShown());
}

// Five free entries come first. After that each paid entry costs the current price and then raises
// it by 5, so 100 coins go to 90 and then 75 while the price moves from 10 to 15 to 20.
TEST_F(ButtonManagerTest, PaidModeFreeUsesThenRisingPrice) {
    SetCost(UndoButtonCost(true, 10, true, 5));
    Coins()->SetCurrencyValue(100);
    Save()->Set<bool>(SaveKeys::IsInitialUndo, true);
    Make();
    EXPECT_EQ(Text(), "5");
    const char* afterLeaving[] = {"4 left", "3 left", "2 left", "1 left"};
    for (int entry = 1; entry <= 5; ++entry) {
        SCOPED_TRACE(entry);
        Tap("UndoButton"); // enter, free
        EXPECT_TRUE(buttons->spawnToggle());
        EXPECT_FALSE(TextShown());
        Tap("UndoButton"); // leave
        // Leaving after the fifth entry shows no count, because no free use remains; the label
        // then carries the price, which is checked after the loop.
        if (entry < 5) {
            EXPECT_TRUE(TextShown());
            EXPECT_EQ(Text(), afterLeaving[entry - 1]);
        }
    }
    // The fallbacks, -1 here and true below, differ from the expected values, so a key that was
    // never written fails the check instead of passing by accident.
    EXPECT_EQ(Save()->Get<int>(ButtonManager::kUndoCountKey, -1), 0);
    EXPECT_FALSE(Save()->Get<bool>(SaveKeys::IsInitialUndo, true));
    EXPECT_TRUE(MoneyIcon());
    EXPECT_FALSE(VideoIcon());
    EXPECT_EQ(Text(), "10");
    EXPECT_TRUE(money->empty());

    Tap("UndoButton"); // sixth entry: 10 coins
    Tap("UndoButton");
    Tap("UndoButton"); // seventh: 15 coins
    EXPECT_EQ(Coins()->Currency(), 75);
    ASSERT_EQ(money->size(), 2u);
    EXPECT_EQ((*money)[0].sender, "UndoButtonCost");
    EXPECT_EQ((*money)[0].transaction, -10);
    EXPECT_EQ((*money)[0].finalAmount, 90);
    EXPECT_EQ((*money)[1].transaction, -15);
    EXPECT_EQ((*money)[1].finalAmount, 75);
    // Five free entries and two paid ones; leaving the mode reports no click. Indices 5 and 6 are
    // therefore the paid ones.
    ASSERT_EQ(clicks->size(), 7u);
    EXPECT_EQ((*clicks)[5].undoType, "currency");
    EXPECT_EQ((*clicks)[5].price, 15); // the price now in force
    EXPECT_EQ((*clicks)[6].price, 20);
    EXPECT_EQ(buttons->undoButtonCost(), 20);
}

// A saved count of 0 means that no free use is left. 12 coins cover the price of 10 but leave 2,
// short of the next price of 15, so the button offers the video instead of a price. The offer
// appears only on leaving, because icons and text stay hidden while the mode is on.
TEST_F(ButtonManagerTest, PaidEntryThatLeavesTooFewCoinsOffersTheVideoOnLeaving) {
    SetCost(UndoButtonCost(true, 10, true, 5));
    Save()->Set<int>(ButtonManager::kUndoCountKey, 0);
    Coins()->SetCurrencyValue(12);
    Make();
    auto* plate = buttons->UndoButton()->gameObject()->GetComponent<eng::ui::Image>();
    ASSERT_NE(plate, nullptr);
    // The colour and sprite of the off state are copied before the first tap, to prove later that
    // leaving the mode restores both.
    const eng::Color off = plate->color();
    const std::string offSprite = plate->sprite();
    Tap("UndoButton");
    EXPECT_TRUE(buttons->spawnToggle());
    EXPECT_EQ(plate->color(), buttons->toggleOnColor) << "the toggle shows it is on";
    EXPECT_EQ(plate->sprite(), buttons->toggleOnSprite);
    EXPECT_EQ(Coins()->Currency(), 2);
    EXPECT_EQ(buttons->undoButtonCost(), 15);
    EXPECT_FALSE(MoneyIcon());
    EXPECT_FALSE(VideoIcon());
    EXPECT_FALSE(TextShown());
    Tap("UndoButton");
    EXPECT_FALSE(buttons->spawnToggle());
    EXPECT_EQ(plate->color(), off);
    EXPECT_EQ(plate->sprite(), offSprite);
    EXPECT_TRUE(VideoIcon());
    EXPECT_FALSE(MoneyIcon());
    EXPECT_TRUE(TextShown());
    EXPECT_EQ(Text(), "5");
}

// With 3 coins against a price of 10 and no free uses, the tap asks for a rewarded video.
// Completing it turns the mode on with 5 free uses, none of them spent yet by this entry; failing
// it leaves the mode off and shows the video icon again. Neither outcome costs coins.
TEST_F(ButtonManagerTest, TooFewCoinsRunsAVideoThatGrantsFreeUsesOrRestoresTheOffer) {
    struct Case {
        bool completed;
        bool modeOn;
        int freeUses;
        bool videoIcon;
    };
    for (const Case& c : {Case{true, true, 5, false}, Case{false, false, 0, true}}) {
        SCOPED_TRACE(c.completed);
        SetCost(UndoButtonCost(true, 10, false, 5));
        Save()->Set<int>(ButtonManager::kUndoCountKey, 0);
        Coins()->SetCurrencyValue(3);
        Make();
        std::optional<ShowRewardedVideoEvent> video;
        eng::GameObject* ads = engine().CreateGameObject("ads");
        // These handlers play the ad provider. The first reports at once that a video is ready;
        // the second only stores the request, so the test can look at the waiting state before it
        // ends the video through one of the stored callbacks.
        EventManager::RegisterHandler<IsRewardedAdReadyEvent>(
            ads, [](const IsRewardedAdReadyEvent& e) { e.OnRewardedVideoReadyCallback(true); });
        EventManager::RegisterHandler<ShowRewardedVideoEvent>(
            ads, [&video](const ShowRewardedVideoEvent& e) { video = e; });
        auto granted = Collect<UndoButtonRewardedVideoSuccessEvent>();
        // Both recorders live as long as the fixture, so they are emptied to make the counts below
        // cover this pass alone.
        toggles->clear();
        clicks->clear();

        Tap("UndoButton");
        ASSERT_TRUE(video.has_value());
        EXPECT_EQ(video->Source, RewardedSourceType::Add_15_undo);
        ASSERT_EQ(clicks->size(), 1u);
        EXPECT_EQ(clicks->front().undoType, "rewarded");
        ASSERT_EQ(toggles->size(), 1u);
        EXPECT_FALSE(toggles->front().IsDespawnAvalible) << "the mode stays off while the video runs";
        // The whole button group is invisible while the video runs, and either callback must bring
        // it back to full alpha.
        EXPECT_EQ(buttons->canvasGroup()->alpha(), 0.0f);

        c.completed ? video->OnCompletedCallback() : video->OnFailedCallback();
        EXPECT_EQ(buttons->spawnToggle(), c.modeOn);
        EXPECT_EQ(buttons->TryCount(), c.freeUses);
        EXPECT_EQ(VideoIcon(), c.videoIcon);
        EXPECT_EQ(buttons->canvasGroup()->alpha(), 1.0f);
        EXPECT_EQ(granted->size(), c.completed ? 1u : 0u);
        EXPECT_EQ(toggles->size(), 1u) << "a granted video does not tell the placement";
        if (c.completed) {
            EXPECT_EQ(Text(), "5");
        }
        EXPECT_EQ(Coins()->Currency(), 3);
        engine().DestroyImmediate(ads);
        // `parent` and `buttons` point to destroyed objects from here until the next pass calls
        // Make(), which replaces both.
        engine().DestroyImmediate(parent);
    }
}

TEST_F(ButtonManagerTest, BoxReturnIgnoresTapsRightAfterTheBoxStartedOpening) {
    Make();
    LoadLevel();
    Frames(0.5f);
    EventManager::Send(BoxControlInputEvent::Create(box.controller, box.grid));
    // Both early taps fall 0.1 s after the box input and the accepted one about 0.22 s after it.
    // The block must end somewhere between the two; the test does not pin the exact moment. The
    // single reset at the end also shows that ignored taps are not queued.
    Frames(0.1f);
    Tap("BoxReturnButton");
    Tap("BoxReturnButton");
    EXPECT_TRUE(resets->empty());
    Frames(0.12f);
    Tap("BoxReturnButton");
    ASSERT_EQ(resets->size(), 1u);
}

TEST_F(ButtonManagerTest, BoxReturnLeavesTakeBackModeAndAsksForTheInterstitialOfItsSlot) {
    struct Case {
        bool noAds, v2, tick;
        // The interstitial expected for the flags, or empty when no ad request may be sent.
        std::optional<InterstitialType> slot;
    };
    // The rows fix the precedence: the v2 slot wins over the tick slot when both are active, no
    // active slot means no request, and the no-ads flag suppresses the request even with both
    // active.
    const Case cases[] = {
        {false, true, true, InterstitialType::BoxReturnButtonv2},
        {false, false, true, InterstitialType::Tick_button_inter},
        {false, false, false, std::nullopt},
        {true, true, true, std::nullopt},
    };
    Make();
    Frames(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.noAds << c.v2 << c.tick);
        IAPSystem::IsNoAds() = c.noAds;
        // The buttons are already built at this point, so these values have to be picked up at tap
        // time, unlike the undo price.
        remote->IsBoxResetButtonInterActiveV2 =
            std::make_shared<const InterstitialShowValues>(c.v2, 15, 30, 5, true);
        remote->IsTickButtonInterActive = std::make_shared<const InterstitialShowValuesAudio>(c.tick, 60, 60);
        inters->clear();
        toggles->clear();
        resets->clear();
        Tap("UndoButton");
        Tap("BoxReturnButton");
        // One event for entering through the undo button and one for the box return button
        // switching the mode off again.
        ASSERT_EQ(toggles->size(), 2u);
        EXPECT_FALSE(toggles->back().IsDespawnAvalible);
        EXPECT_FALSE(buttons->spawnToggle());
        ASSERT_EQ(resets->size(), 1u);
        ASSERT_EQ(inters->size(), c.slot ? 1u : 0u);
        if (c.slot) {
            EXPECT_EQ(inters->front().InterstitialType, *c.slot);
            // Both slots send the same context string; only the type tells them apart.
            EXPECT_EQ(inters->front().AdContext, "tick_button_inter");
        }
        EventManager::Send(BoxUnreadyEvent::Create()); // back in place: the toggle answers again
    }
}

// Follows one box from opening to closing. The return button comes in as the box opens, and undo
// waits until something has been placed. The level-end button follows whether the level can be
// won, and a box reset sends the two box buttons out again.
TEST_F(ButtonManagerTest, ButtonsSlideWithTheBoxAndTheLevel) {
    Make();
    Frames(0.3f);
    EventManager::Send(BoxControlInputEvent::Create(box.controller, box.grid));
    Frames(0.3f);
    EXPECT_TRUE(In(buttons->BoxReturnButton()));
    EXPECT_FALSE(In(buttons->UndoButton())) << "an empty box has nothing to take back";
    // The transition lasts from the box input until BoxReadyEvent, however many frames pass in
    // between.
    EXPECT_TRUE(buttons->isBoxInTransition());
    EventManager::Send(BoxReadyEvent::Create());
    EXPECT_FALSE(buttons->isBoxInTransition());

    SpawnObjectPoolableEvent placed{};
    // Only the grid is filled in; the other fields of the event keep their default values.
    placed.BaseBoxGrid = box.grid;
    EventManager::Send(placed);
    Frames(0.3f);
    EXPECT_TRUE(In(buttons->UndoButton()));

    EventManager::Send(LevelWinnableEvent::Create());
    Frames(0.3f);
    EXPECT_TRUE(In(buttons->GetLevelEndButton()));
    EventManager::Send(LevelIsNotWinnableEvent::Create());
    Frames(0.3f);
    EXPECT_FALSE(In(buttons->GetLevelEndButton()));

    EventManager::Send(BoxControlResetEvent::Create(box.grid));
    Frames(0.3f);
    EXPECT_FALSE(In(buttons->UndoButton()));
    EXPECT_FALSE(In(buttons->BoxReturnButton()));

    EventManager::Send(GameWonEvent::Create(nullptr));
    // No frames are run here: winning deactivates the buttons inside the event call instead of
    // sliding them out.
    for (auto* b : {buttons->UndoButton(), buttons->BoxReturnButton(), buttons->GetLevelEndButton()})
        EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(ButtonManagerTest, WithTheReturnSwitchTakeBackModeSwapsTheTickForDone) {
    // The switch is set before Make(), so it is in force from the moment the buttons are built.
    SetRemote("is_active_returnbutton_undo", true);
    Make();
    Frames(0.3f);
    EventManager::Send(BoxControlInputEvent::Create(box.controller, box.grid));
    EventManager::Send(BoxReadyEvent::Create());
    SpawnObjectPoolableEvent placed{};
    placed.BaseBoxGrid = box.grid;
    EventManager::Send(placed);
    Frames(0.3f);
    ASSERT_TRUE(In(buttons->BoxReturnButton()));
    // A recognisable label is written by hand, so the last check can tell that the text from
    // before the mode was put back and not just replaced.
    buttons->toggleTextMesh->SetText("UNDO");

    Tap("UndoButton");
    Frames(0.3f);
    EXPECT_FALSE(In(buttons->BoxReturnButton()));
    EXPECT_TRUE(TextShown());
    EXPECT_EQ(Text(), ButtonManager::kDoneText);

    // A basket pick leaves the mode without a toggle event and brings the tick back.
    EventManager::Send(ObjectPickEvent{});
    Frames(0.3f);
    EXPECT_FALSE(buttons->spawnToggle());
    EXPECT_TRUE(In(buttons->BoxReturnButton()));
    EXPECT_EQ(Text(), "UNDO");
}

TEST_F(ButtonManagerTest, TheTimedBoxKeepsItsBoxReturnButtonAway) {
    box.controller->isTimedBox = true;
    // Makes the timed box the current grid. The lambda reads `box` at each call, and it captures
    // the fixture, which must outlive those calls.
    tidyup_test::Provide<tidyup_test::FakeTouchGrid>().current = [this] { return box.grid; };
    Make();
    Frames(0.3f);
    EventManager::Send(BoxControlInputEvent::Create(box.controller, box.grid));
    Frames(0.3f);
    EXPECT_FALSE(In(buttons->BoxReturnButton()));
    EXPECT_FALSE(buttons->isBoxInTransition()) << "the timed box's opening is not the buttons' transition";

    // The box keeps its timed flag and the fake still returns its grid; only the kind of level
    // changes, so that alone decides whether the button comes in.
    UseBonusLevel(); // bonus levels treat it as any box
    EventManager::Send(BoxControlInputEvent::Create(box.controller, box.grid));
    Frames(0.3f);
    EXPECT_TRUE(In(buttons->BoxReturnButton()));
}

// The tap reports progress twice: as a whole percentage and as an unrounded ratio. 634 of 1000
// cells gives 63 and 0.634, while 62.5 and 87.5 are ties that go to 62 and 88.
TEST_F(ButtonManagerTest, LevelEndReportsTheProgressInWholePercentAndWins) {
    struct Case {
        int placedCells;
        int percent; // of 1000 cells; halves go to the even neighbour
    };
    for (const Case& c : {Case{634, 63}, Case{625, 62}, Case{875, 88}}) {
        SCOPED_TRACE(c.placedCells);
        Tovan::GetSystem<StarSystem>();
        // Unloading comes before the new grid count, so cells placed in the previous pass do not
        // add to this one.
        EventManager::Send(LevelUnloadedEvent::Create());
        EventManager::Send(GridCountEvent::Create(1000, nullptr, false));
        auto* object = engine().CreateGameObject("object")->AddComponent<ObjectGridDataContainer>();
        // The size is a single row, so the number of cells equals the first value, for example 634
        // x 1 x 1.
        object->ObjectData = {c.placedCells, 1, 1};
        SpawnObjectPoolableEvent placed{};
        placed.ObjectGridDataContainer = object;
        EventManager::Send(placed);

        auto* states = Tovan::GetSystem<GameStateSystem>();
        states->StartGame();
        // Set to true on purpose, so the later check proves that the tap itself clears it.
        Levels()->IsLevelEndedFully = true;
        Make();
        auto taps = Collect<NextLevelTappedEvent>();
        auto ends = Collect<LevelEndButtonEvent>();
        auto won = Collect<GameWonEvent>();
        Tap("LevelEndButton");
        ASSERT_EQ(taps->size(), 1u);
        EXPECT_EQ(taps->front().accuracyRatio, c.percent);
        ASSERT_EQ(ends->size(), 1u);
        EXPECT_FLOAT_EQ(ends->front().levelPassPercentage, c.placedCells / 1000.0f);
        EXPECT_FALSE(Levels()->IsLevelEndedFully);
        EXPECT_TRUE(states->IsGameWon());
        EXPECT_EQ(won->size(), 1u);
        EXPECT_FALSE(buttons->GetLevelEndButton()->gameObject()->activeSelf()) << "no second tap";
        engine().DestroyImmediate(parent);
    }
}

} // namespace
