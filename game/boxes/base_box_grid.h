#pragma once
// The scene side of a box's cells: the component on the box's root object that owns
// the box's CellGrid, builds it when a level has loaded, tells which cell lies under a
// world point, records and forgets the objects placed in it, keeps the filled count
// and announces it (FilledGridCountEvent), wobbles the box's objects in take-back mode
// and shows the row, column and box-full emoji.
//
// The box controller sits on a child object (BoxConroller); the placement writes the
// cells' flags and the placed-object pool calls OnSpawnObject / OnDespawnObject.
// A bowl (CustomShapeGrid) derives from this class and overrides the virtual steps.

#include <vector>

#include "game/framework/constants.h"
#include "game/framework/event_manager.h"
#include "game/placement/cell_grid.h"
#include "game/placement/input_rules.h"
#include "game/placement/object_data.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng {
class MeshRenderer;
class SpriteRenderer;
} // namespace eng

namespace game {

class BoxConroller;
class CustomItemBox;
class RemoteConfigurationSystem;
class LevelSystem;
struct LevelLoadedEvent;
struct ToggleSpawnEvent;
struct ObjectPickEvent;
struct BoxControlResetEvent;
struct FilledGridCountEvent;
struct GridTargettedEvent;
struct BoxDespawnEvent;

class BaseBoxGrid : public eng::Component {
public:
    ENG_CLONEABLE(BaseBoxGrid)
    BaseBoxGrid() = default;
    BaseBoxGrid(const BaseBoxGrid&) = default;
    void OnCloned(const eng::CloneMap& map) override;

    // Least game time between two emoji of one box.
    static constexpr float kFeedbackInterval = 0.5f;
    // The praise emoji's lean and swing time.
    static constexpr float kEmojiRotationAngle = 15;
    static constexpr float kEmojiDuration = 0.5f;

    // ---- editor values of the box template ----
    bool isExludedTimedBoxFeature = false; // never the level's timed box
    bool isFilledWithCustomBoxes = false;  // filled slot by slot, not cell by cell
    // The pre-shaped slots, in slot order, when filled slot by slot: each holder carries
    // its slot and, once filled, the slot's object, whose cells count as the slot's volume.
    struct CustomSlot {
        eng::Handle<eng::Transform> holder;
        int volume = 1;
    };
    std::vector<CustomSlot> customSlots;
    bool isDirtyBox = false;   // must be cleaned first
    bool isDefaultBox = false; // built into the platform; closes with y angle 0
    BoxType boxType = BoxType::Big;
    int _sizeY = 1; // rows
    int _sizeZ = 1; // floors
    int _sizeX = 1; // columns
    float gridSize = Constants::GRID_SIZE_X;
    float sideOffset = 0;
    float yOffset = 0;
    float zOffset = 0;
    float shake = 2; // wobble angle in degrees
    eng::Handle<eng::MeshRenderer> meshRenderer;
    eng::Handle<eng::GameObject> inputColliders;
    std::vector<eng::Handle<BaseBoxGrid>> childBaseBoxGrids; // sub-boxes of a split box
    eng::Handle<eng::SpriteRenderer> Label;                  // item-group label; may be absent

    // ---- run-time state ----
    int boxID = 0; // 1-based by height, set by the box spawner
    ItemGroup itemGroup = ItemGroup::None;
    bool isBoxInTransition = false; // moving to or from the front
    bool isBoxOpen = false;
    bool isShaking = false;
    float lastFeedbackTime = 0;
    eng::Handle<CustomItemBox> lastClickedBox; // the pre-shaped slot touched last

    int BoxID() const { return boxID; }
    BoxType GetBoxType() const { return boxType; }

    // The cells: empty until the level has loaded (and always for a bottle box).
    const CellGrid& grids() const { return grid_; }
    CellGrid& grids() { return grid_; }
    float gridIncrement() const { return gridIncrement_; }
    const eng::Vec3& gridStartPosition() const { return grid_.gridStartPosition(); }

    int GridCount() const { return grid_.GridCount(); }
    int FilledGridCount() const { return grid_.FilledGridCount() + slotFilledCount_; }
    int Size() const { return _sizeX * _sizeY * _sizeZ; }
    int Volume() const { return Size(); }
    bool IsCurrentlyFilled() const { return FilledGridCount() >= GridCount(); }
    const std::vector<CellGrid::ObjectHandle>& placedObjects() const { return grid_.placedObjects(); }

