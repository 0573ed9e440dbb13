/*
 * Turns touches on an open box into placed or taken-back objects. Events keep the state: the
 * picked object, the picked box with its ready and transition flags, and the take-back mode. A
 * grid input then goes to Take or Place; Place picks the slot, layout or touch path, marks the
 * cells and sends the spawn events that other systems act on. Two lists of cells live for one
 * gesture and, with the target flags on floor 0, stop a resting finger from acting repeatedly on
 * one cell. ResetTarget ends the gesture for cells, ResetInputCount for the move counters.
 */
#include "game/placement/object_spawn_manager.h"

#include <algorithm>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/box_hooks.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/debug/debug_input_flags.h"
#include "game/framework/event_manager.h"
#include "game/framework/feedback_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/level_templates.h"
#include "game/meta/ranking_seam.h"
#include "game/placement/auto_place_rules.h"
#include "game/placement/custom_shape_grid.h"
#include "game/placement/footprint_rules.h"
#include "game/placement/input_events.h"
#include "game/placement/object_data_manager.h"
#include "game/placement/placement_events.h"
#include "game/ui/toast_seam.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

namespace game {

namespace {

// Keeps the order of first arrival. The floor list depends on this, because the marking loop meets
// each floor once per row and column.
template <class T> void AddOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

} // namespace

// ---------------------------------------------------------------- lifecycle

void ObjectSpawnManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &ObjectSpawnManager::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &ObjectSpawnManager::OnObjectPick);
    handlers_ += EventManager::RegisterHandler(this, &ObjectSpawnManager::OnBoxControlInput);
    handlers_ += EventManager::RegisterHandler(this, &ObjectSpawnManager::OnBoxControlReset);
    handlers_ += EventManager::RegisterHandler(this, &ObjectSpawnManager::OnBoxReady);
    handlers_ += EventManager::RegisterHandler(this, &ObjectSpawnManager::OnBoxUnready);
    handlers_ += EventManager::RegisterHandler(this, &ObjectSpawnManager::OnToggleSpawn);
    handlers_ += EventManager::RegisterHandler(this, &ObjectSpawnManager::OnBoxGridInput);
    handlers_ += EventManager::RegisterHandler(this, &ObjectSpawnManager::ResetTarget);
    handlers_ += EventManager::RegisterHandler(this, &ObjectSpawnManager::OnGameWon);
    // The callbacks hold a handle instead of this, so a signal that arrives after the manager is
    // gone finds null and does nothing.
    eng::Handle<ObjectSpawnManager> self(this);
    connections_.push_back(GameWide<BoxSignals>().onBoxAutoFilled.Connect(
        [self](GridIndex anchor, BaseBoxGrid* grid, ObjectGridDataContainer* object, int objectId) {
            if (ObjectSpawnManager* m = self.get()) m->PlaceItemsAuto(anchor, grid, object, objectId);
        }));
    // The input system is optional here; if none is registered at this moment, finger-up is simply
    // not connected.
    if (InputSystem* input = Tovan::FindRegistered<InputSystem>())
        connections_.push_back(input->OnUp.Connect([self](eng::Vec2 p) {
            if (ObjectSpawnManager* m = self.get()) m->ResetInputCount(p);
        }));
}

void ObjectSpawnManager::OnDisable() {
    handlers_.Clear();
    connections_.clear();
}

// ---------------------------------------------------------------- handlers

void ObjectSpawnManager::OnLevelLoaded(const LevelLoadedEvent&) {
    // Place stops on a null object, so nothing can be placed until the next pick event arrives.
    pickedBasket = nullptr;
    objectGridDataContainer = nullptr;
}

void ObjectSpawnManager::OnObjectPick(const ObjectPickEvent& e) {
    pickedBasket = e.BasketController;
    objectGridDataContainer = e.pickedObject;
    objectMesh = e.PickedMesh;
    spawnMesh = e.SpawnMesh;
    objectID = e.ObjectID;
    // Picking an object also leaves take-back mode, so the next touch places.
    isDespawn = false;
}

void ObjectSpawnManager::OnBoxControlInput(const BoxControlInputEvent& e) {
    // From here until a ready or unready event IsOpenReadyBox refuses placements, although
    // pickedBox already names the new box.
    isBoxInTransition = true;
    pickedBox = e.BaseBoxGrid;
}

