/*
 * Holds one macro table that is expanded in several ways, so that a key's text, type and default
 * are written once. Each row becomes a constexpr constant in rk, whose struct type is chosen by
 * pasting the row's kind onto Make; that type then selects the ReadRemote overload at compile
 * time. The same rows become RemoteKeyInfo records for code that walks the list. The typed
 * constants carry neither the group nor the reader, so ReadRemote cannot act on them: when and how
 * often a key is read is up to the caller.
 */
#pragma once
// Every remote-configuration key the game reads, with the type of the read, the
// default passed with it and who reads it. This is the one list: the handlers'
// start-up steps, ConfigVars' properties and the tests are all made from it.
//
// Rows: X(Group, Reader, Name, Kind, "key", Default)
//   Group   A = read once at start-up by a feature handler (in this order),
//           Once = read by ConfigVars when it is created, B = read by ConfigVars on every use,
//           C = read on every call by a store getter, or again by a feature itself.
//   Name    where the value goes (a store property, a system member or a ConfigVars property).
//   Kind    Bool, Int, Float, Double, Text, Json (a literal default), JsonMade (the default
//           is made by a function at every read), JsonGiven (the reader passes its default).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game {

// Default texts shared by several rows.
namespace remote_defaults {
// The fallback for both timed_box_values_v3 and timed_basket_values_v3, so an edit here changes
// both rows. The adjacent literals join into one text with nothing put between them, so the comma
// that ends a piece is needed to keep the JSON valid.
inline constexpr std::string_view TimedContent =
    "{\"IsActiveInFridgeLevels\":false,\"IsActiveInMakeUpLevels\":false,\"IsActiveInBathRoomLevels\":false,"
    "\"IsActiveInClosetLevels\":false,\"FirstLevelIndex\":3,\"FrequencyPerLevel\":2,"
    "\"MaxAdditionalDurationByAds\":15.0,\"MinAdditionalDurationByAds\":5.0,\"CurrencyReward\":250.0}";
// Pacing records of the first nine interstitial slots and of the two second versions.
inline constexpr std::string_view InterstitialV1 = "{\"TriggerAd\":false,\"TimerDuration\":30}";
// Adds a second duration and a level to the fields of InterstitialV1. The rows
// tic_button_inter_values_v2 and shelf_tapped_inter_values_v2 use it, while the keys of the same
// names without the suffix keep the shorter text.
inline constexpr std::string_view InterstitialV2 =
    "{\"TriggerAd\":false,\"TimerDuration\":30,\"TimerDuration2\":30,\"Level\":5}";
// 320 slots in play order; 247 distinct ids.
inline constexpr std::string_view LevelIDs =
    "55,56,1203,57,1001,1148,1149,1027,1025,1028,1,2,3,1,4,5,6,4,7,8,9,7,10,11,12,10,13,14,15,13,16,"
    "17,18,16,19,20,21,19,22,23,24,22,25,26,27,25,28,29,30,28,31,32,33,31,34,35,36,34,37,38,39,37,40,"
    "41,42,40,43,44,45,43,46,47,48,46,49,50,51,49,52,53,54,52,58,59,60,58,61,62,64,61,67,68,69,67,70,"
    "71,72,70,73,74,75,73,76,77,78,76,79,80,81,79,82,83,84,82,85,86,87,85,88,89,90,88,91,92,93,91,94,"
    "95,96,94,97,98,99,97,100,101,102,100,103,104,105,103,106,107,108,106,109,110,111,109,112,113,"
    "114,112,115,116,117,115,118,119,120,118,121,122,123,121,124,125,126,124,127,128,129,127,130,"
    "1002,1003,130,1004,1006,1007,1004,1008,1009,1010,1008,1011,1012,1013,1011,1014,1015,1016,1014,"
    "1017,1018,1019,1017,1020,1021,1022,1020,1023,1024,1026,1023,1029,1030,1031,1029,1032,1033,1034,"
    "1032,1035,1036,1037,1035,1038,1039,1040,1038,1041,1042,1043,1041,1044,1045,1046,1044,1047,1048,"
    "1049,1047,1050,1051,1052,1050,1053,1054,1055,1053,1056,1057,1058,1056,1060,1061,1062,1060,1063,"
    "1064,1065,1063,1066,1067,1068,1066,1069,1070,1071,1069,1072,1073,1074,1072,1075,1076,1077,1075,"
    "1078,1079,1080,1078,1081,1082,1083,1081,1084,1085,1086,1084,1087,1088,1089,1087,1090,1091,1092,"
    "1090,1093,1094,1095,1093,1096,1097,1098,1096,1099,1100,1101,1099,1102,1103,1104,1105,1106,1107,"
    "1108,1109,1110,1111,1112,1113,1059,63,65,66,1005,1125";
// Twenty ids, 107 to 126 without a gap, in the same comma-separated form as LevelIDs. They all
// occur in LevelIDs too, where some are repeated; here each stands once.
inline constexpr std::string_view HalloweenLevelIDs =
    "107,108,109,110,111,112,113,114,115,116,117,118,119,120,121,122,123,124,125,126";
// Four counts, against two in the repetition text below. Both belong to Text rows, so ReadRemote
// hands over the raw characters: splitting at the commas and checking the numbers is left to the
// reader, and LimitRemote is not involved.
inline constexpr std::string_view LevelMoveCounts = "120,130,115,110";
inline constexpr std::string_view LevelMoveCountRepetition = "120,125";

// JSON texts made at every read from a default record (ConfigVars).
std::string HalloweenValues();           // a HalloweenParams with its four defaults
// Takes its text from CameraTransform::ToJson, not from JsonWrite, so a change to that method's
// format changes this default as well. The numbers are set in the function body, and the ones
// noted here must be kept in step with it.
std::string HalloweenCameraAngle();      // position (-32.6, 13.1, 0.1), rotation (16.032, 90, 0)
// Written by JsonWrite from a record that has only its initial values, so a change to the defaults
// of AllCustomItems can change this text with no edit to the table.
std::string CustomRankingItemPoints();   // an empty AllCustomItems
// The text is fixed in the function body and no record is written, so changes to the reward types
// do not reach it.
std::string GashaponAllRewards();        // an empty list of reward groups (no array in it)
std::string GashaponAllGiftRewards();    // an empty AllGiftRewards
std::string WeightChallengeAllContent(); // an empty AllWeightChallengeContent
} // namespace remote_defaults

