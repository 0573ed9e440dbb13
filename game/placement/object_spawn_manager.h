#pragma once
// Turns touches on a box's cells into placed objects and, in take-back mode, into
// objects taken back. Holds the player's pick, runs the fit rules with a second chance
// and a neighbour alignment, marks the cells an object takes and hands it to the
// placed-object pool by event. Also keeps the bookkeeping of one gesture (finger down
// to finger up): the cells passed, the cells used and the objects placed, which make
// one move when the finger lifts. Pre-filled boxes place their objects through it.

#include <optional>
#include <vector>

#include "game/boxes/box_events.h"
#include "game/framework/event_manager.h"
#include "game/placement/cell_grid.h"
#include "game/placement/input_rules.h"
#include "game/placement/object_data.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace game {

class BaseBoxGrid;
class BasketController;
class ObjectDataManager;
struct LevelLoadedEvent;
struct BoxControlInputEvent;
struct BoxControlResetEvent;
struct BoxGridInputEvent;
struct ResetGridEvent;
struct GameWonEvent;

class ObjectSpawnManager : public eng::Component {
public:
    ENG_CLONEABLE(ObjectSpawnManager)
    ObjectSpawnManager() = default;
    // A copy starts with no gesture, no pick and no connections.
    ObjectSpawnManager(const ObjectSpawnManager& o) : eng::Component(o), wrongMat(o.wrongMat) {}

    // How long the wrong-fit ghost stays, and the pause after it.
    static constexpr float kGhostSeconds = 0.2f;
    static constexpr float kCantFitAngle = 10;

    // ---- the pick ----
    eng::Handle<BasketController> pickedBasket;
    eng::Handle<ObjectGridDataContainer> objectGridDataContainer;
    int objectID = 0; // -1 after an unpick
    eng::MeshPtr objectMesh;
    std::vector<SpawnMeshData> spawnMesh;
    // The picked object's mesh: one of its spawn meshes at random, else its own.
    eng::MeshPtr PickSpawnMesh() const;

    // ---- the box ----
    eng::Handle<BaseBoxGrid> baseBoxGridGlobal; // grid of the last cell input
    eng::Handle<BaseBoxGrid> pickedBox;         // the box that last started opening
    bool isDespawn = false;
    bool isBoxReady = false;
    bool isBoxInTransition = false;

    // ---- the gesture ----
    std::vector<GridIndex> passedIndexes;
    std::vector<GridIndex> nonDuplicatedPassedIndexes;
    eng::Vec3 hitPoint;
    int objectCountPerInput = 0;
    int tapInputCount = 0;
    int dragInputCount = 0;
    GridIndex oldIndexes;
    std::optional<InputRules> inputRules;
    eng::MaterialPtr wrongMat;
    float cantFitFeedbackTime = 0;
    int cantFitFeedbackCount = 0;

    // ---- the ways in and out ----
    void Place(const BoxGridInputEvent& e);
    void Take(const BoxGridInputEvent& e);
    // A pre-filled box's object with its (row, column) anchor on floor 0, counted against
    // the basket `objectId`. The player's pick and gesture are left alone: the cells are
    // filled, none stays targeted.
    void PlaceItemsAuto(GridIndex anchor, BaseBoxGrid* grid, ObjectGridDataContainer* object, int objectId);

    // Marks rows x columns on floors z .. z + H - 1 filled and floor 0 targeted, adds the
    // floors to `floors`; returns the centre of the footprint on floor z (grid-local).
    eng::Vec3 FindPlacePositionAndSetTrue(const std::vector<int>& rows, const std::vector<int>& columns,
                                          int z, BaseBoxGrid& grid, const ObjectGridDataContainer& object,
                                          std::vector<int>& floors, bool showUIFeedback);
    void ResetTargetByIndex(GridIndex cell);
    void ResetTarget(const ResetGridEvent& e);
    void ResetInputCount(eng::Vec2 screenPoint);
    void OnGameWon(const GameWonEvent& e);

    bool IsObjectValid(const ObjectGridDataContainer& object, const BaseBoxGrid& grid) const;
    static bool IsObjectBelongsToThisBox(const ObjectGridDataContainer& object, const BaseBoxGrid& grid);
    // The pick still has objects left to place.
    bool IsObjectExist();
    int RemainingCount();

    // Snapping of the input improvement.
    GridIndex SnapLastItem(GridIndex cell, bool snapDrag) const;
    static GridIndex SnapClosestItem(GridIndex cell, const std::vector<GridIndex>& filled);

    void WrongFeedback(const ObjectGridDataContainer& object, GridIndex cell, BaseBoxGrid& grid, int floor);

    // ---- handlers ----
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnObjectPick(const ObjectPickEvent& e);
    void OnBoxControlInput(const BoxControlInputEvent& e);
    void OnBoxControlReset(const BoxControlResetEvent& e);
    void OnBoxReady(const BoxReadyEvent& e);
    void OnBoxUnready(const BoxUnreadyEvent& e);
    void OnToggleSpawn(const ToggleSpawnEvent& e);
    void OnBoxGridInput(const BoxGridInputEvent& e);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The event's grid is the open, ready box (or one of its sub-boxes).
    bool IsOpenReadyBox(const BaseBoxGrid* grid) const;
    FitSwitches Switches() const;
    void SendSpawn(BaseBoxGrid& grid, ObjectGridDataContainer& object, const eng::Vec3& position,
                   std::vector<int> rows, std::vector<int> columns, std::vector<int> floors,
                   eng::MeshPtr mesh, int id, bool filledObject);
    // A box filled slot by slot: the pick goes into the slot touched last, marking no cell.
    void PlaceInSlot(BaseBoxGrid& grid, ObjectGridDataContainer& object);
    // The debug solver's input: the object goes where the level layout puts it.
    void PlaceAuto(BaseBoxGrid& grid, ObjectGridDataContainer& object, const eng::Vec3& target);
    // What every placement sends once its cells are marked.
    void FinishPlacement(BaseBoxGrid& grid, ObjectGridDataContainer& object, const eng::Vec3& position,
                         std::vector<int> rows, std::vector<int> columns, std::vector<int> floors,
                         GridIndex cell);
    // The cant-fit emoji over the box, at most once per gesture.
    void ShowCantFit(BaseBoxGrid& grid);
    void AddRankPoints(const ObjectGridDataContainer& object);
    ObjectDataManager* DataManager();

    eng::Handle<ObjectDataManager> objectDataManager_;
    std::vector<eng::Connection> connections_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