void ObjectSpawnManager::OnBoxControlReset(const BoxControlResetEvent&) {
    // The ready flag alone would let Place go on; the transition flag is what makes IsOpenReadyBox
    // refuse while the box moves.
    isBoxReady = true;
    isBoxInTransition = true;
}

void ObjectSpawnManager::OnBoxReady(const BoxReadyEvent&) {
    isBoxReady = true;
    isBoxInTransition = false;
}

void ObjectSpawnManager::OnBoxUnready(const BoxUnreadyEvent&) {
    isBoxReady = false;
    isBoxInTransition = false;
}

void ObjectSpawnManager::OnToggleSpawn(const ToggleSpawnEvent& e) {
    // A toggle that arrives while the box moves is dropped, not remembered.
    if (!isBoxInTransition) isDespawn = e.IsDespawnAvalible;
}

void ObjectSpawnManager::OnBoxGridInput(const BoxGridInputEvent& e) {
    // At most one of the two acts: take-back mode decides.
    Take(e);
    Place(e);
}

// ---------------------------------------------------------------- checks

bool ObjectSpawnManager::IsOpenReadyBox(const BaseBoxGrid* grid) const {
    // The touched grid may be the open box itself or one of its child grids; the open flag and the
    // transition state are read from the manager and the parent box.
    const BaseBoxGrid* open = pickedBox.get();
    if (!grid || !open || !isBoxReady || isBoxInTransition || !open->isBoxOpen) return false;
    return grid == open || open->IsChildGridsContainsThisBaseBoxGrid(grid);
}

// Collects the switches afresh for a touch, so a changed remote or debug value counts from the
// next one. Without a remote configuration system the defaults of FitSwitches stay for the three
// remote values. The v2 improvement switches that Place reads for snapping are separate from
// these.
FitSwitches ObjectSpawnManager::Switches() const {
    FitSwitches s;
    s.isInputImprovementOn = ConfigVars::Instance().IsInputImprovementOn();
    if (const RemoteConfigurationSystem* r = Tovan::GetSystem<RemoteConfigurationSystem>()) {
        s.secondInput = r->NewInput;
        s.improvedInput = r->ImprovedInput;
        s.isHelpAvalible = r->InputHelp;
    }
    const DebugInputFlags& debug = DebugInputFlags::Get();
    s.newInputOn = debug.newInputOn;
    s.midInputOn = debug.midInputOn;
    return s;
}

bool ObjectSpawnManager::IsObjectBelongsToThisBox(const ObjectGridDataContainer& object,
                                                  const BaseBoxGrid& grid) {
    // The match works both ways: a hanger is refused by an ordinary box, and an ordinary object by
    // a hanger box.
    const bool hangerBox =
        grid.GetBoxType() == BoxType::HangerRight || grid.GetBoxType() == BoxType::HangerLeft;
    return object.ObjectBoxType() == (hangerBox ? ObjectBoxType::Hanger : ObjectBoxType::Default);
}

// The box kind is checked first. In levels whose setup needs egg cups, a one-cell object also has
// to go into a single-egg box, while a 1 x 2 x 1 object (two cells) passes in other boxes. With no
// current level only the box kind counts.
bool ObjectSpawnManager::IsObjectValid(const ObjectGridDataContainer& object, const BaseBoxGrid& grid) const {
    if (!IsObjectBelongsToThisBox(object, grid)) return false;
    const LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
    if (!levels || !levels->currentLevel) return true;
    if (!SingleCellObjectsNeedEggCups(levels->currentLevel->GetSetupType())) return true;
    return grid.GetBoxType() == BoxType::SingleEgg || object.ObjectData.gridCount() != 1;
}

ObjectDataManager* ObjectSpawnManager::DataManager() {
    // Searching the scene is done once; the handle is filled again only when it has become empty.
    if (!objectDataManager_)
        objectDataManager_ = eng::Engine::Current().FindObjectOfType<ObjectDataManager>();
    return objectDataManager_.get();
}

// Concerns the picked object's id. No data manager and an id that no basket announced both give 0,
// the same as a used-up object.
int ObjectSpawnManager::RemainingCount() {
    const ObjectDataManager* data = DataManager();
    if (!data) return 0;
    auto it = data->ObjectCounts().find(objectID);
    return it == data->ObjectCounts().end() ? 0 : it->second;
}

