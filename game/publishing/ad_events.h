#pragma once
// Ad and money requests that every feature sends; the ad layer answers through the
// callbacks a request carries. Send rewarded requests through AskRewardedReady and
// ShowRewardedVideo: while no ad layer listens they answer "not ready" and "failed"
// themselves, so a feature waiting for an answer is never left hanging.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "game/config/ad_records.h"
#include "game/framework/event_manager.h"
#include "platform/json/json.h"
#include "platform/services/ads.h"

namespace game {

// The publisher SDK's ad types, passed through unchanged.
using RewardedAdType = eng::services::RewardedAdType;
using InterstitialAdType = eng::services::InterstitialAdType;

// Where a rewarded video is watched; the value's name is the placement text.
enum class RewardedSourceType {
    Bubble = 0,
    Chest_room = 1,
    Currency_panel_free_button = 2,
    Find_key_hint = 3,
    Frozen_basket = 4,
    Get_more_timed_content = 5,
    Grocery_shop_item_claim = 6,
    Grocery_shop_ui_claim = 7,
    Halloween = 8,
    Labeled_box_hint = 9,
    DIY_magnet = 10,
    Add_15_undo = 11,
    Skip_level = 12,
    Bonus_level_entry = 13,
    x5_dynamic = 14,
    x5_dynamic_timed = 15,
    Unlock_basket = 16,
    RW_Locked_box_unlock = 17,
    Continue_playing_this_concept = 18,
    Photo_filter_button = 19,
    Shop_item = 20,
    Share_popup = 21,
    ShopFreeMoney = 22,
    Move_count_get_more_counts = 23,
    x2_cash_button = 24,
    RW_gashapon = 25,
    RW_Weight_Challenge_Retry = 26,
    RW_Weight_Challenge_Enter = 27,
};
inline constexpr int kRewardedSourceCount = 28;

// Whether a rewarded video is available; answered at once through the callback (true: available).
struct IsRewardedAdReadyEvent : Event<IsRewardedAdReadyEvent> {
    std::function<void(bool)> OnRewardedVideoReadyCallback;
};

// Plays a rewarded video and calls exactly one callback with its result; the editor
// callback stands for "completed" where no ad service runs.
struct ShowRewardedVideoEvent : Event<ShowRewardedVideoEvent> {
    RewardedAdType RewardedType = RewardedAdType::Booster;
    RewardedSourceType Source = RewardedSourceType::Add_15_undo;
    std::function<void()> OnCompletedCallback;
    std::function<void()> OnFailedCallback;
    std::function<void()> OnSkipCallback;
    std::function<void()> OnEditorCallback;
};

// A wanted video was not available; reported with its context ("rw_box", "rw_hint", ...).
struct AdIsNotReadyEvent : Event<AdIsNotReadyEvent> {
    std::string AdContext;
};

// An interstitial request for a slot; the slot's pacing record decides whether one is shown.
struct ShowInterstitialAdEvent : Event<ShowInterstitialAdEvent> {
    InterstitialAdType InterstitialPlenorAdType = InterstitialAdType::Level;
    game::InterstitialType InterstitialType = game::InterstitialType::Restart_level_inter;
    std::string AdContext;
};

// Interstitial routing: features ask through ShowInterstitialAdEvent, ABManager passes the
// request on to the ad layer as OnShowInterstitialABEvent (or holds it, by the experiment
// flags); the pre-interstitial panel answers InterstitialPreLoadPanelEvent with
// InterstitialDefinitelyABEvent once it has faded in.
struct OnShowRankingInterstitial : Event<OnShowRankingInterstitial> {
    InterstitialAdType interstitialPlenorAdType = InterstitialAdType::Level;
    game::InterstitialType interstitialType = game::InterstitialType::Ranking_popup_inter;
    std::string adContext;
};
struct ShowInterstitialAdImmediateEvent : Event<ShowInterstitialAdImmediateEvent> {};
struct OnShowInterstitialABEvent : Event<OnShowInterstitialABEvent> {
    InterstitialAdType InterstitialPlenorAdType = InterstitialAdType::Level;
    game::InterstitialType InterstitialType = game::InterstitialType::Restart_level_inter;
    std::string AdContext;
};
struct OnShowInterstitialImmediateABEvent : Event<OnShowInterstitialImmediateABEvent> {};
struct InterstitialPreLoadPanelEvent : Event<InterstitialPreLoadPanelEvent> {
    InterstitialAdType interstitialPlenorAdType = InterstitialAdType::Level;
    std::string AdContext;
};
struct InterstitialDefinitelyABEvent : Event<InterstitialDefinitelyABEvent> {
    InterstitialAdType interstitialPlenorAdType = InterstitialAdType::Level;
    std::string AdContext;
};
// An interstitial was shown, dismissed or failed.
struct InterstitialEndedEvent : Event<InterstitialEndedEvent> {};

// A coin change to report: who paid or was paid, the amount, and the balance after it.
struct MoneyEvent : Event<MoneyEvent> {
    std::string sender;
    double transaction = 0;
    double finalAmount = 0;
};

// Sends the readiness request; with no listener, answers false at once.
inline void AskRewardedReady(std::function<void(bool)> callback) {
    if (EventManager::HandlerCount<IsRewardedAdReadyEvent>() == 0) {
        if (callback) callback(false);
        return;
    }
    EventManager::Send(IsRewardedAdReadyEvent::Create(std::move(callback)));
}

// Sends the video request; with no listener, runs the failed callback at once.
inline void ShowRewardedVideo(const ShowRewardedVideoEvent& request) {
    if (EventManager::HandlerCount<ShowRewardedVideoEvent>() == 0) {
        if (request.OnFailedCallback) request.OnFailedCallback();
        return;
    }
    EventManager::Send(request);
}

} // namespace game

