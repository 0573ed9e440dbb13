/*
 * Maps the screen's safe area to the panel's anchors as fractions of the screen. Enabling
 * registers the panel with UIRuntime and fits it at once; Refresh compares the screen with the
 * values stored by the last Apply and fits again if they differ.
 */
#include "platform/ui/safe_area.h"

#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_runtime.h"

namespace eng::ui {

void SafeAreaPanel::SetConformX(bool v) {
    conformX_ = v;
    Apply();
}

void SafeAreaPanel::SetConformY(bool v) {
    conformY_ = v;
    Apply();
}

void SafeAreaPanel::Refresh() {
    Rect safe = Screen::safeArea();
    if (applied_ && safe == lastSafe_ && Screen::width() == lastWidth_ && Screen::height() == lastHeight_ &&
        Screen::orientation() == lastOrientation_)
        return;
    Apply();
}

void SafeAreaPanel::Apply() {
    RectTransform* rt = GetRect(this);
    if (!rt) return;
    lastSafe_ = Screen::safeArea();
    lastWidth_ = Screen::width();
    lastHeight_ = Screen::height();
    lastOrientation_ = Screen::orientation();
    // Stored before the checks below, so Refresh doesn't retry a rejected safe area, or repeat its
    // warning, until the screen changes.
    applied_ = true;
    float w = float(lastWidth_), h = float(lastHeight_);
    if (w < 1 || h < 1) return;
    Rect r = lastSafe_;
    if (!conformX_) {
        r.x = 0;
        r.width = w;
    }
    if (!conformY_) {
        r.y = 0;
        r.height = h;
    }
    // On a 1000 x 2000 screen, a safe area starting at y 100 and 1800 high gives anchors 0.05 and
    // 0.95.
    Vec2 mn{r.x / w, r.y / h};
    Vec2 mx{(r.x + r.width) / w, (r.y + r.height) / h};
    if (!(mn.x >= 0 && mn.y >= 0 && mx.x >= mn.x && mx.y >= mn.y)) {
        Log::WarningF(
            "Safe area ({0}, {1}, {2}, {3}) doesn't fit a {4} x {5} screen; '{6}' keeps its anchors", r.x,
            r.y, r.width, r.height, w, h, name());
        return;
    }
    // An area reaching past the far edge is cut to the screen.
    rt->SetAnchors(mn, {std::min(mx.x, 1.0f), std::min(mx.y, 1.0f)});
}

void SafeAreaPanel::OnEnable() {
    if (!GetRect(this)) {
        Log::ErrorF("Safe area panel '{0}' needs a RectTransform", name());
        return;
    }
    UIRuntime::For(gameObject()->engine()).Add(this);
    Apply();
}

void SafeAreaPanel::OnDisable() {
    if (auto* rt = UIRuntime::Find(gameObject()->engine())) rt->Remove(this);
}

} // namespace eng::ui
