// The scripted-play driver's `reach` command: the level's boxes, cells and baskets checked
// the way a finger meets them (see script_driver.h).

#include <string>
#include <vector>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/dirty_floor.h"
#include "game/boxes/fridge_controller.h"
#include "game/debug/reach_rules.h"
#include "game/debug/script_driver.h"
#include "game/debug/script_driver_kinds.h"
#include "game/framework/camera_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_data.h"
#include "game/levels/level_system.h"
#include "game/placement/input_manager.h"
#include "game/placement/room_doors.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/physics/physics.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

// Visible interface pieces small enough to be more than a backdrop.
std::vector<ScreenCover> Covers(eng::Engine& engine) {
    std::vector<ScreenCover> out;
    const float screen = float(eng::Screen::width()) * float(eng::Screen::height());
    for (eng::ui::Graphic* g : engine.FindObjectsOfType<eng::ui::Graphic>()) {
        // Graphics that are inactive or almost fully transparent cannot be seen, so they do not
        // count as covering a point.
        if (!g->isActiveAndEnabled() || g->finalColor().a < 0.05f) continue;
        const eng::ui::RectTransform* rect = g->rectTransform();
        if (!rect) continue;
        const eng::Rect r = rect->ScreenRect();
        if (r.width <= 0 || r.height <= 0 || r.width * r.height > screen * kCoverMaxScreenShare) continue;
        out.push_back({g->gameObject()->name(), r});
    }
    return out;
}

// What a ray through the point meets first, and the collider itself.
const eng::Collider* FirstHit(eng::Camera* camera, eng::Vec2 p, eng::RaycastHit& hit) {
    // Casts with the input manager's own ray length, so a collider beyond its reach is not counted
    // here either. On null the hit must not be read: it may still hold what an earlier cast left
    // in it.
    if (!camera || !eng::Physics::Raycast(camera->ScreenPointToRay(p), InputManager::kRayLength,
                                          eng::Physics::kDefaultRaycastLayers, &hit))
        return nullptr;
    return hit.collider;
}

// Long enough for every leaf of a door to have turned open.
constexpr int kDoorSwingFrames = 90;

std::string Name(const eng::Collider* c) {
    return c && c->gameObject() ? c->gameObject()->name() : "";
}

// A grid without a box controller is passed over, because Reach uses the controller of the grid it
// gets without checking it.
BaseBoxGrid* GridOf(eng::Engine& engine, int boxId) {
    for (BaseBoxGrid* g : engine.FindObjectsOfType<BaseBoxGrid>())
        if (g->BoxID() == boxId && g->BoxController()) return g;
    return nullptr;
}

} // namespace

// Clears what stands between the camera and the box, one obstacle a pass. True means that Reach
// may go on, not that the way is proven free; false means that the run is ending or that a failure
// was recorded. openedBox reports that a lid has already opened this very box, in which case Reach
// must not tap it again.
bool ScriptDriver::MakeWayToBox(const DriveCommand& c, int boxId, const std::string& box, bool& openedBox) {
    openedBox = false;
    eng::Camera* camera = MainCamera();
    // Each door in the way once: the hinged ones tapped, the sliding one pushed to its far end.
    for (int tries = 0; tries < 3; ++tries) {
        // The point and the ray are taken anew in each pass, since the last pass may have moved a
        // door or changed the view.
        std::optional<eng::Vec2> tap = BoxPoint(boxId);
        eng::RaycastHit hit;
        const eng::Collider* first = tap ? FirstHit(camera, *tap, hit) : nullptr;
        // With no point or nothing hit there is no door to move, and Reach's own check of the
        // closed box describes the problem.
        if (!first) return true;
        if (Door* door = first->gameObject()->GetComponentInParent<Door>(); door && !door->isDoorOpen) {
            if (!Tap(*tap)) return false;
            // Waits frame by frame for the door to report itself open, up to kBoxFrameLimit
            // frames.
            for (int i = 0; i < kBoxFrameLimit && !door->isDoorOpen; ++i)
                if (!Frames(1)) return false;
            if (!door->isDoorOpen) return Fail(c, box + ": the door in front of it does not open");
            // Leaves still turning would meet the next tap.
            if (!Frames(kDoorSwingFrames)) return false;
            if (door->DoorType != DoorType::Top) continue;
            // A lid opens the box nearest it by itself.
            const InputManager* input = engine_.FindObjectOfType<InputManager>();
            // Settled means that a box is active and its transition is over. Without an input
            // manager this stays false, and the wait below runs to its limit.
            auto settled = [input] { return input && input->IsBoxActive && !input->IsBoxInTransition; };
            for (int i = 0; i < kBoxFrameLimit && !settled(); ++i)
                if (!Frames(1)) return false;
            // No box came up, so the next pass looks again at what is in front.
            if (!settled()) continue;
            // The lid may have opened a neighbour instead of the wanted box. Only the wanted one
            // ends the work here; another is closed again and the next pass starts over.
            if (BaseBoxGrid* grid = GridOf(engine_, boxId); grid && grid->isBoxOpen) {
                openedBox = true;
                return true;
            }
            std::optional<eng::Vec2> close = WaitForNamed(kCloseButtonName);
            if (!close || !CloseAndWait(*close))
                return quit_ ? false : Fail(c, box + ": the box the lid opened does not close");
            continue;
        }
        if (first->gameObject()->GetComponentInParent<SlidingDoorController>()) {
            // The push is not checked here: the next pass casts the ray again and sees whether
            // something is still in the way.
            if (!SlideFrom(*tap, {float(eng::Screen::width()), 0}, 0.5f)) return false;
            continue;
        }
        return true;
    }
    // Passes used up. A door still in front shows in Reach, whose own ray then misses the box's
    // pick collider.
    return true;
}

