#pragma once
// The publisher's ad-mediation wrapper: initialisation with an app key,
// rewarded videos with a result, interstitials, a banner, and their events.
//
// Every answer of the service comes in a later frame through the engine's
// hooks, never inside the call that asked for it. The local stand-in plays
// simulated ads: readiness and outcomes come from its settings (a test, the
// app's "--ads SPEC" option or the TIDYUP_ADS environment variable), and a
// simulated ad lasts `adFrames` frames (0 by default: the result arrives in
// the next frame). A window back end can draw the simulated ad while
// `showing()` is set, following AdStarted / AdEnded.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/json/json.h"
#include "platform/services/secret.h"
#include "platform/services/service_base.h"

namespace eng::services {

// Ad types of the publisher SDK, passed through unchanged.
enum class RewardedAdType {
    Upgrade = 0,
    Cosmetic = 1,
    Booster = 2,
    Income = 3,
    Gatcha = 4,
    Level = 5,
    Other = 6
};
enum class InterstitialAdType {
    Upgrade = 0,
    Cosmetic = 1,
    Booster = 2,
    Income = 3,
    Gatcha = 4,
    Level = 5,
    Other = 6
};
enum class RewardedVideoResult { Failed = 0, Skipped = 1, Finished = 2 };
enum class BannerPosition { Bottom, Top };

class AdService {
public:
    virtual ~AdService() = default;

    static AdService& GetInstance();
    static std::shared_ptr<AdService> Shared();
    static std::shared_ptr<AdService> SetInstance(std::shared_ptr<AdService> service);

    // Initialized is raised in a later frame; nothing is ready before it.
    virtual void Initialize(const Secret& appKey, bool debug = false) = 0;
    virtual bool IsInitialized() const = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    // The result goes to RewardedResult in a later frame: Failed when no video
    // could be shown.
    virtual void ShowRewardedVideo(RewardedAdType type, const std::string& placement) = 0;

    virtual bool IsInterstitialReady() const = 0;
    // InterstitialShown then InterstitialDismissed, or InterstitialFailed, in later frames.
    virtual void ShowInterstitial(InterstitialAdType type, const std::string& placement) = 0;

    // The banner loads in a later frame and shows then when `autoShow`.
    virtual void LoadBanner(bool autoShow, BannerPosition position = BannerPosition::Bottom) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual bool IsBannerVisible() const = 0;

    // Events of the service.
    Signal<> Initialized;
    Callback<RewardedVideoResult> RewardedResult; // one slot: the last one set gets every result
    Signal<> RewardedVideoClicked;
    Signal<> InterstitialShown;
    Signal<> InterstitialDismissed;
    Signal<const std::string&> InterstitialFailed;
    Signal<> InterstitialClicked;
};

struct LocalAdSettings {
    int initializeFrames = 1; // frames until Initialized; negative: never
    bool rewardedReady = true;
    RewardedVideoResult rewardedResult = RewardedVideoResult::Finished;
    bool interstitialReady = true;
    bool interstitialFails = false; // shows fail with "no fill"
    int adFrames = 0;               // how long a simulated ad plays
};

// Reads "rewarded=finished|skipped|failed|none, interstitial=shown|failed|none,
// frames=N, init=N|never" (any subset, in any order) over `out`.
bool ParseLocalAdSettings(std::string_view spec, LocalAdSettings& out, std::string* error = nullptr);

enum class AdKind { Rewarded, Interstitial };

struct AdShowing {
    AdKind kind = AdKind::Rewarded;
    std::string placement;
    int adType = 0;     // the RewardedAdType or InterstitialAdType value
    int framesLeft = 0; // frames of the simulated ad still to play
};

class LocalAdService : public AdService, public Object {
public:
    static constexpr const char* kEnvironmentVariable = "TIDYUP_ADS";

    explicit LocalAdService(LocalAdSettings settings = {});
    ~LocalAdService() override;
    // Settings from TIDYUP_ADS when set (a bad value is logged and ignored).
    static std::shared_ptr<LocalAdService> FromEnvironment();

