/*
 * Finds the cameras and the event system on first use and keeps them in handles that later calls
 * reuse. Point conversion and shaking go through these same lookups, so they follow a replaced
 * camera too.
 */
#include "game/framework/camera_system.h"

#include "game/framework/tovan.h"

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace game {

eng::Camera* CameraSystem::FindTagged(const char* tag) {
    eng::GameObject* go = eng::Engine::Current().FindWithTag(tag);
    return go ? go->GetComponent<eng::Camera>() : nullptr;
}

eng::Camera* CameraSystem::MainCamera() {
    // A failed search leaves the handle empty, so the next call searches again.
    if (!mainCamera_) mainCamera_.Reset(FindTagged(kMainCameraTag));
    return mainCamera_.get();
}

eng::Camera* CameraSystem::GameCamera() {
    if (auto* cameras = Tovan::FindRegistered<CameraSystem>())
        if (eng::Camera* c = cameras->MainCamera()) return c;
    return eng::Camera::main();
}

eng::Camera* CameraSystem::UICamera() {
    if (!uiCamera_) uiCamera_.Reset(FindTagged(kUICameraTag));
    return uiCamera_.get();
}

eng::ui::EventSystem* CameraSystem::EventSystem() {
    if (!eventSystem_) {
        // The current event system is preferred; the search by type runs only when there is none.
        eng::ui::EventSystem* found = eng::ui::EventSystem::current();
        if (!found) found = eng::Engine::Current().FindObjectOfType<eng::ui::EventSystem>();
        eventSystem_.Reset(found);
    }
    return eventSystem_.get();
}

eng::Vec3 CameraSystem::FromMainWorldPointToUIWorldPoint(const eng::Vec3& position) {
    eng::Camera* main = MainCamera();
    eng::Camera* ui = UICamera();
    if (!main || !ui) return position;
    return eng::Camera::ConvertPoint(*main, *ui, position);
}

void CameraSystem::Shake(eng::Camera* camera, float duration, float strength, int vibrato, float randomness,
                         bool fadeOut) {
    if (!camera) camera = MainCamera();
    if (!camera) return;
    eng::Transform* t = camera->transform();
    // Must come before the pose is read: completing an earlier shake runs its callback, which
    // restores the resting pose. Otherwise a displaced pose would be saved and restored as the
    // resting one.
    eng::tween::Kill(t, true);
    const eng::Vec3 position = t->position();
    const eng::Quat rotation = t->rotation();
    eng::tween::ShakePosition(t, duration, strength, vibrato, randomness, fadeOut)
        .OnComplete([t, position, rotation] { t->SetPositionAndRotation(position, rotation); }, t);
}

} // namespace game
