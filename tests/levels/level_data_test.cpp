// Level files: a good one loads and writes back unchanged; broken ones (bad
// text, bad fields, unknown templates, layouts that do not solve the level)
// are skipped with an error naming the file and the field.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "game/levels/level_loader.h"
#include "game/levels/level_solution.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"

using game::LevelProblems;

namespace {

constexpr const char* kTemplates = R"({
  "platforms": [{"name": "TestFridge", "setupType": "Pantry", "defaultBoxes": [{"box": "Crisper"}]},
                {"name": "EmptyRoom", "setupType": "Closet"}],
  "fixtures": [{"name": "TestFixture", "Platform": {"CameraAngle": {"position": {"x": 0, "y": 2, "z": -5}}}},
               {"name": "Decor"}],
  "boxes": [{"name": "Crisper", "boxType": "Big", "rows": 1, "columns": 2, "floors": 1},
            {"name": "Shelf", "boxType": "Mid", "rows": 2, "columns": 2, "floors": 2},
            {"name": "Wide", "boxType": "Big", "rows": 2, "columns": 4, "floors": 2},
            {"name": "Hangers", "boxType": "HangerRight", "rows": 1, "columns": 2, "floors": 1},
            {"name": "Divided", "boxType": "Mid", "rows": 3, "columns": 2, "floors": 1,
             "separator": {"x": 1, "y": 1, "z": 2}},
            {"name": "Dirty", "boxType": "Mid", "rows": 2, "columns": 2, "floors": 2, "isDirtyBox": true},
            {"name": "Bowl", "boxType": "CustomShape", "rows": 1, "columns": 1, "floors": 1,
             "bowlLayers": [{"layer": 1, "slots": 3}, {"layer": 0, "slots": 1}]},
            {"name": "Case", "boxType": "Mid", "rows": 2, "columns": 2, "floors": 2, "isFilledWithCustomBoxes": true,
             "slots": [{"row": 0, "column": 0}, {"row": 0, "column": 1}, {"row": 1, "column": 0, "columns": 2}]}],
  "baskets": [{"name": "Basket"}],
  "objects": [
    {"name": "Apple", "displayName": "Apple", "ObjectData": {"Width": 1, "Length": 1, "Height": 1},
     "ItemGroup": "Fruits", "weightAmountValue": 0.2},
    {"name": "Milk", "displayName": "Milk", "ObjectData": {"Width": 1, "Length": 1, "Height": 2},
     "ItemGroup": "Dairy", "weightAmountValue": 1.0},
    {"name": "Pizza", "displayName": "Pizza", "ObjectData": {"Width": 2, "Length": 2, "Height": 1},
     "weightAmountValue": 0.5},
    {"name": "Shirt", "displayName": "Shirt", "ObjectData": {"Width": 1, "Length": 1, "Height": 1},
     "objectBoxType": "Hanger"},
    {"name": "Brush", "displayName": "Brush", "ObjectData": {"Width": 1, "Length": 1, "Height": 1},
     "isCustomBoxObject": true}],
  "fridgeFloors": [{"name": "Glass"}]
})";

// A built-in crisper with two apples and a two-floor shelf with two milk
// cartons in its front row and four apples behind them.
constexpr const char* kGoodLevel = R"({
  "id": 7, "levelType": "Fridge2", "setupType": "Pantry",
  "LevelPrefab": "TestFridge", "drawerData": "TestFixture", "drawerPosition": {"x": 0, "y": 0.5, "z": 0},
  "BoxDatas": [
    {"isDefaultBox": true, "TransformData": {"position": {"x": 0, "y": 0.2, "z": 0}}},
    {"Prefab": "Shelf", "TransformData": {"position": {"x": 0, "y": 1.2, "z": 0}}, "lockState": "None"}],
  "BasketObjects": [
    {"BasketPrefab": "Basket", "BasketObject": "Apple", "CorrespondingObjectLevelCount": 6,
     "GridSize": {"x": 1, "y": 1, "z": 1}},
    {"BasketPrefab": "Basket", "BasketObject": "Milk", "CorrespondingObjectLevelCount": 2,
     "GridSize": {"x": 1, "y": 1, "z": 2}}],
  "fridgeFloorsData": [{"objName": "Glass", "transformData": {"position": {"x": 0, "y": 1.15, "z": 0}}}],
  "floorList": [{"floors": [
    {"floorBoxes": [{"box": "Crisper", "isDefaultBox": true, "objectsInBox": [
      {"basketObject": "Apple", "id": 0, "x": [0], "y": [0], "z": [0]},
      {"basketObject": "Apple", "id": 0, "x": [0], "y": [1], "z": [0]}]}]},
    {"floorBoxes": [{"box": "Shelf", "objectsInBox": [
      {"basketObject": "Milk", "id": 1, "x": [0], "y": [0], "z": [0, 1]},
      {"basketObject": "Milk", "id": 1, "x": [0], "y": [1], "z": [0, 1]},
      {"basketObject": "Apple", "id": 0, "x": [1], "y": [0], "z": [0]},
      {"basketObject": "Apple", "id": 0, "x": [1], "y": [1], "z": [0]},
      {"basketObject": "Apple", "id": 0, "x": [1], "y": [0], "z": [1]},
      {"basketObject": "Apple", "id": 0, "x": [1], "y": [1], "z": [1]}]}]}]}]
})";

