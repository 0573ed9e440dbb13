/*
 * On each enable, reads the remote switches and activates one input collider while deactivating
 * the other. Either switch selects the new one, as does a missing remote system; a handle that
 * yields null is skipped.
 */
#include "game/placement/collider_controller.h"

#include "game/config/remote_configuration_system.h"
#include "game/framework/tovan.h"

namespace game {

void ColliderController::OnCloned(const eng::CloneMap& map) {
    newInputCollider = map.Remap(newInputCollider);
    oldInputCollider = map.Remap(oldInputCollider);
}

void ColliderController::OnEnable() {
    const RemoteConfigurationSystem* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    const bool useNew = !remote || remote->NewInput || remote->EasyInput;
    if (eng::GameObject* o = oldInputCollider.get()) o->SetActive(!useNew);
    if (eng::GameObject* n = newInputCollider.get()) n->SetActive(useNew);
}

} // namespace game
