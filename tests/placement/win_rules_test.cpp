/*
 * Plays small levels against the win rules and compares the events they send, in order, with
 * expected lists. The fixture loads a level, announces the baskets, starts play and only then
 * records events by name. Place and Take send the placement and pool messages by hand, so a rule
 * can react to filled cells or to basket counts that run out. The table test runs scripted steps
 * in a 10-cell box; the tests after it cover a delayed won state, rewarded boxes and the counts
 * alone. Tests that place objects make their boxes before Start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "boxes/box_fixture.h"
#include "game/boxes/basket_events.h"
#include "game/framework/game_state_system.h"
#include "game/levels/level_events.h"
#include "game/levels/star_system.h"
#include "game/placement/level_grid_manager.h"
#include "game/placement/object_data_manager.h"
#include "game/placement/placement_events.h"

using namespace box_test;
using namespace game;

namespace {

std::vector<int> Range(int from, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(from + i);
    return out;
}

// The win rules of one level: boxes announced at load, baskets with their counts, and
// objects placed and taken back the way the placement and its pool tell the rest.
class WinRulesTest : public BoxTest {
protected:
    WinRulesTest() {
        states = Tovan::GetSystem<GameStateSystem>();
        stars = Tovan::GetSystem<StarSystem>();
        grids = Tovan::GetSystem<LevelGridManager>();
        objects = engine().CreateGameObject("objects")->AddComponent<ObjectDataManager>();
    }

    // Level number, kind and baskets; then the level loads and the first touch starts play.
    void Start(const std::map<int, int>& baskets) {
        LoadLevel();
        for (const auto& [id, count] : baskets)
            EventManager::Send(InLevelCountEvent::Create(id, count, nullptr));
        states->StartGame();
        // An ASSERT leaves only this helper, not the test that called it, so after a failure here
        // the test goes on with no recorders registered.
        ASSERT_TRUE(states->IsGamePlaying());
        // Registered after the rules, so each event is written before its effects.
        Record<LevelIsNotWinnableEvent>("NotWinnable");
        Record<LevelWinnableEvent>("Winnable");
        Record<NextLevelFirstAppeared>("First");
        Record<LevelEndButtonEvent>("LevelEnd");
        Record<LevelWinEvent>("Win");
        Record<GameEndEvent>("GameEnd");
        Record<GameWonEvent>("Won");
    }

    // Fills the cells first, then tells the pool, the grid and the basket counts, in that order.
    // Because the count message goes last, an object that uses up the baskets shows its fill event
    // before the win, as in the third step of LastObjectWin.
    ObjectGridDataContainer* Place(const Box& b, std::vector<int> rows, std::vector<int> columns,
                                   std::vector<int> floors, int id) {
        auto* o =
            engine().CreateGameObject("object", b.root->transform())->AddComponent<ObjectGridDataContainer>();
        // Sizes go in as rows, floors, columns, not in the order of the parameters. They are read
        // before the moves below, which empty the vectors.
        o->ObjectData = {int(rows.size()), int(floors.size()), int(columns.size())};
        o->ObjectID = id;
        o->widthCoordinates = std::move(rows);
        o->lengthCoordinates = std::move(columns);
        o->heightCoordinates = std::move(floors);
        for (int r : o->widthCoordinates)
            for (int c : o->lengthCoordinates)
                for (int f : o->heightCoordinates)
                    if (auto* cell = b.grid->grids().Find(r, c, f)) cell->isFilled = true;
        SpawnObjectPoolableEvent e{};
        e.ObjectGridDataContainer = o;
        e.BaseBoxGrid = b.grid;
        e.ObjectID = id;
        EventManager::Send(e);
        b.grid->OnSpawnObject(o);
        EventManager::Send(SpawnedObjectsGridEvent::Create(id));
        return o;
    }

    // Tells the grid, then the pool, then the counts, and does not touch isFilled itself. Nothing
    // here destroys the object, and the table test still reads its columns afterwards.
    void Take(const Box& b, ObjectGridDataContainer* o) {
        b.grid->OnDespawnObject(o);
        EventManager::Send(DespawnObjectPoolableEvent::Create(o, b.grid, SoundType::None));
        EventManager::Send(DespawnedObjectsGridEvent::Create(o->ObjectID));
    }

    // What the level-end button does.
    void PressLevelEnd() {
        // IsLevelEndedFully is cleared after the event and before the win, which is why the
        // ButtonWin row expects it to be false at the end.
        EventManager::Send(LevelEndButtonEvent{});
        Levels()->IsLevelEndedFully = false;
        states->WinGame();
    }

    std::vector<std::string> TakeEvents() {
        auto out = events;
        events.clear();
        return out;
    }
    int Count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }

    GameStateSystem* states = nullptr;
    StarSystem* stars = nullptr;
    LevelGridManager* grids = nullptr;
    ObjectDataManager* objects = nullptr;
};

// ---------------------------------------------------------------- the rules table

struct Step {
    enum Kind { Put, TakeLast, Button } kind;
    int id = 0;
    int cells = 0; // columns of the 1-row, 10-column box
    std::vector<std::string> events;
};

struct RuleCase {
    const char* name;
    int highest;
    bool challenge;
    std::map<int, int> baskets;
    std::vector<Step> steps;
    bool won;
    int gameEnds;
    bool endedFully;
};
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// A full box sends GameEnd three times and LevelEnd twice but Won once, so the row that uses this
// list expects gameEnds of 3.
const std::vector<std::string> kFillWin = {"LevelEnd", "GameEnd", "Win",     "LevelEnd",
                                           "GameEnd",  "Won",     "GameEnd", "Winnable"};
const std::vector<std::string> kObjectWin = {"Win", "LevelEnd", "GameEnd", "Won", "GameEnd"};

std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class WinRulesTable : public WinRulesTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(WinRulesTable, EventsInOrderAndOneWin) {
    const RuleCase& c = GetParam();
    Levels()->highestLevelNumber = c.highest;
    level->gameLevelType = c.challenge ? GameLevelType::CHALLENGE : GameLevelType::STANDARD;
    Box box = MakeBox({.rows = 1, .columns = 10, .floors = 1});
    Start(c.baskets);

    std::vector<ObjectGridDataContainer*> placed;
    // Next free column. FillWin takes it through 5, 6, 5, 6, 10, 6 and 10, so the next Put reuses
    // the cells of a taken-back object.
    int column = 0;
    int gameEnds = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        switch (s.kind) {
        case Step::Put:
            placed.push_back(Place(box, {0}, Range(column, s.cells), {0}, s.id));
            column += s.cells;
            break;
        case Step::TakeLast:
            Take(box, placed.back());
            column -= int(placed.back()->lengthCoordinates.size());
            placed.pop_back();
            break;
        case Step::Button:
            PressLevelEnd();
            break;
        }
        // Has to come before TakeEvents, which empties the list being counted.
        gameEnds += Count("GameEnd");
        EXPECT_EQ(TakeEvents(), s.events);
    }
    EXPECT_EQ(states->IsGameWon(), c.won);
    EXPECT_EQ(states->GamesWon(), c.won ? 1 : 0);
    EXPECT_EQ(gameEnds, c.gameEnds);
    EXPECT_EQ(Levels()->IsLevelEndedFully, c.endedFully);
}

// The rows keep the two ways to win apart. FillWin announces 20 objects but places far fewer, so
// only the full box can win. LastObjectWin covers 3 of 10 cells, so only the counts can: the third
// object uses up both baskets, whatever its size. FirstLevel ends with both at once, 10 of 10
// cells and no object left, and expects the object win. Challenge also reaches both and expects
// silence. The lambda turns row names into test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Levels, WinRulesTable,
    ::testing::Values(
        RuleCase{"FillWin",
                 5,
                 false,
                 {{0, 20}},
                 {{Step::Put, 0, 5, {"NotWinnable"}},
                  {Step::Put, 0, 1, {"Winnable", "First"}},
                  {Step::TakeLast, 0, 0, {"NotWinnable"}},
                  {Step::Put, 0, 1, {"Winnable"}}, // no second first-appearance
                  {Step::Put, 0, 4, kFillWin},
                  {Step::TakeLast, 0, 0, {}}, // after the win the fill rules are done
                  {Step::Put, 0, 4, {}}},
                 true,
                 3,
                 true},
        RuleCase{"LastObjectWin",
                 5,
                 false,
                 {{0, 2}, {1, 1}},
                 {{Step::Put, 0, 1, {"NotWinnable"}},
                  {Step::Put, 1, 1, {"NotWinnable"}},
                  {Step::Put, 0, 1, Then({"NotWinnable"}, kObjectWin)},
                  {Step::TakeLast, 0, 0, {}},
                  {Step::Put, 0, 1, {}}}, // the count reaches 0 again: no second win
                 true,
                 2,
                 true},
        RuleCase{"FirstLevel",
                 1,
                 false,
                 {{0, 3}, {1, 1}},
                 {{Step::Put, 0, 5, {"NotWinnable"}},
                  {Step::Put, 0, 1, {"Winnable", "First"}},
                  {Step::Put, 0, 3, {"Winnable"}},
                  // Full is withdrawn, not won; the last object wins.
                  {Step::Put, 1, 1, Then({"NotWinnable"}, kObjectWin)}},
                 true,
                 2,
                 true},
        RuleCase{
            "Challenge", 5, true, {{0, 2}}, {{Step::Put, 0, 5, {}}, {Step::Put, 0, 5, {}}}, false, 0, false},
        RuleCase{"ButtonWin",
                 5,
                 false,
                 {{0, 20}},
                 {{Step::Put, 0, 6, {"Winnable", "First"}},
                  {Step::Button, 0, 0, {"LevelEnd", "GameEnd", "Won"}},
                  {Step::Put, 0, 4, {}}}, // filling up after the button wins nothing more
                 true,
                 1,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- further rules

TEST_F(WinRulesTest, ADelayedWonStateStillGetsOneWinAndTheGameEndCounts) {
    // Twelve cells in two boxes and three announced objects: the third object uses up the baskets
    // at 11 of 12 cells, so the win comes from the counts while one cell is still open.
    Box first = MakeBox({.rows = 1, .columns = 10, .floors = 1});
    Box second = MakeBox({.rows = 1, .columns = 2, .floors = 1});
    auto ends = Collect<GameEndEvent>();
    Start({{0, 2}, {1, 1}});
    EventManager::Send(BoxReadyEvent::Create());
    EventManager::Send(BoxReadyEvent::Create());
    // Set after Start, when the current state is the playing one. The won state then has to wait
    // half a second, so Won is absent from the first list.
    states->CurrentGameState()->delayForNextState = 0.5f;

    Place(first, {0}, Range(0, 6), {0}, 0);  // 6 of 12
    Place(first, {0}, Range(6, 4), {0}, 0);  // 10 of 12
    Place(second, {0}, Range(0, 1), {0}, 1); // 11 of 12: not yet the third threshold
    ASSERT_EQ(TakeEvents(), (std::vector<std::string>{"NotWinnable", "Winnable", "First", "Winnable", "Win",
                                                      "LevelEnd", "GameEnd", "GameEnd"}));
    // The last object's win came first; while the won state waits, the full fill is no second win.
    auto* last = Place(second, {0}, Range(1, 1), {0}, 0);
    Take(second, last);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
    EXPECT_FALSE(states->IsGameWon());

    // 40 frames of 0.02 s are 0.8 s, past the 0.5 s delay.
    engine().RunFrames(40, 0.02f);
    EXPECT_TRUE(states->IsGameWon());
    EXPECT_EQ(states->GamesWon(), 1);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Won"});
    ASSERT_EQ(ends->size(), 2u);
    EXPECT_EQ(ends->back().BaseboxGridsCount, 2);
    EXPECT_EQ(ends->back().BoxTapCount, 2);
}

// Cells filled in a rewarded box add to the filled side of the share but not to the total. Without
// them the first case would stand at 40 of 80, a half, which gives NotWinnable in the FillWin row.
TEST_F(WinRulesTest, RewardedBoxesAreFilledButNotCounted) {
    struct Case {
        const char* name;
        int countedRows; // of a 10-column box beside a 20-cell rewarded box; 0: none
        int filledRows;  // of the counted box, after the rewarded box was filled
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"20 rewarded and 40 of 80 counted: 75 %", 8, 4, {"NotWinnable", "Winnable", "First"}},
        // Nothing counted: the share is no reason to win or to offer the level end.
        {"nothing counted", 0, 0, {"NotWinnable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box rewarded = MakeBox({.rows = 1, .columns = 10, .floors = 2});
        rewarded.controller->isRewardedVideoBox = true;
        // Value-initialised, so root is null when no counted box is made; the cleanup below relies
        // on that.
        Box counted{};
        if (c.countedRows > 0) counted = MakeBox({.rows = c.countedRows, .columns = 10, .floors = 1});
        Start({{0, 5}});
        EXPECT_EQ(grids->AllLevelGrids(), c.countedRows * 10);
        Place(rewarded, {0}, Range(0, 10), {0, 1}, 0);
        if (c.filledRows > 0) Place(counted, Range(0, c.filledRows), Range(0, 10), {0}, 0);
        EXPECT_EQ(TakeEvents(), c.events);
        // With 20 cells filled and a total of 0, a plain division would give infinity.
        EXPECT_TRUE(std::isfinite(stars->CurrentProgressInLevel()));
        EXPECT_FALSE(states->IsGameWon());
        EXPECT_EQ(grids->IsFillConditionSatisfied(), c.countedRows > 0);
        EventManager::Send(LevelUnloadedEvent::Create());
        engine().DestroyImmediate(rewarded.root);
        if (counted.root) engine().DestroyImmediate(counted.root);
        events.clear();
    }
}

TEST_F(WinRulesTest, RemainingCountsTakeTheFirstAnnouncementAndIgnoreUnknownIds) {
    Start({});
    EventManager::Send(InLevelCountEvent::Create(7, 3, nullptr));
    // A repeated announcement must neither overwrite nor add: 7 stays at 3, not 5 or 8.
    EventManager::Send(InLevelCountEvent::Create(7, 5, nullptr));
    EventManager::Send(SpawnedObjectsGridEvent::Create(9)); // no basket announced it
    // Comparing the whole map also proves that id 9 got no entry.
    EXPECT_EQ(objects->ObjectCounts(), (std::map<int, int>{{7, 3}}));
    // The count goes from 3 to 2, back to 3 and to 2 again.
    EventManager::Send(SpawnedObjectsGridEvent::Create(7));
    EventManager::Send(DespawnedObjectsGridEvent::Create(7));
    EventManager::Send(SpawnedObjectsGridEvent::Create(7));
    EXPECT_EQ(objects->ObjectCounts().at(7), 2);
    EXPECT_FALSE(objects->IsEmpthy());
    EventManager::Send(LevelUnloadedEvent::Create());
    EXPECT_TRUE(objects->ObjectCounts().empty());
    EXPECT_TRUE(objects->IsEmpthy());
    // Having nothing left because the level was unloaded, or because no basket was announced yet,
    // is not a win.
    EXPECT_EQ(Count("Win"), 0);
}

} // namespace
