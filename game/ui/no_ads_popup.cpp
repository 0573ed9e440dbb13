/*
 * Runs the no-ads offer as a circle of events. The end of an interstitial raises the manager's
 * counters and may bring up the pop-up; the pop-up's "no thanks" button and background answer with
 * events that lead back to the manager's Close. noAdsPopUpActive ties the two ends together: it is
 * set on showing, cleared on closing, and blocks both a further offer from Check and a repeated
 * close. Prepare makes the buttons clickable and OnPreDisappear shuts them, so one pop-up takes
 * taps only in between.
 */
#include "game/ui/no_ads_popup.h"

#include "game/config/remote_configuration_system.h"
#include "game/economy/economy_events.h"
#include "game/economy/iap_events.h"
#include "game/economy/iap_system.h"
#include "game/framework/popup_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/publishing/ad_events.h"
#include "game/ui/no_ads_offer_rules.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"

namespace game {

// ---- manager ----

void NoAdsPopUpManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &NoAdsPopUpManager::OnNoAdsBuy);
    handlers_ += EventManager::RegisterHandler(this, &NoAdsPopUpManager::OnNoThanks);
    handlers_ += EventManager::RegisterHandler(this, &NoAdsPopUpManager::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &NoAdsPopUpManager::OnInterstitialEnded);
    handlers_ += EventManager::RegisterHandler(this, &NoAdsPopUpManager::OnBackgroundTap);
}

namespace {
// Returns a copy of the remote record, or a default-built one when the system or its record is
// absent, so callers need no null test.
NoAdsPopUpValues OfferRecord() {
    auto* store = Tovan::GetSystem<RemoteConfigurationSystem>();
    return store && store->NoAdsPopUpValues ? *store->NoAdsPopUpValues : NoAdsPopUpValues();
}
} // namespace

void NoAdsPopUpManager::OnLevelLoaded(const LevelLoadedEvent&) {
    // Only the per-level counts restart. The session counts go on, and noAdsPopUpActive stays, so
    // an offer still open across a level load keeps blocking the next one.
    interstitialShownTimesInThisLevel = 0;
    noAdsPopUpShownInThisLevel = 0;
}

void NoAdsPopUpManager::OnInterstitialEnded(const InterstitialEndedEvent&) {
    // Ads that end while no-ads is owned or the record is inactive are not counted, so they do not
    // bring a later offer nearer.
    if (IAPSystem::IsNoAds() || !OfferRecord().IsActive) return;
    ++interstitialShownTimesInThisSession;
    // Counted before Check so that the ad just ended is included: with ShowAfterInterstitialCount
    // at 1, the first ad of a level is enough.
    ++interstitialShownTimesInThisLevel;
    Check();
}

void NoAdsPopUpManager::Check() {
    NoAdsOfferFacts facts;
    auto* levels = Tovan::GetSystem<LevelSystem>();
    facts.highestLevel = levels ? levels->highestLevelNumber : 1;
    facts.interstitialsThisLevel = interstitialShownTimesInThisLevel;
    facts.shownThisLevel = noAdsPopUpShownInThisLevel;
    facts.offerOnScreen = noAdsPopUpActive;
    // With FirstLevelIndex 5 and LevelPeriod 3, levels 5, 8 and 11 pass the level test, while
    // level 7 leaves a remainder of 2 and is refused.
    if (!ShouldOfferNoAds(OfferRecord(), facts)) return;
    // Starting the count again makes each further offer in the level wait for a full set of ads:
    // with a threshold of 2 and at most 2 offers, they come after ads 2 and 4.
    // noAdsPopUpShownInThisLevel is what holds the maximum.
    interstitialShownTimesInThisLevel = 0;
    ShowNoAdsPopUp();
}

void NoAdsPopUpManager::ShowNoAdsPopUp() {
    auto* iap = Tovan::GetSystem<IAPSystem>();
    // The early returns come before any state changes, so an offer that cannot be shown neither
    // sets the active flag nor uses up one of the level's showings.
    if (!iap || !iap->IsStoreDataInitializedCorrectly()) return;
    auto* popUps = Tovan::GetSystem<PopUpSystem>();
    NoAdsPopUp* popUp = popUps ? popUps->ForceGet<NoAdsPopUp>() : nullptr;
    if (!popUp) return;
    // The flag and the handle are set before Appear so that a closing event arriving while the
    // pop-up comes up finds both.
    noAdsPopUpActive = true;
    noAdsPopUp_.Reset(popUp);
    popUp->Appear();
    ++noAdsPopUpShownInThisLevel;
    ++noAdsPopUpShownInThisSession;
    EventManager::Send(NoAdsPopUpAppearedEvent::Create());
}

