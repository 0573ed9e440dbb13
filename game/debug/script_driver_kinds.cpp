// The driver's commands for the box kinds (the divider, the dirty floor, bowls and slot
// boxes) and their fields of the state line.

#include <algorithm>
#include <cmath>
#include <string>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_ice_layer.h"
#include "game/boxes/box_key_hint.h"
#include "game/boxes/dirty_floor.h"
#include "game/boxes/separator_controller.h"
#include "game/debug/script_driver.h"
#include "game/debug/script_driver_kinds.h"
#include "game/framework/camera_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_data.h"
#include "game/placement/custom_shape_grid.h"
#include "game/placement/object_data.h"
#include "game/ui/labeled_box_hud.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Picks the first grid that is open, settled and has a controller. A box still opening or closing
// is passed over, so a command sent too early gets null and fails instead of acting on a moving
// box. Callers can count on BoxController() being set on the result.
BaseBoxGrid* OpenGrid(eng::Engine& engine) {
    for (BaseBoxGrid* g : engine.FindObjectsOfType<BaseBoxGrid>())
        if (g->isBoxOpen && !g->isBoxInTransition && g->BoxController()) return g;
    return nullptr;
}

std::string GroupName(ItemGroup group) {
    for (const auto& [value, name] : eng::JsonEnumNames<ItemGroup>::names)
        if (value == group) return std::string(name);
    return "None";
}

// Filled and total slots of a bowl or a slot box.
std::pair<int, int> Slots(const BaseBoxGrid& grid) {
    // A bowl keeps its slots as colliders with their own filled flag, so it is counted separately
    // from the holder list below.
    if (const auto* bowl = dynamic_cast<const CustomShapeGrid*>(&grid)) {
        int filled = 0;
        const auto slots = bowl->allCustomShapeColliders();
        for (const CustomShapeCollider* s : slots)
            if (s->isFilled) ++filled;
        return {filled, int(slots.size())};
    }
    // A filled slot's holder carries its object (the slot component itself is gone).
    int filled = 0;
    for (const BaseBoxGrid::CustomSlot& slot : grid.customSlots)
        if (const eng::Transform* h = slot.holder.get())
            for (const eng::Transform* child : h->children())
                if (child->gameObject()->GetComponent<ObjectGridDataContainer>()) {
                    ++filled;
                    // Stops at the first object so that a holder counts once: four holders, one of
                    // them with two objects, give 1 of 4 filled.
                    break;
                }
    // The total includes entries whose holder is null; they can never count as filled.
    return {filled, int(grid.customSlots.size())};
}

} // namespace

// Lists a world point, and where known an object, for each slot that can be aimed at. The position
// in this list is the index TapSlot takes, so changing the order changes what existing scripts
// tap.
std::vector<SlotTarget> SlotTargets(const BaseBoxGrid& grid) {
    std::vector<SlotTarget> out;
    if (const auto* bowl = dynamic_cast<const CustomShapeGrid*>(&grid)) {
        for (const CustomShapeCollider* slot : bowl->allCustomShapeColliders()) {
            const auto* collider = slot->GetComponent<eng::Collider>();
            // Aims at the middle of the collider, since the transform's origin may lie elsewhere;
            // the origin serves only when there is no collider.
            out.push_back(
                {collider ? collider->bounds().center : slot->transform()->position(), slot->gameObject()});
        }
        return out;
    }
    for (const BaseBoxGrid::CustomSlot& s : grid.customSlots) {
        const eng::Transform* holder = s.holder.get();
        // Skipped entries leave no gap: with three slots and a null holder in the middle, the last
        // slot gets index 1.
        if (!holder) continue;
        const CustomItemBox* slot = holder->gameObject()->GetComponentInChildren<CustomItemBox>();
        const eng::Collider* collider = slot ? slot->m_CustomItemCollider.get() : nullptr;
        // Without a slot collider, as when the slot component has gone, the point is set slightly
        // above the holder and the object is null. Users of the list must allow for that null.
        out.push_back({collider ? collider->bounds().center : holder->position() + eng::Vec3{0, 0.02f, 0},
                       collider ? collider->gameObject() : nullptr});
    }
    return out;
}