class LevelFileTest : public ::testing::Test {
protected:
    LevelFileTest() {
        eng::LogCapture quiet;
        EXPECT_TRUE(templates.LoadText("test_templates.json", kTemplates).empty());
    }

    static eng::Json Good() { return eng::Json::parse(kGoodLevel); }
    static eng::Json& Box(eng::Json& level, int floor) {
        return level["floorList"][0]["floors"][floor]["floorBoxes"][0];
    }
    static eng::Json& Objects(eng::Json& level, int floor) { return Box(level, floor)["objectsInBox"]; }

    // Loads `text` as "broken.json"; expects it skipped with an error naming the file, `field` and `message`.
    void ExpectSkipped(const std::string& text, const std::string& field, const std::string& message) {
        eng::LogCapture log;
        LevelProblems problems;
        EXPECT_EQ(loader.Load("broken.json", text, &problems), nullptr);
        bool named = false;
        for (const auto& e : log.entries())
            named =
                named ||
                (e.level == eng::LogLevel::Error && e.message.find("\"broken.json\"") != std::string::npos &&
                 e.message.find(field) != std::string::npos && e.message.find(message) != std::string::npos);
        std::string all;
        for (const auto& e : log.entries())
            all += e.message + "\n";
        EXPECT_TRUE(named) << "wanted \"" << field << "\" / \"" << message << "\", got:\n" << all;
    }

    game::LevelTemplates templates;
    game::LevelLoader loader{templates};
};