// clang-format off
#define TIDYUP_REMOTE_KEYS(X) \
    X(A, SocialMediaFrameworkHandler, SocialFeatureValues, Json, "social_feature_values", \
      "{\"IsSocialFeatureActive\":false,\"SocialFeatureStartLevel\":3,\"ShareButtonRewardedPostCount\":10," \
      "\"FeedPostCountFridge\":7,\"FeedPostCountMakeup\":3,\"LevelEndPhotoTakeOfferFirstLevelIndex\":3," \
      "\"LevelEndPhotoTakeOfferLevelFrequency\":2,\"LevelEndPhotoTakeOfferLastShownLevelIndex\":99," \
      "\"ShowAdsWhenClosed\":false,\"ShowAdsClickFrequency\":3}") \
    X(A, TimedContentFrameworkHandler, TimedBoxValues, Json, "timed_box_values_v3", \
      remote_defaults::TimedContent) \
    X(A, TimedContentFrameworkHandler, TimedBasketValues, Json, "timed_basket_values_v3", \
      remote_defaults::TimedContent) \
    X(A, TimedContentFrameworkHandler, TimedBoxDurationValues, Json, "timed_box_duration_values", \
      "{\"BigBoxDuration\":35.0,\"MidBoxDuration\":25.0,\"SmallBoxDuration\":15.0}") \
    X(A, TimedContentFrameworkHandler, TimedBasketDurationValues, Float, "baskets_duration_per_object", \
      1.0f) \
    X(A, GetMoneyPopUpFrameworkHandler, CurrencyPanelValues, Json, "currency_panel_values", \
      "{\"IsEarnRVCurrencyActive\":false,\"EarnRVCurrencyAmount\":200}") \
    X(A, LevelSegmentFrameworkHandler, LevelSegmentValues, Json, "level_segment_values", \
      "{\"IsActive\":true,\"NumberOfUnitLevels\":5}") \
    X(A, PainterFrameworkHandler, PainterValues, Json, "painter_values", \
      "{\"IsActive\":false,\"FirstLevelIndex\":2}") \
    X(A, NoAdsPopUpFrameworkHandler, NoAdsPopUpValues, Json, "no_ads_pop_up_values", \
      "{\"IsActive\":false,\"FirstLevelIndex\":2,\"ShowAfterInterstitialCount\":1," \
      "\"MaxShownTimesInALevel\":3,\"LevelPeriod\":1,\"NoAdsPrice\":3.99}") \
    X(A, ChestRoomFrameworkHandler, IsChestRoomActive, Json, "chest_room_activity", \
      "{\"IsChestRoomActive\":false,\"FirstKeyLevelIndex\":2,\"PerLevelCountKey\":2," \
      "\"IsRwKeyBubbleActive\":false,\"FirstRwBubbleLevel\":3,\"PerLevelCountRwKeyBubble\":2}") \
    X(A, ChestRoomFrameworkHandler, ChestRoomItemValues, Json, "chest_room_values", \
      "{\"NoRWItemProbability\":0.1,\"OneRWItemProbability\":0.3,\"TwoRWItemProbability\":1.0," \
      "\"MinimumCurrency\":20,\"MaximumCurrency\":30}") \
    X(A, SkinShopFrameworkHandler, SkinShop, Json, "skin_shop_values_v2", \
      "{\"IsSkinShopEnabled\":true,\"IsEnabledInClosetSetup\":false,\"SkinShopCost\":1000," \
      "\"SkinShopRwEarn\":500}") \
    X(A, SkinShopFrameworkHandler, ShopItemRewardedVideoCount, Int, "shop_rewarded_item_video_count", 3) \
    X(A, SkinShopFrameworkHandler, IsNewShopButtonActive, Bool, "is_new_shop_button_active", false) \
    X(A, GroceryShopFrameworkHandler, groceryItemsJson, JsonGiven, "grocery_shop_items", \
      "the store's groceryItemsJson") \
    X(A, GroceryShopFrameworkHandler, groceryItemsJsonV2, JsonGiven, "grocery_shop_items_v2", \
      "the store's groceryItemsJsonV2") \
    X(A, GroceryShopFrameworkHandler, groceryItemsJsonV3, JsonGiven, "grocery_shop_items_v3", \
      "the store's groceryItemsJsonV3") \
    X(A, GroceryShopFrameworkHandler, groceryBathRoomItemsJsonV2, JsonGiven, \
      "grocery_shop_items_bathroomV2", \
      "the store's groceryBathRoomItemsJsonV2") \
    X(A, GroceryShopFrameworkHandler, groceryMakeUpItemsJson, JsonGiven, "grocery_shop_items_makeup", \
      "the store's groceryMakeUpItemsJson") \
    X(A, GroceryShopFrameworkHandler, groceryMakeUpItemsJsonV2, JsonGiven, "grocery_shop_items_makeupV2", \
      "the store's groceryMakeUpItemsJsonV2") \
    X(A, GroceryShopFrameworkHandler, groceryLaundryItemsJson, JsonGiven, "grocery_shop_items_laundry", \
      "the store's groceryLaundryItemsJson") \
    X(A, GroceryShopFrameworkHandler, groceryNewMakeupItemsJson, JsonGiven, "grocery_shop_items_new_makeup", \
      "the store's groceryNewMakeupItemsJson") \
    X(A, GroceryShopFrameworkHandler, GroceryShopStartLevel, Int, "grocery_shop_start_level", 2) \
    X(A, GroceryShopFrameworkHandler, GroceryShopPriceValues, Json, "grocery_shop_price_values", \
      "{\"CheapItemPrice\":200,\"ExpensiveItemPrice\":400}") \
    X(A, GroceryShopFrameworkHandler, GroceryShopFrequencyValues, Json, "grocery_shop_frequency_values", \
      "{\"GroceryShopStartLevel\":2,\"GroceryFrequency\":1}") \
    X(A, GroceryShopFrameworkHandler, IsUnaffordableGroceryItemsTurnRewarded, Bool, \
      "grocery_shop_rewarded_offer_active", false) \
    X(A, GroceryShopFrameworkHandler, ShopLandingValues, Json, "shop_landing_values", \
      "{\"IsShopLandingActive\":false,\"FirstLandingLevel\":2,\"LevelFrequency\":2,\"RepeatCount\":3}") \
    X(A, BonusLevelFrameworkHandler, BonusLevelValues, Json, "bonus_level_values", \
      "{\"BonusLevelStartLevel\":5,\"BonusLevelFrequency\":4}") \
    X(A, BonusLevelFrameworkHandler, BonusLevel, Bool, "bonus_level", false) \
    X(A, BasketFrameworkHandler, UIImage, Bool, "basket_ui", false) \
    X(A, BoxFrameworkHandler, IsBoxOpen, Bool, "is_open_box_enabled", false) \
    X(A, BoxFrameworkHandler, IsDefaultBoxMaterialGlassy, Bool, "is_default_make_up_box_glass", true) \
    X(A, BoxFrameworkHandler, IsOpenBoxMaterialFullyTransparent, Bool, "is_open_box_opaque", false) \
    X(A, SettingsFrameworkHandler, NoSound, Bool, "no_sound", false) \
    X(A, SettingsFrameworkHandler, Sound, Bool, "new_placement_sound", false) \
    X(A, SettingsFrameworkHandler, IsNewSpawnSoundsActive, Bool, "is_new_object_sounds_active", false) \
    X(A, PlacementFrameworkHandler, EasyInput, Bool, "collider_input", true) \
    X(A, PlacementFrameworkHandler, ImprovedInput, Bool, "improved_middle_input", false) \
    X(A, PlacementFrameworkHandler, InputHelp, Bool, "input_help", true) \
    X(A, PlacementFrameworkHandler, NewInput, Bool, "new_input2", true) \
    X(A, IAPFrameworkHandler, NoAdsValues, Json, "no_ads_values_2", \
      "{\"NoAdsProductID\":\"pnt_noads\",\"NoAdsAdjustToken\":\"\"}") \
    X(A, IAPFrameworkHandler, IsNewNoADSButtonActive, Bool, "is_new_no_ads_button_active", false) \
    X(A, ButtonFrameworkHandler, UndoButtonCost, Json, "undo_button_cost", "") \
    X(A, ButtonFrameworkHandler, InitialUndoCount, Int, "initial_undo_count", 5) \
    X(A, ButtonFrameworkHandler, RewardedUndoCount, Int, "rewarded_undo_count", 5) \
    X(A, ButtonFrameworkHandler, NoThanksAppearDuration, Float, "no_thanks_appear_duration", 2.0f) \
    X(A, CurrencyFrameworkHandler, LevelCurrencyEarn, Int, "level_currency_earn", 100) \
    X(A, CurrencyFrameworkHandler, LevelCurrencyEarnBonus, Int, "level_currency_earn_bonus", 200) \
    X(A, GameplayFrameworkHandler, RateUsLevel, Int, "rate_us_level", 2) \
    X(A, GameplayFrameworkHandler, ShowNoInternetConnection, Bool, "show_no_internet_connection", true) \
    X(A, GameplayFrameworkHandler, Zoning, Bool, "zoning", false) \
    X(A, GameplayFrameworkHandler, DebugPanelEnabled, Bool, "is_srdebugger_enabled", false) \
    X(A, GameplayFrameworkHandler, IsNewTutorialActive, Bool, "is_new_tutorial_active", false) \
    X(A, GameplayFrameworkHandler, PassConditionValues, Json, "pass_conditon2", \
      "{\"PassRatios\":[60,80,100],\"IsIncramentalActive\":false,\"IncreasePercentage\":5," \
      "\"IncreaseFrequency\":5,\"MaxPassRatios\":[90,95,100]}") \
    X(A, AdFrameworkHandler, InterstitialFrequency, Int, "interstitial_frequency", 30) \
    X(A, AdFrameworkHandler, InterstitialStartLevel, Int, "interstitial_start_level", 1) \
    X(A, AdFrameworkHandler, NewInter, Json, "level_end_inter", "") \
    X(A, AdFrameworkHandler, IsRestartButtonInterActive, Json, "restart_button_inter_values", \
      remote_defaults::InterstitialV1) \
    X(A, AdFrameworkHandler, IsLevelEndInterActive, Json, "level_end_inter_values", \
      remote_defaults::InterstitialV1) \
    X(A, AdFrameworkHandler, IsNoThanksInterActive, Json, "no_thanks_level_end_inter_values", \
      remote_defaults::InterstitialV1) \
    X(A, AdFrameworkHandler, IsNextButtonInterActive, Json, "next_level_button_inter_values", \
      remote_defaults::InterstitialV1) \
    X(A, AdFrameworkHandler, IsBoxResetButtonInterActive, Json, "tic_button_inter_values", \
      remote_defaults::InterstitialV1) \
    X(A, AdFrameworkHandler, IsBoxTappedInterActive, Json, "shelf_tapped_inter_values", \
      remote_defaults::InterstitialV1) \
    X(A, AdFrameworkHandler, IsSkinShopInterActive, Json, "skin_shop_inter_values", \
      remote_defaults::InterstitialV1) \
    X(A, AdFrameworkHandler, IsFillTheBasketEndInterActive, Json, "fill_the_baskets_inter_values", \
      remote_defaults::InterstitialV1) \
    X(A, AdFrameworkHandler, IsRankingInterActive, Json, "ranking_inter_values", \
      remote_defaults::InterstitialV1) \
    X(A, AdFrameworkHandler, IsBoxResetButtonInterActiveV2, Json, "tic_button_inter_values_v2", \
      remote_defaults::InterstitialV2) \
    X(A, AdFrameworkHandler, IsBoxTappedInterActiveV2, Json, "shelf_tapped_inter_values_v2", \
      remote_defaults::InterstitialV2) \
    X(A, LevelSystemFrameworkHandler, isClosetLevelsActive, Bool, "closet_levels", true) \
    \
    X(Once, ConfigVars, bannerOff, Bool, "banner_off", false) \
    X(Once, ConfigVars, newBasketSystem, Bool, "new_basket_system", false) \
    X(Once, ConfigVars, selectedBasketHighlight, Bool, "selected_basket_highlight", false) \
    X(Once, ConfigVars, interstitialPreloaderScreen, Bool, "interstitial_preloader_screen", false) \
    \
    X(B, ConfigVars, isActiveReturnbuttonUndo, Bool, "is_active_returnbutton_undo", false) \
    X(B, ConfigVars, isUndoAffectRankingIndex, Int, "ranking_undo_affecting_index", 0) \
    X(B, ConfigVars, BoxResetTimeInterval, Float, "box_reset_time_interval", 0.2f) \
    X(B, ConfigVars, NewTutorialActive, Int, "new_tutorial", 0) \
    X(B, ConfigVars, isAllRewarded, Bool, "is_all_rewarded", false) \
    X(B, ConfigVars, RewardedForAllBoxesStartLevel, Int, "RewardedForAllBoxesStartLevel", 3) \
    X(B, ConfigVars, levelLoopFromIndex, Int, "level_loop_index", 10) \
    X(B, ConfigVars, LevelIDs, Text, "level_ids3", remote_defaults::LevelIDs) \
    X(B, ConfigVars, HalloweenLevelIDs, Text, "halloween_level_ids", remote_defaults::HalloweenLevelIDs) \
    X(B, ConfigVars, FrozenItemDuration, Float, "frozen_item_duration", 60.0f) \
    X(B, ConfigVars, FreezeItCost, Double, "freeze_it_cost", 100.0) \
    X(B, ConfigVars, FindTheKeyCost, Double, "find_key_cost", 100.0) \
    X(B, ConfigVars, IsNewGoogleAdPolicy, Bool, "level_end_popups", false) \
    X(B, ConfigVars, HintCost, Double, "hint_button_cost", 100.0) \
    X(B, ConfigVars, TwoXCashInterval, Int, "two_x_cash_time", 5) \
    X(B, ConfigVars, TwoXCashLevelInterval, Int, "two_x_cash_level_interval", 2) \
    X(B, ConfigVars, TwoXCashIsActive, Bool, "is_two_x_cash_active", false) \
    X(B, ConfigVars, HalloweenValues, JsonMade, "halloween_values", remote_defaults::HalloweenValues) \
    X(B, ConfigVars, HalloweenCameraAngle, JsonMade, "halloween_camera_transform", \
      remote_defaults::HalloweenCameraAngle) \
    X(B, ConfigVars, LevelMoveCounts, Text, "level_move_counts", remote_defaults::LevelMoveCounts) \
    X(B, ConfigVars, LevelMoveCountRepetition, Text, "level_move_counts_rep", \
      remote_defaults::LevelMoveCountRepetition) \
    X(B, ConfigVars, AdditionalMoveCount, Int, "additional_move_count", 5) \
    X(B, ConfigVars, MoveCountStartLevel, Int, "move_count_start_level", 3) \
    X(B, ConfigVars, IsMoveCountActive, Bool, "is_move_count_active", false) \
    X(B, ConfigVars, AdditionalMoveCountCostType, Int, "additional_move_count_cost_type", 1) \
    X(B, ConfigVars, AdditionalMoveCountCost, Int, "additional_move_count_cost", 200) \
    X(B, ConfigVars, IsCountdownRewardedActive, Bool, "is_dynamic_rewarded_bar_active", true) \
    X(B, ConfigVars, DynamicRewardedBarDuration, Float, "dynamic_rewarded_bar_duration", 4.0f) \
    X(B, ConfigVars, IsNewSetupOffersActive, Bool, "is_new_setup_offer_active", false) \
    X(B, ConfigVars, IsNewSetupOfferRewarded, Bool, "is_new_setup_offer_rewarded", true) \
    X(B, ConfigVars, IceBoxClickPerState, Int, "ice_box_click_per_state", 1) \
    X(B, ConfigVars, isRankingSystemEnabled, Bool, "ranking_system", false) \
    X(B, ConfigVars, rankingSystemLogicIndex, Int, "ranking_system_logic_index", 0) \
    X(B, ConfigVars, rankingSystemBarFillAmount, Float, "ranking_system_bar_fill_amount", 15.0f) \
    X(B, ConfigVars, rankingPopupShowLogicIndex, Int, "ranking_system_popup_logic", 1) \
    X(B, ConfigVars, rankinSystemUndoAffectCount, Int, "ranking_undo_item_counter", 3) \
    X(B, ConfigVars, rankinSystemUndoLoseValue, Float, "ranking_undo_lose_value", 25.0f) \
    X(B, ConfigVars, rankingSystemReleaseInputDelay, Float, "ranking_input_release_delay", 0.5f) \
    X(B, ConfigVars, rankingReward, Int, "ranking_reward", 50) \
    X(B, ConfigVars, customRankingItemPoints, JsonMade, "custom_ranking_item_points", \
      remote_defaults::CustomRankingItemPoints) \
    X(B, ConfigVars, rankingSystemInterRatio, Text, "ranking_system_inter_ratio", \
      "2.0*2.0*2.0*2.0*2.0*2.0*2.0*2.0*2.0*2.0") \
    X(B, ConfigVars, rankingSystemStartLevel, Int, "ranking_system_start_level", 3) \
    X(B, ConfigVars, IsInputImprovementOn, Bool, "is_input_improvement_on2", true) \
    X(B, ConfigVars, IsCantFitTextOn, Bool, "is_cant_fit_text_on", false) \
    X(B, ConfigVars, CantFitDuration, Float, "cant_fit_duration", 0.7f) \
    X(B, ConfigVars, IsBowlTapAndHoldActive, Bool, "is_bowl_tap_and_hold_active", false) \
    X(B, ConfigVars, IsBowlInputIndicatorActive, Bool, "is_bowl_input_indicator_active", false) \
    X(B, ConfigVars, IsBowlResetButtonActive, Bool, "is_bowl_reset_button_active", false) \
    X(B, ConfigVars, separatorSwerveSpeed, Float, "separator_swerve_speed", 2.0f) \
    X(B, ConfigVars, boxCleaningPercent, Int, "cleaning_percent_value", 40) \
    X(B, ConfigVars, CleaningHapticInterval, Float, "cleaning_haptic_interval", 0.25f) \
    X(B, ConfigVars, InterstitialCooldownDontReset, Bool, "interstitial_cooldown_dont_reset", false) \
    X(B, ConfigVars, BoxFrontInputDetectionActive, Bool, "box_front_input_detect_active", false) \
    X(B, ConfigVars, isGashaponActive, Bool, "is_gashapon_active", false) \
    X(B, ConfigVars, gashaponAllRewardsFromRemote, JsonMade, "gashapon_all_rewards", \
      remote_defaults::GashaponAllRewards) \
    X(B, ConfigVars, gashaponStartLevel, Int, "gashapon_start_level", 3) \
    X(B, ConfigVars, defaultGashaTokenCostAmount, Int, "gasha_token_cost_amount", 3) \
    X(B, ConfigVars, isGashaponRWSpinButtonActive, Bool, "gashapon_rw_spin_button_enabled", false) \
    X(B, ConfigVars, isGashaponForceLandEnable, Bool, "is_gashapon_forceland_enable", false) \
    X(B, ConfigVars, gashaponAllGiftRewards, JsonMade, "gashapon_gift_rewards_list", \
      remote_defaults::GashaponAllGiftRewards) \
    X(B, ConfigVars, gashaponHapticInterval, Float, "gashapon_haptic_interval", 0.25f) \
    X(B, ConfigVars, spinRWCount, Int, "gashapon_spin_rw_count", 1) \
    X(B, ConfigVars, isWeightChallengeEnabled, Bool, "is_weight_challenge_enable", false) \
    X(B, ConfigVars, weightChallengeOpenButtonVisibleLevel, Int, "weight_challenge_button_visible_level", 3) \
    X(B, ConfigVars, weightChallengeAllContent, JsonMade, "weight_challenge_all_content", \
      remote_defaults::WeightChallengeAllContent) \
    X(B, ConfigVars, weightChallengeEnterScenarioIndex, Int, "weight_challenge_enter_scenario_index", 0) \
    X(B, ConfigVars, isWeightChallengePopupEnable, Bool, "weight_challenge_popup_enabled", false) \
    X(B, ConfigVars, isWeightChallengePriceCanGetNextWins, Bool, \
      "weight_challenge_earn_money_next_plays", false) \
    X(B, ConfigVars, IsInputImprovementOnv2, Bool, "is_input_improvement_on_v2", false) \
    X(B, ConfigVars, IsSnapInputImprovementOnv2, Bool, "is_snap_input_improvement_on_v2", false) \
    X(B, ConfigVars, IsSnapDragInputImprovementOn, Bool, "is_snap_drag_input_improvement_on_v2", false) \
    \
    X(C, RemoteConfigurationSystem, HalloweenItems, JsonGiven, "HalloweenItems", \
      "the store's groceryHalloweenItemsJson") \
    X(C, GashaponController, DebugAidsEnabled, Bool, "is_srdebugger_enabled", false)
