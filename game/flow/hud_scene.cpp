/*
 * Builds the HUD's helper objects under the level host and, through two spawners, fits the segment
 * panel and the tutorial hints to each level. The checker spawner searches the scene for boxes and
 * doors, so it has to run once they exist. It remembers what it adds in added_, and Despawn uses
 * that list to undo exactly those additions. The segment spawner instead reuses one panel,
 * initialising it on Spawn and clearing it on Despawn.
 */
#include "game/flow/hud_scene.h"

#include <string>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/levels/level_data.h"
#include "game/placement/room_doors.h"
#include "game/ui/hud_types.h"
#include "game/ui/level_segments.h"
#include "game/ui/tutorial_checkers.h"
#include "game/ui/tutorial_manager.h"

namespace game {

void BuildHudScene(eng::GameObject& host) {
    eng::Engine& engine = host.engine();
    engine.CreateGameObject("LevelSegmentPanelSpawnController", host.transform())
        ->AddComponent<LevelSegmentPanelSpawnController>();
    engine.CreateGameObject("ZoningManager", host.transform())->AddComponent<ZoningManager>();
    // The canvas is created on its own and only then moved under the host; if none is created, the
    // remaining objects are still built.
    if (TutorialManager* tutorial = CreateTutorialCanvas(engine))
        tutorial->transform()->SetParent(host.transform(), false);
    engine.CreateGameObject("SauceBowlTutorial", host.transform())->AddComponent<SauceBowlTutorial>();
    engine.CreateGameObject("TutorialCheckerSpawnController", host.transform())
        ->AddComponent<TutorialCheckerSpawnController>();
}

namespace {

// Creates a child object carrying one checker of type T and records the object for Despawn.
// Returns null when there is no parent, so callers that set fields must test the result.
template <class T>
T* AddChecker(eng::Transform* under, const char* name, bool active,
              std::vector<eng::Handle<eng::GameObject>>& added) {
    if (!under) return nullptr;
    eng::GameObject* go = under->gameObject()->engine().CreateGameObject(name, under);
    // An inactive checker is switched off before its component is added, so the component does not
    // start working until something activates the object.
    if (!active) go->SetActive(false);
    added.emplace_back(go);
    return go->AddComponent<T>();
}

} // namespace

void TutorialCheckerSpawnController::Spawn(const LevelData& data) {
    eng::Engine& engine = gameObject()->engine();
    for (BoxConroller* box : engine.FindObjectsOfType<BoxConroller>()) {
        BaseBoxGrid* grid = box->baseBoxGripd();
        // A box without a grid is passed over entirely, ice hint included, since the grid is the
        // parent or the fallback parent of these hints.
        if (!grid) continue;
        if (box->haveSeparator)
            if (auto* c =
                    AddChecker<SeparatorTutorialChecker>(grid->transform(), "SeparatorHint", true, added_))
                c->m_BaseBoxGridScript = grid;
        if (grid->isDirtyBox)
            if (auto* c =
                    AddChecker<CleaningTutorialChecker>(grid->transform(), "CleaningHint", true, added_))
                c->m_BaseBoxGridScript = grid;
        // The box controller wakes it when the fridge door opens.
        eng::Transform* root = box->parentTransform ? box->parentTransform.get() : grid->transform();
        // A root that already has an ice hint below it gets no second one. This matters because
        // several boxes may share one parentTransform.
        if (box->isIceBox && !root->gameObject()->GetComponentInChildren<IceBoxTutorialHint>(true))
            AddChecker<IceBoxTutorialChecker>(root, "IceBoxHint", false, added_);
    }
    for (ToolboxDoorTrigger* lock : engine.FindObjectsOfType<ToolboxDoorTrigger>())
        AddChecker<ToolboxLockTutorialChecker>(lock->transform(), "ToolboxHint", true, added_);
    for (SlidingDoorController* door : engine.FindObjectsOfType<SlidingDoorController>())
        if (auto* c =
                AddChecker<SlidingDoorTutorialChecker>(door->transform(), "SlidingDoorHint", true, added_)) {
            // The key carries the level's ID, so progress is separate per level: level 12 uses
            // Sliding_Door_Tutorial_12, shared by all its sliding doors.
            c->m_TutorialConditionKey = "Sliding_Door_Tutorial_" + std::to_string(data.ID());
            c->m_SlidingDoorAnimator = door->m_SlidingDoorAnimator;
        }
}

void TutorialCheckerSpawnController::Despawn() {
    eng::Engine& engine = gameObject()->engine();
    // A recorded object may already have been destroyed along with its box or door; its handle
    // then gives null and is skipped.
    for (const eng::Handle<eng::GameObject>& h : added_)
        if (eng::GameObject* go = h.get()) engine.Destroy(go);
    // Emptying the list lets the next Spawn start fresh. A cloned spawner also starts with an
    // empty list, because the copy constructor passes on only the base part.
    added_.clear();
}

LevelSegmentPanel* LevelSegmentPanelSpawnController::Panel() {
    // The search runs only while the handle is empty, so a panel that appears later is still
    // found. Both callers accept null.
    if (!panel_) panel_ = gameObject()->engine().FindObjectOfType<LevelSegmentPanel>(true);
    return panel_.get();
}

void LevelSegmentPanelSpawnController::Spawn(const LevelData& data) {
    if (LevelSegmentPanel* panel = Panel())
        panel->Initialize(dynamic_cast<const BonusLevelData*>(&data) != nullptr);
}

void LevelSegmentPanelSpawnController::Despawn() {
    if (LevelSegmentPanel* panel = Panel()) panel->DeInitialize();
}

} // namespace game
