/*
 * Tests the window shown after a won level. A test sets the level, the remote values and the fill,
 * shows the window through the fixture, and reads back texts, stars, pictures and the flight of
 * the capsule token. Everything the window depends on has to be set before Show, which returns
 * once the appearance has ended; Hide waits until the window is gone, so that several rounds can
 * share one window. Token payments are read from preferences, where they add up across rounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/ui/game_won_window.h"
#include "meta/level_end_fixture.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

using namespace game;
using level_end_test::MakeLevel;

namespace {

// The capsule machine's token counter as the won window sees it.
class StubTokenCounter : public GashaTokenCounter {
public:
    int panelShown = 0, refreshes = 0, sounds = 0;
    eng::ui::RectTransform* image = nullptr;
    // Adding the bool counts only the calls that show the panel; the sound counter below likewise
    // counts only index 0.
    void OnSetVisibleGashaTokenPanel(bool visible) override { panelShown += visible; }
    void OnCheckGashaTokenAmount() override { ++refreshes; }
    eng::ui::RectTransform* TokenImage() override { return image; }
    void PlayMachineSound(int index) override { sounds += index == 0; }
};

class WonWindowTest : public level_end_test::LevelEndTest {
protected:
    // Shows the window over a won level and lets it run its appearance.
    GameWonWindow* Show(int placed, int counted = 100) {
        SetFill(placed, counted);
        GameWonWindow* won = Won();
        // Lets the caller stop on its own assertion when there is no window to show.
        if (!won) return nullptr;
        IWindowExtentions::Show(won);
        // Being visible is not enough: the window is visible while it still appears, so both
        // conditions are awaited.
        FramesUntil([&] { return won->IsVisible() && !won->IsAppearing(); });
        return won;
    }
    void Hide() {
        IWindowExtentions::Hide(Won());
        FramesUntil([&] { return !Won()->IsVisible(); });
    }
    std::vector<bool> LitStars() {
        std::vector<bool> lit;
        // A star that is missing counts as unlit, so the list keeps its length and order.
        for (const auto& s : Won()->stars())
            lit.push_back(s && s->activeSelf());
        return lit;
    }
    // Plays the given level as the current one, with the highest level number `h`.
    void PlayLevel(std::shared_ptr<BaseLevel> level, int h) {
        levels->currentLevel = std::move(level);
        // The level just won is one below this number: 8 gives the title "Level 7 Completed".
        levels->highestLevelNumber = h;
    }
};

TEST_F(WonWindowTest, PercentageStarsAndCoinsFollowTheFill) {
    struct Case {
        int placed, counted;
        bool bonus;
        int cash;
        const char* percentage;
        std::vector<bool> stars;
        const char* coins;
    };
    // Percentages for one, two and three stars. A limit that is just met counts: 60 lights one
    // star and 80 lights two.
    SetPassConditions({60, 80, 100});
    // The text cuts the fraction off, so 999 of 1000 shows 99%. Coins are multiplied before the
    // cut: 55.5 * 2 gives 111, not 110. A bonus level doubles once more, so 60 with double cash
    // gives 60 * 2 * 2 = 240.
    const Case cases[] = {
        {80, 100, false, 1, "80%", {true, true, false}, "Earned 80"},
        {999, 1000, false, 1, "99%", {true, true, false}, "Earned 99"},
        {55, 100, false, 1, "55%", {false, false, false}, "Earned 55"},
        {100, 100, false, 1, "100%", {true, true, true}, "Earned 100"},
        {50, 100, false, 2, "50%", {false, false, false}, "Earned 100"}, // double cash
        {555, 1000, false, 2, "55%", {false, false, false}, "Earned 111"},
        {100, 100, true, 1, "100%", {true, true, true}, "Earned 200"}, // bonus level earns more
        {60, 100, true, 2, "60%", {true, false, false}, "Earned 240"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percentage + std::string(" ") + c.coins);
        PlayLevel(MakeLevel(1, LevelType::Fridge1, SetupType::Fridge, c.bonus), 2);
        // The multiplier is global, so each round sets it anew instead of inheriting the last one.
        Constants::cashMultiplier() = c.cash;
        GameWonWindow* won = Show(c.placed, c.counted);
        ASSERT_NE(won, nullptr);
        EXPECT_EQ(won->percentageText()->text(), c.percentage);
        EXPECT_EQ(LitStars(), c.stars);
        EXPECT_EQ(won->currencyText()->text(), c.coins);
        // The claim panel offers the very amount the window shows.
        std::string amount = std::string(c.coins).substr(std::string("Earned ").size());
        EXPECT_EQ(won->timedPanel()->nonMultCashAmountText->text(), "Get +" + amount);
        // After two frames the fill has left zero but is still on its way; the 1.6 s below let it
        // finish.
        Frames(2);
        EXPECT_GT(won->fillImage()->fillAmount(), 0) << "the fill rises";
        Seconds(1.6f);
        // The picture fills to the exact ratio, 0.999 and not the 99% of the text, and the
        // tolerance is fine enough to tell them apart.
        EXPECT_NEAR(won->fillImage()->fillAmount(), std::min(1.0f, float(c.placed) / float(c.counted)),
                    1e-4f);
        Hide();
    }
}

TEST_F(WonWindowTest, TitleNamesTheLevelJustWon) {
    struct Case {
        const char* what;
        bool bonus, ranking, seasonal;
        const char* title;
        bool starRow;
        int fontSize; // 0: the template's
        float y;      // NaN: the template's
    };
    // NaN serves as "keep" because any real number, 0 included, could be a position. It does not
    // equal itself, so the check below uses isnan.
    const float keep = std::numeric_limits<float>::quiet_NaN();
    // The rank rows change size and position, so the rows after them, "plain again" included,
    // check that the template's values come back in the same window.
    const Case cases[] = {
        {"plain", false, false, false, "Level 7 Completed", true, 0, keep},
        {"rank system", false, true, false, "Level 7 \nCompleted", false, 115, 200},
        {"bonus", true, false, false, "Bonus Level Completed", true, 0, keep},
        {"bonus with rank system", true, true, false, "Bonus Level Completed", false, 115, 200},
        {"seasonal event", false, false, true, "Level 4 Completed", true, 0, keep},
        {"plain again", false, false, false, "Level 7 Completed", true, 0, keep},
    };
    GameWonWindow* won = Won();
    ASSERT_NE(won, nullptr);
    // Read before the first Show, while the title still has its template values.
    const int templateSize = won->levelCompletedText()->fontSize();
    const float templateY = won->levelCompletedText()->rectTransform()->anchoredPosition().y;
    remote().SetValue("halloween_level_ids", "1,2,3");
    // The seasonal count also stands one above the level won, so 5 gives "Level 4 Completed".
    levels->SetHalloweenLevelNumber(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayLevel(MakeLevel(7, LevelType::Fridge1, SetupType::Fridge, c.bonus), 8);
        remote().SetValue("ranking_system", c.ranking);
        Features::IsInHalloween() = c.seasonal;
        Show(100);
        eng::ui::Text* title = won->levelCompletedText();
        EXPECT_EQ(title->text(), c.title);
        EXPECT_EQ(won->starRow()->activeSelf(), c.starRow);
        EXPECT_EQ(title->fontSize(), c.fontSize ? c.fontSize : templateSize);
        EXPECT_FLOAT_EQ(title->rectTransform()->anchoredPosition().y, std::isnan(c.y) ? templateY : c.y);
        Hide();
    }
}

TEST_F(WonWindowTest, FillPictureTakesTheShapeOfTheRoomSetup) {
    GameWonWindow* won = Won();
    ASSERT_NE(won, nullptr);
    // Registers sizes for the bathroom sprites. The row below expects them 2.5 times as large: 100
    // x 120 becomes 250 x 300, and the outline's 110 x 130 becomes 275 x 325.
    eng::ui::SpriteTable::Set("WonFill_Bathroom", {{100, 120}, {}});
    eng::ui::SpriteTable::Set("WonOutline_Bathroom", {{110, 130}, {}});
    struct Case {
        SetupType setup;
        const char* fillSprite;
        const char* outlineSprite;
        eng::Vec2 fill, outline;
    };
    // Order matters for the last row: the closet has no registered sprite, so it keeps the sizes
    // that the bathroom row left, and its outline uses the fill sprite's name.
    const Case cases[] = {
        {SetupType::Fridge, "WonFill_Fridge", "WonOutline_Fridge", {360, 560}, {360, 560}},
        {SetupType::MoneyBonus, "WonFill_Fridge", "WonOutline_Fridge", {360, 560}, {360, 560}},
        {SetupType::ToolBox, "WonFill_ToolBox", "WonOutline_ToolBox", {537.6f, 364.8f}, {560, 380}},
        {SetupType::Laundry, "WonFill_Laundry", "WonOutline_Laundry", {440, 480}, {457.6f, 499.2f}},
        {SetupType::Pantry, "WonFill_Pantry", "WonOutline_Pantry", {400, 560}, {416, 582.4f}},
        {SetupType::Bathroom, "WonFill_Bathroom", "WonOutline_Bathroom", {250, 300}, {275, 325}},
        {SetupType::Closet,
         "WonFill_Closet",
         "WonFill_Closet",
         {250, 300},
         {275, 325}}, // unknown sprite: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.setup));
        won->SetWindowType(c.setup);
        EXPECT_EQ(won->fillImage()->sprite(), c.fillSprite);
        EXPECT_EQ(won->fillBackground()->sprite(), c.fillSprite);
        EXPECT_EQ(won->fillOutline()->sprite(), c.outlineSprite);
        // Fill and background share one size, so that the rising fill covers its background
        // exactly.
        for (auto* img : {won->fillImage(), won->fillBackground()}) {
            EXPECT_NEAR(img->rectTransform()->sizeDelta().x, c.fill.x, 1e-3f);
            EXPECT_NEAR(img->rectTransform()->sizeDelta().y, c.fill.y, 1e-3f);
        }
        EXPECT_NEAR(won->fillOutline()->rectTransform()->sizeDelta().x, c.outline.x, 1e-3f);
        EXPECT_NEAR(won->fillOutline()->rectTransform()->sizeDelta().y, c.outline.y, 1e-3f);
    }
}

TEST_F(WonWindowTest, TheTokenFliesToTheCounterAndIsBackInPlaceNextTime) {
    remote().SetValue("is_gashapon_active", true);
    remote().SetValue("gashapon_start_level", 3);
    remote().SetValue("is_gashapon_forceland_enable", true);
    auto* counter = engine().CreateGameObject("Counter")->AddComponent<StubTokenCounter>();
    counter->image = eng::ui::GetRect(eng::ui::CreateUIObject("TokenImage"));
    // Half size makes the landed token's scale differ from its normal scale of one, so both the
    // change and the later reset can be seen.
    counter->image->SetLocalScale({0.5f, 0.5f, 1});
    GameWonWindow* won = Won();
    ASSERT_NE(won, nullptr);
    eng::Transform* token = won->transform()->Find("GashaToken");
    ASSERT_NE(token, nullptr);
    // Parent and position are noted before the first win, because the flight moves the token under
    // the counter's image.
    eng::Transform* home = token->parent();
    const eng::Vec2 homeAt = eng::ui::GetRect(token->gameObject())->anchoredPosition();
    const GashaponConfiguration& config = won->m_GashaponConfiguration;

    // A highest level of 4 means that level 3 was won, exactly the start level set above.
    PlayLevel(MakeLevel(1), 4);
    Show(100);
    EXPECT_EQ(counter->panelShown, 1);
    EXPECT_FALSE(won->starRow()->activeSelf()) << "the token takes the stars' place";
    EXPECT_EQ(token->parent(), counter->image);
    // Long enough for the token to land; payment, refresh and sound are checked after that.
    Seconds(0.6f);
    EXPECT_FALSE(token->gameObject()->activeSelf()) << "landed";
    EXPECT_EQ(token->localScale(), counter->image->localScale());
    auto& prefs = eng::Preferences::Instance();
    EXPECT_EQ(prefs.GetInt(config.tokenPreferenceKey, config.tokenDefault), 1);
    EXPECT_EQ(prefs.GetInt(config.forceLandPreferenceKey, config.forceLandDefault), config.forceLandTrigger);
    EXPECT_EQ(counter->refreshes, 1);
    EXPECT_EQ(counter->sounds, 1);
    Hide();

    // A half-filled win earns no token, so the window must undo the last flight: parent, position
    // and scale return, the stars are back, and the balance stays at 1.
    Show(50);
    EXPECT_EQ(token->parent(), home);
    EXPECT_EQ(eng::ui::GetRect(token->gameObject())->anchoredPosition(), homeAt);
    EXPECT_EQ(token->localScale(), eng::Vec3::One());
    EXPECT_TRUE(won->starRow()->activeSelf());
    EXPECT_EQ(prefs.GetInt(config.tokenPreferenceKey, config.tokenDefault), 1);
    EXPECT_EQ(counter->panelShown, 2) << "shown at every win from the start level on";
}

TEST_F(WonWindowTest, APerfectWinPaysACapsuleTokenFromTheStartLevelOn) {
    remote().SetValue("is_gashapon_active", true);
    remote().SetValue("gashapon_start_level", 3);
    struct Case {
        const char* what;
        int h;
        int placed;
        int tokens;
    };
    // The token column is a running total, since the rows share the same preferences: the 99 % win
    // and the win at level 2 leave it at 1, and the last row raises it to 2.
    const Case cases[] = {
        {"perfect at level 3", 4, 100, 1},
        {"99 % at level 3", 4, 99, 1},
        {"perfect at level 2", 3, 100, 1},
        {"perfect at level 5", 6, 100, 2},
    };
    GameWonWindow* won = Won();
    ASSERT_NE(won, nullptr);
    const std::string key = won->m_GashaponConfiguration.tokenPreferenceKey;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayLevel(MakeLevel(1), c.h);
        Show(c.placed);
        // The claim panel is held back only when a token is paid, that is for a full fill at level
        // 3 or later, where the level is h - 1. Otherwise the delay is 0.
        EXPECT_FLOAT_EQ(won->claimCanvasShowDelay(),
                        c.placed == 100 && c.h - 1 >= 3 ? won->m_GashaponConfiguration.claimUIDelayTime : 0);
        Seconds(1);
        EXPECT_EQ(eng::Preferences::Instance().GetInt(key, 0), c.tokens) << "paid without a token counter";
        Hide();
    }
}

} // namespace
