/*
 * Connects the game's ad events to the ad service and decides which requests lead to an ad.
 * SetRemoteConfig fills the pacing slots that OnShowInterstitial reads later, and
 * InitializeMonetization starts the service and subscribes to its signals. Requests get through
 * only once OnAdsInitialized has set the initialized flag. One rewarded video runs at a time: its
 * callbacks are kept from the request until the result arrives. Interstitials are spaced by
 * lastTimeInterstitialShown, which shown interstitials and, unless configured otherwise, finished
 * rewarded videos move forward.
 */
#include "game/publishing/ad_framework_handler.h"

#include <algorithm>
#include <array>

#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/save_system.h"
#include "game/framework/window_system.h"
#include "game/publishing/framework_system.h"
#include "game/publishing/interstitial_rules.h"
#include "game/ui/toast_message_window.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/enum_name.h"
#include "platform/services/secret.h"
#include "platform/services/social_events.h"

namespace game {

namespace {

// Falls back to 0 when no engine is running, so the interval arithmetic still has a value to work
// with.
double GameTime() {
    return eng::Engine::HasCurrent() ? eng::Time().time : 0.0;
}

// Highest level numbers whose start of play is worth a social app event.
constexpr std::array<int, 14> kPlayedLevelMilestones = {5,  10, 15, 20, 30,  40,  50,
                                                        60, 70, 80, 90, 100, 120, 150};

} // namespace

void AdFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    interstitialFrequency = ReadRemote(rk::InterstitialFrequency);
    interstitialStartLevel = ReadRemote(rk::InterstitialStartLevel);
    store->SetInter(ReadRemote(rk::NewInter));
    const ConfigVars& vars = ConfigVars::Instance();
    bannerOff = vars.bannerOff;
    interstitialPreloaderScreen = vars.interstitialPreloaderScreen;

    using Setter = SharedRecord<InterstitialShowValues> (RemoteConfigurationSystem::*)(std::string_view);
    // Ties one slot's remote key to the store's setter and to the member where the store keeps the
    // record, so a single loop can treat every slot alike. The position in the table is the slot
    // number that OnShowInterstitial uses as its index: swapping two rows would give each slot the
    // other's pacing. If kInterstitialSlotCount grows without a new row, the last entry holds null
    // pointers, which the loop would dereference.
    struct Slot {
        const TextKey* key;
        Setter set;
        SharedRecord<InterstitialShowValues> RemoteConfigurationSystem::*held;
    };
    using R = RemoteConfigurationSystem;
    // In slot order (InterstitialType).
    const Slot slots[kInterstitialSlotCount] = {
        {&rk::IsRestartButtonInterActive, &R::SetRestartButtonInter, &R::IsRestartButtonInterActive},
        {&rk::IsLevelEndInterActive, &R::SetLevelEndInter, &R::IsLevelEndInterActive},
        {&rk::IsNoThanksInterActive, &R::SetLevelEndNoThanksInter, &R::IsNoThanksInterActive},
        {&rk::IsNextButtonInterActive, &R::SetNextButtonInter, &R::IsNextButtonInterActive},
        {&rk::IsBoxResetButtonInterActive, &R::SetBoxResetButtonInter, &R::IsBoxResetButtonInterActive},
        {&rk::IsBoxTappedInterActive, &R::SetBoxTappedInter, &R::IsBoxTappedInterActive},
        {&rk::IsSkinShopInterActive, &R::SetSkinShopInter, &R::IsSkinShopInterActive},
        {&rk::IsFillTheBasketEndInterActive, &R::SetFillTheBasketEndInter, &R::IsFillTheBasketEndInterActive},
        {&rk::IsRankingInterActive, &R::SetRankingInter, &R::IsRankingInterActive},
        {&rk::IsBoxResetButtonInterActiveV2, &R::SetBoxResetButtonInterV2, &R::IsBoxResetButtonInterActiveV2},
        {&rk::IsBoxTappedInterActiveV2, &R::SetBoxTappedInterV2, &R::IsBoxTappedInterActiveV2},
    };
    // May be null; the store still receives its records then, and only the copy into the slots is
    // left out.
    FrameworkSystem* frame = FrameworkSystem::Find();
    int index = 0;
    for (const Slot& slot : slots) {
        const std::string text = ReadRemote(*slot.key);
        SharedRecord<InterstitialShowValues> record = (store->*slot.set)(text);
        // A null text keeps the store's record, and the slot takes that same record: never an empty slot.
        if (!record) record = store->*slot.held;
        // The slot takes a copy, so a record the store receives later reaches it only when this
        // method runs again.
        if (frame) frame->InterstitialShowValuesArray()[index] = *record;
        ++index;
    }
}