bool ObjectSpawnManager::IsObjectExist() {
    return RemainingCount() > 0;
}

// ---------------------------------------------------------------- snapping

GridIndex ObjectSpawnManager::SnapLastItem(GridIndex cell, bool snapDrag) const {
    // Lets a drag advance by one column or one row from the last cell, so a fast finger does not
    // skip cells. Columns go first: from (2, 2) to a touch at (4, 5) the result is (2, 3) with
    // snapDrag, which keeps the row, or (4, 3) without it. If only the row differs, (5, 2) gives
    // (3, 2).
    const GridIndex old = oldIndexes;
    if (cell == old) return cell;
    if (cell.column != old.column)
        return {snapDrag ? old.row : cell.row, old.column > cell.column ? old.column - 1 : old.column + 1};
    return {old.row + (cell.row > old.row ? 1 : -1), cell.column};
}

GridIndex ObjectSpawnManager::SnapClosestItem(GridIndex cell, const std::vector<GridIndex>& filled) {
    const GridIndex* best = nullptr;
    // Squared distance with a strict comparison: the cell itself (0), direct neighbours (1) and
    // diagonal ones (2) qualify, a cell two steps away (4) does not. On equal distance the first
    // in the list wins.
    int bestDistance = 4;
    for (const GridIndex& f : filled) {
        const int dr = f.row - cell.row, dc = f.column - cell.column;
        const int d = dr * dr + dc * dc;
        if (d < bestDistance) {
            bestDistance = d;
            best = &f;
        }
    }
    if (!best) return cell;
    const GridIndex b = *best;
    // Returns the cell beside the found one, on the touch's side. A direct neighbour therefore
    // changes nothing, while a diagonal one pulls the touch into its row: touch (3, 3) with (2, 4)
    // filled gives (2, 3).
    if (b.column > cell.column) return {b.row, b.column - 1};
    if (b.column < cell.column) return {b.row, b.column + 1};
    if (b.row < cell.row) return {b.row + 1, b.column};
    if (b.row > cell.row) return {b.row - 1, b.column};
    return cell;
}

// ---------------------------------------------------------------- placing

eng::Vec3 ObjectSpawnManager::FindPlacePositionAndSetTrue(const std::vector<int>& rows,
                                                          const std::vector<int>& columns, int z,
                                                          BaseBoxGrid& grid,
                                                          const ObjectGridDataContainer& object,
                                                          std::vector<int>& floors, bool showUIFeedback) {
    // Marks the footprint as filled, collects its floors and returns the mean local position of
    // its cells on floor z. Call it only for a footprint already found free, since it does no such
    // check itself.
    CellGrid& cells = grid.grids();
    eng::Vec3 sum;
    for (int row : rows)
        for (int column : columns)
            for (int h = 0; h < object.ObjectData.Height; ++h) {
                // The base cell is added once per floor of the object, which matches the division
                // by gridCount below. For 2 rows, 1 column and height 3 there are 6 summands, each
                // base cell three times, divided by 6. Looking up z and not z + h keeps the result
                // at the lowest layer.
                if (const GridClass* base = cells.Find(row, column, z)) sum = sum + base->localGridPosition;
                if (GridClass* g = cells.Find(row, column, z + h)) g->isFilled = true;
                // Targets are kept on floor 0 whatever floor the object lands on, because Place
                // and Take look them up there.
                if (GridClass* g0 = cells.Find(row, column, 0)) g0->isGridTargetted = true;
                AddOnce(floors, z + h);
            }
    if (showUIFeedback) EventManager::Send(GridTargettedEvent::Create(&grid));
    const int count = object.ObjectData.gridCount();
    return count > 0 ? sum / float(count) : sum;
}

void ObjectSpawnManager::SendSpawn(BaseBoxGrid& grid, ObjectGridDataContainer& object,
                                   const eng::Vec3& position, std::vector<int> rows, std::vector<int> columns,
                                   std::vector<int> floors, eng::MeshPtr mesh, int id, bool filledObject) {
    // The position is local to the grid, the rotation is the grid's world rotation and the scale
    // is the template's local one.
    const TransformData record(position, grid.transform()->rotation(), object.transform()->localScale());
    // Pre-filled objects are the box's, not a move of the player's.
    if (!filledObject) ++objectCountPerInput;
    EventManager::Send(SpawnObjectPoolableEvent::Create(
        record, grid.transform(), &object, std::move(rows), std::move(columns), std::move(floors),
        int(passedIndexes.size()), &grid, std::move(mesh), id, SoundType::None, filledObject));
}

