/*
 * Checks the level progress bar and the zone display, first as plain rules and then on the real
 * canvas. The rule tests feed level numbers to pure functions and compare cell types, picture
 * indices and zone views. The panel tests write the level into the level system, then rebuild the
 * bar directly or send a load event to the zone panel, and read back cells, sprites, alpha and
 * activity. Remote values and the seasonal flag decide what is shown, so they are set before the
 * build that should follow them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/seasonal_mode.h"
#include "game/ui/level_segment_rules.h"
#include "game/ui/level_segments.h"
#include "platform/assets/assets.h"
#include "platform/pool/pool.h"

using namespace game;

namespace {

using U = UnitLevelType;
// Short names that let a whole row of cells be read at a glance in the tables below.
constexpr U P = U::PassedLevel, C = U::CurrentLevel, F = U::FutureLevel;

// The current cell sits at (level - 1) % count. Level 7 of 5 cells gives 6 % 5 = 1, so one cell is
// passed; levels 5 and 10 both give 4, the last cell, rather than starting a new block; level 11
// of 10 cells gives 0.
TEST(LevelSegmentRules, CellTypesFollowTheLevelWithinItsBlock) {
    struct Case {
        int level, count;
        std::vector<U> cells;
    };
    const Case cases[] = {
        {7, 5, {P, C, F, F, F}},
        {5, 5, {P, P, P, P, C}},
        {10, 5, {P, P, P, P, C}},
        {1, 5, {C, F, F, F, F}},
        {11, 10, {C, F, F, F, F, F, F, F, F, F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        std::vector<U> got;
        for (int i = 0; i < c.count; ++i)
            got.push_back(GetUnitLevelType(i, c.count, c.level));
        EXPECT_EQ(got, c.cells);
    }
    EXPECT_EQ(GetUnitLevelType(0, 0, 7), F) << "no cells: no division by zero";
}

TEST(LevelSegmentRules, PicturesAdvanceOnceARoundOfSetupsIsPlayedAndWrap) {
    // The left index works out as (highest - 1) / (5 * setups), wrapped by the list size. For
    // level 16 with three setups that is 15 / 15 = 1. The right picture adds 5 before dividing, so
    // it already moves at level 11: (10 + 5) / 15 = 1. Level 61 gives 60 / 15 = 4, which wraps to
    // 0 in a list of four.
    struct Case {
        int highest, setups;
        bool next;
        int listSize, index;
    };
    const Case cases[] = {
        // Three setups: the left picture moves every 15 levels, the right one 5 levels earlier.
        {1, 3, false, 4, 0},
        {15, 3, false, 4, 0},
        {16, 3, false, 4, 1},
        {30, 3, false, 4, 1},
        {10, 3, true, 4, 0},
        {11, 3, true, 4, 1},
        // Four setups (closet on): every 20 levels.
        {20, 4, false, 4, 0},
        {21, 4, false, 4, 1},
        {16, 4, true, 4, 1},
        // Wrapping at the list's end; an empty list has no picture.
        {61, 3, false, 4, 0},
        {46, 3, false, 2, 1},
        {46, 3, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.highest) + (c.next ? " next" : " current"));
        EXPECT_EQ(SegmentPictureIndex(SegmentSoFarPlayed(c.highest, c.setups, c.next), c.listSize), c.index);
    }
    EXPECT_EQ(ActiveSetupCount(false), 3);
    EXPECT_EQ(ActiveSetupCount(true), 4);
}

TEST(LevelSegmentRules, SeasonalPicturesAndZonesStayInsideTheirLists) {
    // The left index is the block of five, (level - 1) / 5, and the right one is the next block.
    // Unlike the ordinary pictures these are clamped and do not wrap: level 26 gives block 5, so
    // the right index 6 is held to 5, and level 40 gives 7, held to 2 in a list of three. An empty
    // list gives -1.
    EXPECT_EQ(SeasonalPictureIndices(1, 6).left, 0);
    EXPECT_EQ(SeasonalPictureIndices(6, 6).right, 2);
    EXPECT_EQ(SeasonalPictureIndices(26, 6).right, 5) << "b + 1 past the end is held to the last";
    EXPECT_EQ(SeasonalPictureIndices(40, 3).left, 2);
    EXPECT_EQ(SeasonalPictureIndices(3, 0).left, -1);

    // For level 7 the block is 6 / 5 = 1, so its first level is 6, two boxes are lit, the zone is
    // 1 and the next is 2. At level 20 the zone is the last of four and the next one wraps to 0.
    // Without zones both indices are -1, but first and lit are still worked out.
    struct Case {
        int highest, zones, first, lit, zone, next;
    };
    const Case cases[] = {
        {7, 4, 6, 2, 1, 2},
        {5, 4, 1, 5, 0, 1},
        {20, 4, 16, 5, 3, 0},
        {1, 0, 1, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highest);
        const ZoningView v = DecideZoning(c.highest, c.zones);
        EXPECT_EQ((std::vector<int>{v.first, v.lit, v.zone, v.nextZone}),
                  (std::vector<int>{c.first, c.lit, c.zone, c.next}));
    }
}

// Works on the panels that come with the shipped canvas, so their prefabs and sprite lists are the
// real ones.
class LevelSegmentPanelTest : public FrameworkTest {
protected:
    LevelSegmentPanelTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Tovan::GetSystem<CameraSystem>();
        levels = Tovan::GetSystem<LevelSystem>();
        remote = Tovan::GetSystem<RemoteConfigurationSystem>();
        // The canvas has to be created before the two searches below, which look for the panels in
        // the scene. A search can come back empty, hence the pointer checks at the start of the
        // tests.
        canvas = Tovan::GetSystem<WindowSystem>()->ForceGet<StaticMainCanvas>();
        panel = engine().FindObjectOfType<LevelSegmentPanel>(true);
        zoning = engine().FindObjectOfType<ZoningPanel>(true);
    }
    // Puts the level into the level system first, because Initialize is given just the bonus flag
    // and takes the level number and type from there.
    void Build(int highest, GameLevelType type = GameLevelType::STANDARD, bool bonus = false) {
        levels->highestLevelNumber = highest;
        // Both branches become a pointer to LevelData, so the type can be set in the same way for
        // a bonus level.
        auto level = bonus ? std::make_shared<BonusLevelData>() : std::make_shared<LevelData>();
        level->gameLevelType = type;
        levels->currentLevel = level;
        panel->Initialize(bonus);
    }
    std::vector<U> Cells() const {
        std::vector<U> out;
        for (UnitLevelSegment* c : panel->units->Cells())
            out.push_back(c->Type());
        return out;
    }
    float Alpha() const { return panel->canvasGroup->alpha(); }

    LevelSystem* levels = nullptr;
    RemoteConfigurationSystem* remote = nullptr;
    StaticMainCanvas* canvas = nullptr;
    LevelSegmentPanel* panel = nullptr;
    ZoningPanel* zoning = nullptr;
};

TEST_F(LevelSegmentPanelTest, ALevelBuildFillsTheBarAndAChallengeOrBonusLevelHidesIt) {
    ASSERT_TRUE(canvas && panel && panel->units && panel->segments && panel->canvasGroup);
    Build(7);
    EXPECT_EQ(Cells(), (std::vector<U>{P, C, F, F, F}));
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(Alpha(), 1);
    // This pointer is kept across the next rebuild. The cell goes back to the pool and is not
    // destroyed, so its pulse can still be checked afterwards.
    UnitLevelSegment* current = panel->units->Cells()[1];
    EXPECT_TRUE(current->Pulsing());
    EXPECT_FALSE(panel->units->Cells()[0]->Pulsing());
    EXPECT_EQ(panel->segments->leftSegmentImage->sprite(), "Segment/Fridge1");

    EventManager::Send(GamePlayingEvent::Create());
    EXPECT_EQ(Alpha(), 0) << "faded at the first touch";

    // The level number moves to 10 but the cells still show level 7: a challenge level hides the
    // bar through its alpha and does not rebuild it.
    Build(10, GameLevelType::CHALLENGE);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_EQ(Cells(), (std::vector<U>{P, C, F, F, F})) << "the cells stay as they were";

    Build(10);
    EXPECT_EQ(Cells(), (std::vector<U>{P, P, P, P, C}));
    // Five in use after two builds of five. Cells that had not been returned would make it ten.
    EXPECT_EQ(eng::PoolManager::Instance().SpawnedCount(panel->units->unitLevelSegmentPrefab->gameObject()),
              5)
        << "the old cells went back to the pool";
    EXPECT_FALSE(current->Pulsing()) << "a returned cell's pulse is killed";

    // A bonus level switches the whole object off, where the challenge level above only made it
    // transparent.
    Build(10, GameLevelType::STANDARD, true);
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "off on a bonus level";

    remote->LevelSegmentValues = std::make_shared<const LevelSegmentValues>(false, 5);
    Build(3);
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "off with IsActive false";

    panel->DeInitialize();
    EXPECT_TRUE(panel->units->Cells().empty());
}

TEST_F(LevelSegmentPanelTest, SeasonalAndShortListsAreHeldToTheirEnds) {
    ASSERT_TRUE(panel && panel->segments);
    LevelSegmentsHandler& pictures = *panel->segments;
    // A reference to shared state that outlives the test, so it is set back to false before the
    // ordinary pictures are checked.
    Features::IsInHalloween() = true;
    // Level 26 is in block 5, so both sides are held to index 5, the sixth picture. The highest
    // level of 4 passed to Build has no influence on this.
    levels->SetHalloweenLevelNumber(26);
    Build(4);
    EXPECT_EQ(pictures.rightSegmentImage->sprite(), "Segment/Halloween6");
    pictures.halloweenFridgeSprites.clear();
    Build(4);
    EXPECT_EQ(pictures.leftSegmentImage->sprite(), "Segment/Halloween6") << "an empty list keeps the picture";
    Features::IsInHalloween() = false;

    // With the season off the ordinary list is used, and it is empty as well. The build then
    // leaves the last seasonal picture in place instead of clearing it.
    pictures.fridgeSprites.clear();
    Build(4);
    EXPECT_EQ(pictures.leftSegmentImage->sprite(), "Segment/Halloween6");
}

TEST_F(LevelSegmentPanelTest, ZoningShowsTheBlockOfFiveOnlyWhereItBelongs) {
    ASSERT_NE(zoning, nullptr);
    eng::GameObject* host = engine().CreateGameObject("Host");
    // Switched on before the manager is added, and one frame is run so that the manager can start
    // and turn the panel on.
    remote->Zoning = true;
    host->AddComponent<ZoningManager>();
    engine().RunFrames(1, 0.02f);
    EXPECT_TRUE(zoning->gameObject()->activeSelf());

    // Goes through the load event, not a direct call on the panel, so the manager's handling of
    // setup and bonus levels is covered too.
    auto load = [&](int highest, SetupType setup, bool bonus = false) {
        levels->highestLevelNumber = highest;
        auto level = bonus ? std::make_shared<BonusLevelData>() : std::make_shared<LevelData>();
        level->setupType = setup;
        EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, highest));
    };
    load(7, SetupType::Fridge);
    std::vector<int> numbers;
    std::vector<bool> lit;
    for (const eng::Handle<ZoningLevel>& box : zoning->zoningLevels) {
        numbers.push_back(box->LevelId());
        lit.push_back(box->Lit());
    }
    EXPECT_EQ(numbers, (std::vector<int>{6, 7, 8, 9, 10}));
    EXPECT_EQ(lit, (std::vector<bool>{true, true, false, false, false}));
    // Zone indices count from 0 and the sprite names from 1: level 7 is in zone 1, shown as
    // "Zone/2", with "Zone/3" next.
    EXPECT_EQ(zoning->currentZoneImage->sprite(), "Zone/2");
    EXPECT_EQ(zoning->nextZoneImage->sprite(), "Zone/3");
    EXPECT_EQ(zoning->canvasGroup->alpha(), 1);
    EventManager::Send(GamePlayingEvent::Create());
    EXPECT_EQ(zoning->canvasGroup->alpha(), 0);

    load(5, SetupType::Fridge);
    // The last level of a block lights all five boxes; the first level of the next block starts
    // again with one.
    EXPECT_EQ(zoning->View().lit, 5);
    load(6, SetupType::MakeUp);
    EXPECT_FALSE(zoning->gameObject()->activeSelf());
    load(6, SetupType::Fridge, true);
    EXPECT_FALSE(zoning->gameObject()->activeSelf());
    // The same level number as in the two loads before, so only the setup and the bonus kind
    // decide. The panel must also come back after being switched off, which means that load events
    // are still handled while it is inactive.
    load(6, SetupType::Fridge);
    EXPECT_TRUE(zoning->gameObject()->activeSelf());
}

} // namespace