void AdFrameworkHandler::InitializeMonetization() {
    // The interval counts from here until the first ad: a request 20 seconds later sees 20 seconds
    // since the last one, although none has been shown.
    lastTimeInterstitialShown = GameTime();
    // The local stand-in's ads are drawn by an overlay; a real service shows its own.
    if (eng::Engine::HasCurrent()) eng::services::SimulatedAdOverlay::Install(eng::Engine::Current());
    auto& ads = eng::services::AdService::GetInstance();
    ads.Initialize(eng::services::build::AdMediationAppKey(), false);
    ads.RewardedResult.Set([this](RewardedVideoResult r) { RewardedAdResultCallback(r); }, this);
    ads.Initialized.Connect([this] { OnAdsInitialized(); }, this);
    ads.InterstitialShown.Connect([this] { OnInsterstitialShown(); }, this);
    ads.InterstitialDismissed.Connect([this] { OnInterstitialDismissed(); }, this);
    ads.InterstitialFailed.Connect([this](const std::string& error) { OnInterstitialFailed(error); }, this);
    ads.InterstitialClicked.Connect([this] { OnInterstitialClicked(); }, this);
}

void AdFrameworkHandler::OnAdsInitialized() {
    // Set before the no-ads return because CanShowRewarded needs it for those players too.
    initialized = true;
    // Rewarded videos keep working for owners of no-ads; nothing else of the ads does.
    if (IAPSystem::IsNoAds()) return;
    auto& ads = eng::services::AdService::GetInstance();
    // Keeps a repeated initialization signal from connecting the click handler twice, which would
    // report each tap twice.
    if (!clickConnected_) {
        clickConnected_ = true;
        ads.RewardedVideoClicked.Connect([this] { OnRewardedAdClicked(); }, this);
    }
    if (!bannerOff) ads.LoadBanner(true);
}

// The ad handlers have their own token list beside the base class's, so both methods must call the
// base version as well to start and stop the full set.
void AdFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    adHandlers_ += EventManager::RegisterHandler(this, &AdFrameworkHandler::OnShowRewardedVideo);
    adHandlers_ += EventManager::RegisterHandler(this, &AdFrameworkHandler::OnRewardedVideoReady);
    adHandlers_ += EventManager::RegisterHandler(this, &AdFrameworkHandler::OnRewardedWatch);
    adHandlers_ += EventManager::RegisterHandler(this, &AdFrameworkHandler::OnAdIsNotReady);
    adHandlers_ += EventManager::RegisterHandler(this, &AdFrameworkHandler::OnGamePlaying);
    adHandlers_ += EventManager::RegisterHandler(this, &AdFrameworkHandler::OnShowInterstitial);
    adHandlers_ += EventManager::RegisterHandler(this, &AdFrameworkHandler::OnShowInterstitialImmediate);
    adHandlers_ += EventManager::RegisterHandler(this, &AdFrameworkHandler::OnShowInterstitialDefinitely);
}

void AdFrameworkHandler::UnlistenEvents() {
    BaseFrameworkHandler::UnlistenEvents();
    adHandlers_.Clear();
}

// Read from the save, so the count goes on across sessions and starts at 0. The save system is
// used without a null check and must be registered before the first call.
int AdFrameworkHandler::rewardedVideoCount() const {
    return Tovan::GetSystem<SaveSystem>()->Get<int>(kRewardedVideoCountKey, 0);
}