void ObjectSpawnManager::AddRankPoints(const ObjectGridDataContainer& object) {
    ConfigVars& vars = ConfigVars::Instance();
    // Points need both the ranking switch and a high enough level; an object is worth its number
    // of cells, so 2 x 1 x 3 gives 6.
    if (!vars.isRankingSystemEnabled()) return;
    const LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
    if (!levels || levels->highestLevelNumber < vars.rankingSystemStartLevel()) return;
    Seams::Get<IRankingManager>().SetRankingPoint(float(object.ObjectData.gridCount()),
                                                  const_cast<ObjectGridDataContainer*>(&object));
}

// The guards reject take-back mode, a box that is not ready and a missing pick before anything
// changes. A touch is then snapped to a cell, judged by the fit rules and turned into a footprint;
// after that the cells are marked and the spawn is announced.
void ObjectSpawnManager::Place(const BoxGridInputEvent& e) {
    if (isDespawn || !isBoxReady || objectID == -1) return;
    ObjectGridDataContainer* object = objectGridDataContainer.get();
    BaseBoxGrid* grid = e.BaseBoxGrid;
    // Never into a closed or moving box, even through an object standing in it.
    if (!object || !IsOpenReadyBox(grid)) return;
    // Comes before the test for cells, because a box with custom slots is filled through its slots
    // and needs no cell grid.
    if (grid->isFilledWithCustomBoxes) return PlaceInSlot(*grid, *object);
    if (!grid->grids().HasCells()) return;
    if (e.isAuto) return PlaceAuto(*grid, *object, e.targetPos);

    const ObjectData size = object->ObjectData;
    CellGrid& cells = grid->grids();
    ConfigVars& vars = ConfigVars::Instance();

    baseBoxGridGlobal = grid;
    hitPoint = e.HitPoint;
    // This list holds the cells that took an object in this gesture, unlike passedIndexes, which
    // also holds refused ones; the straight-line help follows the former.
    GridIndex cell = grid->GetGridIndexes(hitPoint, nonDuplicatedPassedIndexes);
    if (vars.IsInputImprovementOnv2()) {
        // A default GridIndex stands for no previous cell, which is the state ResetTarget
        // restores. The first touch of a gesture therefore goes to the snap towards filled cells,
        // and later drag steps go on from the last cell.
        if (e.drag && !(oldIndexes == GridIndex{})) {
            cell = SnapLastItem(cell, vars.IsSnapDragInputImprovementOn());
        } else if (vars.IsSnapInputImprovementOnv2()) {
            const std::vector<GridIndex> filled = grid->GetFilledGrids();
            if (!filled.empty()) cell = SnapClosestItem(cell, filled);
        }
        // Stores the snapped cell, not the raw one, so the next drag step is measured from where
        // this one ended.
        oldIndexes = cell;
    }
    // Recorded before any refusal, so a later placement elsewhere in the gesture can release the
    // target of this cell too.
    AddOnce(passedIndexes, cell);

    const FitSwitches switches = Switches();
    // The rules compare the touch with cell positions in the grid's local space, so the world
    // point has to be converted first.
    const eng::Vec3 localHit = grid->transform()->InverseTransformPoint(hitPoint);
    // The rules object is kept between touches, so grid, size, point, cell and switches all have
    // to be renewed; a stale value would judge this touch by the previous one.
    if (!inputRules)
        inputRules.emplace(cells, size, localHit, cell, switches);
    else
        inputRules->UpdateValues(cells, size, localHit, cell, switches);

    const BasketController* basket = pickedBasket.get();
    const ObjectTypeTemplate* record = basket ? basket->BasketObjectData.BasketObject : nullptr;
    const ItemGroup group = record ? record->itemGroup : ItemGroup::None;
    // A box without an item group takes any group. Boxes with custom slots have already left
    // through PlaceInSlot, so an object made for them is refused here.
    if ((grid->itemGroup != ItemGroup::None && grid->itemGroup != group) ||
        (object->isCustomBoxObject && !grid->isFilledWithCustomBoxes)) {
        Seams::Get<IToast>().ShowPanel("This box only takes its own kind of item!");
        WrongFeedback(*object, cell, *grid, 0);
        return;
    }

    std::optional<InputIndexData> data;
    const bool fit = inputRules->TryGetInput(data, cell);
    // TryGetInput may have moved the cell, so the target flag is read for the cell it returned and
    // not for the touched one.
    const GridClass* base = cells.Find(cell.row, cell.column, 0);
    PlacementQuery query;
    query.cell = cell;
    if (fit) query.fit = data;
    query.targeted = base && base->isGridTargetted;
    query.valid = IsObjectValid(*object, *grid);
    query.exist = IsObjectExist();
    query.improvement = switches.isInputImprovementOn;
    // The fit is only one input of this decision, next to the target flag, the box rules and the
    // remaining count. No footprint means that nothing has been marked, so the refusal needs no
    // undo.
    std::optional<InputIndexData> where = PlacementFootprint(cells, size, query);
    if (!where) return WrongFeedback(*object, cell, *grid, 0);
    const std::vector<int>& rows = where->xIndexList;
    const std::vector<int>& columns = where->yIndexList;
    const int z = where->z;

    std::vector<int> floors;
    // The cells are marked before the events go out, so a handler that reads the grid already
    // finds the object's cells filled.
    const eng::Vec3 position = FindPlacePositionAndSetTrue(rows, columns, z, *grid, *object, floors, true);
    FinishPlacement(*grid, *object, position, std::move(rows), std::move(columns), std::move(floors), cell);
}

