/*
 * Keeps the cells of a box, counts what fills them and reacts to level, spawn, pick and targeting
 * events. OnEnable registers the handlers and OnDisable drops them. OnLevelLoad builds the cells
 * for grids other than bottles, then announces that the grid is ready or how much it holds.
 * Objects enter and leave through OnSpawnObject and OnDespawnObject, which keep either a cell
 * record or a slot tally and send a filled-count event. OnObjectSpawn takes that event back and
 * may show the completion emoji. The shake and stop tweens run over the objects recorded in the
 * cells.
 */
#include "game/boxes/base_box_grid.h"

#include <algorithm>

#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/boxes/box_hooks.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/feedback_seam.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/meta/ranking_seam.h"
#include "game/meta/weight_challenge_seam.h"
#include "game/placement/input_events.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/tween/tween.h"

namespace game {

namespace {
// Gives null both for a null level and for a level of another type, so callers need one check.
const LevelData* AsLevelData(const ILevel* level) {
    return dynamic_cast<const LevelData*>(level);
}
} // namespace

// Points the clone's references at their cloned counterparts. The cached controller and its
// looked-up flag are reset together; with the flag left true, BoxController would go on returning
// null.
void BaseBoxGrid::OnCloned(const eng::CloneMap& map) {
    meshRenderer = map.Remap(meshRenderer);
    inputColliders = map.Remap(inputColliders);
    Label = map.Remap(Label);
    for (auto& child : childBaseBoxGrids)
        child = map.Remap(child);
    for (CustomSlot& slot : customSlots)
        slot.holder = map.Remap(slot.holder);
    boxController_ = nullptr;
    boxControllerLooked_ = false;
    slotObjects_.clear();
    lastClickedBox = {};
}

// Searches the children once and remembers a miss too, so a controller added after a failed search
// is not found until the flag is reset. Without a game object the flag stays false and a later
// call tries again.
BoxConroller* BaseBoxGrid::BoxController() const {
    if (!boxControllerLooked_ && gameObject()) {
        boxControllerLooked_ = true;
        boxController_ = GetComponentInChildren<BoxConroller>(true);
    }
    return boxController_.get();
}

// Unlike BoxController, a failed lookup is not remembered: each call asks again until the system
// exists.
RemoteConfigurationSystem* BaseBoxGrid::Remote() const {
    if (!remote_) remote_ = Tovan::GetSystem<RemoteConfigurationSystem>();
    return remote_.get();
}

LevelSystem* BaseBoxGrid::Levels() const {
    if (!levels_) levels_ = Tovan::GetSystem<LevelSystem>();
    return levels_.get();
}

// Input help counts as on while there is no configuration system; secondInput falls back the same
// way.
bool BaseBoxGrid::isHelpAvalible() const {
    RemoteConfigurationSystem* r = Remote();
    return r ? r->InputHelp : true;
}

bool BaseBoxGrid::secondInput() const {
    RemoteConfigurationSystem* r = Remote();
    return r ? r->NewInput : true;
}

bool BaseBoxGrid::IsChallengeLevel() const {
    LevelSystem* levels = Levels();
    const LevelData* level = levels ? AsLevelData(levels->currentLevel.get()) : nullptr;
    return level && level->gameLevelType == GameLevelType::CHALLENGE;
}

// Needs a box of challenge type, a current challenge level and the config switch, all at once. It
// decides whether spawning and despawning move the weight text.
bool BaseBoxGrid::IsWeightChallengeBox() const {
    const BoxConroller* box = BoxController();
    return box && box->boxLevelType == GameLevelType::CHALLENGE && IsChallengeLevel() &&
           ConfigVars::Instance().isWeightChallengeEnabled();
}

// ---------------------------------------------------------------- lifecycle

void BaseBoxGrid::OnEnable() {
    EnableStep();
    handlers_ += EventManager::RegisterHandler(this, &BaseBoxGrid::OnLevelLoad);
    handlers_ += EventManager::RegisterHandler(this, &BaseBoxGrid::OnDespawnToggle);
    handlers_ += EventManager::RegisterHandler(this, &BaseBoxGrid::OnObjectPick);
    handlers_ += EventManager::RegisterHandler(this, &BaseBoxGrid::OnBoxReturn);
    handlers_ += EventManager::RegisterHandler(this, &BaseBoxGrid::OnObjectSpawn);
    handlers_ += EventManager::RegisterHandler(this, &BaseBoxGrid::OnGridTargeted);
    handlers_ += EventManager::RegisterHandler(this, &BaseBoxGrid::OnBoxDespawn);
}

void BaseBoxGrid::OnDisable() {
    // Shake and return tweens carry the object as their id, so killing by object ends whichever is
    // running.
    for (const auto& object : grid_.placedObjects())
        if (ObjectGridDataContainer* o = object.get()) eng::tween::Kill(o);
    handlers_.Clear();
}

void BaseBoxGrid::EnableStep() {
    LevelSystem* levels = Levels();
    if (levels && levels->IsCurrentLevelBonus()) return; // bonus levels keep the template's state
    eng::GameObject* colliders = inputColliders.get();
    if (!colliders) return;
    colliders->SetActive(Remote()->EasyInput || secondInput());
    // Comes second on purpose: front input detection turns the colliders off even when easy or
    // second input has just turned them on.
    if (ConfigVars::Instance().BoxFrontInputDetectionActive()) colliders->SetActive(false);
}

// ---------------------------------------------------------------- label

void BaseBoxGrid::SetLabel(ItemGroup group) {
    eng::SpriteRenderer* label = Label.get();
    if (!label) return;
    itemGroup = group;
    label->gameObject()->SetActive(group != ItemGroup::None);
    if (Icons* icons = Icons::Instance()) {
        auto it = icons->ItemTypeLabelDict.find(group);
        if (it != icons->ItemTypeLabelDict.end()) label->SetSprite(it->second);
    }
}

void BaseBoxGrid::DeactivateLabel() {
    if (eng::SpriteRenderer* label = Label.get()) label->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- cells

void BaseBoxGrid::InitGrid() {
    gridIncrement_ = gridSize;
    slotFilledCount_ = 0;
    slotObjects_.clear();
    SetGrid(); // a new CellGrid starts with nothing filled
}

// Replaces the whole cell grid, so records of placed objects and earlier count adjustments go with
// the old one. SetGrid uses it for other box types as well.
void BaseBoxGrid::SetGridBottle() {
    grid_ = CellGrid(_sizeY, _sizeX, _sizeZ, CellLayout{gridSize, sideOffset, yOffset, zOffset}, boxType);
}

// The count adjustments must follow the rebuild, because they are made on the new grid. With
// custom slots of volumes 4, 4 and 2 the grid counts 10, whatever its number of cells, and the
// separator is not considered.
void BaseBoxGrid::SetGrid() {
    SetGridBottle();
    // The cells stay for the touch lookup; the box fills by its slots, one volume each.
    if (isFilledWithCustomBoxes) {
        int volume = 0;
        for (const CustomSlot& slot : customSlots)
            volume += slot.volume;
        return grid_.CountInstead(volume);
    }
    const BoxConroller* box = BoxController();
    if (box && box->haveSeparator)
        if (const BoxSeparator* separator = box->separatorController.get())
            grid_.ExcludeFromCount(separator->GetSeparatorVolume());
}

// Builds cells only when there are none, so calling it again keeps what is placed. For a bottle it
// sets the increment and builds nothing.
void BaseBoxGrid::CheckGrid() {
    if (grid_.HasCells()) return;
    if (boxType == BoxType::Bottle)
        gridIncrement_ = gridSize;
    else
        InitGrid();
}

// Both bounds are inclusive: Clamp(5, 0, 3) gives 3 and Clamp(-1, 0, 3) gives 0. The lower bound
// is tested first, so Clamp(0, 0, -1) gives 0.
int BaseBoxGrid::Clamp(int value, int min, int max) {
    if (value <= min) return min;
    return value < max ? value : max;
}

GridIndex BaseBoxGrid::GetGridIndexes(const eng::Vec3& worldPoint,
                                      const std::vector<GridIndex>& passed) const {
    FitSwitches switches;
    switches.isHelpAvalible = isHelpAvalible();
    switches.secondInput = secondInput();
    // Cells store local positions, so the world point is converted first. The game:: prefix is
    // needed because this method's own name hides the free function.
    return game::GetGridIndexes(grid_, transform()->InverseTransformPoint(worldPoint), passed, switches);
}

// An index with no cell falls back to the grid's own position, so callers get a usable point but
// cannot tell a miss from it.
eng::Vec3 BaseBoxGrid::CellWorldPosition(int row, int column, int floor) const {
    const GridClass* cell = grid_.Find(row, column, floor);
    return cell ? transform()->TransformPoint(cell->localGridPosition) : transform()->position();
}

// ---------------------------------------------------------------- placed objects

void BaseBoxGrid::SendFilledCount() {
    EventManager::Send(FilledGridCountEvent::Create(this));
}

// Each object counts once: the slot path looks for it in the list, and the cell path stops when
// Record refuses it. A count event goes out only after a real change. A grid that counts by slot
// but has no custom boxes ignores the object.
void BaseBoxGrid::OnSpawnObject(ObjectGridDataContainer* object) {
    if (!object) return;
    if (CountsBySlot()) {
        if (!isFilledWithCustomBoxes) return;
        for (const auto& o : slotObjects_)
            if (o.get() == object) return;
        slotObjects_.emplace_back(object);
        slotFilledCount_ += object->ObjectData.gridCount();
        return SendFilledCount();
    }
    if (!grid_.Record(CellGrid::ObjectHandle(object))) return;
    if (IsWeightChallengeBox())
        Seams::Get<IWeightChallenge>().OnWeightAmountTextUpdate(object->weightAmountValue);
    SendFilledCount();
}

// Mirrors OnSpawnObject: an object that was never recorded is ignored, so the tally cannot be
// reduced twice for one object. In the cell path an object with a grid count of 3 also sends -3
// ranking points, once the ranking system is enabled and its start level reached.
void BaseBoxGrid::OnDespawnObject(ObjectGridDataContainer* object) {
    if (!object) return;
    if (CountsBySlot()) {
        auto it = std::find_if(slotObjects_.begin(), slotObjects_.end(),
                               [object](const auto& o) { return o.get() == object; });
        if (it == slotObjects_.end()) return;
        slotObjects_.erase(it);
        slotFilledCount_ -= object->ObjectData.gridCount();
        return SendFilledCount();
    }
    if (!grid_.Forget(CellGrid::ObjectHandle(object))) return;
    ConfigVars& vars = ConfigVars::Instance();
    if (vars.isRankingSystemEnabled() && Levels()->highestLevelNumber >= vars.rankingSystemStartLevel())
        Seams::Get<IRankingManager>().SetRankingPoint(-float(object->ObjectData.gridCount()), object);
    // Takes off what spawning added, so placing and removing an object leaves the weight text's
    // total unchanged.
    if (IsWeightChallengeBox())
        Seams::Get<IWeightChallenge>().OnWeightAmountTextUpdate(-object->weightAmountValue);
    SendFilledCount();
}

// ---------------------------------------------------------------- queries

bool BaseBoxGrid::IsChildGridsHasObject() const {
    return std::any_of(childBaseBoxGrids.begin(), childBaseBoxGrids.end(), [](const auto& child) {
        const BaseBoxGrid* g = child.get();
        return g && g->FilledGridCount() != 0;
    });
}

bool BaseBoxGrid::IsChildGridsContainsThisBaseBoxGrid(const BaseBoxGrid* grid) const {
    if (!grid) return false;
    return std::any_of(childBaseBoxGrids.begin(), childBaseBoxGrids.end(),
                       [grid](const auto& child) { return child.get() == grid; });
}

// Column numbers grow towards the left: with 4 rows and 6 columns this is cell (3, 5) on floor 0.
eng::Vec3 BaseBoxGrid::TopLeftPosition() const {
    return CellWorldPosition(grid_.rows() - 1, grid_.columns() - 1, 0);
}

// Uses column 1, or column 0 when the grid has a single column. With 4 rows and 6 columns this is
// cell (3, 1) on floor 0.
eng::Vec3 BaseBoxGrid::BottomLeftPosition() const {
    return CellWorldPosition(grid_.rows() - 1, std::min(1, grid_.columns() - 1), 0);
}

// Centres of 2 x 2 blocks along the last two rows, in local space, unlike the two corner methods
// above. Six columns give the pairs 5-4, 3-2 and 1-0; five give 4-3 and 2-1, leaving column 0 out.
// Fewer than two rows or columns gives an empty list.
std::vector<eng::Vec3> BaseBoxGrid::GetCornerAvailablePositons() const {
    std::vector<eng::Vec3> out;
    const int last = grid_.rows() - 1;
    // Must precede the at() calls, which read rows last and last - 1 on floor 0.
    if (last < 1 || grid_.floors() < 1) return out;
    for (int c = grid_.columns() - 1; c >= 1; c -= 2) {
        eng::Vec3 sum = grid_.at(last, c, 0).localGridPosition + grid_.at(last, c - 1, 0).localGridPosition +
                        grid_.at(last - 1, c, 0).localGridPosition +
                        grid_.at(last - 1, c - 1, 0).localGridPosition;
        out.push_back(sum * 0.25f);
    }
    return out;
}

// ---------------------------------------------------------------- handlers

void BaseBoxGrid::OnLevelLoad(const LevelLoadedEvent& e) {
    if (boxType == BoxType::Bottle)
        gridIncrement_ = gridSize;
    else
        InitGrid();

    // The level in the event wins over the current one. A null level fails the cast below and is
    // handled as an ordinary level.
    const ILevel* level = e.LevelData ? e.LevelData.get() : Levels()->currentLevel.get();
    if (dynamic_cast<const BonusLevelData*>(level)) {
        // Bonus levels announce the count alone and skip the ready event. Egg boxes send both,
        // other boxes just the ready event.
        EventManager::Send(GridCountEvent::Create(GridCount(), this, false));
        return;
    }
    if (boxType == BoxType::Egg || boxType == BoxType::SingleEgg)
        EventManager::Send(GridCountEvent::Create(GridCount(), this, false));
    EventManager::Send(GridSetReadyEvent::Create(this));
}

void BaseBoxGrid::OnDespawnToggle(const ToggleSpawnEvent& e) {
    // On a bonus level a toggle meant for another grid applies here too; elsewhere a grid answers
    // only to its own.
    if (e.BaseBoxGrid != this && !Levels()->IsCurrentLevelBonus()) return;
    auto apply = [&e](BaseBoxGrid& g) {
        g.isShaking = e.IsDespawnAvalible;
        if (g.isShaking)
            g.ShakeObjects();
        else
            g.StopObjects();
    };
    if (e.BaseBoxGrid && e.BaseBoxGrid->boxType == BoxType::SplitMidBox) {
        // Only a split box's own handler passes its sub-boxes on, so each reacts once.
        if (e.BaseBoxGrid != this) return;
        for (const auto& child : childBaseBoxGrids)
            if (BaseBoxGrid* g = child.get()) apply(*g);
        return;
    }
    apply(*this);
}

void BaseBoxGrid::OnObjectPick(const ObjectPickEvent& e) {
    if (!e.pickedObject) return;
    StopObjects();
    isShaking = false;
}

void BaseBoxGrid::OnBoxReturn(const BoxControlResetEvent&) {
    StopObjects();
    isShaking = false;
}

void BaseBoxGrid::ShakeObjects() {
    const auto& objects = grid_.placedObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        ObjectGridDataContainer* o = objects[i].get();
        if (!o) continue;
        // Ends the earlier tween first, so repeated toggles do not stack two rotations on one
        // object.
        eng::tween::Kill(o);
        eng::Vec3 tilt{shake, 2.2f * shake, 0};
        // Neighbours swing in opposite directions. With shake at 5 the tilt is (5, 11, 0): object
        // 0 goes there and then to (-5, -11, 0), object 1 the other way round, 0.1 seconds a leg.
        eng::Vec3 first = i % 2 == 0 ? tilt : -tilt;
        eng::Transform* t = o->transform();
        eng::tween::NewSequence()
            .Append(eng::tween::LocalRotate(t, first, 0.1f))
            .Append(eng::tween::LocalRotate(t, -first, 0.1f))
            .SetLoops(-1)
            .SetId(o);
    }
}

void BaseBoxGrid::StopObjects() {
    for (const auto& object : grid_.placedObjects()) {
        ObjectGridDataContainer* o = object.get();
        if (!o) continue;
        eng::tween::Kill(o);
        // The return to zero carries the same id, so a new shake within that 0.1 seconds replaces
        // it. The scale is restored at once, without a tween.
        eng::tween::LocalRotate(o->transform(), eng::Vec3::Zero(), 0.1f).SetId(o);
        o->transform()->SetLocalScale(o->originalScale);
    }
}

void BaseBoxGrid::ShowEmoji() {
    // The time is stamped even on challenge levels, where no emoji appears, so the interval runs
    // there as well.
    lastFeedbackTime = float(eng::Time().time);
    if (!IsChallengeLevel()) Seams::Get<ICompletionEmoji>().ShowCompletionEmoji(transform()->position());
}

// Reacts to the count this grid sent itself and goes on only when the filled count equals the full
// count exactly. Egg boxes never get the emoji here.
void BaseBoxGrid::OnObjectSpawn(const FilledGridCountEvent& e) {
    if (e.BaseBoxGrid != this) return;
    const BoxConroller* box = BoxController();
    if (box && box->isFilledBox) return;
    if (FilledGridCount() != GridCount()) return;
    if (float(eng::Time().time) - lastFeedbackTime <= kFeedbackInterval) return;
    if (boxType == BoxType::Egg || boxType == BoxType::SingleEgg) return;
    ShowEmoji();
}

void BaseBoxGrid::OnGridTargeted(const GridTargettedEvent& e) {
    if (e.BaseBoxGrid != this) return;
    // Rows first, then columns; one emoji per interval at most.
    auto check = [this](bool lineTargetted) {
        if (!lineTargetted || float(eng::Time().time) - lastFeedbackTime <= kFeedbackInterval) return true;
        if (boxType == BoxType::SingleEgg) return true;
        if (boxType == BoxType::Egg) return false;
        // Stamps lastFeedbackTime, so further complete lines in this same pass fail the interval
        // test.
        ShowEmoji();
        return true;
    };
    for (int r = 0; r < grid_.rows(); ++r)
        if (!check(grid_.IsRowTargetted(r))) return;
    for (int c = 0; c < grid_.columns(); ++c)
        if (!check(grid_.IsColumnTargetted(c))) return;
}

void BaseBoxGrid::OnBoxDespawn(const BoxDespawnEvent&) {
    // Takes down the object that owns this component, so nothing may touch the grid's members
    // after it.
    if (gameObject()) eng::Engine::Current().DestroyImmediate(gameObject());
}

} // namespace game