void AdFrameworkHandler::setRewardedVideoCount(int count) {
    Tovan::GetSystem<SaveSystem>()->Set<int>(kRewardedVideoCountKey, count);
}

int AdFrameworkHandler::interCount() const {
    return Tovan::GetSystem<SaveSystem>()->Get<int>(kInterstitialCountKey, 0);
}

void AdFrameworkHandler::setInterCount(int count) {
    Tovan::GetSystem<SaveSystem>()->Set<int>(kInterstitialCountKey, count);
}

// The in-flight flag matters besides availability: the service may have another video ready while
// the stored callbacks still belong to the running one.
bool AdFrameworkHandler::CanShowRewarded() const {
    return initialized && !rewardedInFlight_ &&
           eng::services::AdService::GetInstance().IsRewardedVideoAvailable();
}

// Replies before returning, as AskRewardedReady promises its callers. A negative answer also shows
// the toast, so asking is visible to the player.
void AdFrameworkHandler::OnRewardedVideoReady(const IsRewardedAdReadyEvent& e) {
    const bool ready = CanShowRewarded();
    if (!ready) ShowAdIsNotReadyToastMessage();
    if (e.OnRewardedVideoReadyCallback) e.OnRewardedVideoReadyCallback(ready);
}

void AdFrameworkHandler::OnShowRewardedVideo(const ShowRewardedVideoEvent& e) {
    // Tested again here even if the feature asked first, since another video may have started or
    // the supply run out in between.
    if (!CanShowRewarded()) {
        // The video in flight keeps its own callbacks; this request takes its failure path.
        ShowAdIsNotReadyToastMessage();
        if (e.OnFailedCallback) e.OnFailedCallback();
        return;
    }
    rewardedCompletedCallback = e.OnCompletedCallback;
    rewardedFailedCompletedCallback = e.OnFailedCallback;
    rewardedSkippedCallback = e.OnSkipCallback;
    // Callbacks and flag are set before the service is called, so a result delivered during that
    // call finds them in place and its clearing of the flag is not overwritten.
    rewardedInFlight_ = true;
    eng::services::AdService::GetInstance().ShowRewardedVideo(e.RewardedType,
                                                              eng::services::NameOf(e.Source));
}

void AdFrameworkHandler::RewardedAdResultCallback(RewardedVideoResult result) {
    // Counts results of all three kinds. The local copy keeps this result's number for the
    // milestones below, even if a callback starts another video that ends first.
    const int count = rewardedVideoCount() + 1;
    setRewardedVideoCount(count);
    // Taken out first: a callback may start the next video.
    auto completed = std::move(rewardedCompletedCallback);
    auto skipped = std::move(rewardedSkippedCallback);
    auto failed = std::move(rewardedFailedCompletedCallback);
    // A moved-from std::function is left in an unspecified state, so the members are emptied
    // explicitly.
    rewardedCompletedCallback = nullptr;
    rewardedSkippedCallback = nullptr;
    rewardedFailedCompletedCallback = nullptr;
    // Cleared before the callbacks run; otherwise a video requested from inside one would be
    // turned away as still in flight.
    rewardedInFlight_ = false;

    switch (result) {
    case RewardedVideoResult::Finished:
        // The reward is handed out before the cool-down time is touched.
        if (completed) completed();
        // A watched video restarts the interstitial cool-down.
        if (!ConfigVars::Instance().InterstitialCooldownDontReset()) lastTimeInterstitialShown = GameTime();
        break;
    case RewardedVideoResult::Skipped:
        if (skipped) skipped();
        break;
    case RewardedVideoResult::Failed:
        if (failed) failed();
        break;
    }

    // The saved count grows by one per result, so a test for equality fires once for 15 and once
    // for 20.
    if (count == 15)
        eng::services::AttributionService::GetInstance().TrackEvent(
            eng::services::build::RewardedVideos15Token());
    if (count == 20)
        eng::services::AttributionService::GetInstance().TrackEvent(
            eng::services::build::RewardedVideos20Token());
    // The first five results are logged by number, from 1_rewarded_video_watched to
    // 5_rewarded_video_watched.
    if (count <= 5)
        eng::services::SocialAppEvents::GetInstance().LogAppEvent(
            eng::Format("{0}_rewarded_video_watched", count));
}

