/*
 * Fits doors to a spawned platform from records read as JSON. RoomDoorTemplates keeps the rows
 * that pass Problem, one for each platform name; RoomDoorFitter looks up the row when a platform
 * appears and hands it to BuildRoomDoors, which makes hinged leaves, a sliding door or both. The
 * builders lean on Problem: they don't check words again and treat an unlisted one as the last
 * case. Doors are put together while inactive and switched on when complete.
 */
#include "game/flow/room_door_fitting.h"

#include <algorithm>
#include <utility>

#include "game/framework/constants.h"
#include "game/levels/level_spawn_events.h"
#include "game/levels/template_mesh.h"
#include "game/placement/input_manager.h"
#include "game/placement/room_doors.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"

namespace game {

namespace {

// The ease names a record may use; a name added here is accepted by Problem and by the builder
// alike.
constexpr std::pair<std::string_view, eng::Ease> kEases[] = {
    {"Linear", eng::Ease::Linear},       {"OutQuad", eng::Ease::OutQuad}, {"OutCubic", eng::Ease::OutCubic},
    {"InOutSine", eng::Ease::InOutSine}, {"OutBack", eng::Ease::OutBack}, {"OutBounce", eng::Ease::OutBounce},
    {"InOutQuad", eng::Ease::InOutQuad}, {"OutSine", eng::Ease::OutSine},
};

// An empty name is valid and means Unset. An unknown one also leaves Unset in `out` but returns
// false.
bool EaseOf(std::string_view name, eng::Ease& out) {
    out = eng::Ease::Unset;
    if (name.empty()) return true;
    for (const auto& [n, e] : kEases)
        if (n == name) {
            out = e;
            return true;
        }
    return false;
}

bool OneOf(std::string_view v, std::initializer_list<std::string_view> allowed) {
    return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
}

// What is wrong with a row, or empty.
std::string Problem(const RoomDoorRecord& r) {
    if (r.platform.empty()) return "it names no platform";
    if (!OneOf(r.opener, {"Generic", "Bathroom", "Laundry", "ToolBox"})) return "opener \"" + r.opener + "\"";
    if (!OneOf(r.type, {"Front", "Top"})) return "door type \"" + r.type + "\"";
    // Lock and sliding door are lists that stand for an optional value, so one entry is the limit.
    if (r.lock.size() > 1 || r.sliding.size() > 1) return "more than one lock or sliding door";
    // The lock hangs on the first leaf's hinge and the lid hint turns the first leaf's look, so
    // both need a leaf.
    if (r.leaves.empty() && (!r.lock.empty() || r.lidHint != 0)) return "a lock or lid hint without a door";
    for (const RoomDoorLeaf& leaf : r.leaves) {
        eng::Ease e;
        if (!OneOf(leaf.hang, {"right", "left", "down", "up"})) return "hang \"" + leaf.hang + "\"";
        if (!EaseOf(leaf.ease, e)) return "ease \"" + leaf.ease + "\"";
    }
    return {};
}

eng::Vec3 ToVec(const DoorVector& v) {
    return {v.x, v.y, v.z};
}

// The leaf's look under `look`, reaching from the hinge the way the leaf hangs.
void AddLeafLook(eng::Engine& engine, eng::Transform* look, const RoomDoorRecord& r, const RoomDoorLeaf& leaf,
                 DoorFace face) {
    const eng::Vec3 s = ToVec(leaf.size);
    // Sets the grip, 0.07 deep, against the front face: for a leaf 0.1 deep the centre is at
    // -0.085, so the grip reaches from -0.05 to -0.12.
    const float front = -(s.z + 0.07f) * 0.5f;
    DoorPanel p;
    p.size = s;
    p.color = r.color;
    p.alpha = r.alpha;
    p.handle = r.handle;
    p.face = face;
    if (leaf.hang == "down" || leaf.hang == "up") {
        const bool down = leaf.hang == "down";
        // The base is the middle of the panel's bottom edge. A leaf 2 high that hangs down starts
        // at -2 with its grip at -1.85; one that goes up starts at 0 with its grip at 1.85.
        p.base = {0, down ? -s.y : 0, 0};
        // The grip takes 30% of the width up to 0.9: a leaf 2 wide gets 0.6, one 4 wide gets 0.9.
        p.gripSize = {std::min(0.9f, s.x * 0.3f), 0.09f, 0.07f};
        p.grip = {0, down ? -s.y + 0.15f : s.y - 0.15f, front};
    } else {
        // Mirrors the leaf about its hinge. A leaf 1 wide has its middle at 0.5 and its grip at
        // 0.88, or at -0.5 and -0.88 when it hangs left, so the grip is at the edge away from the
        // hinge.
        const float side = leaf.hang == "left" ? -1.0f : 1.0f;
        p.base = {side * s.x * 0.5f, 0, 0};
        p.gripSize = {0.09f, std::min(0.9f, s.y * 0.3f), 0.07f};
        p.grip = {side * (s.x - 0.12f), s.y * 0.5f, front};
    }
    AddDoorPanel(engine, look, "Leaf", p);
}

// A leaf's hinge with its look and its tap collider, tagged for the touch hub.
eng::GameObject* BuildLeaf(eng::Engine& engine, eng::GameObject* hinge, const RoomDoorRecord& r,
                           const RoomDoorLeaf& leaf, DoorFace face) {
    hinge->transform()->SetLocalPosition(ToVec(leaf.hinge));
    eng::GameObject* look = engine.CreateGameObject("Look", hinge->transform());
    AddLeafLook(engine, look->transform(), r, leaf, face);
    const eng::Vec3 s = ToVec(leaf.size);
    // The collider sits on the hinge, not on the look, so it turns with the leaf. Its centre must
    // match the look: a left leaf 1 wide and 2 high has it at (-0.5, 1), a down leaf of that size
    // at (0, -1).
    auto* collider = hinge->AddComponent<eng::BoxCollider>();
    if (leaf.hang == "down" || leaf.hang == "up")
        collider->SetCenter({0, (leaf.hang == "down" ? -0.5f : 0.5f) * s.y, 0});
    else
        collider->SetCenter({(leaf.hang == "left" ? -0.5f : 0.5f) * s.x, s.y * 0.5f, 0});
    collider->SetSize(s);
    hinge->SetTag(InputManager::kDoorTag);
    // Hands back the look rather than the hinge, so that the lid hint can turn the look alone.
    return look;
}

void AddOpener(eng::GameObject& platform, const RoomDoorRecord& r, eng::GameObject* lidLook) {
    if (r.opener == "Bathroom") {
        platform.AddComponent<BathroomController>();
    } else if (r.opener == "Laundry") {
        platform.AddComponent<LaundryController>();
    } else if (r.opener == "ToolBox") {
        auto* tool = platform.AddComponent<ToolBoxController>();
        // With no hint the controller keeps its own door object and angle.
        if (r.lidHint != 0 && lidLook) {
            tool->m_DoorObject = lidLook->transform();
            tool->m_DoorObjectRotateValue = r.lidHint;
        }
    } else {
        // Reached for "Generic", as Problem lets no other opener through.
        platform.AddComponent<GenericPlatformController>();
    }
}

void BuildHingedDoor(eng::Engine& engine, eng::Transform* platform, const RoomDoorRecord& r, DoorFace face) {
    // A single leaf uses the door root itself as its hinge, so BuildLeaf moves the root; several
    // leaves each get a child, Leaf1, Leaf2 and so on, under a root that stays put.
    const bool multi = r.leaves.size() > 1;
    eng::GameObject* root = engine.CreateGameObject("Door", platform);
    // Built inactive, so the door takes its leaves' closed angles when it wakes.
    root->SetActive(false);
    std::vector<eng::GameObject*> hinges, looks;
    for (size_t i = 0; i < r.leaves.size(); ++i) {
        eng::GameObject* hinge =
            multi ? engine.CreateGameObject("Leaf" + std::to_string(i + 1), root->transform()) : root;
        hinges.push_back(hinge);
        looks.push_back(BuildLeaf(engine, hinge, r, r.leaves[i], face));
    }
    auto* door = root->AddComponent<Door>();
    door->DoorType = r.type == "Top" ? DoorType::Top : DoorType::Front;
    door->isDynamicDoor = r.dynamic;
    door->isMultiDoorDelayedOpen = r.delayed;
    door->customAnimationOnDoorTapped = r.onTapped;
    door->customAnimationOnDoorClosing = r.onClosing;
    door->customAnimationAfterCloseDoor = r.afterClose;
    if (multi) {
        // The three lists run in parallel: entry i of each belongs to leaf i, so they must grow
        // together.
        for (size_t i = 0; i < r.leaves.size(); ++i) {
            eng::Ease ease;
            // The result can be ignored, since Problem has turned away rows with an unknown ease.
            EaseOf(r.leaves[i].ease, ease);
            door->doorTransforms.emplace_back(hinges[i]->transform());
            door->multiDoorRotations.push_back(ToVec(r.leaves[i].open));
            door->multiDoorOpenEases.push_back(ease);
        }
    } else {
        door->Rotation = ToVec(r.leaves.front().open);
    }
    if (!r.lock.empty()) {
        const RoomDoorLock& l = r.lock.front();
        // A child of the first hinge, so it swings with that leaf, and its position counts from
        // that hinge. It has its own collider and door tag, so it can be tapped apart from the
        // leaf.
        eng::GameObject* lock =
            template_mesh::AddShape(engine, hinges.front()->transform(), "Lock", MeshKind::Box, ToVec(l.size),
                                    eng::MakeMaterial("Lock", Constants::ParseHtmlString(l.color)));
        lock->transform()->SetLocalPosition(ToVec(l.at));
        lock->AddComponent<eng::BoxCollider>()->SetSize(ToVec(l.size));
        lock->SetTag(InputManager::kDoorTag);
        auto* trigger = lock->AddComponent<ToolboxDoorTrigger>();
        trigger->m_LockObject = lock->transform();
        trigger->m_LockAnimationXAngle = l.angle;
        trigger->m_LockAnimationDuration = l.closeSeconds;
    }
    root->SetActive(true);
    // The opener goes on the platform, not on the door, and only after the door has been switched
    // on. A record with just a sliding door gets no opener, because this is the only call.
    AddOpener(*platform->gameObject(), r, looks.front());
}

// The door rides a track turned a quarter round, so its local z runs along the platform's x.
void BuildSlidingDoor(eng::Engine& engine, eng::Transform* platform, const RoomDoorRecord& r,
                      const RoomSlidingDoor& d, DoorFace face) {
    eng::GameObject* track = engine.CreateGameObject("SlidingTrack", platform);
    // The record's x is left out here because it becomes the door's place along the track below.
    track->transform()->SetLocalPosition({0, d.at.y, d.at.z});
    track->transform()->SetLocalEulerAngles({0, 90, 0});
    eng::GameObject* go = engine.CreateGameObject("SlidingDoor", track->transform());
    go->SetActive(false);
    // Keeps the start within the door's travel: x 3 in a range of -1 to 2 starts at 2. minX must
    // not be above maxX, as std::clamp requires.
    go->transform()->SetLocalPosition({0, 0, std::clamp(d.at.x, d.minX, d.maxX)});
    eng::GameObject* look = engine.CreateGameObject("Look", go->transform());
    // Undoes the track's quarter turn, so the panel is laid out in the platform's own axes.
    look->transform()->SetLocalEulerAngles({0, -90, 0});
    const eng::Vec3 s = ToVec(d.size);
    DoorPanel p;
    p.size = s;
    // The door's origin is its centre, unlike a leaf's, so the panel starts half its height below.
    p.base = {0, -s.y * 0.5f, 0};
    p.gripSize = {0.09f, std::min(0.9f, s.y * 0.3f), 0.07f};
    p.grip = {s.x * 0.5f - 0.12f, 0, -(s.z + 0.07f) * 0.5f};
    p.color = r.color;
    p.alpha = r.alpha;
    p.handle = r.handle;
    p.face = face;
    AddDoorPanel(engine, look->transform(), "Sliding", p);
    // This object keeps the track's turn, so width and depth change places: a door 2 wide, 3 high
    // and 0.1 deep gets (0.1, 3, 2).
    go->AddComponent<eng::BoxCollider>()->SetSize({s.z, s.y, s.x});
    // The trigger reaches `reach` through the door (its local x), into the boxes it covers.
    eng::GameObject* zone = engine.CreateGameObject("Trigger", go->transform());
    auto* trigger = zone->AddComponent<eng::BoxCollider>();
    trigger->SetTrigger(true);
    // Reaches to both sides of the door: a reach of 0.5 makes it 1 thick. At 0.9 of the height and
    // width it stops 5% short of each edge.
    trigger->SetSize({2 * d.reach, s.y * 0.9f, s.x * 0.9f});
    // Kinematic, so that forces and gravity don't move the door off its track.
    go->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    go->AddComponent<SlidingDoorController>()->m_MinMaxXCoords = {d.minX, d.maxX};
    go->SetActive(true);
}

} // namespace

bool RoomDoorTemplates::LoadText(std::string_view fileName, std::string_view text) {
    return ReadTemplateList(fileName, text, "roomDoors", [&](const eng::Json& item) {
        RoomDoorRecord record;
        // Counts the values of the wrong type; with even one, the row is dropped without asking
        // Problem.
        const int wrong = eng::JsonReadValue(item, record);
        const std::string problem = wrong > 0 ? "values of the wrong type" : Problem(record);
        if (!problem.empty()) {
            eng::Log::ErrorF("A room door in {0} ({1}) is left out: {2}", fileName,
                             record.platform.empty() ? "?" : record.platform, problem);
            return false;
        }
        // A later row for the same platform replaces the earlier one, across files too, since all
        // of them fill the same rows_.
        rows_[record.platform] = std::move(record);
        return true;
    });
}

void RoomDoorTemplates::LoadFolder(const std::filesystem::path& folder) {
    ReadTemplateFolder(folder,
                       [this](std::string_view file, std::string_view text) { LoadText(file, text); });
}

// The pointer leads into rows_, so it should be used at once and not kept across another load.
const RoomDoorRecord* RoomDoorTemplates::Find(std::string_view platform) const {
    auto it = rows_.find(platform);
    return it == rows_.end() ? nullptr : &it->second;
}

void BuildRoomDoors(eng::Engine& engine, eng::Transform* platform, const RoomDoorRecord& record) {
    // Read once, so that leaves and sliding door on one platform share the same face.
    const DoorFace face = ReadDoorFace(record.face, record.alpha);
    if (!record.leaves.empty()) BuildHingedDoor(engine, platform, record, face);
    if (!record.sliding.empty()) BuildSlidingDoor(engine, platform, record, record.sliding.front(), face);
}

void RoomDoorFitter::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &RoomDoorFitter::OnPlatformSpawned);
}

void RoomDoorFitter::OnPlatformSpawned(const PlatformSpawnedEvent& e) {
    eng::GameObject* platform = e.SpawnedPlatform.get();
    if (!platform || !templates) return;
    // The match is on the platform object's exact name, so renaming a platform needs the same
    // change in its record.
    const RoomDoorRecord* record = templates->Find(platform->name());
    if (!record) return;
    // A platform that already has a door keeps it, and a second event for the same platform adds
    // nothing. The names must stay the same as those the builders give their root objects.
    if (platform->transform()->Find("Door") || platform->transform()->Find("SlidingTrack")) return;
    BuildRoomDoors(gameObject()->engine(), platform->transform(), *record);
}

} // namespace game