// clang-format on

// ---- typed keys: what the code reads through ----

struct BoolKey {
    // Views a string literal from the table, so it stays valid for the whole run. A key made from
    // a temporary string would be left pointing at freed memory.
    std::string_view key;
    // Handed to GetBool as the fallback. There is no range step for a bool, so ReadRemote returns
    // the store's answer as it is.
    bool def;
};
struct IntKey {
    // Used twice in one read: to look up the value in the store and to tell LimitRemote which key
    // the number belongs to.
    std::string_view key;
    // Goes both to GetInt and to LimitRemote. When changing it, check the key's range in
    // remote_limits.h as well, since a default that comes back from the store passes through the
    // same limit.
    int def;
};
struct FloatKey {
    std::string_view key;
    // Stays a float through the store read, the limit and the key list. 0.2f is not equal to the
    // double 0.2, so a test of box_reset_time_interval should compare against the float literal.
    float def;
};
struct DoubleKey {
    std::string_view key;
    // The three rows of this kind, freeze_it_cost, find_key_cost and hint_button_cost, default to
    // 100.0. Other costs, such as additional_move_count_cost, are ints, so go by the row's kind
    // and not by the word cost in the key.
    double def;
};
struct TextKey {
    std::string_view key;
    // Views a literal or a remote_defaults constant. ReadRemote copies it into a new std::string
    // before asking the store, so the long LevelIDs text is copied at each read of level_ids3,
    // whether or not it is needed.
    std::string_view def;
    // Carried for the key list alone. ReadRemote does not look at it, so Json and Text rows are
    // read alike and no JSON is parsed or checked on the way.
    bool json;
};
// A JSON text whose default is a record's text, made at every read.
struct MadeTextKey {
    std::string_view key;
    // A function pointer, because an address is a compile-time constant while the std::string it
    // returns is made at run time; this keeps the key itself constexpr. It is called without a
    // null check, so a row must name a real function.
    std::string (*makeDefault)();
};
// A JSON text read with a default that the reader passes (a text it holds).
struct GivenTextKey {
    // No default is stored beside it, which is why ReadRemote for this type takes a second
    // argument.
    std::string_view key;
    // A phrase for people, such as "the store's groceryItemsJson", and not a usable value.
    // ReadRemote ignores it, and Describe passes it on as the note.
    std::string_view what; // what the reader passes, for the key list
};

