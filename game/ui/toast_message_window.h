#pragma once
// The game's one-line message channel. A new message replaces the running one at once (no
// queue): the text fades in, stays, fades out, while the panel slides up from below. The
// window itself stays shown between messages, with an invisible text.
//
//     ToastMessageWindow::Toast("Find the key!");

#include <string>

#include "game/framework/window_base.h"
#include "game/ui/toast_seam.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

class ToastMessageWindow : public BaseWindow {
public:
    ENG_CLONEABLE(ToastMessageWindow)
    ToastMessageWindow() = default;
    ToastMessageWindow(const ToastMessageWindow& o);
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr float kFadeSeconds = 0.1f;
    static constexpr float kHoldSeconds = 1.2f;
    static constexpr float kSlideSeconds = 2.0f;
    static constexpr float kSlideStartY = -250.0f;

    void ShowPanel(const std::string& message);

    // Fetches the window (made on first use), shows it and shows the message; does nothing
    // where there is no window system.
    static void Toast(const std::string& message);

    // Editor values.
    eng::Handle<eng::ui::CanvasGroup> textCanvasGroup;
    eng::Handle<eng::ui::RectTransform> textPanelRectTransform;
    eng::Handle<eng::ui::Text> toastText;

protected:
    void OnDisable() override;
};

// Registers the template type "ToastMessageWindow" (safe to call again).
void RegisterToastTemplateType();

// The toast as the layers below the interface reach it (toast_seam.h).
class ToastWindowSeam : public IToast {
public:
    void ShowPanel(const std::string& text) override { ToastMessageWindow::Toast(text); }
};

} // namespace game