void NoAdsPopUpManager::Close() {
    // Several events lead here, and a purchase can come from elsewhere with no offer open. The
    // first call clears the flag and later ones do nothing.
    if (!noAdsPopUpActive) return;
    noAdsPopUpActive = false;
    // The handle is asked again because the pop-up may be gone by now. kCloseSeconds has the same
    // 0.35 as NoAdsPopUp::kScaleSeconds, the length of the shrinking tween.
    if (NoAdsPopUp* popUp = noAdsPopUp_.get()) popUp->Disappear(std::nullopt, kCloseSeconds, true);
}

void NoAdsPopUpManager::OnNoThanks(const NoAdsPopUpNoThanksButtonClickedEvent&) {
    // Tested here as well as in Close, because Close clears the flag and the event below may be
    // sent only for an offer that was really open.
    if (!noAdsPopUpActive) return;
    Close();
    EventManager::Send(NoAdsPopUpClosedByNoThanksButtonEvent::Create());
}

void NoAdsPopUpManager::OnBackgroundTap(const NoAdsPopUpBackgroundTapEvent&) {
    Close();
}

void NoAdsPopUpManager::OnNoAdsBuy(const NoAdsBuyEvent&) {
    Close();
}

// ---- emblem ----

void NoAdsAnimationHandler::OnCloned(const eng::CloneMap& map) {
    adsText = map.Remap(adsText);
    circularFill = map.Remap(circularFill);
    linearFill = map.Remap(linearFill);
}

void NoAdsAnimationHandler::Initialize() {
    // Prepare runs this from both Initialize and OnPreAppear, so tweens of an earlier run are
    // killed first; otherwise two loops would drive the same images. The fills are then put back
    // to 0, as a killed loop can stop halfway.
    DeInitialize();
    eng::ui::Image* circle = circularFill.get();
    eng::ui::Image* line = linearFill.get();
    if (circle) circle->SetFillAmount(0);
    if (line) line->SetFillAmount(0);
    // One round fills the line, then the circle, holds, empties them in reverse order and holds
    // again: four steps of 0.3 seconds and two pauses of 1 second make 3.2 seconds when both
    // images exist.
    eng::Sequence loop = eng::tween::NewSequence();
    if (line) loop.Append(eng::tween::FillAmount(line, 1, 0.3f));
    if (circle) loop.Append(eng::tween::FillAmount(circle, 1, 0.3f));
    loop.AppendInterval(1);
    if (circle) loop.Append(eng::tween::FillAmount(circle, 0, 0.3f));
    if (line) loop.Append(eng::tween::FillAmount(line, 0, 0.3f));
    loop.AppendInterval(1);
    loop.SetLoops(-1).SetId(this);
    // The loop waits for the text, which starts after 0.5 seconds and grows for 0.35, so the fills
    // begin at about 0.85 seconds. Without a text nothing would start the loop later, so it is
    // played at once.
    loop.Pause();
    eng::ui::RectTransform* text = adsText.get();
    if (!text) {
        loop.Play();
        return;
    }
    text->SetLocalScale(eng::Vec3(0, 0, 0));
    eng::tween::Scale(text, 1.0f, 0.35f)
        .SetDelay(0.5f)
        .SetEase(eng::Ease::OutBack)
        .SetId(this)
        .OnComplete([loop] { loop.Play(); }, this);
}

void NoAdsAnimationHandler::DeInitialize() {
    // The loop and the text tween both carry this object as their id, so one call stops them both,
    // including the callback that would start the loop.
    eng::tween::Kill(this);
}

// ---- buttons ----

void NoAdsPopUpBuyButton::OnCloned(const eng::CloneMap& map) {
    priceText = map.Remap(priceText);
}

void NoAdsPopUpBuyButton::Awake() {
    if (auto* button = GetComponent<eng::ui::Button>())
        button->onClick.AddListener(this, [this] { OnPointerClick(); });
}

void NoAdsPopUpBuyButton::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &NoAdsPopUpBuyButton::OnPaymentFailed);
}

void NoAdsPopUpBuyButton::OnPointerClick() {
    if (!isClickable) return;
    // Shut before the purchase starts, so a second tap does nothing, and a payment failure
    // reported during TryBuyNoAds can open the button again without being overwritten here.
    isClickable = false;
    EventManager::Send(NoAdsPopUpBuyButtonClickEvent::Create());
    EventManager::Send(NoAdsPopUpBuyButtonClickedEvent::Create());
    if (auto* iap = Tovan::GetSystem<IAPSystem>()) iap->TryBuyNoAds();
}

