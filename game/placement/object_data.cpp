#include "game/placement/object_data.h"

namespace game {

void ObjectGridDataContainer::SetGridHanger() {
    if (objectBoxType != ::game::ObjectBoxType::Hanger) return;
    ObjectData.Width = 1;
    ObjectData.Height = 1;
    ObjectData.Length = 1;
}

void ObjectGridDataContainer::Awake() {
    // Awake runs once per created copy, not when a pool hands the copy out again.
    if (eng::Transform* t = transform()) originalScale = t->localScale();
}

} // namespace game
