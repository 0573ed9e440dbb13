#pragma once
// Tween shortcuts for UI elements, next to the transform ones. Each tween's
// target is the element, so tween::Kill(element) stops it and a destroyed
// element ends its tweens silently. A null element logs an error and gives an
// inactive tween.

#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace eng::tween {

// Alpha of a canvas group (clamped 0..1 by the group), or of a graphic's colour.
Tween Fade(ui::CanvasGroup* group, float to, float duration);
Tween Fade(ui::Graphic* graphic, float to, float duration);
// The whole colour of an image or text.
Tween ColorTo(ui::Graphic* graphic, const Color& to, float duration);
Tween FillAmount(ui::Image* image, float to, float duration);
Tween SizeDelta(ui::RectTransform* rt, Vec2 to, float duration);
Tween AnchorPos(ui::RectTransform* rt, Vec2 to, float duration);
Tween AnchorPosX(ui::RectTransform* rt, float to, float duration);
Tween AnchorPosY(ui::RectTransform* rt, float to, float duration);

} // namespace eng::tween
