#pragma once
// The no-ads offer after interstitials.
//
// NoAdsPopUpManager counts the interstitials that end in a level and, when ShouldOfferNoAds
// (no_ads_offer_rules.h) says so and the store has its data, shows NoAdsPopUp; it closes the
// offer on "no thanks", a background tap or a purchase (also one made elsewhere). Each offer
// is a new pop-up. The pop-up shows the store's price, an animated emblem
// (NoAdsAnimationHandler), a buy button that goes through the store's eligibility question
// and a "no thanks" button; a failed payment makes the buy button usable again.

#include <string>

#include "game/framework/event_manager.h"
#include "game/framework/popup_base.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

struct NoAdsBuyEvent;
struct NoAdsPopUpNoThanksButtonClickedEvent;
struct NoAdsPopUpBackgroundTapEvent;
struct LevelLoadedEvent;
struct InterstitialEndedEvent;
struct IAPPaymentFailedEvent;
class NoAdsPopUp;

class NoAdsPopUpManager : public eng::Component {
public:
    ENG_CLONEABLE(NoAdsPopUpManager)
    NoAdsPopUpManager() = default;
    NoAdsPopUpManager(const NoAdsPopUpManager& o) : eng::Component(o) {}

    static constexpr float kCloseSeconds = 0.35f;

    int interstitialShownTimesInThisSession = 0;
    int interstitialShownTimesInThisLevel = 0;
    int noAdsPopUpShownInThisLevel = 0;
    int noAdsPopUpShownInThisSession = 0;
    bool noAdsPopUpActive = false;

    // Shows the offer now, when the store has its data.
    void ShowNoAdsPopUp();
    NoAdsPopUp* noAdsPopUp() const { return noAdsPopUp_.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    void Check();
    void Close();
    void OnNoAdsBuy(const NoAdsBuyEvent& e);
    void OnNoThanks(const NoAdsPopUpNoThanksButtonClickedEvent& e);
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnInterstitialEnded(const InterstitialEndedEvent& e);
    void OnBackgroundTap(const NoAdsPopUpBackgroundTapEvent& e);

    eng::Handle<NoAdsPopUp> noAdsPopUp_;
    EventTokens handlers_;
};

class NoAdsAnimationHandler : public eng::Component {
public:
    ENG_CLONEABLE(NoAdsAnimationHandler)
    NoAdsAnimationHandler() = default;
    NoAdsAnimationHandler(const NoAdsAnimationHandler& o)
        : eng::Component(o), adsText(o.adsText), circularFill(o.circularFill), linearFill(o.linearFill) {}
    void OnCloned(const eng::CloneMap& map) override;

    // Restarts the emblem: the text grows in, then the fills loop.
    void Initialize();
    void DeInitialize();

    eng::Handle<eng::ui::RectTransform> adsText;
    eng::Handle<eng::ui::Image> circularFill, linearFill;

protected:
    void OnDestroy() override { DeInitialize(); }
};

class NoAdsPopUpBuyButton : public eng::Component {
public:
    ENG_CLONEABLE(NoAdsPopUpBuyButton)
    NoAdsPopUpBuyButton() = default;
    NoAdsPopUpBuyButton(const NoAdsPopUpBuyButton& o) : eng::Component(o), priceText(o.priceText) {}
    void OnCloned(const eng::CloneMap& map) override;

    void OnPointerClick();
    eng::Handle<eng::ui::Text> priceText;
    bool isClickable = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    void OnPaymentFailed(const IAPPaymentFailedEvent&) { isClickable = true; }
    EventTokens handlers_;
};

class NoAdsPopUpNoThanksButton : public eng::Component {
public:
    ENG_CLONEABLE(NoAdsPopUpNoThanksButton)
    void OnClick();
    bool isClickable = false;

protected:
    void Awake() override;
};

class NoAdsPopUp : public BasePopUp {
public:
    ENG_CLONEABLE(NoAdsPopUp)
    NoAdsPopUp() = default;
    NoAdsPopUp(const NoAdsPopUp& o) : IWindow(o), BasePopUp(o), contentTransform(o.contentTransform) {}
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr float kScaleSeconds = 0.35f;

    void OnBackgroundTap() override;
    eng::Handle<eng::ui::RectTransform> contentTransform;

    NoAdsPopUpBuyButton* buyButton();
    NoAdsPopUpNoThanksButton* noThanksButton();
    NoAdsAnimationHandler* animationHandler();

protected:
    void Initialize() override;
    void OnPreAppear() override;
    eng::Routine AppearProgress() override;
    void OnAppearingComplete() override;
    void OnPreDisappear() override;
    eng::Routine DisappearProgress() override;

private:
    void Prepare();
    eng::Handle<NoAdsAnimationHandler> animation_;
    eng::Handle<NoAdsPopUpBuyButton> buy_;
    eng::Handle<NoAdsPopUpNoThanksButton> noThanks_;
};

} // namespace game