namespace remote_detail {
// The suffix of each Make function must be spelled exactly like a kind in the table, because the
// name is formed by token pasting: Bool gives MakeBool. A new kind needs a function here that
// returns a key type which both ReadRemote and Describe accept.
constexpr BoolKey MakeBool(std::string_view k, bool d) {
    return {k, d};
}
// The argument becomes an int at the call, before the braces could reject a narrowing. A row of
// kind Int with the default 2.5 would compile and hold 2, so match the literal to the kind.
constexpr IntKey MakeInt(std::string_view k, int d) {
    return {k, d};
}
// Converts in the same way: a default written as 1 would be held as 1.0f, and a double literal
// would be rounded to the nearest float.
constexpr FloatKey MakeFloat(std::string_view k, float d) {
    return {k, d};
}
// The kind decides the type, not the literal, so a Double row with the default 100 still gives a
// DoubleKey and a GetDouble read.
constexpr DoubleKey MakeDouble(std::string_view k, double d) {
    return {k, d};
}
// Returns the same type as MakeJson, so one ReadRemote overload and one Describe overload serve
// both kinds. The comma lists, such as level_ids3, come through here.
constexpr TextKey MakeText(std::string_view k, std::string_view d) {
    return {k, d, false};
}
// The flag follows the row's kind and not the content: a row marked Json is listed as JSON
// whatever its default holds, and a malformed literal is not noticed at compile time.
constexpr TextKey MakeJson(std::string_view k, std::string_view d) {
    return {k, d, true};
}
// Takes the function itself, so a row writes remote_defaults::HalloweenValues without parentheses.
// Nothing is called while the constants are being made.
constexpr MadeTextKey MakeJsonMade(std::string_view k, std::string (*d)()) {
    return {k, d};
}
// The last column of a JsonGiven row lands in what, not in a default. Putting real JSON there
// would only change the note in the key list, not the result of a read.
constexpr GivenTextKey MakeJsonGiven(std::string_view k, std::string_view what) {
    return {k, what};
}
} // namespace remote_detail

