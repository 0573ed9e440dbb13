/*
 * Checks the currency HUD from the bottom up: first the plain rules for number text, key slots and
 * the no-ads button, then live panels driven frame by frame. The panel tests share one gold and
 * one key record from the currency system. A change to a record travels to the panel, which counts
 * its text up over the following frames, so a test changes a balance, runs frames and then reads
 * what is shown. The last test sends level and play events by hand, because the plus button reacts
 * to them as well as to taps.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/economy_events.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_state_scheduler.h"
#include "game/levels/level_events.h"
#include "game/ui/currency_panels.h"
#include "game/ui/no_ads_button_rules.h"
#include "platform/routine/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

using namespace game;

namespace {

TEST(CurrencyPanelRules, NumberTextAndKeySlots) {
    struct Text {
        double value;
        bool abbreviate, format;
        const char* special;
        const char* expected;
    };
    // The special pattern replaces {0} with the number, so 25 with "x{0}" reads "x25". A pattern
    // of blanks alone counts as no pattern and leaves the bare number.
    const Text texts[] = {
        {0, false, false, "", "0"}, {1234, false, true, "", "1,234"},  {1234, false, false, "", "1234"},
        {0, false, true, "", "0"},  {25, false, false, "x{0}", "x25"}, {0, false, false, "  ", "0"},
    };
    for (const Text& t : texts)
        EXPECT_EQ(CurrencyNumberText(t.value, t.abbreviate, t.format, t.special), t.expected) << t.value;
    // The index is the slot of the last key held, so it is one less than the balance. No keys
    // gives -1, and balances above three stay on slot 2, the third and last.
    EXPECT_EQ(KeySlotIndex(0), -1);
    EXPECT_EQ(KeySlotIndex(1), 0);
    EXPECT_EQ(KeySlotIndex(2), 1);
    EXPECT_EQ(KeySlotIndex(3), 2);
    EXPECT_EQ(KeySlotIndex(5), 2);
}

TEST(NoAdsButtonRules, ShowsBetweenStandardLevelsUntilBought) {
    struct Case {
        const char* name;
        NoAdsButtonMoment moment;
        NoAdsButtonFacts facts;
        bool visible;
    };
    // The default facts describe a case where the button shows. The sets below change one fact at
    // a time, so a failing row points at the fact that caused it.
    NoAdsButtonFacts plain;
    NoAdsButtonFacts owned = plain;
    owned.noAds = true;
    NoAdsButtonFacts tutorial = plain;
    tutorial.newTutorialActive = true;
    NoAdsButtonFacts tutorialLater = tutorial;
    // Copied from the tutorial facts, so the tutorial is still active here. Only the higher level
    // number brings the button back.
    tutorialLater.highestLevelNumber = 2;
    NoAdsButtonFacts challenge = plain;
    challenge.levelType = GameLevelType::CHALLENGE;
    NoAdsButtonFacts playing = plain;
    playing.playing = true;
    NoAdsButtonFacts offerOff = plain;
    offerOff.showNoAds = false;
    // The moment matters as well as the facts: the last two rows use the plain facts, which show
    // the button on creation and on level load, and still expect it hidden.
    const Case cases[] = {
        {"created between levels", NoAdsButtonMoment::Created, plain, true},
        {"created while playing", NoAdsButtonMoment::Created, playing, false},
        {"created with the offer off", NoAdsButtonMoment::Created, offerOff, false},
        {"level loaded", NoAdsButtonMoment::LevelLoaded, plain, true},
        {"owned", NoAdsButtonMoment::LevelLoaded, owned, false},
        {"new tutorial on level 1", NoAdsButtonMoment::LevelLoaded, tutorial, false},
        {"new tutorial on level 2", NoAdsButtonMoment::LevelLoaded, tutorialLater, true},
        {"challenge level", NoAdsButtonMoment::LevelLoaded, challenge, false},
        {"play starts", NoAdsButtonMoment::PlayStarted, plain, false},
        {"bought", NoAdsButtonMoment::NoAdsBought, plain, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoAdsButtonVisible(c.moment, c.facts), c.visible) << c.name;
}

class PanelTest : public FrameworkTest {
protected:
    // Gold is set to 100 before a panel exists, so a panel built later starts from that balance
    // and the tests can expect "100" without running a count.
    PanelTest() {
        gold = Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Gold);
        keys = Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Key);
        gold->SetCurrencyValue(100);
    }
    // The plain transform is swapped for a RectTransform before the caller adds UI components to
    // the node. Without a parent the node is created at the root.
    eng::GameObject* Node(const char* name, eng::GameObject* parent = nullptr) {
        eng::GameObject* go = engine().CreateGameObject(name, parent ? parent->transform() : nullptr);
        go->ReplaceTransform<eng::ui::RectTransform>();
        return go;
    }
    CurrencyPanelHandler* CoinPanel() {
        eng::GameObject* root = Node("CoinPanel");
        // The root stays inactive until text and icon are wired, so the handler does not become
        // active with empty references.
        root->SetActive(false);
        auto* panel = root->AddComponent<CurrencyPanelHandler>();
        panel->currencyText.Reset(Node("Text", root)->AddComponent<eng::ui::Text>());
        panel->currencyImage.Reset(Node("Icon", root)->AddComponent<eng::ui::Image>());
        root->SetActive(true);
        return panel;
    }
    // With the default step ten frames make one second of game time.
    void Frames(int n, float dt = 0.1f) { engine().RunFrames(n, dt); }

    CurrencyData* gold = nullptr;
    CurrencyData* keys = nullptr;
};

TEST_F(PanelTest, ASecondChangeFinishesTheFirstCountThenCountsItself) {
    CurrencyPanelHandler* panel = CoinPanel();
    EXPECT_EQ(panel->shownText(), "100");
    gold->AddCurrency(40, false);
    // Half a second into the count the text must lie strictly between 100 and 140, which shows
    // that it moves gradually and is still under way.
    Frames(5);
    const int halfway = std::stoi(panel->shownText());
    EXPECT_GT(halfway, 100);
    EXPECT_LT(halfway, 140);
    gold->AddCurrency(60, false);
    // The second change closes the first count at once at its target, 100 + 40 = 140, with no
    // frame in between. The new count then runs from 140 to 200, so neither amount is lost.
    EXPECT_EQ(panel->shownCurrency, 140);
    Frames(12);
    EXPECT_EQ(panel->shownText(), "200");
    EXPECT_FALSE(panel->IsCounting());
}

TEST_F(PanelTest, FlownCoinsCountOnlyOnArrivalAndTheCallerHearsOnce) {
    CurrencyPanelHandler* panel = CoinPanel();
    int completed = 0;
    // The balance is 150 as soon as the call returns, while the text and the callback wait for the
    // coins. Game logic may therefore spend money that the panel does not show yet.
    gold->AddCurrency(50, eng::Vec2(0, 0), [&] { ++completed; });
    EXPECT_EQ(gold->Currency(), 150);
    Frames(3); // 0.3 s: still flying
    EXPECT_EQ(panel->shownText(), "100");
    EXPECT_EQ(completed, 0);
    // Brings the total to 2.8 s, enough for the flight to land and the count after it to end.
    Frames(25);
    EXPECT_EQ(panel->shownText(), "150");
    EXPECT_EQ(completed, 1);
}

TEST_F(PanelTest, AFlightStoppedOnItsWayStillCompletesOnce) {
    CurrencyPanelHandler* panel = CoinPanel();
    int completed = 0;
    gold->AddCurrency(30, eng::Vec2(0, 0), [&] { ++completed; });
    Frames(2);
    // Cuts the flight off after 0.2 s. The callback must still come exactly once and the panel
    // must still reach 100 + 30 = 130, or a caller waiting on the callback would hang.
    SeparateRoutineScheduler::Get().StopAll();
    Frames(20);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(panel->shownText(), "130");
}

TEST_F(PanelTest, KeyPanelShowsAtMostThreeKeys) {
    eng::GameObject* root = Node("KeyPanel");
    // Inactive while the three images are wired, as in CoinPanel.
    root->SetActive(false);
    auto* panel = root->AddComponent<KeyPanelHandler>();
    panel->keyImage1.Reset(Node("1", root)->AddComponent<eng::ui::Image>());
    panel->keyImage2.Reset(Node("2", root)->AddComponent<eng::ui::Image>());
    panel->keyImage3.Reset(Node("3", root)->AddComponent<eng::ui::Image>());
    root->SetActive(true);
    // Pairs of balance and visible keys. With 5 keys the panel still shows 3, since it has no more
    // images.
    for (auto [balance, shown] : {std::pair{0, 0}, {2, 2}, {5, 3}}) {
        keys->SetCurrencyValue(balance);
        panel->RefreshImages();
        EXPECT_EQ(panel->ShownKeys(), shown) << balance;
    }
}

TEST_F(PanelTest, PlusButtonClicksOncePerTapAndOnlyWhilePlaying) {
    // The amount of 200 set here is the one the click event must carry further down.
    Tovan::GetSystem<RemoteConfigurationSystem>()->CurrencyPanelValues =
        std::make_shared<CurrencyPanelValues>(true, 200);
    eng::GameObject* go = Node("Plus");
    go->AddComponent<eng::ui::Image>();
    go->AddComponent<eng::ui::Button>();
    auto* plus = go->AddComponent<CurrencyPanelGetMoneyButtonHandler>();
    int clicks = 0, amount = 0;
    // Declared after the two counters, so it is destroyed before the locals that the handler
    // captures by reference.
    EventTokens tokens;
    tokens += EventManager::RegisterHandler<CurrencyPanelGetMoneyButtonClickedEvent>(
        go, [&](const CurrencyPanelGetMoneyButtonClickedEvent& e) {
            ++clicks;
            amount = e.EarnRVCurrencyAmount;
        });
    plus->OnPointerClick();
    EXPECT_EQ(clicks, 0); // no level loaded yet
    EventManager::Send(LevelLoadedEvent::Create(nullptr, LoadingType::None, 4));
    EventManager::Send(GamePlayingEvent::Create());
    // Two taps in a row give one click: after the first, the button ignores taps while the pop-up
    // has not been reported closed.
    plus->OnPointerClick();
    plus->OnPointerClick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(amount, 200);
    // The pop-up closes before play ends, and the next tap still sends nothing, so the count stays
    // at 1.
    EventManager::Send(GetMoneyPopUpClosedEvent::Create());
    EventManager::Send(GamePlayingEndEvent::Create());
    plus->OnPointerClick();
    EXPECT_EQ(clicks, 1);
}

} // namespace
