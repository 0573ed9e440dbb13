#pragma once
// Base of the UI components the drawing and hit-testing walks look for, so a
// walk tells them apart with one cast per component instead of one per kind.

#include "platform/core/object.h"

namespace eng::ui {

class UIBehaviour : public Component {
public:
    enum class Kind { Canvas, CanvasGroup, Mask, RectMask2D, Graphic };
    UIBehaviour() = default;
    UIBehaviour(const UIBehaviour& o) = default;
    virtual Kind uiKind() const = 0;
};

} // namespace eng::ui
