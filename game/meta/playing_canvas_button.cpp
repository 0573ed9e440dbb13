/*
 * Runs the rewarded-video flow of a screen button: block the window, hide the button, ask for
 * readiness, then show the video or restore both. Callbacks hold weak handles to the button and
 * its window, and the lookups they depend on are cached on first use. Subclasses change the flow
 * by overriding the virtual steps, which the callbacks reach through normal virtual dispatch.
 */
#include "game/meta/playing_canvas_button.h"

#include "game/config/remote_configuration_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_base.h"
#include "game/levels/level_system.h"
#include "platform/ui/canvas.h"

namespace game {

IWindow* PlayingCanvasButton::baseWindow() {
    // windowLooked_ also remembers a search that found nothing, so the parents are walked once.
    // Without a game object the search is not marked as done and can happen later.
    if (!windowLooked_ && gameObject()) {
        windowLooked_ = true;
        window_.Reset(GetComponentInParent<IWindow>(true));
    }
    return window_.get();
}

LevelSystem* PlayingCanvasButton::levelSystem() {
    if (!levelSystem_) levelSystem_.Reset(Tovan::GetSystem<LevelSystem>());
    return levelSystem_.get();
}

RemoteConfigurationSystem* PlayingCanvasButton::remoteConfigurationSystem() {
    if (!remote_) remote_.Reset(Tovan::GetSystem<RemoteConfigurationSystem>());
    return remote_.get();
}

eng::ui::CanvasGroup* PlayingCanvasButton::canvasGroup() {
    if (!canvasGroup_ && gameObject()) {
        auto* group = GetComponent<eng::ui::CanvasGroup>();
        canvasGroup_.Reset(group ? group : gameObject()->AddComponent<eng::ui::CanvasGroup>());
    }
    return canvasGroup_.get();
}

void PlayingCanvasButton::ActivateButton(bool activate) {
    eng::ui::CanvasGroup* group = canvasGroup();
    if (!group) return;
    // Only the CanvasGroup changes; the game object stays active, so hiding the button does not
    // trigger OnDisable and InternalDeinitilize.
    group->SetAlpha(activate ? 1.0f : 0.0f);
    group->SetInteractable(activate);
    group->SetBlocksRaycasts(activate);
}

void PlayingCanvasButton::SetBlocker(bool active) {
    if (IWindow* w = baseWindow()) w->SetActiveBlocker(active);
}

std::function<void()> PlayingCanvasButton::Bound(void (PlayingCanvasButton::*method)()) {
    // Fills window_ before the lambda copies it. Without this call a button whose window was never
    // looked up would capture an empty handle and could not unblock anything after its own
    // destruction.
    baseWindow();
    return [self = eng::Handle<PlayingCanvasButton>(this), window = window_, method] {
        if (PlayingCanvasButton* b = self.get())
            (b->*method)();
        else if (IWindow* w = window.get())
            w->SetActiveBlocker(false); // the button went away mid-request: nothing else may unblock
    };
}

void PlayingCanvasButton::_ShowRewardedAd() {
    // Blocking and hiding come before the request, so that an answer arriving inside the call can
    // undo them instead of being overwritten.
    SetBlocker(true);
    ActivateButton(false);
    baseWindow();
    AskRewardedReady([self = eng::Handle<PlayingCanvasButton>(this), window = window_](bool isReady) {
        if (PlayingCanvasButton* b = self.get())
            b->IsRewardedVideoReady(isReady);
        else if (IWindow* w = window.get())
            w->SetActiveBlocker(false);
    });
}

void PlayingCanvasButton::IsRewardedVideoReady(bool isReady) {
    ShowRw(RewardedAdType::Booster, RewardedSourceType::Add_15_undo, isReady);
}

void PlayingCanvasButton::ShowRw(RewardedAdType type, RewardedSourceType source, bool isReady) {
    if (!isReady) {
        ActivateButton(true);
        SetBlocker(false);
        return;
    }
    // Both callbacks are used twice: the first and last slots of the event get the success
    // handler, the two middle ones the failure handler.
    auto completed = Bound(&PlayingCanvasButton::OnRewardedVideoSucess);
    auto failed = Bound(&PlayingCanvasButton::OnRewardedVideoFailOrSkipped);
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(type, source, completed, failed, failed, completed));
}

// The base only unblocks the window. The button stays hidden unless an override calls
// ActivateButton(true).
void PlayingCanvasButton::OnRewardedVideoSucess() {
    SetBlocker(false);
}

void PlayingCanvasButton::OnRewardedVideoFailOrSkipped() {
    SetBlocker(false);
}

} // namespace game