void NoAdsPopUpNoThanksButton::Awake() {
    if (auto* button = GetComponent<eng::ui::Button>())
        button->onClick.AddListener(this, [this] { OnClick(); });
}

void NoAdsPopUpNoThanksButton::OnClick() {
    if (!isClickable) return;
    isClickable = false;
    EventManager::Send(NoAdsPopUpNoThanksButtonClickedEvent::Create());
}

// ---- pop-up ----

void NoAdsPopUp::OnCloned(const eng::CloneMap& map) {
    BasePopUp::OnCloned(map);
    contentTransform = map.Remap(contentTransform);
}

NoAdsAnimationHandler* NoAdsPopUp::animationHandler() {
    // Found on first use and then kept. The copy constructor leaves the three cached handles out,
    // so a cloned pop-up searches its own children instead of using those of its source.
    if (!animation_) animation_.Reset(GetComponentInChildren<NoAdsAnimationHandler>(true));
    return animation_.get();
}

NoAdsPopUpBuyButton* NoAdsPopUp::buyButton() {
    if (!buy_) buy_.Reset(GetComponentInChildren<NoAdsPopUpBuyButton>(true));
    return buy_.get();
}

NoAdsPopUpNoThanksButton* NoAdsPopUp::noThanksButton() {
    if (!noThanks_) noThanks_.Reset(GetComponentInChildren<NoAdsPopUpNoThanksButton>(true));
    return noThanks_.get();
}

// Must bear being called repeatedly: it runs at Initialize and again before each appearance, which
// refreshes the price and reopens buttons that a tap or OnPreDisappear has shut.
void NoAdsPopUp::Prepare() {
    if (NoAdsPopUpBuyButton* buy = buyButton()) {
        auto* iap = Tovan::GetSystem<IAPSystem>();
        if (eng::ui::Text* price = buy->priceText.get(); price && iap)
            price->SetText(iap->NO_ADS_LOCAL_PRICE());
        buy->isClickable = true;
    }
    if (NoAdsAnimationHandler* emblem = animationHandler()) emblem->Initialize();
    if (NoAdsPopUpNoThanksButton* noThanks = noThanksButton()) noThanks->isClickable = true;
}

void NoAdsPopUp::Initialize() {
    BasePopUp::Initialize();
    Prepare();
}

void NoAdsPopUp::OnPreAppear() {
    Prepare();
    // AppearProgress scales from the current size up to 1, so the content has to start at 0 or
    // there would be nothing to see growing.
    if (eng::ui::RectTransform* content = contentTransform.get()) content->SetLocalScale(eng::Vec3(0, 0, 0));
}

eng::Routine NoAdsPopUp::AppearProgress() {
    eng::ui::RectTransform* content = contentTransform.get();
    if (!content) co_return;
    auto grow = eng::tween::Scale(content, 1.0f, kScaleSeconds).SetEase(eng::Ease::OutBack);
    co_await grow.WaitForCompletion();
}

void NoAdsPopUp::OnAppearingComplete() {
    BasePopUp::OnAppearingComplete();
    SetActiveBlocker(true);
}

void NoAdsPopUp::OnPreDisappear() {
    if (eng::ui::RectTransform* rect = RectTransform()) eng::tween::Kill(rect);
    // The buttons are shut before the shrinking starts, so a tap during it has no effect. The
    // emblem's loop has no end of its own and must be stopped here.
    if (NoAdsPopUpBuyButton* buy = buyButton()) buy->isClickable = false;
    if (NoAdsPopUpNoThanksButton* noThanks = noThanksButton()) noThanks->isClickable = false;
    if (NoAdsAnimationHandler* emblem = animationHandler()) emblem->DeInitialize();
}

eng::Routine NoAdsPopUp::DisappearProgress() {
    eng::ui::RectTransform* content = contentTransform.get();
    if (!content) co_return;
    auto shrink = eng::tween::Scale(content, 0.0f, kScaleSeconds).SetEase(eng::Ease::OutBack);
    co_await shrink.WaitForCompletion();
}

void NoAdsPopUp::OnBackgroundTap() {
    // The pop-up does not close itself. The manager hears this event and calls Close, which keeps
    // noAdsPopUpActive in step with the screen.
    EventManager::Send(NoAdsPopUpBackgroundTapEvent::Create());
}

} // namespace game
