#pragma once
// The persistent HUD canvas of the permanent scene. It carries the HUD panels and the
// safe-area frame under which every pop-up is placed.

#include "game/framework/window_base.h"
#include "platform/core/signal.h"
#include "platform/tween/ease.h"

namespace game {

class StaticMainCanvas : public BaseWindow {
public:
    ENG_CLONEABLE(StaticMainCanvas)
    StaticMainCanvas() = default;
    StaticMainCanvas(const StaticMainCanvas& o);
    void OnCloned(const eng::CloneMap& map) override;

    // Any code may set the HUD's visibility (1 or 0) without a reference; the canvas
    // listens while enabled.
    static eng::Signal<int>& OnSetStaticCanvasSetVisible();

    // The rect of the first SafeArea found below the canvas, looked up on first read.
    eng::ui::RectTransform* SafeAreaRectTransform();
    eng::ui::RectTransform* BannerBackground() const { return bannerBackground.get(); }

    void SetStaticCanvasVisible(int visible);
    void HideCanvas(float duration, eng::Ease ease);
    void ShowCanvas(float duration, eng::Ease ease);
    // Scales the HUD panels to one or zero and lets the canvas take input or not.
    void SetActivenessOfChildElements(bool active);

    // Editor values: the faded group and the HUD panels (any may be none).
    eng::Handle<eng::ui::CanvasGroup> m_MyCanvas;
    eng::Handle<eng::ui::RectTransform> settingsPanel, levelPanel, zoningPanel, timerPanel, noAdsButton,
        shopButtonParent, bannerBackground, magnetPainterButton, levelSegmentsPanel;

protected:
    void Initialize() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Handle<eng::ui::RectTransform> safeAreaTransform_;
    bool safeAreaLooked_ = false;
    eng::Connection visibleConnection_;
};

} // namespace game