template <> struct eng::JsonEnumNames<game::RewardedSourceType> {
    using E = game::RewardedSourceType;
    static constexpr std::pair<E, std::string_view> names[] = {
        {E::Bubble, "Bubble"},
        {E::Chest_room, "Chest_room"},
        {E::Currency_panel_free_button, "Currency_panel_free_button"},
        {E::Find_key_hint, "Find_key_hint"},
        {E::Frozen_basket, "Frozen_basket"},
        {E::Get_more_timed_content, "Get_more_timed_content"},
        {E::Grocery_shop_item_claim, "Grocery_shop_item_claim"},
        {E::Grocery_shop_ui_claim, "Grocery_shop_ui_claim"},
        {E::Halloween, "Halloween"},
        {E::Labeled_box_hint, "Labeled_box_hint"},
        {E::DIY_magnet, "DIY_magnet"},
        {E::Add_15_undo, "Add_15_undo"},
        {E::Skip_level, "Skip_level"},
        {E::Bonus_level_entry, "Bonus_level_entry"},
        {E::x5_dynamic, "x5_dynamic"},
        {E::x5_dynamic_timed, "x5_dynamic_timed"},
        {E::Unlock_basket, "Unlock_basket"},
        {E::RW_Locked_box_unlock, "RW_Locked_box_unlock"},
        {E::Continue_playing_this_concept, "Continue_playing_this_concept"},
        {E::Photo_filter_button, "Photo_filter_button"},
        {E::Shop_item, "Shop_item"},
        {E::Share_popup, "Share_popup"},
        {E::ShopFreeMoney, "ShopFreeMoney"},
        {E::Move_count_get_more_counts, "Move_count_get_more_counts"},
        {E::x2_cash_button, "x2_cash_button"},
        {E::RW_gashapon, "RW_gashapon"},
        {E::RW_Weight_Challenge_Retry, "RW_Weight_Challenge_Retry"},
        {E::RW_Weight_Challenge_Enter, "RW_Weight_Challenge_Enter"}};
};
