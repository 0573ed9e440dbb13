/*
 * Checks which level the level system picks, which numbers it keeps and which events it sends. The
 * fixture puts a local remote-value store in place, and Start() writes the id list there before it
 * makes the system and hands it the level assets. Tests then set numbers or switches, load a
 * level, send a win and read the numbers, the current level, the captured log and the events heard
 * by a probe. A win moves the numbers at once, while the next load turns them into a level. Lists
 * keep an empty slot 0, so level numbers can serve as positions.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/config/config_vars.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_state_system.h"
#include "game/framework/save_system.h"
#include "game/framework/scene_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_system.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "platform/services/remote_values.h"
#include "platform/services/services.h"

using namespace game;
using eng::LogLevel;

namespace {

using Levels = std::vector<std::shared_ptr<BaseLevel>>;

// The default type and setup are ones that no test here switches off, so a plain level is not
// skipped.
std::shared_ptr<BaseLevel> MakeLevel(int id, LevelType type = LevelType::Fridge1,
                                     SetupType setup = SetupType::Fridge) {
    auto level = std::make_shared<LevelData>();
    level->id = id;
    level->levelType = type;
    level->setupType = setup;
    return level;
}

std::shared_ptr<BaseLevel> MakeBonus(int id) {
    auto level = std::make_shared<BonusLevelData>();
    level->id = id;
    level->levelType = LevelType::MoneyBonus;
    level->setupType = SetupType::MoneyBonus;
    return level;
}

// "1,2,...,n"
std::string IdRun(int first, int last) {
    std::string out;
    for (int id = first; id <= last; ++id)
        out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

// The list has no empty slot of its own; the level system puts that in when it builds its list
// from the ids.
Levels LevelRun(int first, int last) {
    Levels out;
    for (int id = first; id <= last; ++id)
        out.push_back(MakeLevel(id));
    return out;
}

// Hears the level lifecycle and logs it as "DataLoaded", "Unloaded", "Loaded(id,type,highest)",
// "OnLevelLoaded".
class LifecycleProbe : public eng::Component {
public:
    std::vector<std::string> log;

protected:
    // Handlers are registered when the component awakes, so a probe hears only what is sent after
    // it was added.
    void Awake() override {
        EventManager::RegisterHandler<LevelDataLoadedEvent>(
            this, [this](const LevelDataLoadedEvent&) { log.push_back("DataLoaded"); });
        EventManager::RegisterHandler<LevelUnloadedEvent>(
            this, [this](const LevelUnloadedEvent&) { log.push_back("Unloaded"); });
        EventManager::RegisterHandler<LevelLoadedEvent>(this, [this](const LevelLoadedEvent& e) {
            log.push_back(eng::Format("Loaded({0},{1},{2})", e.LevelData ? e.LevelData->ID() : -1,
                                      int(e.LoadingType), e.HighestLevelNumber));
        });
        EventManager::RegisterHandler<OnLevelLoaded>(
            this, [this](const OnLevelLoaded&) { log.push_back("OnLevelLoaded"); });
    }
};

// A controller component that only records what it is asked to build.
class FakeController : public eng::Component, public ILevelController {
public:
    // `previous` shows who held the level before; a `levelId` of -1 stands for a call without a
    // level.
    struct Call {
        int levelId;
        ILevelController* previous;
    };
    std::vector<Call> calls;

    // Matched against a level's `levelControllerType`, so the two strings have to be the same for
    // a level to arrive here.
    std::string_view ControllerTypeName() const override { return "FakeController"; }
    void LoadLevel(std::shared_ptr<ILevel> level, ILevelController* previous) override {
        calls.push_back({level ? level->ID() : -1, previous});
    }
    // The co_return makes this a coroutine that ends as soon as it runs, so anyone waiting for it
    // goes straight on.
    eng::Routine LoadLevelAssetsAndConfiguration() override { co_return; }
    eng::Routine UnLoadLevelAssetsAndConfiguration() override { co_return; }
    bool IsLoading() const override { return false; }
};

class LevelSystemTest : public FrameworkTest {
protected:
    // The order counts: resetting the services first keeps them from replacing the test's own
    // store, and the config variables are dropped last so that they are read from that store.
    LevelSystemTest() {
        eng::services::ResetToLocalStandIns();
        remote_ = std::make_shared<eng::services::LocalRemoteValueStore>();
        eng::services::RemoteValueStore::SetInstance(remote_);
        ConfigVars::ResetInstance();
    }
    // The store and the config variables are shared by the process, so both are reset to keep one
    // test's values out of the next.
    ~LevelSystemTest() override {
        ConfigVars::ResetInstance();
        eng::services::ResetToLocalStandIns();
    }

    // The level system over `assets`, the main list naming `ids`.
    LevelSystem& Start(Levels assets, const std::string& ids) {
        // The ids are written before the level system exists, so it cannot read an older list.
        remote_->SetValue("level_ids3", ids);
        LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
        levels->SetLevelAssets(std::move(assets));
        // Until this line runs there is no probe, so events() may be used only after Start().
        probe_ = engine().CreateGameObject("probe")->AddComponent<LifecycleProbe>();
        return *levels;
    }

    // Gives -1 when no level is set, which no level made here has as its id.
    static int CurrentId(LevelSystem& levels) { return levels.currentLevel ? levels.currentLevel->ID() : -1; }
    std::vector<std::string>& events() { return probe_->log; }
    eng::services::LocalRemoteValueStore& remote() { return *remote_; }
    // Sends only the event. The level system changes its numbers in answer to it, and no new level
    // is loaded until a test asks for one.
    static void Win() { EventManager::Send(GameWonEvent::Create()); }
    static void SwitchSetup(std::string_view key, bool on) { NewRewardedOfferLevelConstants::Set(key, on); }

private:
    std::shared_ptr<eng::services::LocalRemoteValueStore> remote_;
    LifecycleProbe* probe_ = nullptr;
};

// Past the end, the levels after the loop index repeat. With loop index 10 those are levels 11 to
// 320, 310 in all, so 330 is 319 past 11, 319 % 310 is 9 and the result is 20. With 320 or more
// nothing is left to repeat and the whole list is used: for 645, 644 % 320 is 4, which gives 5.
TEST_F(LevelSystemTest, LevelIndexLoopsPastTheEndAndNeverLeavesTheLevels) {
    struct Case {
        int loopIndex;
        int current;
        int index;
    };
    // 320 levels: C = 321.
    const Case cases[] = {
        {10, 1, 1},
        {10, 320, 320},
        {10, 321, 11},
        {10, 330, 20},
        {10, 631, 11},
        {10, 632, 12},
        {319, 321, 320},
        {319, 400, 320},
        // No level after the loop index (divisor 0 or below), or a negative one: the whole list loops.
        {320, 320, 320},
        {320, 321, 1},
        {320, 322, 2},
        {500, 641, 1},
        {500, 645, 5},
        {-4, 321, 1},
        // Numbers below 1 never give the empty slot or a negative position.
        {10, 0, 1},
        {10, -7, 1},
    };
    LevelSystem& levels = Start(LevelRun(1, 320), IdRun(1, 320));
    // 320 levels and the empty slot 0.
    ASSERT_EQ(levels.RemoteLevels().size(), 321u);
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::Format("L = {0}, current = {1}", c.loopIndex, c.current));
        // The loop index is changed between cases on the same system, so it has to be read afresh
        // at each call.
        remote().SetValue("level_loop_index", c.loopIndex);
        // GetLevelIndex() only works out the position: a number past the end stays as it is, and
        // it is the loading of a level that writes the looped number back.
        levels.currentLevelNumber = c.current;
        EXPECT_EQ(levels.GetLevelIndex(), c.index);
        // Only a number below 1 is itself put right.
        EXPECT_EQ(levels.currentLevelNumber, c.current < 1 ? 1 : c.current);
    }
}

TEST_F(LevelSystemTest, BadLoopIndexIsWarnedOnceAndTheWrapStillPlaysALevel) {
    LevelSystem& levels = Start(LevelRun(1, 5), IdRun(1, 5));
    // Five levels and loop index 5 leave no level after the loop index, so the whole list loops
    // and 6 becomes 1.
    remote().SetValue("level_loop_index", 5);
    eng::LogCapture log;
    levels.currentLevelNumber = 6; // one past the last: what winning the last level leaves
    levels.ConfigureAndLoadLevel();
    // Asks a second time with the bad loop index still set; the single warning counted below
    // covers both calls.
    levels.GetLevelIndex();
    EXPECT_EQ(CurrentId(levels), 1);
    EXPECT_EQ(levels.currentLevelNumber, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "level_loop_index"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "CurrentLevel number is out of index of RemoteLevels"));
}

// Unknown ids leave no gap. The six ids give four levels behind the empty slot, and an id named
// twice takes two positions with the same asset.
TEST_F(LevelSystemTest, IdListDropsUnknownIdsAndKeepsRepeatsAsSlots) {
    Levels assets = {MakeLevel(7), MakeLevel(8), MakeLevel(9)};
    eng::LogCapture log;
    LevelSystem& levels = Start(assets, "7,8,99,9,8,98");
    // The expected error for 98 says index 4 although it stands at 5 in the text, as 99 has
    // already been dropped by then.
    const auto& list = levels.RemoteLevels();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], nullptr);
    EXPECT_EQ(list[1], assets[0]);
    EXPECT_EQ(list[2], assets[1]);
    EXPECT_EQ(list[3], assets[2]);
    EXPECT_EQ(list[4], assets[1]); // the same asset twice
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LEVEL ID 99 NOT EXIST/WRONG INDEX IS: 2"));
    // Positions count in the list as it shrinks.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LEVEL ID 98 NOT EXIST/WRONG INDEX IS: 4"));
}

TEST_F(LevelSystemTest, IdListThatDoesNotParseOrNamesNoLevelFallsBackToTheBuiltInList) {
    // The built-in list starts "55,56,1203,57"; of its ids only 55 and 57 exist here.
    for (const char* text :
         {"1,x,2", "1, 2", "1,,2", "1,2,", "", "1.5", "999999", "-1", "0", "999,998,997"}) {
        // One unusable entry is enough to reject the whole text: "1,x,2" does not yield levels 1
        // and 2.
        SCOPED_TRACE(text);
        // 9001 and 9002 are not in the built-in list, so they must not turn up in the result even
        // though their assets exist.
        Levels assets = {MakeLevel(9001), MakeLevel(55), MakeLevel(9002), MakeLevel(57)};
        LevelSystem& levels = Start(assets, text);
        // Capturing can begin after Start(), because the list is built, and its warnings written,
        // on the call to RemoteLevels().
        eng::LogCapture log;
        const auto& list = levels.RemoteLevels();
        // The empty slot and the two levels that exist, in the order of the built-in list.
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[1]->ID(), 55);
        EXPECT_EQ(list[2]->ID(), 57);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "level_ids3"));
        // One warning for the list, one line for the built-in ids this build has no level of.
        EXPECT_EQ(log.Count(LogLevel::Warning), 2);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "names 318 ids without a level (56, 1203, 1001,"));
        // The missing built-in ids share one warning, unlike unknown ids in a usable remote list,
        // which are reported as errors one by one.
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // Each text needs a level system that has not built its list yet.
        Restart();
    }
}

TEST_F(LevelSystemTest, SavedNumbersOutsideTheirRangeArePutBackAndTheNumbersNeverWrap) {
    {
        Start(LevelRun(1, 5), IdRun(1, 5));
        auto* save = Tovan::GetSystem<SaveSystem>();
        save->Set<int>(SaveKeys::Level::CurrentLevelNumber, -4);
        save->Set<int>(SaveKeys::Level::HighestLevelNumber, std::numeric_limits<int>::max());
        save->Set<int>(SaveKeys::Level::BonusHighestLevelNumber, std::numeric_limits<int>::min());
        save->Set<int>(SaveKeys::Level::MakeUpLevelsPlayed, -1);
        // Written out before the restart, since the next level system has to find these values in
        // the save.
        save->Write();
    }
    Restart();
    // The capture starts before the system does, because the warnings come while the saved numbers
    // are read.
    eng::LogCapture log;
    LevelSystem& levels = Start(LevelRun(1, 5), IdRun(1, 5));
    EXPECT_EQ(levels.currentLevelNumber, 1);
    EXPECT_EQ(levels.highestLevelNumber, LevelSystem::kMaxLevelNumber);
    EXPECT_EQ(levels.bonusHighestLevelNumber, 1);
    // A count of levels played may be 0, while level numbers start at 1, so the lower limits
    // differ.
    EXPECT_EQ(levels.makeUpLevelPlayed, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Saved 'Tovan.Level.HighestLevelNumber' of 2147483647 is outside 1 to 1000000"));
    // One warning for each of the four bad values.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    levels.ConfigureAndLoadLevel();
    Win();
    EXPECT_EQ(levels.highestLevelNumber, LevelSystem::kMaxLevelNumber) << "stops at the top, never wraps";
    EXPECT_EQ(levels.HighestLevelPreference(), LevelSystem::kMaxLevelNumber);
    // The current number still moves while the highest is held at its limit.
    EXPECT_EQ(levels.currentLevelNumber, 2);
}

TEST_F(LevelSystemTest, SwitchedOffSetupIsSkippedAdvancingBothNumbers) {
    LevelSystem& levels = Start({MakeLevel(1), MakeLevel(2, LevelType::MakeUp1, SetupType::MakeUp),
                                 MakeLevel(3, LevelType::Closet2, SetupType::Closet), MakeLevel(4)},
                                "1,2,3,4");
    SwitchSetup(NewRewardedOfferLevelConstants::kMakeup1, false);
    SwitchSetup(NewRewardedOfferLevelConstants::kCloset, false);
    // Both numbers start at 2, so it shows that skipping levels 2 and 3 moves both of them to 4.
    levels.currentLevelNumber = levels.highestLevelNumber = 2;
    levels.ConfigureAndLoadLevel();
    EXPECT_EQ(CurrentId(levels), 4);
    EXPECT_EQ(levels.currentLevelNumber, 4);
    EXPECT_EQ(levels.highestLevelNumber, 4);
    EXPECT_EQ(levels.HighestLevelPreference(), 4);
    // A make-up level that was skipped does not count as played.
    EXPECT_EQ(levels.PlayedMakeUpLevelCount(), 0);

    // Switched on, the make-up level plays and is counted.
    SwitchSetup(NewRewardedOfferLevelConstants::kMakeup1, true);
    // Only the current number goes back, as in replaying an earlier level; the system now stops at
    // 2 instead of passing over it.
    levels.currentLevelNumber = 2;
    levels.ConfigureAndLoadLevel();
    EXPECT_EQ(CurrentId(levels), 2);
    EXPECT_EQ(levels.PlayedMakeUpLevelCount(), 1);
}

TEST_F(LevelSystemTest, EveryReachableLevelSwitchedOffStopsWithAnErrorAndKeepsTheNumbers) {
    // Level 1 is playable but behind the loop: from 2 on only switched-off levels are reached.
    LevelSystem& levels = Start({MakeLevel(1), MakeLevel(2, LevelType::MakeUp1, SetupType::MakeUp),
                                 MakeLevel(3, LevelType::Bathroom2, SetupType::Bathroom)},
                                "1,2,3");
    // With loop index 1 the levels that repeat are 2 and 3. The search goes 2, 3, then 4 loops to
    // 2 again, so it has to notice that it has been round and give up.
    remote().SetValue("level_loop_index", 1);
    SwitchSetup(NewRewardedOfferLevelConstants::kMakeup1, false);
    SwitchSetup(NewRewardedOfferLevelConstants::kBathroom2, false);
    // Sets the current number, the highest number and the preference copy, all of which are read
    // again below.
    levels.SetLevelIndex(2);
    eng::LogCapture log;
    EXPECT_FALSE(levels.SetLevel());
    levels.ConfigureAndLoadLevel();
    // One error from SetLevel() and one from ConfigureAndLoadLevel(); each call searches once and
    // then stops.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "switched off"));
    // The search advances the numbers as it skips, so a failed one has to put them back to where
    // they were.
    EXPECT_EQ(levels.currentLevelNumber, 2);
    EXPECT_EQ(levels.highestLevelNumber, 2);
    EXPECT_EQ(levels.HighestLevelPreference(), 2);
    EXPECT_EQ(levels.currentLevel, nullptr);
    // Not even "DataLoaded" is sent, so listeners never hear of a level that was not found.
    EXPECT_TRUE(events().empty());
}

TEST_F(LevelSystemTest, EventsComeInOrderOnTheFirstAndLaterLoads) {
    LevelSystem& levels = Start(LevelRun(1, 3), IdRun(1, 3));
    // No controller is added in this test, and the full sequence of events is there without a
    // single frame being run.
    levels.ConfigureAndLoadLevel();
    EXPECT_EQ(events(), (std::vector<std::string>{"DataLoaded", "Loaded(1,0,1)", "OnLevelLoaded"}));
    events().clear();

    Win();
    levels.ConfigureAndLoadLevel();
    // LoadingType::InOnly on every load after the first; the highest number after the win.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"DataLoaded", "Unloaded", "Loaded(2,2,2)", "OnLevelLoaded"}));
}

TEST_F(LevelSystemTest, LevelGoesToTheControllerItsClassNames) {
    // Starts without levels, so that the controller can be added before the assets naming it are
    // handed over.
    LevelSystem& levels = Start({}, "1,2,3");
    // Put on the level system's own object, where the system looks for its controllers.
    auto* controller = levels.gameObject()->AddComponent<FakeController>();
    auto fake = [](int id) {
        auto level = MakeLevel(id);
        level->levelControllerType = "FakeController";
        return level;
    };
    // Level 3 keeps the default controller class, which nothing on this object provides.
    levels.SetLevelAssets({fake(1), fake(2), MakeLevel(3)});
    levels.ConfigureAndLoadLevel();
    Win();
    levels.ConfigureAndLoadLevel();
    ASSERT_EQ(controller->calls.size(), 2u);
    EXPECT_EQ(controller->calls[0].levelId, 1);
    EXPECT_EQ(controller->calls[0].previous, nullptr);
    EXPECT_EQ(controller->calls[1].levelId, 2);
    // The former controller is passed on even when it is the same one, since it has the old level
    // to take down.
    EXPECT_EQ(controller->calls[1].previous, controller);
    EXPECT_EQ(levels.CurrentLevelController(), controller);

    // A class the system has no controller of loads nothing, and says so.
    eng::LogCapture log;
    Win();
    levels.ConfigureAndLoadLevel();
    // The count stays at 2: a level of another class is not given to whichever controller happens
    // to be there.
    EXPECT_EQ(controller->calls.size(), 2u);
    EXPECT_EQ(levels.CurrentLevelController(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DefaultLevelController"));
}

// While the event is on, loading and winning use the seasonal list with its own number. Its 20 ids
// start at 101, so number 20 plays id 120.
TEST_F(LevelSystemTest, SeasonalListHasItsOwnNumberAndStaysInsideTheList) {
    Levels assets = LevelRun(1, 3);
    for (const auto& l : LevelRun(101, 120))
        assets.push_back(l);
    remote().SetValue("halloween_level_ids", IdRun(101, 120));
    LevelSystem& levels = Start(assets, IdRun(1, 3));
    // The call returns a reference to a shared flag, so the test has to set it back itself further
    // down.
    Features::IsInHalloween() = true;

    levels.SetHalloweenLevelNumber(20);
    levels.ConfigureAndLoadLevel();
    EXPECT_EQ(CurrentId(levels), 120);
    EXPECT_EQ(levels.GetCurrentBaseLevelData()->ID(), 120);
    Win();
    // One past the last level, as a win does not look at the length of the list; the next load
    // puts the number right.
    EXPECT_EQ(levels.HalloweenLevelNumber(), 21);
    EXPECT_EQ(levels.currentLevelNumber, 1); // only the event's number moves
    EXPECT_EQ(levels.highestLevelNumber, 1);
    {
        eng::LogCapture log;
        levels.ConfigureAndLoadLevel();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "out of index"));
    }
    EXPECT_EQ(CurrentId(levels), 120); // its last level again
    // Unlike the main list, the seasonal list does not loop: 21 is brought back to 20 and the last
    // level is played again.
    EXPECT_EQ(levels.HalloweenLevelNumber(), 20);

    // The empty slot is no level: number 0 also goes to the last level.
    levels.SetHalloweenLevelNumber(0);
    // The earlier loads are dropped so that only the events of the next one are compared.
    events().clear();
    levels.ConfigureAndLoadLevel();
    EXPECT_EQ(levels.HalloweenLevelNumber(), 20);
    // The last figure is the main list's highest number, still 1, not the seasonal number 20.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"DataLoaded", "Unloaded", "Loaded(120,2,1)", "OnLevelLoaded"}));

    Features::IsInHalloween() = false;
    // Leaving the event picks the main list's level at once, without a load being asked for.
    EventManager::Send(HalloweenExited::Create());
    EXPECT_EQ(CurrentId(levels), 1);
}

TEST_F(LevelSystemTest, BonusListWrapsToItsFirstPositionAndNeverIndexesPastItsEnd) {
    LevelSystem& levels = Start(LevelRun(1, 5), IdRun(1, 5));
    // The first entry sits in slot 0 and is never played, so 500 does not appear among the levels
    // played below.
    levels.moneyBonusLevels.Levels = {MakeBonus(500), MakeBonus(501), MakeBonus(502)};
    levels.currentLevelNumber = levels.highestLevelNumber = 4;

    std::vector<int> played;
    for (int i = 0; i < 4; ++i) {
        levels.ConfigureAndLoadBonusLevel();
        played.push_back(CurrentId(levels));
        // The level being played is the bonus level, not the main list's.
        EXPECT_EQ(levels.GetCurrentBaseLevelData()->ID(), CurrentId(levels));
        EXPECT_TRUE(levels.IsCurrentLevelBonus());
        Win();
    }
    // Numbers run 1, 2, 1, 2. The highest bonus number counts each of the four wins and goes from
    // 1 to 5.
    EXPECT_EQ(played, (std::vector<int>{501, 502, 501, 502}));
    EXPECT_EQ(levels.bonusHighestLevelNumber, 5);
    EXPECT_EQ(levels.currentLevelNumber, 4); // bonus wins leave the main numbers alone
    EXPECT_EQ(levels.highestLevelNumber, 4);

    struct Case {
        // A number outside the list is reported once and becomes 1. A list with only slot 0, or
        // none at all, has nothing to play and gives an error instead of a level.
        std::vector<int> ids; // 0: an empty slot
        int number;
        int playedId; // -1: nothing
        int errors;
    };
    const Case cases[] = {
        {{500, 501, 502}, 7, 501, 1},
        {{500, 501, 502}, -1, 501, 1},
        {{500, 501, 502}, 0, 501, 1},
        {{0, 600}, 1, 600, 0},
        {{500}, 1, -1, 1},
        {{}, 1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::Format("{0} bonus slots, number {1}", c.ids.size(), c.number));
        levels.moneyBonusLevels.Levels.clear();
        for (int id : c.ids)
            levels.moneyBonusLevels.Levels.push_back(id ? MakeBonus(id) : nullptr);
        // Cleared so that -1 means nothing was loaded in this case; otherwise the level of the
        // case before would still be seen.
        levels.currentLevel.reset();
        levels.bonusCurrentLevelNumber = c.number;
        eng::LogCapture log;
        levels.ConfigureAndLoadBonusLevel();
        EXPECT_EQ(CurrentId(levels), c.playedId);
        if (c.playedId != -1) {
            EXPECT_EQ(levels.bonusCurrentLevelNumber, 1);
        }
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
    }
    // A single bonus level after its slot is played again and again.
    levels.moneyBonusLevels.Levels = {nullptr, MakeBonus(600)};
    for (int i = 0; i < 2; ++i) {
        levels.ConfigureAndLoadBonusLevel();
        EXPECT_EQ(CurrentId(levels), 600);
        Win();
        EXPECT_EQ(levels.bonusCurrentLevelNumber, 1);
    }
}

TEST_F(LevelSystemTest, WeightChallengeLevelIsFoundByIdAndIsTheCurrentData) {
    LevelSystem& levels = Start(LevelRun(1, 3), IdRun(1, 3));
    auto first = MakeLevel(900), last = MakeLevel(900);
    std::static_pointer_cast<LevelData>(last)->gameLevelType = GameLevelType::CHALLENGE;
    // Two entries share id 900. They are compared as pointers below, since equal ids could not
    // tell which of them was picked.
    levels.m_WeightChallengeLevels.Levels = {first, MakeLevel(901), last};
    levels.ConfigureAndLoadWeightChallengeLevel(900);
    EXPECT_EQ(levels.currentLevel, last);
    EXPECT_EQ(levels.GetCurrentBaseLevelData(), last);

    eng::LogCapture log;
    levels.ConfigureAndLoadWeightChallengeLevel(77);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "77 NOT EXIST IN 'weight_challenge_all_content'"));
    // An unknown id leaves the level that was already set in place.
    EXPECT_EQ(levels.currentLevel, last);
}

TEST_F(LevelSystemTest, NumbersSurviveARestartWhileThePreferenceCopyStartsAtOne) {
    {
        LevelSystem& levels = Start(LevelRun(1, 5), IdRun(1, 5));
        levels.ConfigureAndLoadLevel();
        // Two wins without a load between them take the number from 1 to 3.
        Win();
        Win();
        EXPECT_EQ(levels.highestLevelNumber, 3);
        EXPECT_EQ(levels.HighestLevelPreference(), 3);
        // Written at once, so a reader that starts before the systems sees it.
        eng::Preferences::Instance().Reload();
        EXPECT_EQ(levels.HighestLevelPreference(), 3);
        Tovan::GetSystem<SaveSystem>()->PersistAllSavedData();
    }
    Restart();
    LevelSystem& levels = Start(LevelRun(1, 5), IdRun(1, 5));
    EXPECT_EQ(levels.currentLevelNumber, 3);
    EXPECT_EQ(levels.highestLevelNumber, 3);
    // The preference copy does not follow the restored numbers: it reads 1 until the next win
    // writes 4.
    EXPECT_EQ(levels.HighestLevelPreference(), 1);
    levels.ConfigureAndLoadLevel();
    EXPECT_EQ(CurrentId(levels), 3);
    Win();
    EXPECT_EQ(levels.HighestLevelPreference(), 4);
}

// Loop index 10 leaves levels 11 and 12 to repeat. Number 13 is 2 past 11 and 2 % 2 is 0, so level
// 11 is next.
TEST_F(LevelSystemTest, WinningTheLastLevelPlaysTheLevelAfterTheLoopIndexNext) {
    LevelSystem& levels = Start(LevelRun(1, 12), IdRun(1, 12));
    remote().SetValue("level_loop_index", 10);
    levels.SetLevelIndex(12);
    levels.ConfigureAndLoadLevel();
    Win();
    EXPECT_EQ(levels.currentLevelNumber, 13);
    EXPECT_EQ(levels.highestLevelNumber, 13);
    levels.ConfigureAndLoadLevel();
    EXPECT_EQ(CurrentId(levels), 11);
    // Loading stores the looped number as the current one, while the highest keeps the true count
    // of 13.
    EXPECT_EQ(levels.currentLevelNumber, 11);
    EXPECT_EQ(levels.highestLevelNumber, 13);
}

TEST_F(LevelSystemTest, SceneSystemOpensTheFirstLevelAndTheStatesAskItAboutBonusLevels) {
    remote().SetValue("level_ids3", "1,2");
    // The locator's object as the first scene makes it.
    eng::GameObject* go = engine().CreateGameObject("Framework");
    // Inactive while the components are added, so that they become active together and can find
    // one another.
    go->SetActive(false);
    go->AddComponent<Tovan>();
    go->AddComponent<SceneSystem>();
    go->AddComponent<GameStateSystem>();
    auto* levels = go->AddComponent<LevelSystem>();
    go->SetActive(true);
    // Still in time, since no frame has run yet and the first level is opened during the Tick()
    // below.
    levels->SetLevelAssets(LevelRun(1, 2));
    levels->moneyBonusLevels.Levels = {MakeBonus(500), MakeBonus(501)};
    auto* probe = engine().CreateGameObject("probe")->AddComponent<LifecycleProbe>();

    engine().Tick(1.0f / 60); // the scene system opens the first level at the end of its first frame
    EXPECT_EQ(probe->log, (std::vector<std::string>{"DataLoaded", "Loaded(1,0,1)", "OnLevelLoaded"}));

    bool bonusCompleted = false;
    EventManager::RegisterHandler<BonusLevelCompletedEvent>(
        probe, [&](const BonusLevelCompletedEvent&) { bonusCompleted = true; });
    GameStateSystem* states = Tovan::GetSystem<GameStateSystem>();
    // Won with an ordinary level up, so no bonus event may come; the same call after the bonus
    // load has to send one.
    states->WinGame();
    EXPECT_FALSE(bonusCompleted);
    levels->ConfigureAndLoadBonusLevel();
    states->WinGame();
    EXPECT_TRUE(bonusCompleted);
}

// Runs the shipped values and assets through the whole list and three numbers beyond it. This
// needs a loop index smaller than the number of ids, as the expected position divides by their
// difference.
TEST_F(LevelSystemTest, ShippedLevelsPlayInTheShippedOrderAndLoop) {
    ASSERT_TRUE(LoadDefaultRemoteValues(remote(), eng::Assets::Root()));
    std::vector<int> ids;
    const std::string text = remote().Get("level_ids3", "");
    for (size_t start = 0; start <= text.size();) {
        size_t comma = text.find(',', start);
        // Without a further comma the length is far too large and substr() cuts it at the end of
        // the text, which gives the last id.
        ids.push_back(std::stoi(text.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    const int loop = remote().GetInt("level_loop_index", 10);

    eng::LogCapture log;
    LevelSystem* levels = Tovan::GetSystem<LevelSystem>(); // reads the assets folder on first use
    // One slot more than there are ids, which holds only if each shipped id has a level.
    ASSERT_EQ(levels->RemoteLevels().size(), ids.size() + 1);
    const int count = int(ids.size());
    for (int number = 1; number <= count + 3; ++number) {
        SCOPED_TRACE(number);
        levels->ConfigureAndLoadLevel();
        // The expected position is worked out here independently. With 12 levels and loop index
        // 10, number 14 gives 11 + 3 % 2, which is 12. The id list starts at 0, hence the position
        // - 1 below.
        const int position = number <= count ? number : loop + 1 + (number - loop - 1) % (count - loop);
        EXPECT_EQ(CurrentId(*levels), ids[size_t(position - 1)]);
        // Rises by exactly one with each win, so a shipped level that was skipped by a switch
        // would show up here as a jump.
        EXPECT_EQ(levels->highestLevelNumber, number);
        Win();
    }
    // The shipped bonus list is there too.
    levels->ConfigureAndLoadBonusLevel();
    EXPECT_TRUE(levels->IsCurrentLevelBonus());
    // The capture covers the whole run, so a missing asset or a bad position anywhere along it
    // fails the test.
    for (const auto& entry : log.entries())
        EXPECT_NE(entry.level, LogLevel::Error) << entry.message;
}

TEST_F(LevelSystemTest, EmptyLevelListLoadsNothing) {
    // Neither the ids given nor the built-in ones can name a level here, as there are no assets at
    // all.
    LevelSystem& levels = Start({}, "1,2");
    eng::LogCapture log;
    levels.ConfigureAndLoadLevel();
    // 0 is the empty slot, the answer for "no level"; the level data is then null and the setup
    // falls back to Fridge.
    EXPECT_EQ(levels.GetLevelIndex(), 0);
    EXPECT_EQ(levels.GetCurrentBaseLevelData(), nullptr);
    EXPECT_EQ(levels.CurrentSetupType(), SetupType::Fridge);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no level to play"));
}

} // namespace
