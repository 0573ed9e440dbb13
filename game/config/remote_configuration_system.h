#pragma once
// The store of remotely tuned values that the game reads often: flags, numbers, JSON
// texts and small records parsed from JSON. Every value starts at the built-in value
// below; the feature handlers' start-up steps (FrameworkSystem's warm-up) read the remote
// keys and write the results here. Nothing is saved.
//
// Records are shared, read-only: a setter replaces the record, so a reader that keeps
// one keeps the old record.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/config/ad_records.h"
#include "game/config/economy_records.h"
#include "game/config/meta_records.h"
#include "game/config/pass_condition_records.h"
#include "game/config/remote_keys.h"
#include "game/config/social_records.h"
#include "game/config/ui_records.h"
#include "game/config/undo_button_cost.h"
#include "game/framework/tovan.h"
#include "platform/json/json.h"

namespace game {

template <class T> using SharedRecord = std::shared_ptr<const T>;

// How a JSON text read as a record.
enum class JsonTextKind { Record, Null, Empty, Broken };

namespace config_detail {
template <class T>
concept CheckedRecord = requires(const T& t) {
    { t.IsWellFormed() } -> std::convertible_to<bool>;
};

// Parses into a record whose fields start at their zero values (lists empty). Malformed
// text, a value of the wrong type, a non-object and a record that is not well formed are
// all Broken.
template <eng::JsonRecord T> JsonTextKind ParseRecord(std::string_view text, T& out) {
    T record{};
    eng::JsonReadResult r = eng::JsonRead(text, record);
    switch (r.status) {
    case eng::JsonStatus::Empty:
        return JsonTextKind::Empty;
    case eng::JsonStatus::Null:
        return JsonTextKind::Null;
    case eng::JsonStatus::Broken:
    case eng::JsonStatus::NotAnObject:
        return JsonTextKind::Broken;
    case eng::JsonStatus::Ok:
        break;
    }
    if (r.wrongTypeFields > 0) return JsonTextKind::Broken;
    if constexpr (CheckedRecord<T>) {
        if (!record.IsWellFormed()) return JsonTextKind::Broken;
    }
    out = std::move(record);
    return JsonTextKind::Record;
}

void WarnBroken(std::string_view key, std::string_view recordName);
} // namespace config_detail

class RemoteConfigurationSystem : public BaseSystem<RemoteConfigurationSystem> {
public:
    // The one JSON entry point: empty text gives the default, the literal null gives no
    // record, a text that does not read as a T gives the default; silent.
    template <eng::JsonRecord T>
    static std::optional<T> TryGetJson(std::string_view json, const T& defaultValue) {
        T parsed;
        switch (config_detail::ParseRecord(json, parsed)) {
        case JsonTextKind::Record:
            return parsed;
        case JsonTextKind::Null:
            return std::nullopt;
        case JsonTextKind::Empty:
        case JsonTextKind::Broken:
            break;
        }
        return defaultValue;
    }