TEST_F(LevelFileTest, GoodFileLoadsAndWritesBackUnchanged) {
    eng::LogCapture log;
    std::shared_ptr<game::BaseLevel> level = loader.Load("good.json", kGoodLevel);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    auto& data = dynamic_cast<game::LevelData&>(*level);
    EXPECT_EQ(data.ID(), 7);
    EXPECT_EQ(data.GetLevelType(), game::LevelType::Fridge2);
    EXPECT_EQ(data.LevelControllerType(), game::kDefaultLevelController);
    ASSERT_EQ(data.BoxDatas.size(), 2u);
    EXPECT_TRUE(data.BoxDatas[0].isDefaultBox);
    EXPECT_FLOAT_EQ(data.BoxDatas[1].TransformData.position.y, 1.2f);
    EXPECT_EQ(data.BasketObjects[1].GridSize, (game::Vec3Int{1, 1, 2}));
    EXPECT_EQ(data.floorList[0].floors[1].floorBoxes[0].objectsInBox[0].customShapeIndex, -1);
    EXPECT_TRUE(game::CheckTouchPlay(data, templates).empty());

    // Enums are written by name, and what is written reads back to the same text.
    std::string written = game::LevelLoader::Write(*level);
    EXPECT_NE(written.find("\"Fridge2\""), std::string::npos);
    EXPECT_NE(written.find("\"STANDARD\""), std::string::npos);
    std::shared_ptr<game::BaseLevel> again = loader.Load("again.json", written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(game::LevelLoader::Write(*again), written);
}

TEST_F(LevelFileTest, BonusLevelNeedsNoFixtureAndKeepsItsCamera) {
    eng::Json level = Good();
    level["class"] = "BonusLevelData";
    level.erase("drawerData");
    level["cameraAngle"] = {{"position", {{"x", 1}, {"y", 2}, {"z", -4}}}};
    std::shared_ptr<game::BaseLevel> loaded = loader.Load("bonus.json", level.dump());
    auto* bonus = dynamic_cast<game::BonusLevelData*>(loaded.get());
    ASSERT_NE(bonus, nullptr);
    EXPECT_FLOAT_EQ(bonus->cameraAngle.position.z, -4.0f);
    EXPECT_NE(game::LevelLoader::Write(*bonus).find("\"BonusLevelData\""), std::string::npos);
}

struct FileFault {
    const char* name;
    std::function<void(eng::Json&)> edit; // applied to the good level; null: `text` is the file
    const char* text;
    const char* field;
    const char* message;
};

TEST_F(LevelFileTest, BrokenFilesAreSkippedNamingFileAndField) {
    const FileFault faults[] = {
        {"bad JSON", nullptr, R"({"id": 3, "BoxDatas": [)", "(file)", "not valid JSON"},
        {"number beyond any type", nullptr, R"({"id": 1e999})", "(file)", "not valid JSON"},
        {"not an object", nullptr, "[1, 2]", "(file)", "not a JSON object"},
        {"empty file", nullptr, "  ", "(file)", "not a JSON object"},
        {"missing id", [](eng::Json& j) { j.erase("id"); }, nullptr, "id", "missing"},
        {"unknown enum name", [](eng::Json& j) { j["BoxDatas"][1]["lockState"] = "Padlock"; }, nullptr,
         "BoxDatas[1].lockState", "unknown name \"Padlock\""},
        {"enum out of names", [](eng::Json& j) { j["setupType"] = "Garage"; }, nullptr, "setupType",
         "unknown name \"Garage\""},
        {"wrong type", [](eng::Json& j) { j["BoxDatas"][1]["isIceBox"] = "yes"; }, nullptr,
         "BoxDatas[1].isIceBox", "expected true or false"},
        {"list expected", [](eng::Json& j) { j["BasketObjects"] = 3; }, nullptr, "BasketObjects",
         "expected a list"},
        {"unknown level class", [](eng::Json& j) { j["class"] = "SecretLevel"; }, nullptr, "class",
         "unknown level class"},
        {"unknown box template", [](eng::Json& j) { j["BoxDatas"][1]["Prefab"] = "Drawer"; }, nullptr,
         "BoxDatas[1].Prefab", "unknown box template \"Drawer\""},
        {"unknown object type", [](eng::Json& j) { j["BasketObjects"][0]["BasketObject"] = "Pear"; }, nullptr,
         "BasketObjects[0].BasketObject", "unknown object type \"Pear\""},
        {"unknown basket template", [](eng::Json& j) { j["BasketObjects"][1]["BasketPrefab"] = "Bag"; },
         nullptr, "BasketObjects[1].BasketPrefab", "unknown basket template"},
        {"unknown platform", [](eng::Json& j) { j["LevelPrefab"] = "Garage"; }, nullptr, "LevelPrefab",
         "unknown platform template"},
        {"unknown fridge floor", [](eng::Json& j) { j["fridgeFloorsData"][0]["objName"] = "Wood"; }, nullptr,
         "fridgeFloorsData[0].objName", "unknown fridge floor template"},
        {"unknown controller", [](eng::Json& j) { j["levelControllerType"] = "FancyController"; }, nullptr,
         "levelControllerType", "unknown level controller"},
        {"no box",
         [](eng::Json& j) {
             j["BoxDatas"] = eng::Json::array();
             j["floorList"][0]["floors"] = eng::Json::array();
         },
         nullptr, "BoxDatas", "at least one box"},
        {"grid size differs from the object",
         [](eng::Json& j) { j["BasketObjects"][1]["GridSize"]["z"] = 1; }, nullptr,
         "BasketObjects[1].GridSize", "(1, 1, 1) differs from the size (1, 1, 2) of \"Milk\""},
        {"fixture without Platform", [](eng::Json& j) { j["drawerData"] = "Decor"; }, nullptr, "drawerData",
         "carries no Platform"},
        {"no fixture", [](eng::Json& j) { j.erase("drawerData"); }, nullptr, "drawerData", "needs a fixture"},
        {"negative count", [](eng::Json& j) { j["BasketObjects"][0]["CorrespondingObjectLevelCount"] = -2; },
         nullptr, "BasketObjects[0].CorrespondingObjectLevelCount", "-2 is negative"},
        {"more default boxes than built-in ones",
         [](eng::Json& j) { j["BoxDatas"][1]["isDefaultBox"] = true; }, nullptr, "BoxDatas[1].isDefaultBox",
         "has only 1 built-in boxes"},
        {"pre-filled box without basket objects",
         [](eng::Json& j) {
             // the shelf stands on floor 1 and fills itself from BasketObjects[1], which is gone
             j["BasketObjects"].erase(1);
             j["BoxDatas"][1]["isFilledBox"] = true;
             Box(j, 1)["isFilledBox"] = true;
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].isFilledBox", "has no basket objects"},
        {"layout box differs from its box", [](eng::Json& j) { Box(j, 1)["lockState"] = "FindKey"; }, nullptr,
         "floorList[0].floors[1].floorBoxes[0].lockState", "differs from BoxDatas[1].lockState"},
        {"layout misses a box", [](eng::Json& j) { j["floorList"][0]["floors"].erase(1); }, nullptr,
         "floorList[0]", "lays out 1 boxes; the level has 2"},
        {"no layout", [](eng::Json& j) { j["floorList"] = eng::Json::array(); }, nullptr, "floorList",
         "needs its layout"},
        {"separator on a box without one",
         [](eng::Json& j) {
             j["BoxDatas"][1]["haveSeparator"] = true;
             Box(j, 1)["haveSeparator"] = true;
         },
         nullptr, "BoxDatas[1].haveSeparator", "has no separator"},
    };
    for (const FileFault& f : faults) {
        SCOPED_TRACE(f.name);
        std::string text = f.text ? f.text : "";
        if (f.edit) {
            eng::Json level = Good();
            f.edit(level);
            text = level.dump();
        }
        ExpectSkipped(text, f.field, f.message);
    }
}

TEST_F(LevelFileTest, SeparatorRowsMustBeWholeNumbersInsideTheBox) {
    struct Case {
        const char* points;
        const char* message; // null: accepted
    };
    const Case cases[] = {
        {"1", nullptr},      {"1*0*2", nullptr}, {"", "is not a '*'-separated"}, {"1*", "is not a"},
        {"1*x", "is not a"}, {" 1", "is not a"}, {"3", "row 3 is outside"},      {"-1", "row -1 is outside"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // a 3-row box whose separator blocks the given start row; the other rows hold two apples each
        eng::Json level = Good();
        eng::Json box = {{"Prefab", "Divided"}, {"haveSeparator", true}, {"separatorPointList", c.points}};
        level["BoxDatas"][1] = box;
        eng::Json info = {{"box", "Divided"},
                          {"haveSeparator", true},
                          {"separatorPointList", c.points},
                          {"objectsInBox", eng::Json::array()}};
        int start = c.message ? 0 : std::stoi(c.points);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2 && row != start; ++column)
                info["objectsInBox"].push_back(
                    {{"basketObject", "Apple"}, {"id", 0}, {"x", {row}}, {"y", {column}}, {"z", {0}}});
        Box(level, 1) = info;
        level["BasketObjects"].erase(1);
        level["BasketObjects"][0]["CorrespondingObjectLevelCount"] = 6;
        if (c.message) {
            ExpectSkipped(level.dump(), "BoxDatas[1].separatorPointList", c.message);
        } else {
            eng::LogCapture log;
            EXPECT_NE(loader.Load("divided.json", level.dump()), nullptr);
        }
    }
}

TEST_F(LevelFileTest, LayoutsThatDoNotSolveTheLevelAreSkipped) {
    const FileFault faults[] = {
        {"an object twice", [](eng::Json& j) { Objects(j, 0).push_back(Objects(j, 0)[0]); }, nullptr,
         "floorList[0].floors[0].floorBoxes[0].objectsInBox[2]", "overlaps"},
        {"an empty cell",
         [](eng::Json& j) {
             Objects(j, 0).erase(1);
             j["BasketObjects"][0]["CorrespondingObjectLevelCount"] = 5;
         },
         nullptr, "floorList[0].floors[0].floorBoxes[0]",
         "1 of its cells stay empty (first: row 0, column 1"},
        {"more objects than the basket has",
         [](eng::Json& j) { j["BasketObjects"][0]["CorrespondingObjectLevelCount"] = 7; }, nullptr,
         "BasketObjects[0].CorrespondingObjectLevelCount", "supplies 7 but floorList[0] places 6"},
        {"outside the box", [](eng::Json& j) { Objects(j, 0)[1]["y"] = {2}; }, nullptr,
         "floorList[0].floors[0].floorBoxes[0].objectsInBox[1]", "leaves the box"},
        {"not the object's size", [](eng::Json& j) { Objects(j, 1)[0]["z"] = {0}; }, nullptr,
         "floorList[0].floors[1].floorBoxes[0].objectsInBox[0]",
         "covers 1 x 1 x 1 cells; \"Milk\" is 1 x 1 x 2"},
        {"cells not in a run",
         [](eng::Json& j) {
             Objects(j, 1)[0]["z"] = {0, 2};
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].objectsInBox[0].z", "run of consecutive"},
        {"another basket's object", [](eng::Json& j) { Objects(j, 0)[0]["id"] = 1; }, nullptr,
         "floorList[0].floors[0].floorBoxes[0].objectsInBox[0].basketObject",
         "is not the object of BasketObjects[1]"},
        {"no such basket", [](eng::Json& j) { Objects(j, 0)[0]["id"] = 5; }, nullptr,
         "floorList[0].floors[0].floorBoxes[0].objectsInBox[0].id", "names no basket"},
        {"floating",
         [](eng::Json& j) {
             // the apple under the back-left one of floor 1 is gone
             Objects(j, 1).erase(2);
             j["BasketObjects"][0]["CorrespondingObjectLevelCount"] = 5;
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].objectsInBox[3]",
         "does not stand on filled cells: row 1, column 0, floor 0 below it is empty"},
        {"not of the label group",
         [](eng::Json& j) {
             j["BoxDatas"][1]["itemGroup"] = "Dairy";
             Box(j, 1)["itemGroup"] = "Dairy";
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].objectsInBox[2]", "not of the box's label group"},
        {"a rewarded box holding objects",
         [](eng::Json& j) {
             j["BoxDatas"][1]["lockState"] = "RwLock";
             Box(j, 1)["lockState"] = "RwLock";
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].objectsInBox[0]", "only after a rewarded video"},
        {"a key-locked box without a key basket",
         [](eng::Json& j) {
             j["BoxDatas"][1]["lockState"] = "FindKey";
             Box(j, 1)["lockState"] = "FindKey";
         },
         nullptr, "BoxDatas", "1 key-locked boxes but 0 key baskets"},
        {"the key's objects behind its own lock",
         [](eng::Json& j) {
             j["BoxDatas"][1]["lockState"] = "FindKey";
             Box(j, 1)["lockState"] = "FindKey";
             j["BasketObjects"][1]["hasKey"] = true;
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].objectsInBox[0]",
         "cannot wait in the box its key opens"},
        {"the built-in box left out",
         [](eng::Json& j) {
             j["BoxDatas"].erase(0);
             j["floorList"][0]["floors"].erase(0);
             j["BasketObjects"][0]["CorrespondingObjectLevelCount"] = 4;
         },
         nullptr, "BoxDatas", "built-in box 0 of platform \"TestFridge\" is not among the level's boxes"},
        {"a hanger object on a shelf",
         [](eng::Json& j) {
             j["BasketObjects"][0]["BasketObject"] = "Shirt";
             for (auto& o : Objects(j, 0))
                 o["basketObject"] = "Shirt";
             for (auto& o : Objects(j, 1))
                 if (o["id"] == 0) o["basketObject"] = "Shirt";
         },
         nullptr, "floorList[0].floors[0].floorBoxes[0].objectsInBox[0]", "goes only into a hanger box"},
        {"a one-cell object outside an egg-cup box in a fridge",
         [](eng::Json& j) { j["setupType"] = "Fridge"; }, nullptr,
         "floorList[0].floors[0].floorBoxes[0].objectsInBox[0]",
         "a one-cell object goes only into a single-egg box"},
        {"a pre-filled box whose own fill the layout does not hold",
         [](eng::Json& j) {
             // the shelf on floor 1 fills itself with milk (BasketObjects[1]) at row 0 and 1 of column 0
             // first
             j["BoxDatas"][1]["isFilledBox"] = true;
             Box(j, 1)["isFilledBox"] = true;
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].objectsInBox",
         "fills itself with \"Milk\" at row 1, column 0"},
        {"a challenge level off its target",
         [](eng::Json& j) {
             j["gameLevelType"] = "CHALLENGE";
             j["weightChallengeRequiredKG"] = 3.0;
             j["weightChallengeCompleteTime"] = 45;
             j["BoxDatas"][1]["boxLevelType"] = "CHALLENGE";
             Box(j, 1)["boxLevelType"] = "CHALLENGE";
             j["BoxDatas"][0]["boxLevelType"] = "CHALLENGE";
             Box(j, 0)["boxLevelType"] = "CHALLENGE";
         },
         nullptr, "weightChallengeRequiredKG", "puts 3.2 kg into the challenge box, not 3 kg"},
        {"a challenge level without time",
         [](eng::Json& j) {
             j["gameLevelType"] = "CHALLENGE";
             j["weightChallengeRequiredKG"] = 3.2;
         },
         nullptr, "weightChallengeCompleteTime", "needs a time above 0"},
        {"a challenge target finer than the scale reads",
         [](eng::Json& j) {
             j["gameLevelType"] = "CHALLENGE";
             j["weightChallengeRequiredKG"] = 3.205;
             j["weightChallengeCompleteTime"] = 45;
         },
         nullptr, "weightChallengeRequiredKG", "at most two decimals"},
    };
    for (const FileFault& f : faults) {
        SCOPED_TRACE(f.name);
        eng::Json level = Good();
        f.edit(level);
        ExpectSkipped(level.dump(), f.field, f.message);
    }
}

// The shelf swapped for a bowl of four slots (its apples and one milk carton, slot by
// slot), or for a case of two brush slots and one wide slot.
TEST_F(LevelFileTest, BowlsAndSlotBoxesTakeOneObjectOfTheirSizePerSlot) {
    auto bowl = [](eng::Json& j) {
        j["BoxDatas"][1]["Prefab"] = "Bowl";
        Box(j, 1)["box"] = "Bowl";
        eng::Json& o = Objects(j, 1);
        o = eng::Json::array();
        for (int i = 0; i < 4; ++i)
            o.push_back({{"basketObject", "Apple"},
                         {"id", 0},
                         {"x", {0}},
                         {"y", {0}},
                         {"z", {0}},
                         {"customShapeIndex", i}});
        j["BasketObjects"][1]["CorrespondingObjectLevelCount"] = 0;
    };
    auto slots = [](eng::Json& j) {
        j["BoxDatas"][1]["Prefab"] = "Case";
        Box(j, 1)["box"] = "Case";
        j["BasketObjects"][1] = {{"BasketPrefab", "Basket"},
                                 {"BasketObject", "Brush"},
                                 {"CorrespondingObjectLevelCount", 2},
                                 {"GridSize", {{"x", 1}, {"y", 1}, {"z", 1}}}};
        j["BasketObjects"].push_back({{"BasketPrefab", "Basket"},
                                      {"BasketObject", "Pizza"},
                                      {"CorrespondingObjectLevelCount", 0},
                                      {"GridSize", {{"x", 2}, {"y", 2}, {"z", 1}}}});
        Objects(j, 1) = eng::Json::array();
        for (int i = 0; i < 2; ++i)
            Objects(j, 1).push_back({{"basketObject", "Brush"},
                                     {"id", 1},
                                     {"x", {0}},
                                     {"y", {i}},
                                     {"z", {0}},
                                     {"customShapeIndex", i}});
        j["BasketObjects"][0]["CorrespondingObjectLevelCount"] = 2;
    };
    for (auto* fill : {+bowl, +slots}) {
        eng::Json level = Good();
        fill(level);
        if (fill == +slots) { // the wide slot takes a one-row, two-column slot object: none, so it stays
            Objects(level, 1).push_back({{"basketObject", "Brush"},
                                         {"id", 1},
                                         {"x", {1}},
                                         {"y", {0}},
                                         {"z", {0}},
                                         {"customShapeIndex", 2}});
            level["BasketObjects"][1]["CorrespondingObjectLevelCount"] = 3;
            ExpectSkipped(level.dump(), "floorList[0].floors[1].floorBoxes[0].objectsInBox[2]",
                          "\"Brush\" is 1 x 1 x 1; slot 2 is 1 x 2 x 1");
            continue;
        }
        eng::LogCapture log;
        EXPECT_NE(loader.Load("bowl.json", level.dump()), nullptr) << level.dump();
    }
    const FileFault faults[] = {
        {"a wrong-size bowl object",
         [&](eng::Json& j) {
             bowl(j);
             Objects(j, 1)[3] = {{"basketObject", "Milk"}, {"id", 1}, {"x", {0}}, {"y", {0}}, {"z", {0, 1}},
                                 {"customShapeIndex", 3}};
             j["BasketObjects"][0]["CorrespondingObjectLevelCount"] = 5;
             j["BasketObjects"][1]["CorrespondingObjectLevelCount"] = 1;
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].objectsInBox[3]",
         "\"Milk\" is 1 x 1 x 2; the bowl's slots take 1 x 1 x 1"},
        {"two objects on one slot",
         [&](eng::Json& j) {
             bowl(j);
             Objects(j, 1)[3]["customShapeIndex"] = 1;
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].objectsInBox[3].customShapeIndex",
         "slot 1 already holds"},
        {"a slot of no bowl",
         [&](eng::Json& j) {
             bowl(j);
             Objects(j, 1)[3]["customShapeIndex"] = 4;
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].objectsInBox[3].customShapeIndex",
         "4 names no slot (the box has 4)"},
        {"a bowl slot left empty",
         [&](eng::Json& j) {
             bowl(j);
             Objects(j, 1).erase(3);
             j["BasketObjects"][0]["CorrespondingObjectLevelCount"] = 5;
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0]", "1 of its 4 slots stay empty"},
        {"a plain object in a slot",
         [&](eng::Json& j) {
             slots(j);
             Objects(j, 1)[1] = {{"basketObject", "Apple"}, {"id", 0}, {"x", {0}}, {"y", {1}}, {"z", {0}},
                                 {"customShapeIndex", 1}};
             j["BasketObjects"][0]["CorrespondingObjectLevelCount"] = 3;
             j["BasketObjects"][1]["CorrespondingObjectLevelCount"] = 1;
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].objectsInBox[1]", "\"Apple\" is no slot object"},
        {"a slot object in a plain box",
         [&](eng::Json& j) {
             j["BasketObjects"][0]["BasketObject"] = "Brush";
             for (auto& o : Objects(j, 0))
                 o["basketObject"] = "Brush";
             for (auto& o : Objects(j, 1))
                 if (o["id"] == 0) o["basketObject"] = "Brush";
         },
         nullptr, "floorList[0].floors[0].floorBoxes[0].objectsInBox[0]",
         "goes only into a box filled slot by slot"},
        {"a dirty box that fills itself",
         [](eng::Json& j) {
             j["BoxDatas"][1]["Prefab"] = "Dirty";
             Box(j, 1)["box"] = "Dirty";
             j["BoxDatas"][1]["isFilledBox"] = true;
             Box(j, 1)["isFilledBox"] = true;
         },
         nullptr, "floorList[0].floors[1].floorBoxes[0].isFilledBox",
         "a dirty box is wiped before it is filled"},
    };
    for (const FileFault& f : faults) {
        SCOPED_TRACE(f.name);
        eng::Json level = Good();
        f.edit(level);
        ExpectSkipped(level.dump(), f.field, f.message);
    }
}

TEST_F(LevelFileTest, ChallengeLevelOnTargetNeedsNoFullBoxes) {
    eng::Json level = Good();
    level["gameLevelType"] = "CHALLENGE";
    level["weightChallengeRequiredKG"] = 2.4; // two milk cartons and two apples
    level["weightChallengeCompleteTime"] = 45;
    level["BoxDatas"][1]["boxLevelType"] = "CHALLENGE";
    Box(level, 1)["boxLevelType"] = "CHALLENGE";
    Objects(level, 0) = eng::Json::array();
    Objects(level, 1).erase(5);
    Objects(level, 1).erase(4);
    level["BasketObjects"][0]["CorrespondingObjectLevelCount"] = 2;
    eng::LogCapture log;
    EXPECT_NE(loader.Load("challenge.json", level.dump()), nullptr);
}

TEST_F(LevelFileTest, TouchPlayFindsLayoutsTheFitRulesCannotReach) {
    // A weight challenge on a wide two-floor box: two pizzas side by side on
    // floor 0 and a third on floor 1. Over a pizza with nothing on it a touch
    // stacks exactly on that pizza, so the third can sit on the left one but
    // never straddle both, though the layout itself is sound.
    auto layout = [](int upperColumn) {
        eng::Json level = Good();
        level["gameLevelType"] = "CHALLENGE";
        level["weightChallengeRequiredKG"] = 1.5;
        level["weightChallengeCompleteTime"] = 30;
        level["BoxDatas"][1] = {{"Prefab", "Wide"}, {"boxLevelType", "CHALLENGE"}};
        Objects(level, 0) = eng::Json::array();
        eng::Json& box = Box(level, 1);
        box = {{"box", "Wide"}, {"boxLevelType", "CHALLENGE"}, {"objectsInBox", eng::Json::array()}};
        for (auto [column, floor] : {std::pair{0, 0}, {2, 0}, {upperColumn, 1}})
            box["objectsInBox"].push_back({{"basketObject", "Pizza"},
                                           {"id", 1},
                                           {"x", {0, 1}},
                                           {"y", {column, column + 1}},
                                           {"z", {floor}}});
        level["BasketObjects"][0]["CorrespondingObjectLevelCount"] = 0;
        level["BasketObjects"][1] = {{"BasketPrefab", "Basket"},
                                     {"BasketObject", "Pizza"},
                                     {"CorrespondingObjectLevelCount", 3},
                                     {"GridSize", {{"x", 2}, {"y", 2}, {"z", 1}}}};
        return level.dump();
    };
    eng::LogCapture log;
    for (int upperColumn : {0, 1}) {
        SCOPED_TRACE(upperColumn);
        std::shared_ptr<game::BaseLevel> level = loader.Load("wide.json", layout(upperColumn));
        ASSERT_NE(level, nullptr) << "the layout itself is sound";
        LevelProblems problems = game::CheckTouchPlay(dynamic_cast<game::LevelData&>(*level), templates);
        if (upperColumn == 0) {
            EXPECT_TRUE(problems.empty());
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].field, "floorList[0].floors[1].floorBoxes[0].objectsInBox[2]");
            EXPECT_NE(problems[0].message.find("no touch places \"Pizza\""), std::string::npos);
        }
    }
}

TEST_F(LevelFileTest, FolderLoadSkipsBrokenFilesAndKeepsTheRest) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tidyup_levels_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(eng::WriteFileAtomic(dir / "Level_02.json", kGoodLevel));
    ASSERT_TRUE(eng::WriteFileAtomic(dir / "Level_01.json", "{ not json"));
    ASSERT_TRUE(eng::WriteFileAtomic(dir / "Level_03.json", kGoodLevel));
    ASSERT_TRUE(eng::WriteFileAtomic(dir / "Level_04.json", "[]"));
    ASSERT_TRUE(eng::WriteFileAtomic(dir / "notes.txt", "not a level"));
    // Shared among threads or read on one, the same levels in the same order and the same log.
    std::vector<std::string> firstLog;
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        eng::LogCapture log;
        game::LevelLoader::FolderResult result = loader.LoadFolder(dir, threads);
        ASSERT_EQ(result.levels.size(), 2u);
        EXPECT_EQ(result.levels[0]->ID(), 7);
        EXPECT_EQ(result.skippedFiles, (std::vector<std::string>{"Level_01.json", "Level_04.json"}));
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "\"Level_01.json\" skipped"));
        std::vector<std::string> lines;
        for (const auto& e : log.entries())
            lines.push_back(e.message);
        if (firstLog.empty()) firstLog = lines;
        EXPECT_EQ(lines, firstLog);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(LevelFileTest, TwoFilesOfOneIdAreToldNamingBothAndTheFirstIsPlayed) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tidyup_level_ids_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(eng::WriteFileAtomic(dir / "Level_01.json", kGoodLevel));
    ASSERT_TRUE(eng::WriteFileAtomic(dir / "Level_02.json", kGoodLevel));
    eng::LogCapture log;
    game::LevelLoader::FolderResult result = loader.LoadFolder(dir);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(result.levels.size(), 2u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                             "Level files \"Level_01.json\" and \"Level_02.json\" both have id 7; "
                             "\"Level_01.json\" is played"));
}

