#include "game/framework/popup_safe_area.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

void SafeArea::Awake() {
    panel_.Reset(eng::ui::GetRect(this));
    if (!panel_) {
        eng::Log::Error("Cannot apply safe area - no RectTransform found on " + name());
        gameObject()->engine().Destroy(gameObject());
        return;
    }
    Refresh();
}

void SafeArea::Update() {
    Refresh();
}

void SafeArea::Refresh() {
    if (!panel_) return;
    const eng::Rect safe = eng::Screen::safeArea();
    const int w = eng::Screen::width(), h = eng::Screen::height();
    const eng::ScreenOrientation o = eng::Screen::orientation();
    if (safe == lastSafeArea_ && w == lastScreenWidth_ && h == lastScreenHeight_ && lastOrientation_ == o)
        return;
    lastScreenWidth_ = w;
    lastScreenHeight_ = h;
    lastOrientation_ = o;
    ApplySafeArea(safe);
}

void SafeArea::ApplySafeArea(eng::Rect r) {
    lastSafeArea_ = r;
    const float w = float(lastScreenWidth_), h = float(lastScreenHeight_);
    if (!ConformX) {
        r.x = 0;
        r.width = w;
    }
    if (!ConformY) {
        r.y = 0;
        r.height = h;
    }
    if (w >= 1 && h >= 1) {
        const eng::Vec2 mn{r.x / w, r.y / h};
        const eng::Vec2 mx{(r.x + r.width) / w, (r.y + r.height) / h};
        if (mn.x >= 0 && mn.y >= 0 && mx.x >= 0 && mx.y >= 0) panel_->SetAnchors(mn, mx);
    }
    if (Logging)
        eng::Log::InfoF(
            "New safe area applied to {0}: x={1}, y={2}, w={3}, h={4} on full extents w={5}, h={6}", name(),
            r.x, r.y, r.width, r.height, w, h);
}

} // namespace game
