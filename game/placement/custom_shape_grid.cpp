#include "game/placement/custom_shape_grid.h"

#include <algorithm>

#include "game/placement/object_data.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

namespace game {

void CustomShapeCollider::OnCloned(const eng::CloneMap& map) {
    objectGridDataContainer = map.Remap(objectGridDataContainer);
}

void CustomShapeGrid::OnCloned(const eng::CloneMap& map) {
    BaseBoxGrid::OnCloned(map);
    tutorialAreaObj = map.Remap(tutorialAreaObj);
    baseTransform = map.Remap(baseTransform);
    inputCollider = map.Remap(inputCollider);
    for (CustomShapes& layer : customShapes)
        for (auto& slot : layer.customShapeColliders)
            slot = map.Remap(slot);
}

std::vector<CustomShapeCollider*> CustomShapeGrid::allCustomShapeColliders() const {
    std::vector<CustomShapeCollider*> out;
    for (const CustomShapes& layer : customShapes)
        for (const auto& slot : layer.customShapeColliders)
            if (CustomShapeCollider* c = slot.get()) out.push_back(c);
    return out;
}

bool CustomShapeGrid::IsGridFull() const {
    for (const CustomShapeCollider* c : allCustomShapeColliders())
        if (!c->isFilled) return false;
    return true;
}

bool CustomShapeGrid::IsFilled(int index) const {
    for (const CustomShapeCollider* c : allCustomShapeColliders())
        if (c->index == index) return c->isFilled;
    return false;
}

CustomShapeCollider* CustomShapeGrid::GetNextEmptyCollider() {
    for (CustomShapeCollider* c : allCustomShapeColliders()) {
        if (c->isFilled) continue;
        if (c->layer < currentLayer) {
            currentLayer = c->layer;
            SetIncrementRotation();
        }
        return c;
    }
    return nullptr;
}

void CustomShapeGrid::SetIncrementRotation() {
    for (const CustomShapes& layer : customShapes)
        if (layer.layer == currentLayer) {
            // A layer without slots keeps the step it had rather than dividing by zero.
            if (!layer.customShapeColliders.empty())
                yRotationIncrementer = 360.0f / float(layer.customShapeColliders.size());
            return;
        }
}

eng::Routine CustomShapeGrid::ShowTutorialObj() {
    eng::GameObject* area = tutorialAreaObj.get();
    if (!area) {
        helpRoutine = {};
        co_return;
    }
    area->SetActive(true);
    eng::Renderer* renderer = area->GetComponentInChildren<eng::Renderer>(true);
    if (!renderer) {
        helpRoutine = {};
        co_return;
    }
    eng::MaterialPtr material = renderer->material();
    auto setAlpha = [material](float a) {
        eng::Color c = material->color();
        c.a = a;
        material->SetColor(c);
    };
    setAlpha(0);
    co_await eng::WaitSeconds(eng::Time().fixedDeltaTime);
    for (int leg = 0; leg < 2; ++leg) {
        const double start = eng::Time().time;
        for (;;) {
            const float t = std::min(1.0f, float(eng::Time().time - start) / 0.5f);
            setAlpha(leg == 0 ? t : 1 - t);
            if (t >= 1) break;
            co_await eng::NextFrame();
        }
        co_await eng::WaitSeconds(0.5f);
    }
    if (eng::GameObject* a = tutorialAreaObj.get()) a->SetActive(false);
    helpRoutine = {};
}

void CustomItemBox::OnCloned(const eng::CloneMap& map) {
    m_CustomItemAnimator = map.Remap(m_CustomItemAnimator);
    m_CustomItemCollider = map.Remap(m_CustomItemCollider);
}

void CustomItemBox::PlayFilledAnimation() {
    isFilled = true;
    if (eng::Animator* a = m_CustomItemAnimator.get()) a->SetTrigger(m_FilledTriggerString);
    eng::Engine& engine = gameObject()->engine();
    if (eng::Collider* c = m_CustomItemCollider.get()) engine.Destroy(c);
    engine.Destroy(this);
}

} // namespace game