void AddBoxKindState(Json& b, const BaseBoxGrid& grid) {
    const BoxConroller* box = grid.BoxController();
    // The cast gives null for a missing or different controller, so the tests below must check
    // `divider` before using it.
    const auto* divider =
        box ? dynamic_cast<const SeparatorController*>(box->separatorController.get()) : nullptr;
    const DirtyObjectController* dirt =
        grid.gameObject()->GetComponentInChildren<DirtyObjectController>(true);
    // The first match wins, so a dirty box that also has a divider reads "dirty" and gets no
    // `dividerRow`. The extra fields below follow this choice, which keeps them consistent with
    // `kind`.
    std::string kind = "plain";
    if (dynamic_cast<const CustomShapeGrid*>(&grid))
        kind = "bowl";
    else if (grid.isFilledWithCustomBoxes)
        kind = "slots";
    else if (grid.isDirtyBox)
        kind = "dirty";
    else if (box && box->haveSeparator && divider && divider->IsUsable())
        kind = "separator";
    else if (box && box->IsIceBox())
        kind = "ice";
    b["kind"] = kind;
    b["group"] = GroupName(grid.itemGroup);
    // `box` needs no null test here because "ice" is chosen only when it is set; the same holds
    // for `divider` under "separator".
    if (kind == "ice")
        if (const auto* ice = dynamic_cast<const IceBoxController*>(box->iceBoxController.get()))
            b["ice"] = Json::array({ice->currentState, ice->StateCount()});
    // A usable divider that is not placed reports row -1, which cannot be mistaken for row 0.
    if (kind == "separator") b["dividerRow"] = divider->IsPlaced() ? divider->_currentGridX : -1;
    // A wiped floor's component has gone: nothing is left.
    if (kind == "dirty") b["dirt"] = dirt ? std::round(double(dirt->DirtLeft()) * 1000.0) / 1000.0 : 0.0;
    if (kind == "bowl" || kind == "slots") {
        auto [filled, total] = Slots(grid);
        b["slots"] = Json::array({filled, total});
    }
}

Json HintsState(eng::Engine& engine) {
    Json h;
    std::string key = "hidden";
    if (FindKeyHintUI* hint = engine.FindObjectOfType<FindKeyHintUI>()) {
        // A generic lambda, so one test serves handles of different component types. It checks the
        // whole hierarchy, so a button under a hidden parent counts as hidden.
        auto shown = [](const auto& handle) { return handle && handle->gameObject()->activeInHierarchy(); };
        const eng::GameObject* marker = hint->UIFollowWorldTransform.get();
        // The marker is tested first, so "bought" wins even if a button is still showing.
        if (marker && marker->activeInHierarchy())
            key = "bought";
        else if (shown(hint->HintButtonCurrency))
            key = "coins";
        else if (shown(hint->HintButtonRewarded))
            key = "video";
    }
    h["key"] = key;
    std::string label = "hidden";
    if (LabeledBoxHintUI* hint = engine.FindObjectOfType<LabeledBoxHintUI>()) {
        if (hint->Shown() == LabeledBoxHintUI::Offer::Coins) label = "coins";
        if (hint->Shown() == LabeledBoxHintUI::Offer::Video) label = "video";
    }
    h["label"] = label;
    Json quests = Json::array();
    if (LabeledBoxSideQuestUI* marks = engine.FindObjectOfType<LabeledBoxSideQuestUI>())
        for (const auto& [group, toggle] : marks->toggleGroups)
            if (toggle) quests.push_back({{"group", GroupName(group)}, {"done", toggle->isOn()}});
    h["sideQuests"] = quests;
    return h;
}

// ---------------------------------------------------------------- commands

bool ScriptDriver::DragDivider(const DriveCommand& c) {
    BaseBoxGrid* grid = OpenGrid(engine_);
    BoxConroller* box = grid ? grid->BoxController() : nullptr;
    auto* divider = box ? dynamic_cast<SeparatorController*>(box->separatorController.get()) : nullptr;
    if (!divider || !divider->IsPlaced()) return Fail(c, "the open box has no divider");
    const int row = c.ints[0];
    // Rows count from 0, so a width of 5 allows rows 0 to 4.
    if (row >= divider->m_BoxWidth) return Fail(c, "the divider's box has no row " + std::to_string(row));
    eng::Camera* camera = MainCamera();
    auto* pick = divider->GetComponent<eng::Collider>();
    if (!camera || !pick) return Fail(c, "the divider is not on screen");
    const eng::Vec3 from = pick->bounds().center;
    // The press point moved by the rows' offset, as the box stands.
    eng::Transform* root = grid->transform();
    // Subtracting two transformed points cancels the root's position and leaves the offset between
    // the rows with the box's rotation and scale applied. Adding it to the collider's centre keeps
    // the press on the part that can be picked up.
    const eng::Vec3 to = from + root->TransformPoint(divider->RowPosition(row)) -
                         root->TransformPoint(divider->RowPosition(divider->_currentGridX));
    const eng::Vec3 a = camera->WorldToScreenPoint(from), b = camera->WorldToScreenPoint(to);
    const eng::Vec2 start{a.x, a.y};
    // The finger travels the swerve speed times as far as the divider does.
    const eng::Vec2 end = start + (eng::Vec2{b.x, b.y} - start) * divider->_swerveSpeed;
    // The stroke runs over several frames, in which the divider could be destroyed, so the check
    // goes through a handle instead of the raw pointer.
    eng::Handle<SeparatorController> held(divider);
    return Stroke(Line(start, end, 12), 20, [&] {
        return (held && held->IsHeld()) || Fail(c, "the press did not pick the divider up");
    });
}