void ObjectSpawnManager::PlaceInSlot(BaseBoxGrid& grid, ObjectGridDataContainer& object) {
    CustomItemBox* slot = grid.lastClickedBox.get();
    // No clicked slot, or one that is taken, ends the attempt without feedback.
    if (!slot || slot->isFilled) return;
    const BasketController* basket = pickedBasket.get();
    const ObjectTypeTemplate* record = basket ? basket->BasketObjectData.BasketObject : nullptr;
    const ItemGroup group = record ? record->itemGroup : ItemGroup::None;
    if (grid.itemGroup != ItemGroup::None && grid.itemGroup != group) {
        Seams::Get<IToast>().ShowPanel("This box only takes its own kind of item!");
        return;
    }
    if (!IsObjectValid(object, grid) || !IsObjectExist()) {
        // Tells the two refusals apart: a used-up object is reported by its id, while a wrong kind
        // of object gets only the haptic.
        if (RemainingCount() == 0)
            EventManager::Send(ObjectNotExistEvent::Create(objectID));
        else
            EventManager::Send(ObjectNonPlacableHpaticEvent::Create());
        return;
    }
    eng::Transform* holder = slot->transform()->parent();
    // A slot without a parent has its object attached to the box itself.
    if (!holder) holder = grid.transform();
    baseBoxGridGlobal = &grid;
    slot->PlayFilledAnimation();
    const eng::MeshPtr mesh = PickSpawnMesh();
    // The slot's holder carries the object at its own origin; no cell is marked.
    const TransformData placed(eng::Vec3::Zero(), grid.transform()->rotation(),
                               object.transform()->localScale());
    // This path does not go through SendSpawn, so it has to count the placement for the gesture
    // itself.
    ++objectCountPerInput;
    // The three empty values stand for rows, columns and floors, since an object in a slot covers
    // no cells.
    EventManager::Send(SpawnObjectPoolableEvent::Create(placed, holder, &object, std::nullopt, std::nullopt,
                                                        std::nullopt, int(passedIndexes.size()), &grid, mesh,
                                                        objectID, SoundType::None, false));
    EventManager::Send(ObjectPlaceHapticEvent::Create());
    EventManager::Send(SpawnedObjectsGridEvent::Create(objectID));
    EventManager::Send(OnItemTakedOrPlaced::Create());
    AddRankPoints(object);
}