    // ---- values, in declaration order, with their built-in values ----
    int RateUsLevel = 2;
    bool ShowNoAds = true;
    bool ShowNoInternetConnection = true;
    bool EasyInput = true;
    bool InputHelp = true;
    bool ImprovedInput = true;
    SharedRecord<game::UndoButtonCost> UndoButtonCost = Make<game::UndoButtonCost>(true, 10, true, 5);
    int InitialUndoCount = 5;
    int RewardedUndoCount = 5;
    bool UIImage = false;
    bool BonusLevel = true;
    bool Zoning = false;
    bool Sound = true;
    bool NewInput = true;
    SharedRecord<LevelEndInter> NewInter = Make<LevelEndInter>(false, true);
    SharedRecord<game::SkinShop> SkinShop = Make<game::SkinShop>(true, true, 1000, 500);
    bool IsBoxOpen = false;
    SharedRecord<ChestRoom> IsChestRoomActive = Make<ChestRoom>(true, 2, 2, true, 3, 2);
    SharedRecord<game::ChestRoomItemValues> ChestRoomItemValues =
        Make<game::ChestRoomItemValues>(0.1f, 0.3f, 1.0f, 20, 30);
    SharedRecord<TimedContentValues> TimedBoxValues = BuiltInTimedContent();
    SharedRecord<TimedContentValues> TimedBasketValues = BuiltInTimedContent();
    SharedRecord<game::TimedBoxDurationValues> TimedBoxDurationValues =
        Make<game::TimedBoxDurationValues>(35.0f, 25.0f, 15.0f);
    SharedRecord<game::LevelSegmentValues> LevelSegmentValues = Make<game::LevelSegmentValues>(true, 5);
    float TimedBasketDurationValues = 1.0f;
    SharedRecord<game::PainterValues> PainterValues = Make<game::PainterValues>(true, 2);
    float NoThanksAppearDuration = 3.4f;
    bool IsMusicActive = false;
    bool IsNewSpawnSoundsActive = false;
    bool IsNewTutorialActive = false;
    bool IsNewMakeupLevelsActive = false;
    bool IsDefaultBoxMaterialGlassy = false;
    SharedRecord<game::NoAdsValues> NoAdsValues = Make<game::NoAdsValues>("pnt_noads", "");
    bool IsOpenBoxMaterialFullyTransparent = false;
    SharedRecord<game::NoAdsPopUpValues> NoAdsPopUpValues =
        Make<game::NoAdsPopUpValues>(true, 1, 1, 3, 1, 3.99f);
    SharedRecord<game::GroceryShopPriceValues> GroceryShopPriceValues =
        Make<game::GroceryShopPriceValues>(200, 400);
    SharedRecord<game::GroceryShopFrequencyValues> GroceryShopFrequencyValues =
        Make<game::GroceryShopFrequencyValues>(2, 1);
    bool IsUnaffordableGroceryItemsTurnRewarded = false;
    int ShopItemRewardedVideoCount = 3;
    SharedRecord<game::SocialFeatureValues> SocialFeatureValues =
        Make<game::SocialFeatureValues>(true, 1, 10, 7, 3, 3, 2, 99, false, 3);
    bool IsNewNoADSButtonActive = false;
    bool IsNewShopButtonActive = false;
    SharedRecord<game::BonusLevelValues> BonusLevelValues = Make<game::BonusLevelValues>(5, 4);
    SharedRecord<game::CurrencyPanelValues> CurrencyPanelValues = Make<game::CurrencyPanelValues>(false, 200);
    SharedRecord<game::PassConditionValues> PassConditionValues = Make<game::PassConditionValues>(
        std::vector<int>{60, 80, 100}, false, 5, 5, std::vector<int>{90, 95, 100});
    SharedRecord<InterstitialShowValues> IsRestartButtonInterActive = BuiltInInterstitial();
    SharedRecord<InterstitialShowValues> IsLevelEndInterActive = BuiltInInterstitial();
    SharedRecord<InterstitialShowValues> IsNoThanksInterActive = BuiltInInterstitial();
    SharedRecord<InterstitialShowValues> IsNextButtonInterActive = BuiltInInterstitial();
    SharedRecord<InterstitialShowValues> IsBoxResetButtonInterActive = BuiltInInterstitial();
    SharedRecord<InterstitialShowValues> IsBoxTappedInterActive = BuiltInInterstitial();
    SharedRecord<InterstitialShowValues> IsRankingInterActive = BuiltInInterstitial();
    SharedRecord<InterstitialShowValues> IsSkinShopInterActive = BuiltInInterstitial();
    SharedRecord<InterstitialShowValues> IsFillTheBasketEndInterActive = BuiltInInterstitial();
    SharedRecord<InterstitialShowValuesAudio> IsNextLevelInterActive = BuiltInAudioInterstitial();
    SharedRecord<InterstitialShowValuesAudio> IsTickButtonInterActive = BuiltInAudioInterstitial();
    SharedRecord<InterstitialShowValuesAudio> IsBasketAudioInterActive = BuiltInAudioInterstitial();
    SharedRecord<InterstitialShowValues> IsBoxResetButtonInterActiveV2 = BuiltInInterstitialV2();
    SharedRecord<InterstitialShowValues> IsBoxTappedInterActiveV2 = BuiltInInterstitialV2();
    SharedRecord<ShopLanding> ShopLandingValues = Make<ShopLanding>(false, 2, 3, 3);
    std::string groceryItemsJson;
    std::string groceryItemsJsonV2;
    std::string groceryItemsJsonV3;
    std::string groceryMakeUpItemsJson;
    std::string groceryMakeUpItemsJsonV2;
    std::string groceryBathRoomItemsJson;
    std::string groceryBathRoomItemsJsonV2;
    std::string groceryClosetItemsJson;
    std::string groceryHalloweenItemsJson;
    std::string groceryLaundryItemsJson;
    std::string groceryNewMakeupItemsJson;
    int ConsentMoneyReward = 100;
    bool ShowCustomConsentWindow = true;
    SharedRecord<game::GroceryItems> groceryItems; // each of these: none until its getter first runs
    SharedRecord<game::GroceryItems> groceryMakeUpItems;
    SharedRecord<game::GroceryItems> groceryBathRoomItems;
    SharedRecord<game::GroceryItems> groceryClosetItems;
    SharedRecord<game::GroceryItems> groceryHalloweenItems;
    SharedRecord<game::GroceryItems> groceryLaundryItems;
    SharedRecord<game::GroceryItems> groceryNewMakeupItems;
    int GroceryShopStartLevel = 2;
    int LevelCurrencyEarn = 100;
    int LevelCurrencyEarnBonus = 200;