TEST(LevelTemplatesTest, BrokenTemplatesAreLeftOutNamingFileAndField) {
    game::LevelTemplates templates;
    eng::LogCapture log;
    LevelProblems problems = templates.LoadText("Boxes.json", R"({
      "boxes": [{"name": "Good", "boxType": "Mid", "rows": 2, "columns": 3, "floors": 1},
                {"name": "Flat", "boxType": "Mid", "rows": 0, "columns": 3, "floors": 1},
                {"name": "Odd", "boxType": "Round", "rows": 1, "columns": 1, "floors": 1},
                {"name": "Good", "boxType": "Big", "rows": 1, "columns": 1, "floors": 1},
                {"name": "Split", "boxType": "Mid", "rows": 2, "columns": 2, "floors": 1,
                 "separator": {"x": 1, "y": 2, "z": 2}},
                {"name": "Wide", "boxType": "Big", "rows": 65536, "columns": 65536, "floors": 1},
                {"name": "Cube", "boxType": "Big", "rows": 1000, "columns": 1000, "floors": 1000},
                {"name": "Largest", "boxType": "Big", "rows": 64, "columns": 64, "floors": 64}],
      "objects": [{"name": "Crumb", "displayName": "Crumb", "ObjectData": {"Width": 0, "Length": 1, "Height": 1}},
                  {"name": "Nameless", "ObjectData": {"Width": 1, "Length": 1, "Height": 1}}]
    })");
    ASSERT_NE(templates.FindBox("Good"), nullptr);
    EXPECT_EQ(templates.FindBox("Good")->boxType, game::BoxType::Mid) << "the first of a name stays";
    EXPECT_EQ(templates.Boxes().size(), 2u);
    EXPECT_NE(templates.FindBox("Largest"), nullptr);
    EXPECT_TRUE(templates.Objects().empty());
    for (const char* expected :
         {"boxes[1]: a box needs at least one row", "boxes[2].boxType: unknown name \"Round\"",
          "boxes[3].name: \"Good\" is already taken", "boxes[4].separator: 1 x 2 x 2",
          "boxes[5]: a box has at most 64 rows, columns and floors (has 65536 x 65536 x 1)",
          "boxes[6]: a box has at most 64 rows, columns and floors (has 1000 x 1000 x 1000)",
          "objects[0].ObjectData: sizes must be at least 1", "objects[1].displayName: missing"})
        EXPECT_TRUE(
            log.Contains(eng::LogLevel::Error, std::string("Template file \"Boxes.json\": ") + expected))
            << expected;
    EXPECT_EQ(problems.size(), 8u);
}

} // namespace