void AdFrameworkHandler::OnRewardedAdClicked() {
    eng::services::AnalyticsParams params;
    params.Add("ad_type", "rewarded");
    eng::services::AnalyticsService::GetInstance().Event("ad_tapped", highestLevelNumber, params);
}

// The request's context takes the place of the ad type, so a missed video from a box is reported
// as rw_box. Interstitials that were not ready arrive here too, sent by OnShowInterstitial.
void AdFrameworkHandler::OnAdIsNotReady(const AdIsNotReadyEvent& e) {
    eng::services::AnalyticsParams params;
    params.Add("ad_type", e.AdContext);
    eng::services::AnalyticsService::GetInstance().Event("ad_is_not_ready", highestLevelNumber, params);
}

void AdFrameworkHandler::OnRewardedWatch(const RewardedVideoSuccessEvent&) {
    eng::services::AnalyticsService::GetInstance().Event("rw_skiplevel", highestLevelNumber);
}

// Only exact matches count: level 20 logs "20levels played" and level 25 logs nothing. No record
// is kept, so starting play again at the same highest level logs it again.
void AdFrameworkHandler::OnGamePlaying(const GamePlayingEvent&) {
    const int level = highestLevelNumber;
    if (std::find(kPlayedLevelMilestones.begin(), kPlayedLevelMilestones.end(), level) !=
        kPlayedLevelMilestones.end())
        eng::services::SocialAppEvents::GetInstance().LogAppEvent(eng::Format("{0}levels played", level));
}

// Collects everything the decision depends on, lets DecideInterstitial choose, and carries out the
// chosen step. Keeping the rule apart from the service calls means a new condition needs a new
// fact here and its test there.
void AdFrameworkHandler::OnShowInterstitial(const OnShowInterstitialABEvent& e) {
    InterstitialFacts facts;
    facts.initialized = initialized;
    facts.noAds = IAPSystem::IsNoAds();
    facts.cachedHighestLevel = highestLevelNumber;
    facts.currentHighestLevel = handler_detail::CurrentHighestLevelNumber();
    facts.startLevel = interstitialStartLevel;
    const int slot = static_cast<int>(e.InterstitialType);
    // The number comes from an event and is used as an array index below, so values outside the
    // table are logged and dropped first.
    if (slot < 0 || slot >= kInterstitialSlotCount) {
        eng::Log::Warning(eng::Format("Interstitial request for unknown slot {0} dropped", slot));
        return;
    }
    // Without a framework system the slot keeps the default values of the facts.
    if (FrameworkSystem* frame = FrameworkSystem::Find())
        facts.slot = frame->InterstitialShowValuesArray()[slot];
    // Game time, in seconds: a last ad at 100 and a request at 130 give 30.
    facts.secondsSinceLast = GameTime() - lastTimeInterstitialShown;
    facts.ready = eng::services::AdService::GetInstance().IsInterstitialReady();
    facts.preloader = interstitialPreloaderScreen;

    switch (DecideInterstitial(facts)) {
    case InterstitialStep::Drop:
        return;
    // Reports the time elapsed together with the interval that was required, worked out from the
    // same slot and level as the facts, so the two numbers can be compared.
    case InterstitialStep::TooEarly: {
        Params params;
        params.Add("duration_since_last_ad", facts.secondsSinceLast);
        params.Add("interstitial_interval", InterstitialInterval(facts.slot, facts.currentHighestLevel));
        Report("ad_not_shown", params);
        return;
    }
    // Raised as an event, not reported directly; OnAdIsNotReady in this class turns it into the
    // analytics entry.
    case InterstitialStep::NotReady:
        EventManager::Send(AdIsNotReadyEvent::Create(e.AdContext));
        return;
    // Nothing is shown or counted yet. The panel's answer comes back through
    // OnShowInterstitialDefinitely with the type and context sent here.
    case InterstitialStep::PreloaderPanel:
        EventManager::Send(InterstitialPreLoadPanelEvent::Create(e.InterstitialPlenorAdType, e.AdContext));
        return;
    case InterstitialStep::Show:
        ShowInterstitialDefinitely(e.InterstitialPlenorAdType, e.AdContext);
        return;
    }
}

