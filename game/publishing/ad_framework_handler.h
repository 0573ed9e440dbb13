#pragma once
// The game's one client of the ad-mediation service. Features never call the service: they
// send IsRewardedAdReadyEvent and ShowRewardedVideoEvent (ad_events.h) and learn the outcome
// through the callbacks inside. Every request is answered: before the service has started,
// and while another rewarded video is still playing, the answer is "not ready" (the toast,
// a false readiness answer, the failed callback), so a reward never goes to the wrong feature.
//
// Interstitials come routed by ABManager (OnShowInterstitialABEvent); DecideInterstitial
// (interstitial_rules.h) says whether one is shown, and the service's shown, dismissed and
// failed callbacks each end in InterstitialEndedEvent.

#include <functional>
#include <string>

#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/levels/level_events.h"
#include "game/publishing/ad_events.h"
#include "game/publishing/base_framework_handler.h"
#include "platform/services/ads.h"

namespace game {

class AdFrameworkHandler : public BaseFrameworkHandler<AdFrameworkHandler> {
public:
    using RewardedSourceType = game::RewardedSourceType;
    using RewardedVideoResult = eng::services::RewardedVideoResult;

    static constexpr const char* kRewardedVideoCountKey = "TovanWorks.RewardedVideo.RewardedVideoCount";
    static constexpr const char* kInterstitialCountKey = "TovanWorks.InterstitialVideo.InterstitialCount";
    static constexpr const char* kAdIsNotReadyText = "Ad is not ready!";
    static constexpr const char* kVolumeLowText = "Volume is low!";

    // Pacing values and the level-end record, then the eleven interstitial slots into
    // FrameworkSystem's pacing table.
    void SetRemoteConfig() override;
    // Starts the ad service with the build's app key; its answer arrives in a later frame.
    void InitializeMonetization();
    void ListenEvents() override;
    void UnlistenEvents() override;

    // Results of every rewarded video ever shown, kept in the save store.
    int rewardedVideoCount() const;
    void setRewardedVideoCount(int count);
    int interCount() const;
    void setInterCount(int count);

    // A rewarded video was started and its result has not arrived yet.
    bool rewardedInFlight() const { return rewardedInFlight_; }

    // The ad service's answers.
    void RewardedAdResultCallback(RewardedVideoResult result);
    void OnAdsInitialized();
    void OnRewardedAdClicked();
    void OnInsterstitialShown();
    void OnInterstitialDismissed();
    void OnInterstitialFailed(const std::string& error);
    void OnInterstitialClicked();

    // Shows now, with no gate: the placement is remembered for the shown report, the
    // cool-down restarts and the count grows.
    void ShowInterstitialDefinitely(InterstitialAdType type, const std::string& adContext);

    static void ShowAdIsNotReadyToastMessage();
    static void ShowVolumeLowToastMessage();

    int interstitialFrequency = 0;
    // The first highest level number that may see an interstitial.
    int interstitialStartLevel = 1;
    bool bannerOff = false;
    bool interstitialPreloaderScreen = false;
    // False until the ad service reports that it has started.
    bool initialized = false;
    // Game time of the last interstitial, the origin of the cool-down.
    double lastTimeInterstitialShown = 0;
    std::string interstitial_trigger_point;

    // The callbacks of the video in flight.
    std::function<void()> rewardedCompletedCallback;
    std::function<void()> rewardedSkippedCallback;
    std::function<void()> rewardedFailedCompletedCallback;

private:
    void OnShowRewardedVideo(const ShowRewardedVideoEvent& e);
    void OnRewardedVideoReady(const IsRewardedAdReadyEvent& e);
    void OnRewardedWatch(const RewardedVideoSuccessEvent& e);
    void OnAdIsNotReady(const AdIsNotReadyEvent& e);
    void OnGamePlaying(const GamePlayingEvent& e);
    void OnShowInterstitial(const OnShowInterstitialABEvent& e);
    void OnShowInterstitialImmediate(const OnShowInterstitialImmediateABEvent& e);
    void OnShowInterstitialDefinitely(const InterstitialDefinitelyABEvent& e);
    // Ready to start a rewarded video now.
    bool CanShowRewarded() const;

    bool rewardedInFlight_ = false;
    bool clickConnected_ = false;

    // Event registrations, cleared where the handlers stop.
    EventTokens adHandlers_;
};

} // namespace game