// One constant per row, named after where the value goes: rk::RateUsLevel, rk::levelLoopFromIndex.
namespace rk {
// Drops the group and the reader. The row for initial_undo_count expands to InitialUndoCount =
// remote_detail::MakeInt("initial_undo_count", 5), and auto makes it an IntKey. With inline, the
// source files that include this header share one constant instead of each defining its own.
#define TIDYUP_REMOTE_KEY_CONSTANT(group, reader, name, kind, key, def)                                      \
    inline constexpr auto name = remote_detail::Make##kind(key, def);
// Inside rk a bare LevelIDs would name the constant being defined, so rows write the shared
// defaults with remote_defaults:: in front. A repeated row name is a redefinition error here, but
// a repeated key text compiles: DebugPanelEnabled and DebugAidsEnabled both read
// is_srdebugger_enabled, and only the table keeps their defaults, false in each, in agreement.
TIDYUP_REMOTE_KEYS(TIDYUP_REMOTE_KEY_CONSTANT)
#undef TIDYUP_REMOTE_KEY_CONSTANT
} // namespace rk

// Reads through the current remote-value reader (eng::services::RemoteValueStore).
bool ReadRemote(const BoolKey& k);
// The constant's type fixes the return type, so ReadRemote(rk::RateUsLevel) gives an int. Changing
// a row's kind to Float changes the type at its call sites too, where an int variable would then
// silently drop the fraction.
int ReadRemote(const IntKey& k);
float ReadRemote(const FloatKey& k);
double ReadRemote(const DoubleKey& k);
// Returns the text as the store gives it, with no parsing and no limit, so the caller has to cope
// with malformed or unexpected content.
std::string ReadRemote(const TextKey& k);
// Runs the maker on each call, even if its text is not used. Code that needs the value repeatedly
// in one pass does better to keep the result in a variable.
std::string ReadRemote(const MadeTextKey& k);
// The default is a required argument: a JsonGiven key passed alone matches no overload and does
// not compile. Nothing compares def with k.what, so the caller must take care to pass the text
// that the row names.
std::string ReadRemote(const GivenTextKey& k, const std::string& def);