bool ScriptDriver::WipeFloor(const DriveCommand& c) {
    BaseBoxGrid* grid = OpenGrid(engine_);
    DirtyObjectController* floor =
        grid ? grid->gameObject()->GetComponentInChildren<DirtyObjectController>() : nullptr;
    if (!floor) return Fail(c, "the open box has no dirty floor");
    // Gives the floor up to 60 frames to start accepting input. Running out of frames is not an
    // error here; the test of _canClean further down reports it.
    for (int i = 0; i < 60 && !floor->_canClean; ++i)
        if (!Frames(1)) return false;
    eng::Camera* camera = MainCamera();
    auto* collider = floor->GetComponent<eng::Collider>();
    if (!camera || !collider || !floor->_canClean) return Fail(c, "the dirty floor does not take a wipe");
    // Strokes to and fro across the floor, a little inside its edges, row after row.
    const eng::Bounds area = collider->bounds();
    const eng::Vec3 lo = area.min(), hi = area.max();
    // Maps u along x and v along z, each from 0 to 1, to a screen point at the middle height of
    // the floor.
    auto screen = [&](float u, float v) {
        const eng::Vec3 p = camera->WorldToScreenPoint(
            {lo.x + (hi.x - lo.x) * u, (lo.y + hi.y) * 0.5f, lo.z + (hi.z - lo.z) * v});
        return eng::Vec2{p.x, p.y};
    };
    constexpr int kLanes = 8, kStepsPerLane = 12;
    // The floor's component can disappear during the wipe. From here on it is used through this
    // handle, and an empty handle counts as cleaned.
    eng::Handle<DirtyObjectController> alive(floor);
    // The press gets a frame of its own before the first move is queued.
    eng::Input::Queue({eng::PointerEventType::Down, 0, screen(0.05f, 0.05f)});
    if (!Frames(1)) return false;
    int frames = 0;
    // Lanes wrap from 7 back to 0, so the wipe repeats until the floor is clean or the frames run
    // out. The limit is checked only between lanes, and a full lane takes 13 moves, so the count
    // can pass the limit by up to 12: with a limit of 100, the eighth lane starts at 91 and ends
    // at 104.
    for (int lane = 0; frames < kWipeFrameLimit && alive && !alive->_isCleaned; lane = (lane + 1) % kLanes) {
        // Places each lane in the middle of its band: lane 0 at about 0.106 and lane 7 at about
        // 0.894.
        const float v = 0.05f + 0.9f * (float(lane) + 0.5f) / float(kLanes);
        for (int i = 0; i <= kStepsPerLane && alive && !alive->_isCleaned; ++i, ++frames) {
            const float t = float(i) / float(kStepsPerLane);
            // Odd lanes run backwards, so each starts on the side where the last one ended: lane 0
            // finishes at u 0.95 and lane 1 begins there. The pointer is never lifted, so a jump
            // back would draw a diagonal stroke.
            const float u = 0.05f + 0.9f * (lane % 2 ? 1 - t : t);
            eng::Input::Queue({eng::PointerEventType::Move, 0, screen(u, v)});
            if (!Frames(1)) return false;
        }
    }
    // Decided before the release, which is queued on success and failure alike so that the pointer
    // does not stay down for the next command.
    const bool clean = !alive || alive->_isCleaned;
    eng::Input::Queue({eng::PointerEventType::Up, 0, screen(0.5f, 0.5f)});
    if (!Frames(3)) return false;
    return clean ? true
                 : Fail(c, "the floor was still dirty after " + std::to_string(kWipeFrameLimit) + " frames");
}

bool ScriptDriver::TapSlot(const DriveCommand& c) {
    BaseBoxGrid* grid = OpenGrid(engine_);
    if (!grid) return Fail(c, "no open box");
    eng::Camera* camera = MainCamera();
    const std::vector<SlotTarget> slots = SlotTargets(*grid);
    // The index refers to the SlotTargets list, which can be shorter than the box's slot list.
    if (c.ints[0] >= int(slots.size())) return Fail(c, "the box has no slot " + std::to_string(c.ints[0]));
    const eng::Vec3 at = slots[size_t(c.ints[0])].point;
    if (!camera) return Fail(c, "no camera");
    const eng::Vec3 p = camera->WorldToScreenPoint(at);
    return Tap({p.x, p.y});
}

bool ScriptDriver::TapHold(const DriveCommand& c) {
    // Casting a null grid gives null, so having no open box and having an open box that is not a
    // bowl end in the same failure message.
    auto* bowl = dynamic_cast<CustomShapeGrid*>(OpenGrid(engine_));
    eng::Collider* hold = bowl ? bowl->inputCollider.get() : nullptr;
    if (!hold || !hold->gameObject()->activeInHierarchy())
        return Fail(c, "the open box has no tap-and-hold area");
    eng::Camera* camera = MainCamera();
    if (!camera) return Fail(c, "no camera");
    const eng::Vec3 p = camera->WorldToScreenPoint(hold->bounds().center);
    return Tap({p.x, p.y});
}

} // namespace game
