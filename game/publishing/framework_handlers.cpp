/*
 * Copies remote values into the systems that use them, one SetRemoteConfig step per feature
 * handler. A step reads each key through ReadRemote and hands the value to the configuration
 * store, through a setter or straight into a public field. The settings, gameplay and level-system
 * steps also reach the sound, app and level systems. The systems' pointers are used without a null
 * check, so those systems must be available before FrameworkSystem::SetRemoteConfigs runs the
 * steps.
 */
#include "game/publishing/framework_handlers.h"

#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/app_system.h"
#include "game/framework/sound_system.h"
#include "game/levels/level_system.h"
#include "game/publishing/framework_system.h"
#include "platform/core/engine.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/ads.h"
#include "platform/services/secret.h"

namespace game {

void SocialMediaFrameworkHandler::SetRemoteConfig() {
    remoteConfigSys()->SetSocialFeatureValues(ReadRemote(rk::SocialFeatureValues));
}

void TimedContentFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    store->SetTimedBoxValues(ReadRemote(rk::TimedBoxValues));
    store->SetTimedBasketValues(ReadRemote(rk::TimedBasketValues));
    store->SetTimedBoxDurationValues(ReadRemote(rk::TimedBoxDurationValues));
    // Assigned straight to the field, while the three values above go through setters; a reader
    // looking for a matching setter call will not find one here.
    store->TimedBasketDurationValues = ReadRemote(rk::TimedBasketDurationValues);
}

void GetMoneyPopUpFrameworkHandler::SetRemoteConfig() {
    remoteConfigSys()->SetCurrencyPanelValues(ReadRemote(rk::CurrencyPanelValues));
}

void LevelSegmentFrameworkHandler::SetRemoteConfig() {
    remoteConfigSys()->SetLevelSegmentValues(ReadRemote(rk::LevelSegmentValues));
}

void PainterFrameworkHandler::SetRemoteConfig() {
    remoteConfigSys()->SetPainterValues(ReadRemote(rk::PainterValues));
}

void NoAdsPopUpFrameworkHandler::SetRemoteConfig() {
    remoteConfigSys()->SetNoAdsPopUp(ReadRemote(rk::NoAdsPopUpValues));
}

void ChestRoomFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    // The switch and the item values have separate keys, and the values are read whatever the
    // switch says.
    store->SetChestRoom(ReadRemote(rk::IsChestRoomActive));
    store->SetChestRoomValues(ReadRemote(rk::ChestRoomItemValues));
}

void SkinShopFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    store->SetShop(ReadRemote(rk::SkinShop));
    // The two plain fields have keys of their own, independent of the shop value passed to
    // SetShop.
    store->ShopItemRewardedVideoCount = ReadRemote(rk::ShopItemRewardedVideoCount);
    store->IsNewShopButtonActive = ReadRemote(rk::IsNewShopButtonActive);
}

void GroceryShopFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    // Texts are kept as read (parsed by the getters), each read with the store's text as its default.
    auto text = [](const GivenTextKey& key, std::string& slot) {
        // The slot is a reference into the store, so the text is replaced in place. Its old
        // content is passed as the default, which is why the store's built-in texts must be set
        // before this step.
        slot = ReadRemote(key, slot);
        // Checks the text already stored, under its key's name. The call's result is not used, so
        // the assignment above stands whatever the check finds.
        RemoteConfigurationSystem::CheckGroceryText(key.key, slot);
    };
    // Each text has its own key and slot, and the versions do not overwrite one another: V2 and V3
    // are read even when the first text is present. A new text needs a key, a store field and a
    // line here.
    text(rk::groceryItemsJson, store->groceryItemsJson);
    text(rk::groceryItemsJsonV2, store->groceryItemsJsonV2);
    text(rk::groceryItemsJsonV3, store->groceryItemsJsonV3);
    text(rk::groceryBathRoomItemsJsonV2, store->groceryBathRoomItemsJsonV2);
    text(rk::groceryMakeUpItemsJson, store->groceryMakeUpItemsJson);
    text(rk::groceryMakeUpItemsJsonV2, store->groceryMakeUpItemsJsonV2);
    text(rk::groceryLaundryItemsJson, store->groceryLaundryItemsJson);
    text(rk::groceryNewMakeupItemsJson, store->groceryNewMakeupItemsJson);
    store->GroceryShopStartLevel = ReadRemote(rk::GroceryShopStartLevel);
    store->SetGroceryPrice(ReadRemote(rk::GroceryShopPriceValues));
    store->SetGroceryFrequency(ReadRemote(rk::GroceryShopFrequencyValues));
    store->IsUnaffordableGroceryItemsTurnRewarded = ReadRemote(rk::IsUnaffordableGroceryItemsTurnRewarded);
    store->SetShopLandingValues(ReadRemote(rk::ShopLandingValues));
}

