#pragma once
// Base of the screen buttons that may run a rewarded video before they act. Enabling the
// component sets the button up (InternalInitiaize), disabling it tears it down
// (InternalDeinitilize). The rewarded road: _ShowRewardedAd (window blocked, button hidden),
// the readiness answer, then either the video ends in OnRewardedVideoSucess or
// OnRewardedVideoFailOrSkipped, or no video is ready and the button comes back.
//
// The ad layer calls back through weak handles: a button destroyed while its request runs
// is not called; its window, when still there, is unblocked instead.

#include "game/publishing/ad_events.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace eng::ui {
class CanvasGroup;
}

namespace game {

class IWindow;
class LevelSystem;
class RemoteConfigurationSystem;

class PlayingCanvasButton : public eng::Component {
public:
    PlayingCanvasButton() = default;
    // A copy starts with empty caches.
    PlayingCanvasButton(const PlayingCanvasButton& o) : eng::Component(o) {}

    // Caches, each filled on first use and kept.
    IWindow* baseWindow(); // the nearest window on this object or its parents
    LevelSystem* levelSystem();
    RemoteConfigurationSystem* remoteConfigurationSystem();
    eng::ui::CanvasGroup* canvasGroup(); // on the button's own object; added when missing

    virtual void InternalInitiaize() {}
    virtual void InternalDeinitilize() {}
    // The click action of a rewarded button.
    virtual void _ShowRewardedAd();
    // The readiness answer; the base asks for a Booster video from Add_15_undo.
    virtual void IsRewardedVideoReady(bool isReady);
    virtual void OnRewardedVideoSucess();
    virtual void OnRewardedVideoFailOrSkipped();

    // The base answer with the given ad type and source.
    void ShowRw(RewardedAdType type, RewardedSourceType source, bool isReady);
    // Shown: alpha 1, interactable, takes touches. Hidden: keeps its place, takes none.
    void ActivateButton(bool activate);

protected:
    void OnEnable() override { InternalInitiaize(); }
    void OnDisable() override { InternalDeinitilize(); }

private:
    void SetBlocker(bool active);
    // A callback into this object's virtual `method`, dropped once the object is gone.
    std::function<void()> Bound(void (PlayingCanvasButton::*method)());

    eng::Handle<IWindow> window_;
    bool windowLooked_ = false;
    eng::Handle<LevelSystem> levelSystem_;
    eng::Handle<RemoteConfigurationSystem> remote_;
    eng::Handle<eng::ui::CanvasGroup> canvasGroup_;
};

} // namespace game