    RemoteConfigurationSystem();

    // ---- JSON-record setters: a record replaces the value; the literal null keeps it; an
    // empty or broken text installs the setter's fallback record (broken text with a warning
    // naming the key).
    void SetNoAdsValues(std::string_view configText);
    void SetSocialFeatureValues(std::string_view configText);
    void SetLevelSegmentValues(std::string_view configText);
    void SetPainterValues(std::string_view configText);
    void SetTimedBoxDurationValues(std::string_view configText);
    void SetTimedBoxValues(std::string_view configText);
    void SetTimedBasketValues(std::string_view configText);
    // After storing a record, the pass conditions follow it at once.
    void SetStarRatios(std::string_view configText);
    void SetUndoCost(std::string_view configText);
    void SetChestRoom(std::string_view configText);
    void SetChestRoomValues(std::string_view configText);
    void SetInter(std::string_view configText);
    void SetShop(std::string_view configText);
    void SetNoAdsPopUp(std::string_view configText);
    void SetGroceryPrice(std::string_view configText);
    void SetBonusLevel(std::string_view configText);
    // Falls back to the record in force rather than to a fixed one.
    void SetShopLandingValues(std::string_view configText);
    void SetGroceryFrequency(std::string_view configText);
    void SetCurrencyPanelValues(std::string_view configText);
    // Interstitial setters also return the parsed record; none for the literal null.
    SharedRecord<InterstitialShowValues> SetRestartButtonInter(std::string_view configText);
    SharedRecord<InterstitialShowValues> SetLevelEndInter(std::string_view configText);
    SharedRecord<InterstitialShowValues> SetNextButtonInter(std::string_view configText);
    SharedRecord<InterstitialShowValues> SetLevelEndNoThanksInter(std::string_view configText);
    SharedRecord<InterstitialShowValues> SetBoxResetButtonInter(std::string_view configText);
    SharedRecord<InterstitialShowValues> SetBoxResetButtonInterV2(std::string_view configText);
    SharedRecord<InterstitialShowValues> SetBoxTappedInter(std::string_view configText);
    SharedRecord<InterstitialShowValues> SetBoxTappedInterV2(std::string_view configText);
    SharedRecord<InterstitialShowValues> SetRankingInter(std::string_view configText);
    SharedRecord<InterstitialShowValues> SetSkinShopInter(std::string_view configText);
    SharedRecord<InterstitialShowValues> SetFillTheBasketEndInter(std::string_view configText);
    SharedRecord<InterstitialShowValuesAudio> SetNextLevelAudioInter(std::string_view configText);
    SharedRecord<InterstitialShowValuesAudio> SetBasketAudioInter(std::string_view configText);
    SharedRecord<InterstitialShowValuesAudio> SetTickButtonAudioInter(std::string_view configText);

