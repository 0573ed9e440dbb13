#include "game/framework/popup_main_canvas.h"

#include "game/framework/popup_safe_area.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"

namespace game {

StaticMainCanvas::StaticMainCanvas(const StaticMainCanvas& o)
    : IWindow(o), BaseWindow(o), m_MyCanvas(o.m_MyCanvas), settingsPanel(o.settingsPanel),
      levelPanel(o.levelPanel), zoningPanel(o.zoningPanel), timerPanel(o.timerPanel),
      noAdsButton(o.noAdsButton), shopButtonParent(o.shopButtonParent), bannerBackground(o.bannerBackground),
      magnetPainterButton(o.magnetPainterButton), levelSegmentsPanel(o.levelSegmentsPanel) {}

void StaticMainCanvas::OnCloned(const eng::CloneMap& map) {
    BaseWindow::OnCloned(map);
    m_MyCanvas = map.Remap(m_MyCanvas);
    for (auto* h : {&settingsPanel, &levelPanel, &zoningPanel, &timerPanel, &noAdsButton, &shopButtonParent,
                    &bannerBackground, &magnetPainterButton, &levelSegmentsPanel})
        *h = map.Remap(*h);
}

eng::Signal<int>& StaticMainCanvas::OnSetStaticCanvasSetVisible() {
    static eng::Signal<int> signal;
    return signal;
}

eng::ui::RectTransform* StaticMainCanvas::SafeAreaRectTransform() {
    if (!safeAreaLooked_) {
        safeAreaLooked_ = true;
        if (SafeArea* s = GetComponentInChildren<SafeArea>(true))
            safeAreaTransform_.Reset(eng::ui::GetRect(s));
    }
    return safeAreaTransform_.get();
}

void StaticMainCanvas::Initialize() {
    BaseWindow::Initialize();
    if (eng::ui::Canvas* c = Canvas()) c->SetPlaneDistance(100);
}

void StaticMainCanvas::OnEnable() {
    visibleConnection_ =
        OnSetStaticCanvasSetVisible().Connect([h = eng::Handle<StaticMainCanvas>(this)](int v) {
            if (h) h->SetStaticCanvasVisible(v);
        });
}

void StaticMainCanvas::OnDisable() {
    visibleConnection_.Disconnect();
    BaseWindow::OnDisable();
}

void StaticMainCanvas::SetStaticCanvasVisible(int visible) {
    if (eng::ui::CanvasGroup* g = m_MyCanvas.get()) g->SetAlpha(float(visible));
}

void StaticMainCanvas::HideCanvas(float duration, eng::Ease ease) {
    if (eng::ui::CanvasGroup* g = m_MyCanvas.get()) eng::tween::Fade(g, 0, duration).SetEase(ease);
}

void StaticMainCanvas::ShowCanvas(float duration, eng::Ease ease) {
    if (eng::ui::CanvasGroup* g = m_MyCanvas.get()) eng::tween::Fade(g, 1, duration).SetEase(ease);
}

void StaticMainCanvas::SetActivenessOfChildElements(bool active) {
    if (eng::ui::CanvasGroup* g = CanvasGroup()) g->SetInteractable(active);
    const eng::Vec3 scale = active ? eng::Vec3::One() : eng::Vec3::Zero();
    for (auto* h : {&settingsPanel, &levelPanel, &zoningPanel, &noAdsButton, &shopButtonParent,
                    &magnetPainterButton, &levelSegmentsPanel, &timerPanel})
        if (eng::ui::RectTransform* rt = h->get()) rt->SetLocalScale(scale);
}

} // namespace game
