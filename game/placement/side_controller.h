#pragma once
// Side colliders of placed objects. A touch on a side of a placed object is projected to
// the neighbouring cell on that side, so a drag along a row of objects keeps placing next
// to them; in take-back mode it lands on the touched object's own cell.

#include "game/framework/event_manager.h"
#include "game/placement/cell_grid.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/routine/routine.h"

namespace eng {
class BoxCollider;
}

namespace game {

class BaseBoxGrid;
class ObjectGridDataContainer;
struct ToggleSpawnEvent;
struct ObjectPickEvent;

class SideController : public eng::Component {
public:
    void OnCloned(const eng::CloneMap& map) override;

    // A freshly placed object catches no touches for this long.
    static constexpr float kColliderDelay = 0.3f;

    eng::Handle<BaseBoxGrid> baseBoxGrid; // set by the cell test before each projection
    eng::Handle<ObjectGridDataContainer> objectGridDataContainer;
    eng::Handle<eng::BoxCollider> boxColldier;
    bool despawn = false; // take-back mode is on

    // The remote "new_input2".
    bool secondInput() const;
    void SetGrid(BaseBoxGrid* grid) { baseBoxGrid = grid; }
    // The world point of floor 0 of the neighbouring cell, or the point itself.
    virtual eng::Vec3 ProjectGridPosition(const eng::Vec3& point) = 0;

    void OnToggleSpawn(const ToggleSpawnEvent& e);
    void OnObjectPick(const ObjectPickEvent& e);

protected:
    virtual void InternalInitiaize();
    virtual void InternalDeinitilize();
    void OnEnable() override { InternalInitiaize(); }
    void OnDisable() override { InternalDeinitilize(); }

    // The object's footprint extremes; an empty list counts as 0.
    struct Span {
        int minRow = 0, maxRow = 0, minColumn = 0, maxColumn = 0;
    };
    Span ObjectSpan() const;
    // Whether the sides project at all under the switches.
    static bool Projects(bool secondInput);
    // `neighbour` without take-back (the point itself when it lies outside the grid), `own`
    // with it.
    eng::Vec3 ProjectTo(const eng::Vec3& point, GridIndex neighbour, GridIndex own) const;

private:
    bool listening_ = false;
    // The delayed enabling of the collider: a plain delayed call, not a tween, since a level
    // load enables every side of every object at once.
    eng::DelayedCall colliderCall_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

class LeftSideController : public SideController {
public:
    ENG_CLONEABLE(LeftSideController)
    eng::Vec3 ProjectGridPosition(const eng::Vec3& point) override;
};
class RightSideController : public SideController {
public:
    ENG_CLONEABLE(RightSideController)
    eng::Vec3 ProjectGridPosition(const eng::Vec3& point) override;
};
class FrontSideController : public SideController {
public:
    ENG_CLONEABLE(FrontSideController)
    eng::Vec3 ProjectGridPosition(const eng::Vec3& point) override;
};
class BackSideController : public SideController {
public:
    ENG_CLONEABLE(BackSideController)
    eng::Vec3 ProjectGridPosition(const eng::Vec3& point) override;
};
class TopSideController : public SideController {
public:
    ENG_CLONEABLE(TopSideController)
    eng::Vec3 ProjectGridPosition(const eng::Vec3& point) override { return point; }
};

} // namespace game
