/*
 * Builds tweens for UI elements by giving To a getter, a setter, a target value and a duration,
 * with the element itself as the last argument. Each function first runs Check, and a null element
 * is logged and gives an empty Tween. The lambdas hold the raw pointer, so the element must be
 * alive whenever they run.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/core/log.h"

namespace eng::tween {

namespace {

// The word in what goes into the log line, so "fade" reads "A fade tween was asked for a null
// element".
bool Check(const void* p, const char* what) {
    if (!p) Log::ErrorF("A {0} tween was asked for a null element", what);
    return p != nullptr;
}

} // namespace

Tween Fade(ui::CanvasGroup* g, float to, float duration) {
    if (!Check(g, "fade")) return {};
    return To<float>([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration, g);
}

Tween Fade(ui::Graphic* g, float to, float duration) {
    if (!Check(g, "fade")) return {};
    return To<float>([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration, g);
}

Tween ColorTo(ui::Graphic* g, const Color& to, float duration) {
    if (!Check(g, "colour")) return {};
    // The whole colour is written at each step, alpha included.
    return To<Color>([g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, to, duration, g);
}

Tween FillAmount(ui::Image* image, float to, float duration) {
    if (!Check(image, "fill")) return {};
    return To<float>([image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); },
                     to, duration, image);
}

Tween SizeDelta(ui::RectTransform* rt, Vec2 to, float duration) {
    if (!Check(rt, "size")) return {};
    return To<Vec2>([rt] { return rt->sizeDelta(); }, [rt](Vec2 v) { rt->SetSizeDelta(v); }, to, duration,
                    rt);
}

Tween AnchorPos(ui::RectTransform* rt, Vec2 to, float duration) {
    if (!Check(rt, "anchored position")) return {};
    return To<Vec2>([rt] { return rt->anchoredPosition(); }, [rt](Vec2 v) { rt->SetAnchoredPosition(v); }, to,
                    duration, rt);
}

Tween AnchorPosX(ui::RectTransform* rt, float to, float duration) {
    if (!Check(rt, "anchored position")) return {};
    return To<float>([rt] { return rt->anchoredPosition().x; },
                     [rt](float x) {
                         // Y is read afresh at each step instead of being captured at the start,
                         // so an AnchorPosY tween can run alongside. If that one has moved y from
                         // 0 to 20, this writes {x, 20} and keeps its progress.
                         rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
                     },
                     to, duration, rt);
}

Tween AnchorPosY(ui::RectTransform* rt, float to, float duration) {
    if (!Check(rt, "anchored position")) return {};
    return To<float>([rt] { return rt->anchoredPosition().y; },
                     [rt](float y) {
                         // The same holds the other way round: x is taken as it stands now, and
                         // only y is driven.
                         rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
                     },
                     to, duration, rt);
}

} // namespace eng::tween