void ObjectSpawnManager::PlaceAuto(BaseBoxGrid& grid, ObjectGridDataContainer& object,
                                   const eng::Vec3& target) {
    // The layout names the object's cells by its position; they are marked and recorded as a
    // touch's would be, so the box knows what stands in it.
    const ObjectData size = object.ObjectData;
    // All four checks run before the first mark, so a refused layout entry leaves the box
    // unchanged and only writes a warning.
    std::optional<AutoFootprint> at = FootprintAt(grid.grids(), size, target);
    if (!at || !IsObjectValid(object, grid) || !IsObjectExist() ||
        !InputRules::IsFootprintFree(grid.grids(), at->rows, at->columns, at->floor, size.Height)) {
        eng::Log::Warning(eng::Format("Auto fill: object {0} has no free place at ({1}, {2}, {3}) of box {4}",
                                      object.ObjectID, target.x, target.y, target.z, grid.BoxID()));
        return;
    }
    baseBoxGridGlobal = &grid;
    // Both lists have a first element, because IsFootprintFree is false for an empty footprint.
    // The cell must be read before the lists are moved from below.
    const GridIndex cell{at->rows.front(), at->columns.front()};
    std::vector<int> floors;
    // Called for the marks and the floors; the mean position it returns is dropped in favour of
    // the position the layout gives.
    FindPlacePositionAndSetTrue(at->rows, at->columns, at->floor, grid, object, floors, true);
    FinishPlacement(grid, object, target, std::move(at->rows), std::move(at->columns), std::move(floors),
                    cell);
    // Each input is a whole tap: its gesture ends here, as a lifted finger's would.
    ResetTarget(ResetGridEvent::Create());
}

eng::MeshPtr ObjectSpawnManager::PickSpawnMesh() const {
    // With no spawn variants the mesh of the pick is used; otherwise one variant is drawn at
    // random for each placement.
    if (spawnMesh.empty()) return objectMesh;
    return spawnMesh[size_t(eng::Random::Global().Range(0, int(spawnMesh.size())))].spawnMesh;
}

// The shared end of the touch and layout paths; the cells must be marked already.
void ObjectSpawnManager::FinishPlacement(BaseBoxGrid& grid, ObjectGridDataContainer& object,
                                         const eng::Vec3& position, std::vector<int> rows,
                                         std::vector<int> columns, std::vector<int> floors, GridIndex cell) {
    const eng::MeshPtr mesh = PickSpawnMesh();
    SendSpawn(grid, object, position, std::move(rows), std::move(columns), std::move(floors), mesh, objectID,
              false);
    EventManager::Send(ObjectPlaceHapticEvent::Create());
    // Sent after the spawn, because it lowers the remaining count and can thereby win the level;
    // the last object then already has its spawn event.
    EventManager::Send(SpawnedObjectsGridEvent::Create(objectID));
    AddOnce(nonDuplicatedPassedIndexes, cell);
    // Releases the targets of the other passed cells but keeps this one, so a finger resting here
    // does not stack a second object, while leaving and coming back can.
    ResetTargetByIndex(cell);
    EventManager::Send(OnItemTakedOrPlaced::Create());
    AddRankPoints(object);
}

// Places an object a box starts with. The anchor is its lowest row and column, and it stands on
// floor 0. The item group, box kind and remaining count are not consulted; only free space is.
void ObjectSpawnManager::PlaceItemsAuto(GridIndex anchor, BaseBoxGrid* grid, ObjectGridDataContainer* object,
                                        int objectId) {
    if (!object || !grid) return;
    const ObjectData size = object->ObjectData;
    std::vector<int> rows, columns;
    // Anchor (1, 2) with Width 2 and Length 3 covers rows 1 and 2 and columns 2, 3 and 4.
    for (int k = 0; k < size.Width; ++k)
        rows.push_back(anchor.row + k);
    for (int k = 0; k < size.Length; ++k)
        columns.push_back(anchor.column + k);
    if (!InputRules::IsFootprintFree(grid->grids(), rows, columns, 0, size.Height)) {
        eng::Log::Warning(eng::Format("pre-filled object {0} does not fit at ({1}, {2}) of box {3}", objectId,
                                      anchor.row, anchor.column, grid->BoxID()));
        return;
    }
    std::vector<int> floors;
    const eng::Vec3 position = FindPlacePositionAndSetTrue(rows, columns, 0, *grid, *object, floors, false);
    // No finger made this: a target left on its cells would refuse the player's first touch there.
    for (int r : rows)
        for (int c : columns)
            grid->grids().at(r, c, 0).isGridTargetted = false;
    // The last argument marks a pre-filled object, which keeps it out of the gesture's move count.
    SendSpawn(*grid, *object, position, rows, columns, floors, nullptr, objectId, true);
    // Lowers the remaining count as a player's placement does, so pre-filled objects count towards
    // placing everything.
    EventManager::Send(SpawnedObjectsGridEvent::Create(objectId));
    EventManager::Send(OnItemTakedOrPlaced::Create());
    AddRankPoints(*object);
}