    // The first box controller among the grid's children, looked up once.
    BoxConroller* BoxController() const;

    // Remote switches of the cell lookup: "input_help" and "new_input2".
    bool isHelpAvalible() const;
    bool secondInput() const;

    // ---- label ----
    void SetLabel(ItemGroup group);
    void DeactivateLabel();

    // ---- cells ----
    // Pitch and cell positions, then SetGrid; the filled count starts at 0.
    void InitGrid();
    // Builds the cells and counts them, less the separator's volume.
    virtual void SetGrid();
    // Builds the cells without the separator correction.
    void SetGridBottle();
    // Builds the cells when they are missing (a bottle box only takes its pitch).
    void CheckGrid();

    // The cell (row, column) under a world point, clamped into the grid; with the
    // straight-line help on, kept on the line through the last passed cell.
    GridIndex GetGridIndexes(const eng::Vec3& worldPoint, const std::vector<GridIndex>& passed) const;
    static int Clamp(int value, int min, int max);
    bool IsInRange(GridIndex index) const { return grid_.IsInRange(index); }

    // ---- placed objects ----
    // Records an object standing in the box in the cells its coordinate lists name, then
    // sends FilledGridCountEvent. Refused (nothing changes, no event) when the cells are
    // outside the grid or held by another object. A box filled slot by slot counts each
    // object's cells instead; a bowl counts its slots itself.
    void OnSpawnObject(ObjectGridDataContainer* object);
    // Forgets an object (its cells lose the object, filled and targeted marks), then sends
    // FilledGridCountEvent. Nothing happens for an object not recorded here.
    void OnDespawnObject(ObjectGridDataContainer* object);
    // True for boxes whose objects stand in slots and mark no cell.
    virtual bool CountsBySlot() const { return isFilledWithCustomBoxes; }

    // ---- queries ----
    bool IsRowTargetted(int row) const { return grid_.IsRowTargetted(row); }
    bool IsColumnTargetted(int column) const { return grid_.IsColumnTargetted(column); }
    bool IsItFullCheckByFloor(int floor) const { return grid_.IsItFullCheckByFloor(floor); }
    bool IsItEmptyCheckByFloor(int floor) const { return grid_.IsItEmptyCheckByFloor(floor); }
    std::vector<GridIndex> GetFilledGrids() const { return grid_.GetFilledGrids(); }
    bool IsChildGridsHasObject() const;
    bool IsChildGridsContainsThisBaseBoxGrid(const BaseBoxGrid* grid) const;
    // World positions of cell (last row, last column, 0) and (last row, column 1, 0);
    // the grid's position when it has no cells.
    eng::Vec3 TopLeftPosition() const;
    eng::Vec3 BottomLeftPosition() const;
    // Grid-local centres of the 2 x 2 floor-0 blocks along the last two rows, from the
    // last column down in steps of two; blocks that would leave the grid are left out.
    std::vector<eng::Vec3> GetCornerAvailablePositons() const;

    // The world position of a cell's centre.
    eng::Vec3 CellWorldPosition(int row, int column, int floor) const;

    // ---- handlers (public so a bowl and the tests reach them) ----
    void OnLevelLoad(const LevelLoadedEvent& e);
    void OnDespawnToggle(const ToggleSpawnEvent& e);
    void OnObjectPick(const ObjectPickEvent& e);
    virtual void OnBoxReturn(const BoxControlResetEvent& e);
    virtual void OnObjectSpawn(const FilledGridCountEvent& e);
    void OnGridTargeted(const GridTargettedEvent& e);
    void OnBoxDespawn(const BoxDespawnEvent& e);

    void ShakeObjects();
    void StopObjects();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Sets up the input colliders by the remote switches.
    virtual void EnableStep();

    // What a bowl (its volume per object) or a slot box (each object's cells) holds.
    int slotFilledCount_ = 0;
    // The objects standing in a slot box's slots.
    std::vector<eng::Handle<ObjectGridDataContainer>> slotObjects_;

private:
    void SendFilledCount();
    bool IsChallengeLevel() const;
    bool IsWeightChallengeBox() const;
    void ShowEmoji();
    RemoteConfigurationSystem* Remote() const;
    LevelSystem* Levels() const;

    CellGrid grid_;
    float gridIncrement_ = 0;
    mutable eng::Handle<BoxConroller> boxController_;
    mutable bool boxControllerLooked_ = false;
    mutable eng::Handle<RemoteConfigurationSystem> remote_;
    mutable eng::Handle<LevelSystem> levels_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
