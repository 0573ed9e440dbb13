#pragma once
// Fits a panel's anchors to the screen's safe area (the part not covered by
// notches and rounded corners), so everything under the panel stays visible.
// The panel is meant to sit directly under a full-screen canvas with zero
// offsets; it is re-fitted whenever the screen's size, orientation or safe area changes.

#include "platform/core/object.h"
#include "platform/core/screen.h"

namespace eng::ui {

class SafeAreaPanel : public Component {
public:
    ENG_CLONEABLE(SafeAreaPanel)

    // When off, the panel keeps the full screen width (x) or height (y).
    bool conformX() const { return conformX_; }
    bool conformY() const { return conformY_; }
    void SetConformX(bool v);
    void SetConformY(bool v);

    // Re-fits when the screen changed since the last fit.
    void Refresh();
    // Fits now.
    void Apply();
    const Rect& lastSafeArea() const { return lastSafe_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool conformX_ = true;
    bool conformY_ = true;
    bool applied_ = false;
    Rect lastSafe_;
    int lastWidth_ = 0, lastHeight_ = 0;
    ScreenOrientation lastOrientation_ = ScreenOrientation::Portrait;
};

} // namespace eng::ui