// ---------------------------------------------------------------- taking back

void ObjectSpawnManager::Take(const BoxGridInputEvent& e) {
    BaseBoxGrid* grid = e.BaseBoxGrid;
    // Unlike Place, this accepts the picked box alone and not its child grids.
    if (!isDespawn || !isBoxReady || !grid || grid != pickedBox.get()) return;
    baseBoxGridGlobal = grid;
    const GridIndex cell = grid->GetGridIndexes(e.HitPoint, passedIndexes);
    AddOnce(passedIndexes, cell);
    CellGrid& cells = grid->grids();
    ObjectGridDataContainer* top = cells.HighestObject(cell);
    GridClass* base = cells.Find(cell.row, cell.column, 0);
    // A targeted cell has already been handled in this gesture; without the test a resting finger
    // would empty the whole stack.
    if (!base || base->isGridTargetted || !top) return;
    // Read before the despawn event, whose handlers may release the object.
    const int id = top->ObjectID;
    EventManager::Send(DespawnObjectPoolableEvent::Create(top, grid, SoundType::None));
    EventManager::Send(ObjectPlaceHapticEvent::Create());
    EventManager::Send(DespawnedObjectsGridEvent::Create(id));
    // The order with the next call does not matter for this cell, which is skipped there; the
    // other passed cells are released and can be taken from again.
    base->isGridTargetted = true;
    ResetTargetByIndex(cell);
    EventManager::Send(OnItemTakedOrPlaced::Create());
}

// ---------------------------------------------------------------- gesture

void ObjectSpawnManager::ResetTargetByIndex(GridIndex cell) {
    // Works on the grid last placed into or taken from, so baseBoxGridGlobal has to be set before
    // the call.
    BaseBoxGrid* grid = baseBoxGridGlobal.get();
    if (!grid) return;
    for (const GridIndex& p : passedIndexes)
        if (!(p == cell))
            if (GridClass* g = grid->grids().Find(p.row, p.column, 0)) g->isGridTargetted = false;
}

void ObjectSpawnManager::ResetTarget(const ResetGridEvent&) {
    // A box with custom slots never had cells marked by PlaceInSlot, so there are no targets to
    // clear.
    if (BaseBoxGrid* grid = baseBoxGridGlobal.get(); grid && !grid->isFilledWithCustomBoxes)
        grid->grids().ClearTargets();
    // Without this the first touch of the next drag would be tied to the cell where the last one
    // ended.
    if (ConfigVars::Instance().IsInputImprovementOnv2()) oldIndexes = {};
    nonDuplicatedPassedIndexes.clear();
    passedIndexes.clear();
}

void ObjectSpawnManager::ResetInputCount(eng::Vec2) {
    // A gesture that placed something is one move, however many objects it placed. Take does not
    // raise the counter, so a gesture that only takes back is no move.
    if (objectCountPerInput > 0) {
        EventManager::Send(MoveMade::Create());
        // One object counts as a tap. A gesture with three objects adds 3 to the drag count, so
        // the totals are in objects and not in gestures.
        if (objectCountPerInput == 1)
            ++tapInputCount;
        else
            dragInputCount += objectCountPerInput;
    }
    objectCountPerInput = 0;
    // Allows the text for a wrong fit to appear again in the next gesture.
    cantFitFeedbackTime = 0;
    cantFitFeedbackCount = 0;
}