// This handler has no remote values. It keeps its place in the fixed order, and FrameworkSystem
// still calls its ListenEvents.
void RouletteFrameworkHandler::SetRemoteConfig() {}

void BonusLevelFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    // Two keys with similar names: BonusLevelValues goes through the setter, BonusLevel into a
    // field. Swapping them would mix two separate settings.
    store->SetBonusLevel(ReadRemote(rk::BonusLevelValues));
    store->BonusLevel = ReadRemote(rk::BonusLevel);
}

void BasketFrameworkHandler::SetRemoteConfig() {
    remoteConfigSys()->UIImage = ReadRemote(rk::UIImage);
}

void BoxFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    store->IsBoxOpen = ReadRemote(rk::IsBoxOpen);
    store->IsDefaultBoxMaterialGlassy = ReadRemote(rk::IsDefaultBoxMaterialGlassy);
    store->IsOpenBoxMaterialFullyTransparent = ReadRemote(rk::IsOpenBoxMaterialFullyTransparent);
}

void SettingsFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    // NoSound goes to the sound system and is not kept in the store here; Sound is a separate key
    // and goes only to the store.
    Tovan::GetSystem<SoundSystem>()->SetRemoteSound(ReadRemote(rk::NoSound));
    store->Sound = ReadRemote(rk::Sound);
    store->IsNewSpawnSoundsActive = ReadRemote(rk::IsNewSpawnSoundsActive);
}

void PlacementFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    store->EasyInput = ReadRemote(rk::EasyInput);
    store->ImprovedInput = ReadRemote(rk::ImprovedInput);
    store->InputHelp = ReadRemote(rk::InputHelp);
    store->NewInput = ReadRemote(rk::NewInput);
}

void ButtonFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    // The undo cost passes through a setter; the counts and the duration below are stored as read.
    store->SetUndoCost(ReadRemote(rk::UndoButtonCost));
    store->InitialUndoCount = ReadRemote(rk::InitialUndoCount);
    store->RewardedUndoCount = ReadRemote(rk::RewardedUndoCount);
    store->NoThanksAppearDuration = ReadRemote(rk::NoThanksAppearDuration);
}

void CurrencyFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    store->LevelCurrencyEarn = ReadRemote(rk::LevelCurrencyEarn);
    store->LevelCurrencyEarnBonus = ReadRemote(rk::LevelCurrencyEarnBonus);
}

void GameplayFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    store->RateUsLevel = ReadRemote(rk::RateUsLevel);
    store->ShowNoInternetConnection = ReadRemote(rk::ShowNoInternetConnection);
    store->Zoning = ReadRemote(rk::Zoning);
    // Acts at once instead of storing a value: the app system gets the debug panel setting during
    // warm-up, between two store writes. The store values around it do not depend on the call.
    Tovan::GetSystem<AppSystem>()->InitializeDebugPanel(ReadRemote(rk::DebugPanelEnabled));
    store->IsNewTutorialActive = ReadRemote(rk::IsNewTutorialActive);
    store->SetStarRatios(ReadRemote(rk::PassConditionValues));
}

void LevelSystemFrameworkHandler::SetRemoteConfig() {
    LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
    // This value goes to the level system, not to the store. It is written before the mark below,
    // so code that tests the mark first finds the remote value in place.
    levels->isClosetLevelsActive = ReadRemote(rk::isClosetLevelsActive);
    levels->isLevelIndexArrayAssigned = true;
}

} // namespace game
