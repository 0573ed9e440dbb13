/*
 * Turns remote configuration texts into the shared read-only records that
 * RemoteConfigurationSystem holds. Each JSON setter hands SetRecord its text, the slot to replace,
 * a fallback record and the key to name in a warning, so parsing and failure handling are the same
 * for all of them and only the fallback differs. Grocery lists take the opposite route: the system
 * keeps their texts and the getters parse and merge them on request, caching the latest result in
 * a member. The star ratios are the one record whose storing is announced to a listener. The coin
 * reward is picked at call time from two stored amounts.
 */
#include "game/config/remote_configuration_system.h"

#include "game/config/remote_record_seam.h"
#include "game/framework/game_wide.h"
#include "game/framework/level_progress_seam.h"
#include "platform/core/log.h"

namespace game {

namespace config_detail {
// Defined here rather than in the header so that the SetRecord template can warn without the
// header pulling in the log.
void WarnBroken(std::string_view key, std::string_view recordName) {
    eng::Log::WarningF("Remote value '{0}' is not a valid {1} record; its fallback is used", key, recordName);
}
} // namespace config_detail

namespace {

// Built-in grocery lists. Ids name grocery products (groceryShopID) of the object templates.
constexpr const char* kFridgeItems =
    R"({"CheapItems":["grocery_milkcarton","grocery_cookiebox","grocery_banana","grocery_cheeseblock"],"ExpensiveItems":["grocery_juicebox","grocery_butterpack","grocery_sausage"],"RewardedItems":["grocery_cake","grocery_pizza"]})";
// The V2 and V3 texts are additions, not replacements: the getters append them to the base list,
// so an id repeated here would show up twice in the result.
constexpr const char* kFridgeItemsV2 =
    R"({"CheapItems":["grocery_apple","grocery_lemon"],"ExpensiveItems":["grocery_carrots"],"RewardedItems":["grocery_watermelon"]})";
constexpr const char* kFridgeItemsV3 =
    R"({"CheapItems":["grocery_waterbottle"],"ExpensiveItems":["grocery_sodabottle"],"RewardedItems":["grocery_juicejug"]})";
constexpr const char* kMakeUpItems =
    R"({"CheapItems":["grocery_lipstick","grocery_nailpolish"],"ExpensiveItems":["grocery_perfume","grocery_powdercase"],"RewardedItems":["grocery_eyeshadowkit"]})";
constexpr const char* kMakeUpItemsV2 =
    R"({"CheapItems":["grocery_lipgloss"],"ExpensiveItems":["grocery_palette"],"RewardedItems":["grocery_compact"]})";
constexpr const char* kBathRoomItems =
    R"({"CheapItems":["grocery_shampoo"],"ExpensiveItems":["grocery_lotion"],"RewardedItems":["grocery_mouthwash"]})";
constexpr const char* kBathRoomItemsV2 =
    "{ \"CheapItems\":[\"MrClean\"], \"ExpensiveItems\":[\"MicroMint\"], \"RewardedItems\":[\"ScrubDaddy\"] "
    "}";
constexpr const char* kClosetItems =
    R"({"CheapItems":["grocery_cap","grocery_shirthanger"],"ExpensiveItems":["grocery_sneakers","grocery_jackethanger"],"RewardedItems":["grocery_sunglasses"]})";
constexpr const char* kHalloweenItems =
    R"({"CheapItems":["grocery_candybag","grocery_candycorn"],"ExpensiveItems":["grocery_pumpkin"],"RewardedItems":["grocery_potionbottle"]})";
constexpr const char* kLaundryItems =
    "{\"CheapItems\":[\"L_Snuggle_Box\"],\"ExpensiveItems\":[\"L_Snuggle_"
    "Detergent\"],\"RewardedItems\":[\"L_Finish\",\"L_Omo\",\"L_ColorCatcher\"]}";
constexpr const char* kNewMakeupItems =
    R"({"CheapItems":[],"ExpensiveItems":["M_NailPolish_Red","M_Glitter_Blue","M_Micellar_Water"],"RewardedItems":["M_NailPolish_Pink","M_Mascara","M_WaterGel","M_Lipstick_Red","M_Lipstick_Nude","M_Eyeliner","M_Blush","M_Highlighter","M_Perfume"]})";

// A grocery text as lists; null and broken texts have no record to fall back to and count as empty.
game::GroceryItems ParseGrocery(std::string_view text) {
    game::GroceryItems items;
    // Null, Empty and Broken all end as empty lists, and the difference between them is lost here
    // without a warning. A caller that needs broken text reported has to run CheckGroceryText on
    // it first.
    if (config_detail::ParseRecord(text, items) != JsonTextKind::Record) return {};
    return items;
}

// Keeps the order of both lists and does not remove duplicates.
void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The base list with each non-empty addition appended in order.
SharedRecord<game::GroceryItems> Combine(std::string_view base,
                                         std::initializer_list<std::string_view> additions) {
    // The three price groups are merged separately. With the built-in fridge texts, cheap items
    // grow 4 + 2 + 1 = 7, expensive 3 + 1 + 1 = 5 and rewarded 2 + 1 + 1 = 4. A broken base does
    // not stop the merge; the additions then make up the whole result.
    game::GroceryItems items = ParseGrocery(base);
    for (std::string_view addition : additions) {
        if (addition.empty()) continue;
        game::GroceryItems more = ParseGrocery(addition);
        Append(items.CheapItems, more.CheapItems);
        Append(items.ExpensiveItems, more.ExpensiveItems);
        Append(items.RewardedItems, more.RewardedItems);
    }
    // A fresh record on each call, so a reader still holding an earlier result is not affected.
    return std::make_shared<const game::GroceryItems>(std::move(items));
}

// These fallbacks are not the values the slots start with: BuiltInInterstitial passes true first,
// these pass false. A slot that is never set therefore behaves differently from one that was set
// with empty or broken text. The audio fallback also has 30 and 30 where the built-in audio record
// has 60 and 60.
const InterstitialShowValues kInterFallback{false, 30, 30, 5, false};
const InterstitialShowValues kInterFallbackV2{false, 30, 15, 5, true};
const InterstitialShowValuesAudio kAudioInterFallback{false, 30, 30};

} // namespace

// Only the grocery texts are seeded here; the other members take their initial values from the
// header. The merged grocery records stay null until a getter or a setter fills them.
RemoteConfigurationSystem::RemoteConfigurationSystem()
    : groceryItemsJson(kFridgeItems), groceryItemsJsonV2(kFridgeItemsV2), groceryItemsJsonV3(kFridgeItemsV3),
      groceryMakeUpItemsJson(kMakeUpItems), groceryMakeUpItemsJsonV2(kMakeUpItemsV2),
      groceryBathRoomItemsJson(kBathRoomItems), groceryBathRoomItemsJsonV2(kBathRoomItemsV2),
      groceryClosetItemsJson(kClosetItems), groceryHalloweenItemsJson(kHalloweenItems),
      groceryLaundryItemsJson(kLaundryItems), groceryNewMakeupItemsJson(kNewMakeupItems) {}

void RemoteConfigurationSystem::SetNoAdsValues(std::string_view text) {
    // The game:: prefix is needed in these setters because the member of the same name hides the
    // record type inside the class.
    SetRecord(NoAdsValues, text, game::NoAdsValues("pnt_noads", ""), rk::NoAdsValues.key, "NoAdsValues");
}

void RemoteConfigurationSystem::SetSocialFeatureValues(std::string_view text) {
    // The fallback starts with false and 3, while the member starts with true and 1, so an empty
    // text does change the stored record. Only the literal null leaves it alone.
    SetRecord(SocialFeatureValues, text, game::SocialFeatureValues(false, 3, 10, 7, 3, 3, 2, 99, false, 3),
              rk::SocialFeatureValues.key, "SocialFeatureValues");
}

void RemoteConfigurationSystem::SetLevelSegmentValues(std::string_view text) {
    // Falls back to false where the built-in record has true; the 5 is the same in both.
    SetRecord(LevelSegmentValues, text, game::LevelSegmentValues(false, 5), rk::LevelSegmentValues.key,
              "LevelSegmentValues");
}

void RemoteConfigurationSystem::SetPainterValues(std::string_view text) {
    // The fallback is false and 1, against true and 2 in the built-in record.
    SetRecord(PainterValues, text, game::PainterValues(false, 1), rk::PainterValues.key, "PainterValues");
}

void RemoteConfigurationSystem::SetTimedBoxDurationValues(std::string_view text) {
    SetRecord(TimedBoxDurationValues, text, game::TimedBoxDurationValues(35.0f, 25.0f, 15.0f),
              rk::TimedBoxDurationValues.key, "TimedBoxDurationValues");
}

void RemoteConfigurationSystem::SetTimedBoxValues(std::string_view text) {
    // The dereferenced temporary lives until the call ends, and SetRecord copies the fallback, so
    // nothing refers to it afterwards. The box and the basket share one record type, so only the
    // key tells their warnings apart.
    SetRecord(TimedBoxValues, text, *BuiltInTimedContent(), rk::TimedBoxValues.key, "TimedContentValues");
}

void RemoteConfigurationSystem::SetTimedBasketValues(std::string_view text) {
    SetRecord(TimedBasketValues, text, *BuiltInTimedContent(), rk::TimedBasketValues.key,
              "TimedContentValues");
}

void RemoteConfigurationSystem::SetStarRatios(std::string_view text) {
    // Parsing also applies IsWellFormed: a text with two pass ratios counts as broken and gets
    // this fallback. The fallback ratios are 50, 75, 100, lower than the 60, 80, 100 in force
    // before any text is set.
    auto stored = SetRecord(PassConditionValues, text,
                            game::PassConditionValues({50, 75, 100}, false, 5, 10, {80, 90, 100}),
                            rk::PassConditionValues.key, "PassConditionValues");
    // SetRecord has already replaced the member, so a listener that reads it back sees the new
    // record. A fallback is announced too; the literal null returns no record and is not.
    if (stored) Seams::Get<IRemoteRecordListener>().RecordStored(rk::PassConditionValues.key);
}

void RemoteConfigurationSystem::SetUndoCost(std::string_view text) {
    SetRecord(UndoButtonCost, text, game::UndoButtonCost(false, 10, false, 5), rk::UndoButtonCost.key,
              "UndoButtonCost");
}

void RemoteConfigurationSystem::SetChestRoom(std::string_view text) {
    SetRecord(IsChestRoomActive, text, ChestRoom(true, 2, 2, true, 3, 2), rk::IsChestRoomActive.key,
              "ChestRoom");
}

void RemoteConfigurationSystem::SetChestRoomValues(std::string_view text) {
    SetRecord(ChestRoomItemValues, text, game::ChestRoomItemValues(0.1f, 0.3f, 1.0f, 20, 30),
              rk::ChestRoomItemValues.key, "ChestRoomItemValues");
}

void RemoteConfigurationSystem::SetInter(std::string_view text) {
    SetRecord(NewInter, text, LevelEndInter(false, true), rk::NewInter.key, "LevelEndInter");
}

void RemoteConfigurationSystem::SetShop(std::string_view text) {
    // Both flags fall back to false, though the member starts with both true; the two numbers
    // match.
    SetRecord(SkinShop, text, game::SkinShop(false, false, 1000, 500), rk::SkinShop.key, "SkinShop");
}

void RemoteConfigurationSystem::SetNoAdsPopUp(std::string_view text) {
    SetRecord(NoAdsPopUpValues, text, game::NoAdsPopUpValues(true, 1, 1, 3, 1, 3.99f),
              rk::NoAdsPopUpValues.key, "NoAdsPopUpValues");
}

void RemoteConfigurationSystem::SetGroceryPrice(std::string_view text) {
    SetRecord(GroceryShopPriceValues, text, game::GroceryShopPriceValues(200, 400),
              rk::GroceryShopPriceValues.key, "GroceryShopPriceValues");
}

void RemoteConfigurationSystem::SetBonusLevel(std::string_view text) {
    SetRecord(BonusLevelValues, text, game::BonusLevelValues(5, 4), rk::BonusLevelValues.key,
              "BonusLevelValues");
}

void RemoteConfigurationSystem::SetShopLandingValues(std::string_view text) {
    // With this copy as the fallback, an empty or broken text stores a new object with the same
    // values. A readable text is parsed into a fresh record, so fields it omits do not keep their
    // current values.
    ShopLanding current = *ShopLandingValues;
    SetRecord(ShopLandingValues, text, current, rk::ShopLandingValues.key, "ShopLanding");
}

void RemoteConfigurationSystem::SetGroceryFrequency(std::string_view text) {
    SetRecord(GroceryShopFrequencyValues, text, game::GroceryShopFrequencyValues(2, 1),
              rk::GroceryShopFrequencyValues.key, "GroceryShopFrequencyValues");
}

void RemoteConfigurationSystem::SetCurrencyPanelValues(std::string_view text) {
    SetRecord(CurrencyPanelValues, text, game::CurrencyPanelValues(false, 200), rk::CurrencyPanelValues.key,
              "CurrencyPanelValues");
}

// In this and the other interstitial setters a null result means the text was the literal null,
// not that the slot is empty: the slot still holds its previous record.
SharedRecord<InterstitialShowValues> RemoteConfigurationSystem::SetRestartButtonInter(std::string_view text) {
    return SetRecord(IsRestartButtonInterActive, text, kInterFallback, rk::IsRestartButtonInterActive.key,
                     "InterstitialShowValues");
}
SharedRecord<InterstitialShowValues> RemoteConfigurationSystem::SetLevelEndInter(std::string_view text) {
    return SetRecord(IsLevelEndInterActive, text, kInterFallback, rk::IsLevelEndInterActive.key,
                     "InterstitialShowValues");
}
SharedRecord<InterstitialShowValues> RemoteConfigurationSystem::SetNextButtonInter(std::string_view text) {
    return SetRecord(IsNextButtonInterActive, text, kInterFallback, rk::IsNextButtonInterActive.key,
                     "InterstitialShowValues");
}
SharedRecord<InterstitialShowValues>
RemoteConfigurationSystem::SetLevelEndNoThanksInter(std::string_view text) {
    return SetRecord(IsNoThanksInterActive, text, kInterFallback, rk::IsNoThanksInterActive.key,
                     "InterstitialShowValues");
}
SharedRecord<InterstitialShowValues>
RemoteConfigurationSystem::SetBoxResetButtonInter(std::string_view text) {
    return SetRecord(IsBoxResetButtonInterActive, text, kInterFallback, rk::IsBoxResetButtonInterActive.key,
                     "InterstitialShowValues");
}
SharedRecord<InterstitialShowValues>
RemoteConfigurationSystem::SetBoxResetButtonInterV2(std::string_view text) {
    // The two V2 slots use their own fallback, whose last value is true and whose third is 15
    // instead of 30.
    return SetRecord(IsBoxResetButtonInterActiveV2, text, kInterFallbackV2,
                     rk::IsBoxResetButtonInterActiveV2.key, "InterstitialShowValues");
}
SharedRecord<InterstitialShowValues> RemoteConfigurationSystem::SetBoxTappedInter(std::string_view text) {
    return SetRecord(IsBoxTappedInterActive, text, kInterFallback, rk::IsBoxTappedInterActive.key,
                     "InterstitialShowValues");
}
SharedRecord<InterstitialShowValues> RemoteConfigurationSystem::SetBoxTappedInterV2(std::string_view text) {
    return SetRecord(IsBoxTappedInterActiveV2, text, kInterFallbackV2, rk::IsBoxTappedInterActiveV2.key,
                     "InterstitialShowValues");
}
SharedRecord<InterstitialShowValues> RemoteConfigurationSystem::SetRankingInter(std::string_view text) {
    return SetRecord(IsRankingInterActive, text, kInterFallback, rk::IsRankingInterActive.key,
                     "InterstitialShowValues");
}
SharedRecord<InterstitialShowValues> RemoteConfigurationSystem::SetSkinShopInter(std::string_view text) {
    return SetRecord(IsSkinShopInterActive, text, kInterFallback, rk::IsSkinShopInterActive.key,
                     "InterstitialShowValues");
}
SharedRecord<InterstitialShowValues>
RemoteConfigurationSystem::SetFillTheBasketEndInter(std::string_view text) {
    return SetRecord(IsFillTheBasketEndInterActive, text, kInterFallback,
                     rk::IsFillTheBasketEndInterActive.key, "InterstitialShowValues");
}
// The audio slots have no remote key; the record's name stands in for it in a warning.
SharedRecord<InterstitialShowValuesAudio>
RemoteConfigurationSystem::SetNextLevelAudioInter(std::string_view text) {
    return SetRecord(IsNextLevelInterActive, text, kAudioInterFallback, "IsNextLevelInterActive",
                     "InterstitialShowValuesAudio");
}
SharedRecord<InterstitialShowValuesAudio>
RemoteConfigurationSystem::SetBasketAudioInter(std::string_view text) {
    return SetRecord(IsBasketAudioInterActive, text, kAudioInterFallback, "IsBasketAudioInterActive",
                     "InterstitialShowValuesAudio");
}
SharedRecord<InterstitialShowValuesAudio>
RemoteConfigurationSystem::SetTickButtonAudioInter(std::string_view text) {
    return SetRecord(IsTickButtonInterActive, text, kAudioInterFallback, "IsTickButtonInterActive",
                     "InterstitialShowValuesAudio");
}

SharedRecord<game::GroceryItems> RemoteConfigurationSystem::GroceryItems() {
    // Rebuilding on each call picks up changed texts, but it also overwrites whatever
    // SetGroceryItems stored. Code that wants the stored record must read the member, not call
    // this getter. The other grocery getters overwrite their members in the same way.
    groceryItems = Combine(groceryItemsJson, {groceryItemsJsonV2, groceryItemsJsonV3});
    return groceryItems;
}

SharedRecord<game::GroceryItems> RemoteConfigurationSystem::GroceryMakeUpItems() {
    groceryMakeUpItems = Combine(groceryMakeUpItemsJson, {groceryMakeUpItemsJsonV2});
    return groceryMakeUpItems;
}

SharedRecord<game::GroceryItems> RemoteConfigurationSystem::GroceryBathRoomItems() {
    groceryBathRoomItems = Combine(groceryBathRoomItemsJson, {groceryBathRoomItemsJsonV2});
    return groceryBathRoomItems;
}

SharedRecord<game::GroceryItems> RemoteConfigurationSystem::GroceryClosetItems() {
    // No additions exist for this list, so the result is just the parsed base text.
    groceryClosetItems = Combine(groceryClosetItemsJson, {});
    return groceryClosetItems;
}

SharedRecord<game::GroceryItems> RemoteConfigurationSystem::GroceryHalloweenItems() {
    // The stored text serves as the default for the remote read and is not updated by it.
    std::string text = ReadRemote(rk::HalloweenItems, groceryHalloweenItemsJson);
    // Checked before merging because Combine drops broken text silently. The text is thus parsed
    // twice per call, and a broken one warns on each call.
    CheckGroceryText(rk::HalloweenItems.key, text);
    groceryHalloweenItems = Combine(text, {});
    return groceryHalloweenItems;
}

SharedRecord<game::GroceryItems> RemoteConfigurationSystem::GroceryLaundryItems() {
    groceryLaundryItems = Combine(groceryLaundryItemsJson, {});
    return groceryLaundryItems;
}

SharedRecord<game::GroceryItems> RemoteConfigurationSystem::GroceryNewMakeupItems() {
    groceryNewMakeupItems = Combine(groceryNewMakeupItemsJson, {});
    return groceryNewMakeupItems;
}

void RemoteConfigurationSystem::CheckGroceryText(std::string_view key, std::string_view text) {
    game::GroceryItems probe;
    // Only broken text warns; empty text and the literal null pass silently. The parsed probe is
    // thrown away, since the check is all that matters here.
    if (config_detail::ParseRecord(text, probe) == JsonTextKind::Broken)
        config_detail::WarnBroken(key, "GroceryItems");
}

int RemoteConfigurationSystem::LevelBasedCurrencyEarn() {
    // The level is looked up at the moment of the call, so the amount belongs to whichever level
    // is current then. With the initial values that is 200 for a bonus level and 100 otherwise.
    return Seams::Get<ILevelProgress>().IsCurrentLevelBonus() ? LevelCurrencyEarnBonus : LevelCurrencyEarn;
}

} // namespace game
