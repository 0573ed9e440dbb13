#pragma once
// The scene's two cameras and the interface event system, found by tag or type and
// cached; a cached camera that was destroyed (a scene change) is looked up again.

#include "game/framework/tovan.h"
#include "platform/camera/camera.h"
#include "platform/core/math.h"
#include "platform/ui/event_system.h"

namespace game {

class CameraSystem : public BaseSystem<CameraSystem> {
public:
    static constexpr const char* kMainCameraTag = "MAINCamera";
    static constexpr const char* kUICameraTag = "UICamera";

    // Null while the scene has no camera of that tag.
    eng::Camera* MainCamera();
    // The game's camera: the registered system's main camera, else the engine's default.
    static eng::Camera* GameCamera();
    eng::Camera* UICamera();
    eng::ui::EventSystem* EventSystem();

    // The interface-camera world point shown at the same screen position as `position`
    // through the main camera, at the point's depth in front of the main camera.
    // Without both cameras the point comes back unchanged.
    eng::Vec3 FromMainWorldPointToUIWorldPoint(const eng::Vec3& position);

    // Shakes the camera's position (null: the main camera) and puts its pose back when
    // the shake completes. Running tweens of the camera are completed first.
    void Shake(eng::Camera* camera = nullptr, float duration = 0.5f, float strength = 1.0f, int vibrato = 10,
               float randomness = 90.0f, bool fadeOut = true);

private:
    static eng::Camera* FindTagged(const char* tag);

    eng::Handle<eng::Camera> mainCamera_;
    eng::Handle<eng::Camera> uiCamera_;
    eng::Handle<eng::ui::EventSystem> eventSystem_;
};

} // namespace game
