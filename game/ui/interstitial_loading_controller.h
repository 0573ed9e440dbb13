#pragma once
// The pre-interstitial panel: on InterstitialPreLoadPanelEvent the fader fades in, then the
// "preparing" image; once both are up the ad layer is told to show the interstitial
// (InterstitialDefinitelyABEvent) and both fade out again. Without an enabled panel the
// request ends there.

#include "game/framework/event_manager.h"
#include "game/publishing/ad_events.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/ui/graphic.h"

namespace game {

class InterstitialLoadingController : public eng::Component {
public:
    ENG_CLONEABLE(InterstitialLoadingController)
    InterstitialLoadingController() = default;
    InterstitialLoadingController(const InterstitialLoadingController& o)
        : eng::Component(o), m_PopupFader(o.m_PopupFader), m_InterPrapereImage(o.m_InterPrapereImage),
          m_PopupAnimationDuration(o.m_PopupAnimationDuration),
          m_PopupOpenAnimationEase(o.m_PopupOpenAnimationEase),
          m_PopupFaderAlphaValue(o.m_PopupFaderAlphaValue) {}
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr float kFadeOutSeconds = 0.2f;

    // Editor values.
    eng::Handle<eng::ui::Image> m_PopupFader;
    eng::Handle<eng::ui::Image> m_InterPrapereImage;
    float m_PopupAnimationDuration = 0.25f;
    eng::Ease m_PopupOpenAnimationEase = eng::Ease::OutQuad;
    float m_PopupFaderAlphaValue = 180; // of 255

protected:
    void Awake() override { ResetImages(); }
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    void ResetImages();
    void OnPreLoad(const InterstitialPreLoadPanelEvent& e);
    void Prepared(InterstitialAdType type, const std::string& context);

    EventTokens handlers_;
};

} // namespace game
