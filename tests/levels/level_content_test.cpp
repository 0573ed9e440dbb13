// The shipped level content: every level loads and is winnable by touches,
// every room setup and level kind has a level, the default remote lists name
// shipped levels, and the first level is the one the tutorial expects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "game/levels/level_loader.h"
#include "game/levels/level_solution.h"
#include "platform/core/log.h"
#include "platform/services/remote_values.h"

namespace {

// Loads, file counts and remote lists in these tests all resolve under this root.
const std::filesystem::path kAssets = TIDYUP_ASSETS_DIR;

// Result of the one shared load, with the evidence needed to tell a clean load from one that only
// returned something.
struct Shipped {
    game::LevelContent content;
    // Filled with every entry whose level is not Info, so a warning during loading counts here as
    // well.
    std::vector<std::string> errors; // everything logged as an error while loading
    int files = 0;
};

// The function-local static runs the load on the first call and hands the same object to every
// later caller. Tests may therefore keep references and pointers into it, and must not depend on
// which of them ran first.
const Shipped& Content() {
    static const Shipped shipped = [] {
        Shipped s;
        // Has to exist before Load so that messages logged during loading are captured.
        eng::LogCapture log;
        s.content = game::LevelContent::Load(kAssets);
        for (const auto& e : log.entries())
            if (e.level != eng::LogLevel::Info) s.errors.push_back(e.message);
        // Counted from the folder, separately from Load, so a file that yields no level shows up
        // as a difference between the two numbers.
        s.files = int(game::ListJsonFiles(kAssets / game::LevelLoader::kFolder).size());
        return s;
    }();
    return shipped;
}

// The cast is to a reference, so a level that is not a LevelData throws std::bad_cast instead of
// yielding null. Callers must check a pointer from Find before dereferencing it for this call.
const game::LevelData& Data(const game::BaseLevel& level) {
    return dynamic_cast<const game::LevelData&>(level);
}

// The ids of a remote list text, which must be whole numbers joined by "," with nothing else.
std::vector<int> Ids(const std::string& text) {
    std::vector<int> ids;
    std::stringstream in(text);
    std::string piece;
    // An empty text gives no pieces and so an empty list without any failure here; callers check
    // the size themselves. In "1, 2" the second piece is " 2", and its space fails the digit
    // check.
    while (std::getline(in, piece, ',')) {
        EXPECT_FALSE(piece.empty()) << text;
        // all_of is true for an empty piece, which is why emptiness is checked separately. The
        // cast keeps a negative char out of isdigit, where it would be undefined behaviour.
        EXPECT_TRUE(std::all_of(piece.begin(), piece.end(), [](char c) { return std::isdigit(uint8_t(c)); }))
            << "\"" << piece << "\" in " << text;
        ids.push_back(std::atoi(piece.c_str()));
    }
    return ids;
}

// Size measure of a level: the summed volume of its boxes, leaving out those locked with RwLock.
// Boxes of volume 4, 6 and 8 with the 6 under RwLock give 12.
int CountedCells(const game::LevelData& level, const game::LevelTemplates& templates) {
    int cells = 0;
    // The loop relies on the result being parallel to BoxDatas: entry i is the template of box i.
    std::vector<const game::BoxTemplate*> boxes = game::ResolveBoxTemplates(level, templates);
    for (size_t i = 0; i < boxes.size(); ++i)
        if (level.BoxDatas[i].lockState != game::LockState::RwLock) cells += boxes[i]->Volume();
    return cells;
}

TEST(LevelContentTest, EveryShippedLevelLoadsAndIsWinnableByTouches) {
    const Shipped& s = Content();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    EXPECT_TRUE(s.content.skippedFiles.empty());
    EXPECT_EQ(int(s.content.levels.size()), s.files);
    std::set<int> ids;
    for (const auto& level : s.content.levels) {
        SCOPED_TRACE(level->ID());
        EXPECT_TRUE(ids.insert(level->ID()).second) << "ids are unique";
        const game::LevelData& data = Data(*level);
        // Each problem is added as a non-fatal failure, so one run lists the problems of all
        // levels, with the trace naming the level.
        for (const game::LevelProblem& p : game::CheckTouchPlay(data, s.content.templates))
            ADD_FAILURE() << p.field << ": " << p.message;
        EXPECT_GE(data.BasketObjects.size(), 2u);
        EXPECT_LE(data.BasketObjects.size(), 6u);
    }
}

TEST(LevelContentTest, APreloadGivesTheSameContentToTheNextLoadOfItsFolderOnly) {
    // Must come before Preload: if this were the first use of the shared content, its own load
    // could otherwise take the preload meant for the load below.
    const Shipped& s = Content();
    game::LevelContent::Preload(kAssets);
    const game::LevelContent other = game::LevelContent::Load(kAssets / "Templates"); // not the preload's
    EXPECT_TRUE(other.levels.empty());
    const game::LevelContent preloaded = game::LevelContent::Load(kAssets);
    // Fatal on mismatch because the loop below indexes both lists with the same i. The levels are
    // then compared by their written form, position by position, so order counts too.
    ASSERT_EQ(preloaded.levels.size(), s.content.levels.size());
    for (size_t i = 0; i < preloaded.levels.size(); ++i)
        EXPECT_EQ(game::LevelLoader::Write(*preloaded.levels[i]),
                  game::LevelLoader::Write(*s.content.levels[i]));
    EXPECT_EQ(preloaded.templates.Boxes().size(), s.content.templates.Boxes().size());
    // Taken once: the next load reads the files again.
    EXPECT_EQ(game::LevelContent::Load(kAssets).levels.size(), s.content.levels.size());
}

TEST(LevelContentTest, EverySetupAndLevelKindHasALevel) {
    const Shipped& s = Content();
    std::set<game::SetupType> setups;
    std::set<game::LevelType> types;
    bool moneyBonus = false, challenge = false, seasonal = false;
    for (const auto& level : s.content.levels) {
        setups.insert(level->GetSetupType());
        types.insert(level->GetLevelType());
        // Both conditions must hold on the same level: the MoneyBonus setup and data of the bonus
        // class.
        moneyBonus = moneyBonus || (level->GetSetupType() == game::SetupType::MoneyBonus &&
                                    dynamic_cast<const game::BonusLevelData*>(level.get()));
        challenge = challenge || Data(*level).gameLevelType == game::GameLevelType::CHALLENGE;
        seasonal = seasonal || level->GetSetupType() == game::SetupType::HalloweenFridge;
    }
    for (const auto& [setup, name] : eng::JsonEnumNames<game::SetupType>::names)
        EXPECT_TRUE(setups.count(setup)) << name;
    for (const auto& [type, name] : eng::JsonEnumNames<game::LevelType>::names)
        EXPECT_TRUE(types.count(type)) << name;
    // The loops above only cover values listed in the name tables. Comparing with the count
    // constants also catches an enum value that has no name entry and no level.
    EXPECT_EQ(setups.size(), size_t(game::kSetupTypeCount));
    EXPECT_EQ(types.size(), size_t(game::kLevelTypeCount));
    EXPECT_TRUE(moneyBonus);
    EXPECT_TRUE(challenge);
    EXPECT_TRUE(seasonal);

    // The level system's collections hold levels of their kind.
    const game::LevelLists& lists = s.content.templates.Lists();
    // An empty list is a failure, since the loop would otherwise pass without checking anything.
    // ASSERT_NE leaves only this lambda, so an unknown id ends the check of its own list while the
    // remaining lists still run.
    auto all = [&](const std::vector<int>& ids, auto&& is) {
        EXPECT_FALSE(ids.empty());
        for (int id : ids) {
            std::shared_ptr<game::BaseLevel> level = s.content.Find(id);
            ASSERT_NE(level, nullptr) << id;
            EXPECT_TRUE(is(Data(*level))) << id;
        }
    };
    auto bonus = [](const game::LevelData& l) {
        return dynamic_cast<const game::BonusLevelData*>(&l) != nullptr;
    };
    all(lists.moneyBonusLevels, bonus);
    all(lists.bonusLevels, bonus);
    all(lists.weightChallengeLevels,
        [](const game::LevelData& l) { return l.gameLevelType == game::GameLevelType::CHALLENGE; });
    all(lists.closetLevels,
        [](const game::LevelData& l) { return l.GetSetupType() == game::SetupType::Closet; });
    all(lists.bathroomLevels,
        [](const game::LevelData& l) { return l.GetSetupType() == game::SetupType::Bathroom; });
}

TEST(LevelContentTest, DefaultRemoteValuesNameShippedLevelsInTheRemoteTextForms) {
    const Shipped& s = Content();
    eng::services::LocalRemoteValueStore remote;
    // Created before the file is loaded and the values are read, so the warning count below covers
    // both.
    eng::LogCapture log;
    ASSERT_TRUE(remote.LoadFile(kAssets / game::kDefaultRemoteFile));
    std::vector<int> main = Ids(remote.Get("level_ids3", ""));
    std::vector<int> seasonal = Ids(remote.Get("halloween_level_ids", ""));
    // The fallback of -1 lies outside the accepted range, so a missing value fails the check for
    // at least 0 further down.
    int loop = remote.GetInt("level_loop_index", -1);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << "every value reads as its type";

    ASSERT_FALSE(main.empty());
    ASSERT_FALSE(seasonal.empty());
    // The main list may hold only standard levels: no bonus data, no challenge, no seasonal setup.
    for (int id : main) {
        std::shared_ptr<game::BaseLevel> level = s.content.Find(id);
        ASSERT_NE(level, nullptr) << "level_ids3 names " << id;
        EXPECT_EQ(dynamic_cast<const game::BonusLevelData*>(level.get()), nullptr) << id;
        EXPECT_EQ(Data(*level).gameLevelType, game::GameLevelType::STANDARD) << id;
        EXPECT_NE(level->GetSetupType(), game::SetupType::HalloweenFridge) << id;
    }
    for (int id : seasonal) {
        std::shared_ptr<game::BaseLevel> level = s.content.Find(id);
        ASSERT_NE(level, nullptr) << "halloween_level_ids names " << id;
        EXPECT_EQ(level->GetSetupType(), game::SetupType::HalloweenFridge) << id;
    }
    EXPECT_EQ(main.front(), 1) << "the first-levels tutorial plays level 1 first";
    // Looping goes to the level after the loop index and needs at least one level past it.
    EXPECT_GE(loop, 0);
    // With 20 ids the last index is 19, so the loop index may be at most 18.
    EXPECT_LT(loop, int(main.size()) - 1);
}

TEST(LevelContentTest, DefaultRemoteValuesGiveWayToValuesAlreadyGiven) {
    eng::services::LocalRemoteValueStore remote;
    // Set before the defaults are loaded; 4 must survive, while level_ids3, which was not set,
    // must be filled in.
    remote.SetValue("level_loop_index", 4);
    ASSERT_TRUE(game::LoadDefaultRemoteValues(remote, kAssets));
    EXPECT_EQ(remote.GetInt("level_loop_index", -1), 4);
    // Searching backwards from position 0 makes this a prefix test: "1,5" gives 0, "11,5" gives
    // npos.
    EXPECT_EQ(remote.Get("level_ids3", "").rfind("1,", 0), 0u);

    eng::LogCapture log;
    EXPECT_FALSE(game::LoadDefaultRemoteValues(remote, kAssets / "no_such_folder"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "remote/default_remote.json"));
}

TEST(LevelContentTest, FirstLevelHasBoxesOneToThreeAndThreeBaskets) {
    std::shared_ptr<game::BaseLevel> first = Content().content.Find(1);
    ASSERT_NE(first, nullptr);
    const game::LevelData& level = Data(*first);
    EXPECT_EQ(level.GetSetupType(), game::SetupType::Fridge);
    // Three is the minimum here, whereas the box count below must be exactly three.
    EXPECT_GE(level.BasketObjects.size(), 3u);
    // Box ids follow the height order; ties would leave the tutorial's ids to chance.
    std::set<float> heights;
    // Equal heights collapse in the set, so heights 0, 1, 1 leave two entries against three boxes
    // and the size comparison fails.
    for (const game::BoxData& box : level.BoxDatas)
        heights.insert(box.TransformData.position.y);
    EXPECT_EQ(level.BoxDatas.size(), 3u);
    EXPECT_EQ(heights.size(), level.BoxDatas.size());
}

TEST(LevelContentTest, FridgeLevelsGrowInSizeAndVariety) {
    const Shipped& s = Content();
    eng::services::LocalRemoteValueStore remote;
    ASSERT_TRUE(remote.LoadFile(kAssets / game::kDefaultRemoteFile));
    // The pointers refer to levels held by the shared content. An id repeated in the list is kept
    // once, at its first position, by comparing addresses.
    std::vector<const game::LevelData*> fridge; // in play order
    for (int id : Ids(remote.Get("level_ids3", "")))
        if (auto level = s.content.Find(id); level && level->GetSetupType() == game::SetupType::Fridge)
            if (std::find(fridge.begin(), fridge.end(), &Data(*level)) == fridge.end())
                fridge.push_back(&Data(*level));
    // Fatal because the size comparison at the end subtracts 5 from this size and indexes from
    // there. It also keeps the first five and last five levels from overlapping.
    ASSERT_GE(fridge.size(), 15u);

    std::set<std::string> boxTemplates;
    std::set<int> boxHeights, objectHeights;
    std::set<std::pair<int, int>> footprints;
    for (const game::LevelData* level : fridge) {
        SCOPED_TRACE(level->ID());
        EXPECT_FALSE(level->fridgeFloorsData.empty());
        EXPECT_TRUE(std::any_of(level->BoxDatas.begin(), level->BoxDatas.end(),
                                [](const game::BoxData& b) { return b.isDefaultBox; }));
        for (const game::BoxTemplate* box : game::ResolveBoxTemplates(*level, s.content.templates)) {
            boxTemplates.insert(box->name);
            boxHeights.insert(box->floors);
        }
        for (const game::BasketData& basket : level->BasketObjects) {
            // The pair is ordered, so 1 by 2 and 2 by 1 count as two footprints.
            footprints.insert({basket.GridSize.x, basket.GridSize.y});
            objectHeights.insert(basket.GridSize.z);
        }
    }
    EXPECT_GE(boxTemplates.size(), 8u);
    // Set equality works both ways: each of the heights 1, 2 and 3 must occur, and no other may.
    EXPECT_EQ(boxHeights, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(objectHeights, (std::set<int>{1, 2, 3}));
    EXPECT_GE(footprints.size(), 4u);

    // Sums the levels from index from up to, but not including, from + count; the range must lie
    // inside the list.
    auto cells = [&](size_t from, size_t count) {
        int sum = 0;
        for (size_t i = from; i < from + count; ++i)
            sum += CountedCells(*fridge[i], s.content.templates);
        return sum;
    };
    // Only the totals are compared, so a single late level may be smaller than an early one. With
    // 15 levels this sets indexes 10 to 14 against 0 to 4.
    EXPECT_GT(cells(fridge.size() - 5, 5), cells(0, 5))
        << "the last five fridge levels are larger than the first";
}

} // namespace
