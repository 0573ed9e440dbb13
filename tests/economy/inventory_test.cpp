/*
 * Checks which skins the player owns, how rewarded videos are counted and what equipping an item
 * changes. Equipping starts from a preview event: the inventory announces the item as equipped,
 * writes its id into the slot of its setup, and then sends the change event of that kind of skin.
 * Listeners read the slot while handling that event, so the write has to come first. Reopen
 * followed by Start plays a restart, in which only saved values survive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "economy/skin_fixture.h"
#include "game/framework/save_keys.h"
#include "game/publishing/shop_offer_events.h"

using namespace game;

namespace {

// A missing magnet list and a given one mean different things: without a list a magnet joins those
// already worn, with one the list takes their place. That is why the default is nullopt and not an
// empty vector.
void Equip(const std::string& id, std::optional<std::vector<std::string>> magnets = std::nullopt,
           BoxSkinType skin = BoxSkinType::Default) {
    EventManager::Send(ShopItemPreviewedEvent::Create(id, std::move(magnets), skin));
}

TEST_F(SkinTest, AFreshInstallOwnsExactlyThePreboughtItemsAndASavedListGetsThemBack) {
    Start();
    const std::vector<std::string> first = Cats().GetAllPreboughtItems();
    EXPECT_EQ(Inv().playerOwnedItems.ids, first);
    EXPECT_TRUE(Inv().IsItemUnlocked("MakeUpBoxGlassy"));
    EXPECT_FALSE(Inv().IsItemUnlocked("MakeUpBoxStandard"));

    Inv().BuyItem("FridgeMint");
    // The second purchase of an owned item must leave the list as it is, so the id is counted
    // below and not merely looked up.
    Inv().BuyItem("FridgeMint");
    EXPECT_EQ(std::count(Inv().playerOwnedItems.ids.begin(), Inv().playerOwnedItems.ids.end(), "FridgeMint"),
              1);

    // A saved list that lost a default (an older version, an edited save).
    BoughtItems saved;
    // The saved list is overwritten with a single id and holds none of the defaults. The next
    // start has to keep FridgeMint and add the missing ones.
    saved.ids = {"FridgeMint"};
    Store().Set(SaveKeys::Inventory::PlayerOwnedItems, saved);
    Reopen();
    Start();
    EXPECT_TRUE(Inv().IsItemUnlocked("FridgeMint"));
    for (const auto& id : Cats().GetAllPreboughtItems())
        EXPECT_TRUE(Inv().IsItemUnlocked(id)) << id;
    // A later start owns what the first did: the remote-chosen box, not the asset's default.
    EXPECT_EQ(Cats().GetAllPreboughtItems(), first);
    EXPECT_FALSE(Inv().IsItemUnlocked("MakeUpBoxStandard"));
}

TEST_F(SkinTest, RewardedVideosCountPerItemAndSurviveARestart) {
    Start();
    // An item without any video yet reads as 0, with no entry needed beforehand.
    EXPECT_EQ(Inv().GetRewardedItemAdCount("FridgeRetroTeal"), 0);
    EventManager::Send(ShopRewardedVideoIncreaseEvent::Create("FridgeRetroTeal"));
    EventManager::Send(ShopRewardedVideoIncreaseEvent::Create("FridgeRetroTeal"));
    EventManager::Send(ShopRewardedVideoIncreaseEvent::Create("FridgeRetroRed"));
    Reopen();
    Start();
    EXPECT_EQ(Inv().GetRewardedItemAdCount("FridgeRetroTeal"), 2);
    EXPECT_EQ(Inv().GetRewardedItemAdCount("FridgeRetroRed"), 1);
    // Ids and counts are kept as two lists, so they must have the same length after loading. Here
    // two items were watched, three videos in all.
    EXPECT_EQ(Inv().rewardedAdStackItems.ids.size(), Inv().rewardedAdStackItems.counts.size());
}

TEST_F(SkinTest, EquippingWritesTheSlotBeforeItsSkinChangeEvent) {
    Start();
    struct Row {
        const char* item;
        SetupType setup;
        ItemType slot;
        // Takes the event type out of the signature, so rows that listen for different event
        // classes fit into one table.
        std::function<void(eng::GameObject*, std::function<void()>)> listen;
    };
    // A lambda's type parameter can only be deduced from an argument, so the event type is passed
    // inside an empty type_identity value and unpacked by decltype. The event itself need not be
    // constructed.
    auto on = [](auto tag) {
        using E = typename decltype(tag)::type;
        return [](eng::GameObject* probe, std::function<void()> heard) {
            // The callback is captured by value, because the handler stays registered after this
            // function has returned.
            EventManager::RegisterHandler<E>(probe, [heard](const E&) { heard(); });
        };
    };
    const Row rows[] = {
        {"FridgeMint", SetupType::Fridge, ItemType::platform,
         on(std::type_identity<FridgeSkinChangeEvent>{})},
        {"MagnetApple", SetupType::Fridge, ItemType::magnet, on(std::type_identity<MagnetChangeEvent>{})},
        {"BoxRoundMint", SetupType::Fridge, ItemType::box, on(std::type_identity<BoxSkinChangeEvent>{})},
        {"BasketCrateRed", SetupType::Fridge, ItemType::basket,
         on(std::type_identity<BasketSkinChangeEvent>{})},
        {"StickerSky", SetupType::Fridge, ItemType::sticker, on(std::type_identity<StickerChangeEvent>{})},
        {"MakeUpDeskLilac", SetupType::MakeUp, ItemType::platform,
         on(std::type_identity<MakeUpDeskSkinChangeEvent>{})},
        {"MakeUpBasketRose", SetupType::MakeUp, ItemType::basket,
         on(std::type_identity<MakeUpBasketSkinChangeEvent>{})},
        {"MakeUpBoxMint", SetupType::MakeUp, ItemType::box,
         on(std::type_identity<MakeUpBoxSkinChangeEvent>{})},
        {"BathDeskSky", SetupType::Bathroom, ItemType::platform,
         on(std::type_identity<BathRoomDeskSkinChangedEvent>{})},
        {"BathBoxTeal", SetupType::Bathroom, ItemType::box,
         on(std::type_identity<BathRoomBoxSkinChangedEvent>{})},
        {"BathBasketSky", SetupType::Bathroom, ItemType::basket,
         on(std::type_identity<BathRoomBasketSkinChangedEvent>{})},
        {"ClosetWhite", SetupType::Closet, ItemType::platform,
         on(std::type_identity<ClosetSkinChangedEvent>{})},
        {"ClosetBoxOak", SetupType::Closet, ItemType::box,
         on(std::type_identity<ClosetBoxSkinchangedEvent>{})},
        {"ClosetBasketSage", SetupType::Closet, ItemType::basket,
         on(std::type_identity<ClosetBasketSkinChangedEvent>{})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        eng::GameObject* probe = engine().CreateGameObject("Probe");
        std::vector<std::string> order;
        EventManager::RegisterHandler<ShopItemEquippedEvent>(probe, [&](const ShopItemEquippedEvent& e) {
            order.push_back("equipped " + e.ItemID + " " + e.TabName);
        });
        int heard = 0;
        r.listen(probe, [&] {
            ++heard;
            // The magnet slot holds several ids, so the item is looked for among the current ones;
            // the other slots hold one id that must equal the item.
            const bool written = r.slot == ItemType::magnet
                                     ? Cats().IsKeyMatchingCurrents(r.item)
                                     : Cats().GetInventoryData<std::string>(r.setup, r.slot) == r.item;
            order.push_back(written ? "changed after the write" : "changed before the write");
        });
        Equip(r.item);
        EXPECT_EQ(heard, 1);
        // Both entries are read by index next, so a missing or extra event has to end the test
        // here.
        ASSERT_EQ(order.size(), 2u);
        // Searching backwards from position 0 matches only at the start, so this is a prefix test.
        // The tab name after the id is left open.
        EXPECT_EQ(order[0].rfind("equipped " + std::string(r.item) + " ", 0), 0u) << order[0];
        EXPECT_EQ(order[1], "changed after the write");
        // The handlers refer to this row's order and heard, which end with the loop body. The
        // probe has to go first, or the next row's events would write into dead variables.
        engine().Destroy(probe);
        engine().RunFrames(1, 0.02f);
    }
}

TEST_F(SkinTest, MagnetsReplaceWithAListAndAppendWithoutOneAndABoxWritesItsSkinType) {
    Start();
    std::vector<std::vector<std::string>> sent;
    eng::GameObject* probe = engine().CreateGameObject("Probe");
    EventManager::RegisterHandler<MagnetChangeEvent>(
        probe, [&](const MagnetChangeEvent& e) { sent.push_back(e.MagnetIDList); });
    // The list replaces what was worn, leaving Apple and Pear. Bat then comes without a list and
    // is appended, so the second event carries three ids: the event reports the whole set, not the
    // newcomer.
    Equip("MagnetApple", std::vector<std::string>{"MagnetApple", "MagnetPear"});
    Equip("MagnetBat"); // a prize, without a list
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::vector<std::string>{"MagnetApple", "MagnetPear"}));
    EXPECT_EQ(sent[1], (std::vector<std::string>{"MagnetApple", "MagnetPear", "MagnetBat"}));

    // Stays at -1 if the handler does not run, which the check after equipping would notice.
    int skinType = -1;
    EventManager::RegisterHandler<BoxSkinChangeEvent>(probe, [&](const BoxSkinChangeEvent& e) {
        EXPECT_EQ(e.BoxMesh, "BoxGlass");
        // Box id and skin type are two separate slots. Reading both inside the handler shows that
        // neither is still the old one when the event goes out.
        EXPECT_EQ(Cats().GetInventoryData<std::string>(SetupType::Fridge, ItemType::box), "BoxGlassSky");
        skinType = Cats().GetInventoryData<int>(SetupType::Fridge, ItemType::boxSkinType);
    });
    Equip("BoxGlassSky", std::vector<std::string>{}, BoxSkinType::Glassy);
    EXPECT_EQ(skinType, int(BoxSkinType::Glassy));
    EXPECT_EQ(Inv().GetCurrentBoxSkinType(), BoxSkinType::Glassy);
}

TEST_F(SkinTest, CurrentSkinsFollowTheLevelsSetupButTheStickerIsTheFridges) {
    Start();
    Equip("StickerGold");
    Equip("MakeUpBasketRose");
    // The setup changes after the equipping, so the getters must look it up when called. Basket
    // and platform now come from the make-up setup, while the sticker still comes from the fridge.
    level->setup = SetupType::MakeUp;
    EXPECT_EQ(Inv().GetCurrentSticker(), "#E3B341FF");
    EXPECT_EQ(Inv().GetCurrentBasketMesh(), "Tray");
    EXPECT_EQ(Inv().GetCurrentBasketMaterials(), (std::vector<std::string>{"#F4A6B8FF"}));
    // The materials come as something that can be null, so this must hold before the size is read;
    // the tool box below is the case where it is null.
    ASSERT_TRUE(Inv().GetCurrentPlatformMaterials());
    EXPECT_EQ(Inv().GetCurrentPlatformMaterials()->size(), 3u);
    level->setup = SetupType::ToolBox;
    EXPECT_EQ(Inv().GetCurrentPlatformMaterials(), nullptr) << "a setup without a category has no skin";
}

} // namespace
