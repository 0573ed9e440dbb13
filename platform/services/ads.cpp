/*
 * Plays simulated ads by frame count, with outcomes taken from settings or the environment. A show
 * request is logged, checked for readiness, then carried by a shared Play through StartPlay, Tick
 * and EndPlay, one delayed call at a time. busy_ spans the whole path from request to end, while
 * showing_ is set only while the ad is on screen. Initialize has to finish before an ad counts as
 * ready. Banners follow their own path, guarded by a generation number.
 */
#include "platform/services/ads.h"

#include <cstdlib>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/services/enum_name.h"

namespace eng::services {

namespace {

detail::InstanceSlot<AdService>& Slot() {
    static detail::InstanceSlot<AdService> slot;
    return slot;
}

std::shared_ptr<AdService> MakeDefault() {
    return LocalAdService::FromEnvironment();
}

// Refuses negative counts and leaves `out` alone on failure, so "init=-1" is an error and only
// "init=never" stores -1.
bool ParseFrames(std::string_view text, int& out) {
    int v = 0;
    if (!TryParseInt(text, v) || v < 0) return false;
    out = v;
    return true;
}

} // namespace

// One requested ad, shared by the delayed calls that carry it from frame to frame. Result and
// length are fixed at the request, so later changes of the settings do not touch an ad under way.
struct LocalAdService::Play {
    AdKind kind = AdKind::Rewarded;
    std::string placement;
    int adType = 0;
    RewardedVideoResult result = RewardedVideoResult::Finished;
    int framesLeft = 0;
};

AdService& AdService::GetInstance() {
    return Slot().Get(MakeDefault);
}
std::shared_ptr<AdService> AdService::Shared() {
    return Slot().Shared(MakeDefault);
}
std::shared_ptr<AdService> AdService::SetInstance(std::shared_ptr<AdService> service) {
    return Slot().Set(std::move(service));
}

// Works on a copy, so one bad entry leaves `out` as it was even when other entries were fine: with
// frames at 30, "init=2, frames=x" changes neither init nor frames.
bool ParseLocalAdSettings(std::string_view spec, LocalAdSettings& out, std::string* error) {
    LocalAdSettings s = out;
    const bool read = ReadSettingList(
        spec,
        [&s](std::string_view key, std::string_view value) -> std::optional<std::string> {
            // The values none and failed differ: with none the video is unavailable and a request
            // fails without AdStarted, while with failed the ad plays for its full length and then
            // reports Failed.
            if (key == "rewarded") {
                if (value == "none") {
                    s.rewardedReady = false;
                } else {
                    s.rewardedReady = true;
                    if (value == "finished")
                        s.rewardedResult = RewardedVideoResult::Finished;
                    else if (value == "skipped")
                        s.rewardedResult = RewardedVideoResult::Skipped;
                    else if (value == "failed")
                        s.rewardedResult = RewardedVideoResult::Failed;
                    else
                        return std::string("rewarded= takes finished, skipped, failed or none");
                }
            } else if (key == "interstitial") {
                if (value == "none") {
                    s.interstitialReady = false;
                } else if (value == "shown" || value == "failed") {
                    // With failed the interstitial still counts as ready; the show itself then
                    // fails with "no fill".
                    s.interstitialReady = true;
                    s.interstitialFails = value == "failed";
                } else {
                    return std::string("interstitial= takes shown, failed or none");
                }
            } else if (key == "frames") {
                if (!ParseFrames(value, s.adFrames))
                    return std::string("frames= takes a whole number of frames");
            } else if (key == "init") {
                if (value == "never")
                    s.initializeFrames = -1;
                else if (!ParseFrames(value, s.initializeFrames))
                    return std::string("init= takes a number of frames or never");
            } else {
                return std::string("unknown ad setting '" + std::string(key) + "'");
            }
            return std::nullopt;
        },
        error);
    if (!read) return false;
    out = s;
    return true;
}

LocalAdService::LocalAdService(LocalAdSettings settings) : settings_(settings) {}
LocalAdService::~LocalAdService() = default;

std::shared_ptr<LocalAdService> LocalAdService::FromEnvironment() {
    LocalAdSettings s;
    const char* spec = std::getenv(kEnvironmentVariable);
    std::string error;
    if (spec && *spec && !ParseLocalAdSettings(spec, s, &error))
        Log::Warning(Format("{0} ignored: {1}", kEnvironmentVariable, error));
    return std::make_shared<LocalAdService>(s);
}

void LocalAdService::Initialize(const Secret& appKey, bool debug) {
    // The key itself stays out of the log: only whether one was given.
    log_.Add(
        Format("Initialize({0}, debug {1})", appKey.empty() ? "no key" : "key set", debug ? "on" : "off"));
    // Repeated calls are logged, but only the first starts the countdown. With a negative frame
    // count initializing_ stays set, so no later call starts one either.
    if (initializing_ || initialized_) return;
    initializing_ = true;
    if (settings_.initializeFrames < 0) return;
    DeliverLater(
        [this] {
            initializing_ = false;
            initialized_ = true;
            Log::Info("Ads: the local ad service is ready");
            Initialized.Emit();
        },
        settings_.initializeFrames, this);
}

bool LocalAdService::IsRewardedVideoAvailable() const {
    return initialized_ && settings_.rewardedReady && !busy_;
}

bool LocalAdService::IsInterstitialReady() const {
    return initialized_ && settings_.interstitialReady && !busy_;
}

void LocalAdService::ShowRewardedVideo(RewardedAdType type, const std::string& placement) {
    log_.Add(Format("ShowRewardedVideo({0}, {1})", NameOf(type), placement));
    // Unavailable means not initialised, switched off or another ad under way. The queue of next
    // results is not touched here, so a result set for the next video waits for one that plays.
    if (!IsRewardedVideoAvailable()) {
        DeliverLater(
            [this] {
                ++rewardedResults_;
                RewardedResult(RewardedVideoResult::Failed);
            },
            1, this);
        return;
    }
    auto play = std::make_shared<Play>();
    play->kind = AdKind::Rewarded;
    play->placement = placement;
    play->adType = int(type);
    if (!nextResults_.empty()) {
        play->result = nextResults_.front();
        nextResults_.pop_front();
    } else {
        play->result = settings_.rewardedResult;
    }
    play->framesLeft = settings_.adFrames;
    // Set at the request, not when the ad starts, so a second request made before StartPlay runs
    // finds the service busy and fails.
    busy_ = true;
    DeliverLater([this, play] { StartPlay(play); }, 1, this);
}

void LocalAdService::ShowInterstitial(InterstitialAdType type, const std::string& placement) {
    log_.Add(Format("ShowInterstitial({0}, {1})", NameOf(type), placement));
    if (!IsInterstitialReady() || settings_.interstitialFails) {
        // Being ready here means interstitialFails caused the failure; a busy or uninitialised
        // service gives "not ready".
        std::string why = IsInterstitialReady() ? "no fill" : "not ready";
        DeliverLater([this, why] { InterstitialFailed.Emit(why); }, 1, this);
        return;
    }
    auto play = std::make_shared<Play>();
    play->kind = AdKind::Interstitial;
    play->placement = placement;
    play->adType = int(type);
    play->framesLeft = settings_.adFrames;
    busy_ = true;
    DeliverLater([this, play] { StartPlay(play); }, 1, this);
}

// With adFrames 0 the ad starts and ends inside this one call. With 2, the first Tick counts down
// to 1 and schedules another, which reaches 0 and ends the ad.
void LocalAdService::StartPlay(std::shared_ptr<Play> play) {
    showing_ = AdShowing{play->kind, play->placement, play->adType, play->framesLeft};
    Log::Info(Format("Ads: {0} '{1}' on screen",
                     play->kind == AdKind::Rewarded ? "rewarded video" : "interstitial", play->placement));
    AdStarted.Emit(*showing_);
    if (play->kind == AdKind::Interstitial) InterstitialShown.Emit();
    if (play->framesLeft <= 0) {
        EndPlay(play);
        return;
    }
    DeliverLater([this, play] { Tick(play); }, 1, this);
}

void LocalAdService::Tick(std::shared_ptr<Play> play) {
    --play->framesLeft;
    if (showing_) showing_->framesLeft = play->framesLeft;
    if (play->framesLeft <= 0) {
        EndPlay(play);
        return;
    }
    DeliverLater([this, play] { Tick(play); }, 1, this);
}

void LocalAdService::EndPlay(const std::shared_ptr<Play>& play) {
    // Copied before the reset, so AdEnded listeners still get the ad's details while showing() is
    // already empty.
    AdShowing ended = showing_.value_or(AdShowing{play->kind, play->placement, play->adType, 0});
    showing_.reset();
    busy_ = false; // before the callbacks, which may ask for the next ad
    AdEnded.Emit(ended);
    if (play->kind == AdKind::Rewarded) {
        ++rewardedResults_;
        RewardedResult(play->result);
    } else {
        InterstitialDismissed.Emit();
    }
}

bool LocalAdService::Click() {
    if (!showing_) return false;
    if (showing_->kind == AdKind::Rewarded)
        RewardedVideoClicked.Emit();
    else
        InterstitialClicked.Emit();
    return true;
}

void LocalAdService::LoadBanner(bool autoShow, BannerPosition position) {
    log_.Add(Format("LoadBanner({0}, {1})", autoShow ? "auto-show" : "hidden", NameOf(position)));
    bannerPosition_ = position;
    // Without autoShow an earlier wish stands, so a ShowBanner made before the load finishes still
    // makes the banner visible once it is loaded.
    if (autoShow) bannerWanted_ = true;
    // A delivery counts only if no later load or destroy has raised the number. If a load takes 1
    // and a destroy raises it to 2, the delivery still holds 1 and leaves the banner unloaded.
    int generation = ++bannerGeneration_;
    DeliverLater(
        [this, generation] {
            if (generation == bannerGeneration_) bannerLoaded_ = true;
        },
        1, this);
}

void LocalAdService::ShowBanner() {
    log_.Add("ShowBanner()");
    bannerWanted_ = true;
}

void LocalAdService::HideBanner() {
    log_.Add("HideBanner()");
    bannerWanted_ = false;
}

void LocalAdService::DestroyBanner() {
    log_.Add("DestroyBanner()");
    ++bannerGeneration_;
    bannerLoaded_ = false;
    bannerWanted_ = false;
}

void LocalAdService::SetBannerPosition(BannerPosition position) {
    log_.Add(Format("SetBannerPosition({0})", NameOf(position)));
    bannerPosition_ = position;
}

} // namespace eng::services