    // ---- grocery lists: parsed again at every call (base list, then the additions in
    // version order); a missing, null or broken text counts as empty lists.
    SharedRecord<game::GroceryItems> GroceryItems();
    SharedRecord<game::GroceryItems> GroceryMakeUpItems();
    SharedRecord<game::GroceryItems> GroceryBathRoomItems();
    SharedRecord<game::GroceryItems> GroceryClosetItems();
    // Reads the remote "HalloweenItems" at every call.
    SharedRecord<game::GroceryItems> GroceryHalloweenItems();
    SharedRecord<game::GroceryItems> GroceryLaundryItems();
    SharedRecord<game::GroceryItems> GroceryNewMakeupItems();
    void SetGroceryItems(SharedRecord<game::GroceryItems> v) { groceryItems = std::move(v); }
    void SetGroceryMakeUpItems(SharedRecord<game::GroceryItems> v) { groceryMakeUpItems = std::move(v); }
    void SetGroceryBathRoomItems(SharedRecord<game::GroceryItems> v) { groceryBathRoomItems = std::move(v); }
    void SetGroceryClosetItems(SharedRecord<game::GroceryItems> v) { groceryClosetItems = std::move(v); }
    void SetGroceryLaundryItems(SharedRecord<game::GroceryItems> v) { groceryLaundryItems = std::move(v); }
    void SetGroceryNewMakeupItems(SharedRecord<game::GroceryItems> v) {
        groceryNewMakeupItems = std::move(v);
    }
    const std::string& GroceryBathRoomItemsJson() const { return groceryBathRoomItemsJson; }
    const std::string& GroceryClosetItemsJson() const { return groceryClosetItemsJson; }
    const std::string& GroceryLaundryItemsJson() const { return groceryLaundryItemsJson; }
    const std::string& GroceryNewMakeupItemsJson() const { return groceryNewMakeupItemsJson; }

    // A grocery text as it was read; warns, naming the key, when it cannot be a list record.
    static void CheckGroceryText(std::string_view key, std::string_view text);

    // Coins for a won level: the bonus earning during a bonus level, else the normal one.
    int LevelBasedCurrencyEarn();

private:
    template <class T, class... A> static SharedRecord<T> Make(A&&... args) {
        return std::make_shared<const T>(std::forward<A>(args)...);
    }
    static SharedRecord<TimedContentValues> BuiltInTimedContent() {
        return Make<TimedContentValues>(false, false, false, false, 3, 2, 15.0f, 5.0f, 250.0);
    }
    static SharedRecord<InterstitialShowValues> BuiltInInterstitial() {
        return Make<InterstitialShowValues>(true, 30, 30, 5, false);
    }
    static SharedRecord<InterstitialShowValues> BuiltInInterstitialV2() {
        return Make<InterstitialShowValues>(true, 15, 30, 5, true);
    }
    static SharedRecord<InterstitialShowValuesAudio> BuiltInAudioInterstitial() {
        return Make<InterstitialShowValuesAudio>(true, 60, 60);
    }

    // Stores the parsed record (or `fallback`) in `property`; returns what was stored, none for null.
    template <class T>
    SharedRecord<T> SetRecord(SharedRecord<T>& property, std::string_view text, const T& fallback,
                              std::string_view key, std::string_view recordName) {
        T parsed;
        switch (config_detail::ParseRecord(text, parsed)) {
        case JsonTextKind::Null:
            return nullptr;
        case JsonTextKind::Broken:
            config_detail::WarnBroken(key, recordName);
            parsed = fallback;
            break;
        case JsonTextKind::Empty:
            parsed = fallback;
            break;
        case JsonTextKind::Record:
            break;
        }
        property = std::make_shared<const T>(std::move(parsed));
        return property;
    }
};

} // namespace game