// Skips the slot pacing and the preloader panel, but still requires ads to be allowed and one to
// be ready. It restarts the interval, so paced requests that follow wait from this ad on, and it
// leaves the saved interstitial count alone.
void AdFrameworkHandler::OnShowInterstitialImmediate(const OnShowInterstitialImmediateABEvent&) {
    if (!InterstitialAllowedAtAll(initialized, IAPSystem::IsNoAds(), highestLevelNumber,
                                  interstitialStartLevel))
        return;
    auto& ads = eng::services::AdService::GetInstance();
    if (!ads.IsInterstitialReady()) return;
    ads.ShowInterstitial(InterstitialAdType::Level, eng::services::NameOf(InterstitialAdType::Level));
    lastTimeInterstitialShown = GameTime();
}

void AdFrameworkHandler::OnShowInterstitialDefinitely(const InterstitialDefinitelyABEvent& e) {
    // Pacing was settled before the panel opened, so only initialization is checked again.
    if (initialized) ShowInterstitialDefinitely(e.interstitialPlenorAdType, e.AdContext);
}

void AdFrameworkHandler::ShowInterstitialDefinitely(InterstitialAdType type, const std::string& adContext) {
    // Stored before the show because the service's shown signal carries no context;
    // OnInsterstitialShown reads it from here.
    interstitial_trigger_point = adContext;
    eng::services::AdService::GetInstance().ShowInterstitial(type, adContext);
    // Stamped when the show is requested and once more when the service reports it shown, so the
    // interval normally runs from the later moment.
    lastTimeInterstitialShown = GameTime();
    // The new count is saved before the milestone test, so a restart of the game carries on from
    // it.
    const int count = interCount() + 1;
    setInterCount(count);
    if (IsInterstitialMilestone(count))
        eng::services::SocialAppEvents::GetInstance().LogAppEvent(
            eng::Format("{0} fullscreen video watched", count));
    Params params;
    params.Add("inter_trigger_point", adContext);
    Report("interstitial_started", params);
}

void AdFrameworkHandler::OnInsterstitialShown() {
    Params params;
    params.Add("inter_trigger_point", interstitial_trigger_point);
    Report("interstitial_completed", params);
    lastTimeInterstitialShown = GameTime();
    // OnInterstitialDismissed sends the same event, so a listener may hear it twice for one ad and
    // must be able to take that.
    EventManager::Send(InterstitialEndedEvent::Create());
}

void AdFrameworkHandler::OnInterstitialDismissed() {
    Report("interstitial_dismissed");
    EventManager::Send(InterstitialEndedEvent::Create());
}

// Sends the same ending as a shown ad, so a listener waiting for it can carry on. The time stamped
// at the request stays, which means a failed ad also restarts the interval.
void AdFrameworkHandler::OnInterstitialFailed(const std::string&) {
    EventManager::Send(InterstitialEndedEvent::Create());
}

// Shares the event name ad_tapped with rewarded videos; the ad_type parameter tells the two apart.
void AdFrameworkHandler::OnInterstitialClicked() {
    Params params;
    params.Add("ad_type", "interstitial");
    Report("ad_tapped", params);
}

void AdFrameworkHandler::ShowAdIsNotReadyToastMessage() {
    ToastMessageWindow::Toast(kAdIsNotReadyText);
}

void AdFrameworkHandler::ShowVolumeLowToastMessage() {
    ToastMessageWindow::Toast(kVolumeLowText);
}

} // namespace game
