#pragma once
// Fits its panel into the device's safe area (the part of the screen not under a notch or
// rounded corners): once when made, then whenever the safe area, screen size or orientation
// changes, checked once per frame.

#include <optional>
#include <string>

#include "platform/core/object.h"
#include "platform/core/screen.h"
#include "platform/ui/rect_transform.h"

namespace game {

class SafeArea : public eng::Component {
public:
    ENG_CLONEABLE(SafeArea)
    SafeArea() = default;
    SafeArea(const SafeArea& o)
        : eng::Component(o), ConformX(o.ConformX), ConformY(o.ConformY), Logging(o.Logging) {}

    // When off, the panel keeps the full screen width (x) or height (y).
    bool ConformX = true;
    bool ConformY = true;
    bool Logging = false;

    void Refresh();
    const eng::Rect& lastSafeArea() const { return lastSafeArea_; }

protected:
    void Awake() override;
    void Update() override;

private:
    void ApplySafeArea(eng::Rect r);

    eng::Handle<eng::ui::RectTransform> panel_;
    eng::Rect lastSafeArea_{0, 0, 0, 0};
    int lastScreenWidth_ = 0;
    int lastScreenHeight_ = 0;
    std::optional<eng::ScreenOrientation> lastOrientation_; // none: automatic rotation
};

} // namespace game