void ObjectSpawnManager::OnGameWon(const GameWonEvent&) {
    // With 3 tapped and 9 dragged objects the shares are 25 and 75 percent.
    const int total = tapInputCount + dragInputCount;
    // Nothing placed: both shares are 0, not a division by zero.
    const float tap = total > 0 ? float(tapInputCount) * 100.0f / float(total) : 0.0f;
    const float drag = total > 0 ? float(dragInputCount) * 100.0f / float(total) : 0.0f;
    eng::Log::Info(eng::Format("tap: {0}drag: {1}", tap, drag));
    EventManager::Send(InputTypeEvent::Create(tap, drag));
    tapInputCount = 0;
    dragInputCount = 0;
}

// ---------------------------------------------------------------- wrong fit

void ObjectSpawnManager::ShowCantFit(BaseBoxGrid& grid) {
    ConfigVars& vars = ConfigVars::Instance();
    const float now = float(eng::Engine::Current().time().time);
    // The counter limits the text to one per gesture, as it goes back to 0 when the finger lifts;
    // the time test also keeps it away for the life of a ghost.
    if (!vars.IsCantFitTextOn() || now <= cantFitFeedbackTime + kGhostSeconds || cantFitFeedbackCount > 0)
        return;
    // Set before the feedback is created, so a failed creation uses up the gesture's turn as well.
    cantFitFeedbackTime = now;
    ++cantFitFeedbackCount;
    FeedbackSystem* feedback = Tovan::GetSystem<FeedbackSystem>();
    CustomFeedback* f = feedback ? feedback->Create<CustomFeedback>() : nullptr;
    if (!f) return;
    IFeedbackExtentions::SetAppearPosition(f, grid.transform());
    IFeedbackExtentions::SetRotationAngle(f, kCantFitAngle);
    IFeedbackExtentions::SetDuration(f, vars.CantFitDuration());
    IWindowExtentions::Show(f->SetEmojiType(SpriteType::CantFit));
}

// Shows why a touch placed nothing. If the floor cell is free and objects remain, a short-lived
// copy appears in the cell; if none remain, the used-up event is sent. A filled cell with objects
// remaining gets neither.
void ObjectSpawnManager::WrongFeedback(const ObjectGridDataContainer& object, GridIndex cell,
                                       BaseBoxGrid& grid, int floor) {
    CellGrid& cells = grid.grids();
    // A cell outside the grid ends here, before any event is sent.
    if (!cells.IsInRange(cell)) return;
    const int remaining = RemainingCount();
    const GridClass* base = cells.Find(cell.row, cell.column, 0);
    const bool hasRenderer = object.GetComponentInChildren<eng::MeshRenderer>(true) != nullptr;
    if (hasRenderer && base && !base->isFilled && remaining != 0) {
        EventManager::Send(ObjectNonPlacableHpaticEvent::Create());
        eng::Engine& engine = eng::Engine::Current();
        eng::GameObject* ghost = engine.Instantiate(object.gameObject());
        if (!ghost) return;
        ghost->SetName("WrongFitGhost");
        ghost->transform()->SetRotation(grid.transform()->rotation());
        ghost->transform()->SetParent(grid.transform(), true);
        // Set after parenting, because the cell's position is local to the grid.
        if (const GridClass* g = cells.Find(cell.row, cell.column, floor))
            ghost->transform()->SetLocalPosition(g->localGridPosition);
        // A ghost is never placed: it must not be recorded or take touches.
        if (auto* data = ghost->GetComponent<ObjectGridDataContainer>()) data->SetEnabled(false);
        ShowCantFit(grid);
        // Replaces each material slot, and at least one, so no part of the copy keeps its normal
        // look. Without a wrong-fit material the copy stays as it is.
        if (auto* renderer = ghost->GetComponentInChildren<eng::MeshRenderer>(true); renderer && wrongMat)
            renderer->SetSharedMaterials(
                std::vector<eng::MaterialPtr>(size_t(std::max(1, renderer->materialCount())), wrongMat));
        // The box may be destroyed with the ghost in it before the delay is over; the handle then
        // gives null and the callback does nothing.
        eng::Handle<eng::GameObject> ghostHandle(ghost);
        eng::Sequence s = eng::tween::NewSequence();
        s.AppendInterval(kGhostSeconds);
        s.AppendCallback([ghostHandle] {
            if (eng::GameObject* g = ghostHandle.get()) eng::Engine::Current().Destroy(g);
        });
        return;
    }
    if (remaining == 0) EventManager::Send(ObjectNotExistEvent::Create(objectID));
}

} // namespace game