// Walks the boxes in order: clear the way, judge the closed box, open it, judge its slots or cells
// and then the baskets, close it. Most problems are recorded and the walk goes on, so one run can
// list many. The result compares the failure count with the one at the start, and quit_ ends the
// walk at once.
bool ScriptDriver::Reach(const DriveCommand& c) {
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    std::shared_ptr<LevelData> level = levels ? levels->GetCurrentBaseLevelData() : nullptr;
    if (!level) return Fail(c, "no level to check");
    const std::string where = "level " + std::to_string(levels->currentLevelNumber);
    const int failuresBefore = failures_;
    eng::Camera* camera = MainCamera();
    // Collects what the checks share for one point. The covers are gathered anew each time,
    // because opening a box or sliding the strip changes the interface. The caller still has to
    // fill in firstHit and hitsTarget.
    auto facts = [&](std::optional<eng::Vec2> point) {
        ReachFacts f;
        f.point = point;
        f.view = camera ? camera->pixelRect() : eng::Rect{};
        f.covers = Covers(engine_);
        return f;
    };
    const int boxCount = int(level->BoxDatas.size());

    // While the door is closed, a tap on a box meets the door; a box that stands beside it
    // may open first, but the door must still open after it.
    if (FridgeConroller* door = engine_.FindObjectOfType<FridgeConroller>(); door && !door->isDoorOpened) {
        std::string openedFirst;
        for (int id = 1; id <= boxCount; ++id) {
            std::optional<eng::Vec2> p = BoxPoint(id);
            eng::RaycastHit hit;
            const eng::Collider* first = p ? FirstHit(camera, *p, hit) : nullptr;
            // Only a box met directly by the ray is tried; where the door comes first, the box is
            // left for the main walk.
            if (!first || !first->gameObject()->GetComponent<BoxConroller>()) continue;
            bool refused = false;
            // A box that stays shut while the door is closed is no failure at this stage.
            if (!OpenAndWait(*p, refused)) {
                if (quit_) return false;
                continue;
            }
            // Remembered for the failure message below, which names the boxes opened before a door
            // that then will not open.
            openedFirst += " " + std::to_string(id);
            std::optional<eng::Vec2> close = WaitForNamed(kCloseButtonName);
            if (!close || !CloseAndWait(*close))
                return quit_ ? false
                             : Fail(c, where + " box " + std::to_string(id) +
                                           ": opened before the door, it stays open");
        }
        std::optional<eng::Vec2> p = WaitForNamed("Door");
        if (!p || !Tap(*p) || !Frames(kSettleFrames))
            return quit_ ? false : Fail(c, where + ": no door to open");
        if (!door->isDoorOpened)
            return Fail(c, where + ": the door does not open" +
                               (openedFirst.empty() ? "" : " after box" + openedFirst + " opened first"));
    }

    // Box ids count from 1, while the slots, cells and baskets below count from 0.
    for (int id = 1; id <= boxCount; ++id) {
        const std::string box = where + " box " + std::to_string(id);
        BaseBoxGrid* grid = GridOf(engine_, id);
        if (!grid) {
            Fail(c, box + ": missing");
            continue;
        }
        bool openedByLid = false;
        if (!MakeWayToBox(c, id, box, openedByLid)) {
            if (quit_) return false;
            continue;
        }
        eng::Collider* pick = grid->BoxController()->pickCollider.get();
        std::optional<eng::Vec2> tap = BoxPoint(id);
        ReachFacts closed = facts(tap);
        eng::RaycastHit hit;
        const eng::Collider* first = tap ? FirstHit(camera, *tap, hit) : nullptr;
        closed.firstHit = Name(first);
        // Compares the colliders themselves. The test for a hit comes first, so that a ray into
        // nothing does not match a box that has no pick collider.
        closed.hitsTarget = first && first == pick;
        // A box opened by its lid has no closed state left to judge, so both this check and the
        // tap are passed over.
        if (!openedByLid) {
            if (std::string why = JudgeReach(closed); !why.empty()) {
                Fail(c, box + ": closed, its tap point is " + why);
                continue;
            }
        }
        bool refused = false;
        // Reading the tap point here relies on JudgeReach giving a reason, and so leaving this box
        // above, whenever there is no point.
        if (!openedByLid && !OpenAndWait(*tap, refused)) {
            if (quit_) return false;
            if (!refused) Fail(c, box + ": a tap does not open it");
            continue; // a lock's answer is the box's reply
        }
        // A dirty floor takes touches once wiped, as a player would first.
        if (grid->gameObject()->GetComponentInChildren<DirtyObjectController>() && !WipeFloor(c)) {
            if (quit_) return false;
            continue;
        }

        // A bowl or slot box is touched on its slots: each must meet its own slot first.
        const std::vector<SlotTarget> slots =
            grid->CountsBySlot() ? SlotTargets(*grid) : std::vector<SlotTarget>{};
        for (size_t i = 0; i < slots.size(); ++i) {
            const eng::Vec3 s = camera ? camera->WorldToScreenPoint(slots[i].point) : eng::Vec3{};
            std::optional<eng::Vec2> p;
            // A slot behind the camera has no positive depth and its projected position would mean
            // nothing, so it is judged as having no point.
            if (camera && s.z > 0) p = eng::Vec2{s.x, s.y};
            ReachFacts slot = facts(p);
            const eng::Collider* met = p ? FirstHit(camera, *p, hit) : nullptr;
            slot.firstHit = Name(met);
            // The ray may meet the target itself or any part below it in the hierarchy.
            slot.hitsTarget = met && slots[i].target &&
                              (met->gameObject() == slots[i].target ||
                               met->gameObject()->transform()->IsChildOf(slots[i].target->transform()));
            if (std::string why = JudgeReach(slot); !why.empty())
                Fail(c, box + " slot " + std::to_string(i) + ": " + why);
        }
        // Cells are walked only when no slots were listed, so a box is checked in one way or the
        // other.
        for (int r = 0; r < grid->_sizeY && slots.empty(); ++r)
            for (int col = 0; col < grid->_sizeX; ++col) {
                // A divider's cells are blocked on every floor: no finger is meant to reach them.
                const CellGrid& cells = grid->grids();
                // Starts out true only if there are floors at all. With two floors, a cell filled
                // without an object on both is blocked; one floor that is free or holds an object
                // makes the cell worth checking.
                bool blocked = cells.floors() > 0;
                for (int f = 0; f < cells.floors(); ++f)
                    blocked = blocked && cells.IsFilled(r, col, f) && !cells.ObjectAt(r, col, f);
                if (blocked) continue;
                std::optional<eng::Vec2> p = CellPoint(r, col);
                ReachFacts cell = facts(p);
                const eng::Collider* met = p ? FirstHit(camera, *p, hit) : nullptr;
                cell.firstHit = Name(met);
                // Hitting the right grid is not enough: the point that was hit must also map back
                // to this row and column, or a touch here would act on a neighbouring cell. The
                // hit is read only after a collider was met.
                cell.hitsTarget = met && met->gameObject()->GetComponentInParent<BaseBoxGrid>() == grid &&
                                  grid->GetGridIndexes(hit.point, {}) == GridIndex{r, col};
                if (std::string why = JudgeReach(cell); !why.empty())
                    Fail(c, box + " cell (" + std::to_string(r) + ", " + std::to_string(col) + "): " + why);
            }

        // The baskets are checked again for each box, as its open view may place or cover them
        // differently.
        for (int basket = 0; basket < int(level->BasketObjects.size()); ++basket) {
            // Slides until StripOffset asks for no more movement, at most kStripSlides times. A
            // basket still out of place after that is judged where it stands.
            for (int slide = 0; slide < kStripSlides && StripOffset(basket); ++slide)
                if (!SlideStrip(*StripOffset(basket))) return false;
            std::optional<eng::Vec2> p = BasketPoint(basket);
            ReachFacts strip = facts(p);
            // The strip takes the touch and picks the basket nearest to where it was met.
            const eng::Collider* met = p ? FirstHit(camera, *p, hit) : nullptr;
            const BasketManager* manager = met ? met->gameObject()->GetComponent<BasketManager>() : nullptr;
            const BasketController* b = manager ? manager->ClosestBasketController(hit.point) : nullptr;
            strip.firstHit = Name(met);
            // Basket ids equal their index in the level's list, so the nearest basket must carry
            // the number being tested.
            strip.hitsTarget = b && b->GetObjectID() == basket;
            if (std::string why = JudgeReach(strip); !why.empty())
                Fail(c, box + " open: basket " + std::to_string(basket) + " is " + why);
        }

        std::optional<eng::Vec2> close = WaitForNamed(kCloseButtonName);
        if (!close) {
            Fail(c, box + ": no " + std::string(kCloseButtonName) + " to close it");
            continue;
        }
        if (!CloseAndWait(*close)) {
            if (quit_) return false;
            Fail(c, box + ": does not close");
        }
    }
    return failures_ == failuresBefore;
}

} // namespace game