    void Initialize(const Secret& appKey, bool debug = false) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(RewardedAdType type, const std::string& placement) override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial(InterstitialAdType type, const std::string& placement) override;
    void LoadBanner(bool autoShow, BannerPosition position = BannerPosition::Bottom) override;
    void ShowBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    void SetBannerPosition(BannerPosition position) override;
    bool IsBannerVisible() const override { return bannerLoaded_ && bannerWanted_; }

    // ---- settings and test controls ----
    void Configure(const LocalAdSettings& settings) { settings_ = settings; }
    const LocalAdSettings& settings() const { return settings_; }
    void SetRewardedReady(bool ready) { settings_.rewardedReady = ready; }
    void SetInterstitialReady(bool ready) { settings_.interstitialReady = ready; }
    // The result of the next video shown; later videos take the settings' result.
    void SetNextRewardedResult(RewardedVideoResult result) { nextResults_.push_back(result); }
    void SetDefaultRewardedResult(RewardedVideoResult result) { settings_.rewardedResult = result; }
    void SetInterstitialFails(bool fails) { settings_.interstitialFails = fails; }
    void SetAdDurationFrames(int frames) { settings_.adFrames = frames < 0 ? 0 : frames; }
    // The player taps the ad on screen; false when none is showing.
    bool Click();

    // ---- what happened ----
    const std::optional<AdShowing>& showing() const { return showing_; }
    Signal<const AdShowing&> AdStarted; // for a presenter that draws the simulated ad
    Signal<const AdShowing&> AdEnded;
    bool bannerLoaded() const { return bannerLoaded_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }
    // "Initialize(key set, debug off)", "ShowRewardedVideo(Booster, Frozen_basket)", ...
    const CallLog& log() const { return log_; }
    int rewardedResultsDelivered() const { return rewardedResults_; }

private:
    struct Play;
    void StartPlay(std::shared_ptr<Play> play);
    void Tick(std::shared_ptr<Play> play);
    void EndPlay(const std::shared_ptr<Play>& play);

    LocalAdSettings settings_;
    std::deque<RewardedVideoResult> nextResults_;
    bool initializing_ = false;
    bool initialized_ = false;
    std::optional<AdShowing> showing_;
    bool busy_ = false; // an ad was asked for and has not ended yet
    bool bannerLoaded_ = false;
    bool bannerWanted_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    int bannerGeneration_ = 0; // a destroy cancels a load still on its way
    int rewardedResults_ = 0;
    CallLog log_;
};

} // namespace eng::services

template <> struct eng::JsonEnumNames<eng::services::RewardedAdType> {
    using E = eng::services::RewardedAdType;
    static constexpr std::pair<E, std::string_view> names[] = {
        {E::Upgrade, "Upgrade"}, {E::Cosmetic, "Cosmetic"}, {E::Booster, "Booster"}, {E::Income, "Income"},
        {E::Gatcha, "Gatcha"},   {E::Level, "Level"},       {E::Other, "Other"}};
};
template <> struct eng::JsonEnumNames<eng::services::InterstitialAdType> {
    using E = eng::services::InterstitialAdType;
    static constexpr std::pair<E, std::string_view> names[] = {
        {E::Upgrade, "Upgrade"}, {E::Cosmetic, "Cosmetic"}, {E::Booster, "Booster"}, {E::Income, "Income"},
        {E::Gatcha, "Gatcha"},   {E::Level, "Level"},       {E::Other, "Other"}};
};
template <> struct eng::JsonEnumNames<eng::services::RewardedVideoResult> {
    using E = eng::services::RewardedVideoResult;
    static constexpr std::pair<E, std::string_view> names[] = {
        {E::Failed, "Failed"}, {E::Skipped, "Skipped"}, {E::Finished, "Finished"}};
};
template <> struct eng::JsonEnumNames<eng::services::BannerPosition> {
    using E = eng::services::BannerPosition;
    static constexpr std::pair<E, std::string_view> names[] = {{E::Bottom, "Bottom"}, {E::Top, "Top"}};
};