// ---- the list as data, for tests and tools ----

enum class RemoteKeyGroup { A, Once, B, C };
// Which typed read of the remote-value reader serves the key.
enum class RemoteReadType { Bool, Int, Float, Double, Text };
using RemoteValue = std::variant<bool, int, float, double, std::string>;

// One row as plain data. The seven Describe overloads fill the members by position, so adding or
// moving a member means changing their braces together. The string views point at literals, so a
// copied record stays valid after the list or the original is gone.
struct RemoteKeyInfo {
    // The expansion writes RemoteKeyGroup::group, so the first column of a row must be spelled
    // exactly like an enumerator; a typing mistake there fails to compile.
    RemoteKeyGroup group;
    // Made by turning the row's second column into text. It is not checked against a class, so a
    // misspelled reader compiles and shows up only as wrong text in the list.
    std::string_view reader; // the handler, ConfigVars or the store getter
    // Has the same spelling and case as the constant in rk, for example levelLoopFromIndex. As
    // constants cannot share a name, this is unique in the list, unlike key.
    std::string_view name;   // where the value goes
    // Not a unique index: is_srdebugger_enabled occurs once in group A and once in group C, so a
    // map built on this field would merge the two rows.
    std::string_view key;
    // Agrees with the alternative held in def. The enumerators and the variant's alternatives
    // stand in the same order, so def.index() equals this value as a number, from 0 for Bool to 4
    // for Text. Keep the two lists in step when adding a type.
    RemoteReadType type;
    // Separates the kinds that RemoteReadType::Text puts together: false for Text rows, true for
    // Json, JsonMade and JsonGiven. Bool and number rows leave it false.
    bool json = false;
    // The default passed with the read; for a given default, the empty text and `note` says whose.
    RemoteValue def;
    // True for JsonGiven rows only. Code that compares defaults has to treat these apart, since
    // def does not hold the text that the reader will pass.
    bool givenDefault = false;
    // Filled from GivenTextKey::what, and left empty by the Describe overloads for the other key
    // types.
    std::string_view note;
};

// Every row, in list order (made once).
const std::vector<RemoteKeyInfo>& RemoteKeyList();
// Points to a string literal, so the caller must not free it. A value outside the enumerators
// gives a question mark, not null, so the result can be printed without a check.
const char* RemoteReadTypeName(RemoteReadType type);

} // namespace game
