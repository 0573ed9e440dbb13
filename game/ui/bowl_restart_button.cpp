/*
 * Shows a reset button while a bowl, a CustomShapeGrid, has objects in it, and empties the bowl's
 * state through ResetButton when tapped. Arriving objects and a box becoming ready can show it,
 * and a box reset hides it. The open box is read from the input manager at the time of use, so
 * nothing here tracks which one is open.
 */
#include "game/ui/bowl_restart_button.h"

#include <string>

#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/placement/custom_shape_grid.h"
#include "game/placement/input_events.h"
#include "game/placement/input_manager.h"
#include "game/placement/placement_events.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {
// Both remote switches are needed. They are read at each event, so a changed value counts from the
// next one.
bool ResetShown() {
    const ConfigVars& vars = ConfigVars::Instance();
    return vars.IsBowlTapAndHoldActive() && vars.IsBowlResetButtonActive();
}
} // namespace

void CustomShapeGridRestartButton::OnCloned(const eng::CloneMap& map) {
    baseObj = map.Remap(baseObj);
    button = map.Remap(button);
    // Emptied so the clone looks up the input manager itself on first use.
    _inputManager = {};
}

void CustomShapeGridRestartButton::OnEnable() {
    Show(false);
    if (eng::ui::Button* b = button.get()) {
        b->onClick.AddListener(this, [this] { OnButtonClick(); });
        // The resting size, which each tap animation starts from and returns to.
        cachedScale = b->transform()->localScale();
    }
    handlers_ += EventManager::RegisterHandler(this, &CustomShapeGridRestartButton::OnFirstObjectArrived);
    handlers_ += EventManager::RegisterHandler(this, &CustomShapeGridRestartButton::OnBoxReset);
    handlers_ += EventManager::RegisterHandler(this, &CustomShapeGridRestartButton::OnBoxReady);
}

void CustomShapeGridRestartButton::OnDisable() {
    if (eng::ui::Button* b = button.get()) b->onClick.RemoveAllListeners();
    handlers_.Clear();
}

void CustomShapeGridRestartButton::Show(bool shown) {
    if (eng::GameObject* g = baseObj.get()) g->SetActive(shown);
}

InputManager* CustomShapeGridRestartButton::Input() {
    // Searched for on first use and kept; the search repeats while none is found or after the kept
    // one is gone.
    if (!_inputManager) _inputManager = gameObject()->engine().FindObjectOfType<InputManager>();
    return _inputManager.get();
}

void CustomShapeGridRestartButton::OnFirstObjectArrived(const SpawnObjectPoolableEvent& e) {
    if (ResetShown() && dynamic_cast<CustomShapeGrid*>(e.BaseBoxGrid)) Show(true);
}

void CustomShapeGridRestartButton::OnBoxReady(const BoxReadyEvent&) {
    const InputManager* input = Input();
    const BaseBoxGrid* open = input ? input->GlobalBaseBoxGrid.get() : nullptr;
    // Covers a bowl that already holds objects when it becomes ready. The cast gives null for no
    // open box or another kind, which stops the test before the count is read.
    if (ResetShown() && dynamic_cast<const CustomShapeGrid*>(open) && open->FilledGridCount() > 0) Show(true);
}

void CustomShapeGridRestartButton::OnBoxReset(const BoxControlResetEvent&) {
    Show(false);
}

void CustomShapeGridRestartButton::OnButtonClick() {
    const InputManager* input = Input();
    if (auto* bowl = dynamic_cast<CustomShapeGrid*>(input ? input->GlobalBaseBoxGrid.get() : nullptr))
        bowl->ResetButton();
    eng::ui::Button* b = button.get();
    if (!b) return;
    // The instance id keeps the tween's name unique, so killing it leaves other buttons' tweens
    // running.
    const std::string id = "btn_loop" + std::to_string(b->InstanceId());
    eng::tween::Kill(id);
    eng::Transform* t = b->transform();
    // A quick second tap kills the tween halfway; without this reset the next one would start from
    // a shrunken size.
    t->SetLocalScale(cachedScale);
    // Two yoyo loops are one press: down to 95% in 0.1 s and back in another 0.1 s.
    eng::tween::Scale(t, cachedScale * 0.95f, 0.1f).SetLoops(2, eng::LoopType::Yoyo).SetId(id);
}

} // namespace game
