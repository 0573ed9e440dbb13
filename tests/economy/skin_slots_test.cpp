/*
 * Checks what the saved skin slots hold and how they are filled, from remote defaults, from the
 * player's choices, from older stored values and from the JSON of the catalogue and categories. A
 * slot keeps the current value beside its default, and reads go through the category system. The
 * usual path is Start, a write, then Reopen, which saves to disk and restarts, and Start again to
 * read back what survived. Bad input is expected to leave a log message and the remaining data
 * usable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

#include "economy/skin_fixture.h"
#include "game/framework/save_keys.h"
#include "platform/core/log.h"

using namespace game;

namespace {

// Compares whole ids, including their case.
bool Has(const std::vector<std::string>& v, const std::string& id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}

const std::string kMakeUpBoxKey = "TovanWorks.Systems.Category.MakeUp.box";

TEST_F(SkinTest, FirstStartAppliesTheRemoteBoxDefaultsOnceAndKeepsThePlayersChoiceAfter) {
    struct Case {
        const char* what;
        bool glassy, opaque;
        const char* makeUpBox;
        const char* makeUpDefault;
        const char* fridgeBox;
        int fridgeSkinType;
    };
    // The glassy flag decides which make-up box is equipped and which becomes the slot's default,
    // so one flag swaps the pair. The opaque flag touches the fridge alone and sets two slots
    // together, the box and its skin type, which must agree.
    const Case cases[] = {
        {"glassy on", true, false, "MakeUpBoxGlassy", "MakeUpBoxStandard", "BoxStandard", 0},
        {"glassy off", false, false, "MakeUpBoxStandard", "MakeUpBoxGlassy", "BoxStandard", 0},
        {"opaque open boxes", true, true, "MakeUpBoxGlassy", "MakeUpBoxStandard", "Boxopen", 1},
    };
    // The defaults are applied once per save, so each row needs a wiped one; otherwise the second
    // row would still read the first row's boxes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshInstall();
        Start(c.glassy, c.opaque);
        const CategorySaveData* slot = Cats().Find(SetupType::MakeUp)->GetWholeSaveData(ItemType::box);
        EXPECT_EQ(slot->stringData, c.makeUpBox);
        EXPECT_EQ(slot->stringDataDefault, c.makeUpDefault);
        EXPECT_TRUE(slot->isRemoteChanged);
        EXPECT_EQ(Slot(SetupType::Fridge, ItemType::box), c.fridgeBox);
        EXPECT_EQ(Cats().GetInventoryData<int>(SetupType::Fridge, ItemType::boxSkinType), c.fridgeSkinType);
        EXPECT_TRUE(Has(Cats().GetAllPreboughtItems(), c.makeUpBox));
        EXPECT_TRUE(Has(Cats().GetAllPreboughtItems(), c.fridgeBox));
        // The pair has the equipped box first and the other second. The two pointers are checked
        // before use, and a setup without a remote choice returns no pair at all.
        auto pair = Cats().GetShopData(SetupType::MakeUp, ItemType::box);
        ASSERT_TRUE(pair);
        ASSERT_TRUE((*pair)[0] && (*pair)[1]);
        EXPECT_EQ((*pair)[0]->ItemID, c.makeUpBox);
        EXPECT_EQ((*pair)[1]->ItemID, c.makeUpDefault);
        EXPECT_FALSE(Cats().GetShopData(SetupType::Bathroom, ItemType::box)) << "not set by remote values";
    }

    // A second start, with the remote flag flipped, keeps what the player chose.
    Cats().SetData(SetupType::MakeUp, ItemType::box, std::string("MakeUpBoxLilac"));
    Reopen();
    Start(false, false);
    EXPECT_EQ(Slot(SetupType::MakeUp, ItemType::box), "MakeUpBoxLilac");
    EXPECT_TRUE(Store().Get<bool>(SaveKeys::Inventory::IsBoxDefaultSet));
}

TEST_F(SkinTest, ASlotReadsItsDefaultUntilStoredAndLegacyValuesLandInTheFieldOfTheSlotsType) {
    Start();
    // Never stored, not remote-changed: the default.
    EXPECT_EQ(Slot(SetupType::Bathroom, ItemType::platform), "BathDeskWhite");
    EXPECT_EQ(Cats().GetInventoryData<std::vector<std::string>>(SetupType::Fridge, ItemType::magnet),
              (std::vector<std::string>{"MagnetStar", "MagnetHeart"}));

    // Values an earlier version stored bare under the slot keys.
    Store().Set<std::string>("TovanWorks.Systems.Category.Fridge.platform", "FridgeMint");
    Store().Set<int>("TovanWorks.Systems.Category.Fridge.boxSkinType", 3);
    Store().Set<std::string>("TovanWorks.Systems.Category.Closet.boxSkinType", "2");
    Store().Set<std::vector<std::string>>("TovanWorks.Systems.Category.Fridge.magnet", {"MagnetBat"});
    Store().Set<double>("TovanWorks.Systems.Category.Fridge.basket", 4.5);
    Reopen();
    // The capture begins before Start, because the warning comes while the old values are being
    // read.
    eng::LogCapture log;
    Start();
    // Each old value must land in the field of its slot's type: text for the platform, a number
    // for the skin type, a list for the magnets. The fractional number fits none, so the slot
    // keeps its asset values and a warning names its key.
    EXPECT_EQ(Slot(SetupType::Fridge, ItemType::platform), "FridgeMint");
    EXPECT_EQ(Cats().GetInventoryData<int>(SetupType::Fridge, ItemType::boxSkinType), 3)
        << "a stored number stays a number, not text";
    EXPECT_EQ(Cats().GetInventoryData<std::vector<std::string>>(SetupType::Fridge, ItemType::magnet),
              (std::vector<std::string>{"MagnetBat"}));
    EXPECT_EQ(Slot(SetupType::Fridge, ItemType::basket), "")
        << "a value of no known form keeps the asset values";
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Fridge.basket"));
}

TEST_F(SkinTest, WritesStoreTheWholeSlotAndAppendingLeavesTheDefaultList) {
    Start();
    // The slot has never been written, so the append starts from a copy of the default list. The
    // current list grows to three, while the default must stay at two or the starting magnets
    // would be lost.
    Cats().AppendData(SetupType::Fridge, ItemType::magnet, "MagnetBat");
    const CategorySaveData* magnets = Cats().Find(SetupType::Fridge)->GetWholeSaveData(ItemType::magnet);
    EXPECT_EQ(magnets->stringListData, (std::vector<std::string>{"MagnetStar", "MagnetHeart", "MagnetBat"}));
    EXPECT_EQ(magnets->stringListDataDefault, (std::vector<std::string>{"MagnetStar", "MagnetHeart"}));
    EXPECT_TRUE(Cats().IsKeyMatchingCurrents("MagnetBat"));
    EXPECT_FALSE(Cats().IsKeyMatchingCurrents("MagnetMoon"));

    // Appending to a slot that holds a single text is refused with an error, and the old value
    // stays; it is neither replaced nor turned into a list.
    eng::LogCapture log;
    Cats().AppendData(SetupType::Fridge, ItemType::platform, "FridgeMint");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "not string list"));
    EXPECT_EQ(Slot(SetupType::Fridge, ItemType::platform), "FridgeWhite");

    // Writes one text slot beside the list appended above, so the restart has to bring back both
    // kinds.
    Cats().SetData(SetupType::Fridge, ItemType::platform, std::string("FridgeMint"));
    Reopen();
    Start();
    EXPECT_EQ(Slot(SetupType::Fridge, ItemType::platform), "FridgeMint");
    EXPECT_EQ(Cats().GetInventoryData<std::vector<std::string>>(SetupType::Fridge, ItemType::magnet).size(),
              3u);
}

TEST_F(SkinTest, CategoriesShipForEveryShopSetupWithPrizesAndEventTexts) {
    Start();
    for (SetupType s : {SetupType::Fridge, SetupType::MakeUp, SetupType::Bathroom, SetupType::Closet,
                        SetupType::MoneyBonus, SetupType::HalloweenFridge}) {
        SCOPED_TRACE(int(s));
        const Category* c = Cats().Find(s);
        ASSERT_TRUE(c);
        const size_t items = c->defaultItems->GetItemList().size();
        // The fridge's starting items are four plus one for each default magnet; the other setups
        // have three. HalloweenFridge is counted with the others in spite of its name.
        const bool fridgeLike = s == SetupType::Fridge;
        EXPECT_EQ(items, fridgeLike ? 4 + c->defaultItems->defaultMagnets.size() : 3u);
        const size_t prizes = Cats().GetChestRoomItems(s).size();
        EXPECT_TRUE(prizes == 3 || prizes == 4);
        EXPECT_FALSE(Cats().GetEventText(s, CategoryEventType::allUnlocked).empty());
        EXPECT_FALSE(Cats().GetEventText(s, CategoryEventType::allOffered).empty());
    }
    // A setup without a category can still be asked for a slot, and gets an empty text instead of
    // a failure.
    EXPECT_FALSE(Cats().HasCategory(SetupType::ToolBox));
    EXPECT_EQ(Slot(SetupType::ToolBox, ItemType::box), "");
}

TEST_F(SkinTest, BadCatalogueAndCategoryEntriesAreSkippedAndTheFirstCategoryOfASetupWins) {
    eng::LogCapture log;
    std::vector<std::string> skipped;
    // B names a tab that does not exist and C an item type that does not exist. Both are left out
    // and reported in the order of the file, and A still loads. A gives no shop visual of its own,
    // so it takes the colour from its box material.
    auto items = AllShopItemsData::FromJson(eng::Json::parse(R"({"items":[
        {"ItemID":"A","shopTab":"Box1","ItemType":"Box","BoxMat":["#FF0000FF"]},
        {"ItemID":"B","shopTab":"Box9","ItemType":"Box"},
        {"ItemID":"C","shopTab":"Box1","ItemType":"Spoon"}]})"),
                                            &skipped);
    EXPECT_EQ(items.GetDataList().size(), 1u);
    EXPECT_EQ(skipped, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(items.GetData("A")->ShopVisual, "#FF0000FF");
    EXPECT_EQ(items.GetData("a"), nullptr) << "ids compare exactly";

    // The first page lists five items, a number the paging rules have no layout for. The menu is
    // kept all the same, and the log must carry a warning about paging.
    auto layout = SkinShopDataContainerSO::FromJson(eng::Json::parse(
        R"({"menus":[{"category":"Boxes","tab":"Box1","pages":[["A","A","A","A","A"],["A"]]}]})"));
    EXPECT_EQ(layout.AllCategoryDatas().size(), 1u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "cannot page") ||
                log.Contains(eng::LogLevel::Warning, "can page"));

    const auto file = dataDir() / "cats.json";
    std::filesystem::create_directories(dataDir());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadCategories opens it.
    std::ofstream(file) << R"({"categories":[
        {"correspondingSetupType":"Fridge","saveData":[{"key":"k1","typeOfItem":"platform","typeOfData":"String",
          "stringDataDefault":"A"}]},
        {"correspondingSetupType":"Fridge","saveData":[{"key":"k2","typeOfItem":"platform","typeOfData":"String",
          "stringDataDefault":"B"}]},
        {"correspondingSetupType":"Garage"}]})";
    // This component is filled by hand before GetSystem is called, so the system starts with the
    // small test catalogue and these categories instead of the shipped ones.
    auto* go = engine().CreateGameObject("Cats");
    auto* cats = go->AddComponent<CategorySystem>();
    cats->content = std::make_shared<ShopContent>();
    cats->content->items = items;
    cats->categories = LoadCategories(file);
    // Loading drops the unknown Garage but keeps both fridge entries. The duplicate is dealt with
    // when the system starts: it logs an error, and reads go to the first entry, so the platform
    // is A and not B.
    EXPECT_EQ(cats->categories.size(), 2u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Garage"));
    Tovan::GetSystem<CategorySystem>();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Two skin categories"));
    EXPECT_EQ(cats->GetInventoryData<std::string>(SetupType::Fridge, ItemType::platform), "A");
}

} // namespace
