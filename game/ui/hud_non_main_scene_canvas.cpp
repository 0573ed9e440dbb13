/*
 * Sets the canvas on its object to render through the UI camera, and makes it invisible and
 * untouchable between the social window's opened and closed events. Awake configures the canvas
 * once, while the handlers live from OnEnable to OnDisable and share one lazily created
 * CanvasGroup.
 */
#include "game/ui/hud_non_main_scene_canvas.h"

#include "game/framework/camera_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/social/social_events.h"

namespace game {

void NonMainSceneCanvas::Awake() {
    _canvas.Reset(GetComponent<eng::ui::Canvas>());
    if (eng::ui::Canvas* canvas = _canvas.get()) {
        canvas->SetRenderMode(eng::ui::RenderMode::ScreenSpaceCamera);
        // Without a registered CameraSystem the canvas keeps the camera it had, but still gets its
        // plane distance.
        if (auto* cameras = Tovan::FindRegistered<CameraSystem>())
            canvas->SetWorldCamera(cameras->UICamera());
        canvas->SetPlaneDistance(kPlaneDistance);
    }
}

eng::ui::CanvasGroup* NonMainSceneCanvas::Group() {
    // A group of its own, added on first use, so the scene's own groups keep their values.
    if (!_canvasGroup) _canvasGroup.Reset(gameObject()->AddComponent<eng::ui::CanvasGroup>());
    return _canvasGroup.get();
}

void NonMainSceneCanvas::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &NonMainSceneCanvas::OnSocialOpened);
    handlers_ += EventManager::RegisterHandler(this, &NonMainSceneCanvas::OnSocialClosed);
}

void NonMainSceneCanvas::OnDisable() {
    handlers_.Clear();
}

void NonMainSceneCanvas::OnSocialOpened(const SocialMediaWindowOpenedEvent&) {
    if (eng::ui::CanvasGroup* g = Group()) {
        g->SetAlpha(0);
        // Zero alpha alone would leave an unseen canvas taking touches.
        g->SetBlocksRaycasts(false);
    }
}

void NonMainSceneCanvas::OnSocialClosed(const SocialMediaWindowClosedEvent&) {
    if (eng::ui::CanvasGroup* g = Group()) {
        g->SetAlpha(1);
        g->SetBlocksRaycasts(true);
    }
}

} // namespace game
