#pragma once
// A pop-up is a short-lived window under the safe-area panel: a tap on its background
// closes it, and it destroys itself at the end of the frame in which its disappearance
// completes, so a showing after a hide makes a new one.

#include "game/framework/window_base.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

class IPopUp : public virtual IWindow {
public:
    virtual void OnBackgroundTap() = 0;
};

class BasePopUp : public BaseWindow, public IPopUp {
public:
    BasePopUp() = default;
    BasePopUp(const BasePopUp& o) : BaseWindow(o) {}

    void OnBackgroundTap() override;
    // Its hide completed this frame and it is destroyed at the frame's end: no longer live.
    bool IsDying() const { return bool(destroyRoutine_); }

protected:
    // The first child of the pop-up's object.
    eng::ui::RectTransform* contentsRectTransform();
    // The graphic on the pop-up's own object.
    eng::ui::Graphic* backgroundGraphic();
    // The first button on the pop-up's object or below it.
    eng::ui::Button* backgroundButton();

    // Subclasses that keep the background close call this.
    void Initialize() override;
    void OnDisappearingComplete() override;

private:
    eng::Routine DestroyAtEndOfFrame();

    eng::Handle<eng::ui::RectTransform> contents_;
    eng::Handle<eng::ui::Graphic> background_;
    eng::Handle<eng::ui::Button> button_;
    bool contentsFetched_ = false, backgroundFetched_ = false, buttonFetched_ = false;
    eng::RoutineHandle destroyRoutine_;
};

} // namespace game
