/*
 * Turns template records into scene objects on first request and keeps them by name. A request
 * goes through Get, which answers from a cache or runs the matching Build method; that method
 * assembles shapes, colliders and materials and hands the parts to template_rig, which adds the
 * behaviour. Looks come from the records and from override files, which have to be loaded before a
 * template is asked for, since a built one is not made again while it lives. The set destroys its
 * own templates, so the engine must outlive it while templates are alive.
 */
#include "game/flow/template_builders.h"

#include <algorithm>
#include <cmath>

#include "game/flow/level_spawn.h"
#include "game/flow/room_dressing.h"
#include "game/flow/skin_builders.h"
#include "game/flow/template_baskets.h"
#include "game/flow/template_builders_rig.h"
#include "game/framework/constants.h"
#include "game/framework/game_wide.h"
#include "game/levels/level_templates.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

// Held by the engine: each run (and each test) starts without a shared set.
struct CurrentTemplates {
    std::shared_ptr<SceneTemplates> set;
};
std::shared_ptr<SceneTemplates>& CurrentSlot() {
    return GameWide<CurrentTemplates>().set;
}

// Space left around an object inside its cells, so neighbours read apart.
constexpr float kObjectFill = 0.9f;
constexpr float kWall = 0.03f;
// A box is lowered by this much so that the top of its bottom plate lies at yOffset, where the
// cells begin.
constexpr float kPlate = 0.04f;
constexpr float kCellsFloorThickness = 0.02f;
// Links of a lock's chain: size and pitch along the chain.
constexpr eng::Vec3 kLinkSize{0.06f, 0.032f, 0.014f};
// Less than the link's length of 0.06, so neighbouring links overlap by 0.012 and the chain shows
// no gaps.
constexpr float kLinkPitch = 0.048f;
constexpr float kLockScale = 1.5f;
constexpr float kDividerHeight = 0.16f;

void Place(eng::GameObject* go, const TransformData& t) {
    go->transform()->SetLocalPosition(t.position);
    go->transform()->SetLocalRotation(t.rotation);
    go->transform()->SetLocalScale(t.scale);
}

// An empty pivot for a moving part, so its motion starts from zero.
eng::GameObject* Pivot(eng::Engine& engine, eng::Transform* parent, const std::string& name,
                       const eng::Vec3& at = {});

eng::Color Darker(const eng::Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

} // namespace

// Missing records are replaced by an empty set, so the code below can use records_ without a null
// check.
SceneTemplates::SceneTemplates(eng::Engine& engine, std::shared_ptr<const LevelTemplates> records)
    : engine_(engine), records_(records ? std::move(records) : std::make_shared<const LevelTemplates>()) {}

SceneTemplates::~SceneTemplates() {
    // A live template means the engine is still there.
    for (Cache* cache : {&platforms_, &fixtures_, &boxes_, &baskets_, &objects_, &floors_, &backgrounds_})
        for (auto& [name, handle] : *cache)
            if (eng::GameObject* go = handle.get()) engine_.DestroyImmediate(go);
    if (eng::GameObject* go = unlockEffect_.get()) engine_.DestroyImmediate(go);
}

namespace {
struct LookOverrides {
    std::map<std::string, TemplateLook> objects;
    LockVisualsLook lockVisuals;
    template <class V> void Fields(V& v) {
        v("objects", objects);
        v("lockVisuals", lockVisuals);
    }
};
} // namespace

// Reads the files in the order the listing gives them, and a later file wins. Object looks are
// replaced name by name, each as a whole, while names a file leaves out keep the look they had.
// Templates already built are not touched, so call this before asking for them.
void SceneTemplates::LoadLookOverrides(const std::filesystem::path& folder) {
    std::string error;
    for (const auto& file : ListJsonFiles(folder, &error)) {
        std::optional<std::string> text = eng::ReadFile(file);
        LookOverrides looks;
        looks.lockVisuals = lockLook_; // a file without locks keeps the earlier ones
        // The file is read into a local copy, so one that fails halfway changes nothing in the
        // set, and the loop goes on with the next.
        if (!text || !eng::JsonRead(*text, looks).ok()) {
            eng::Log::ErrorF("Look file {0} could not be read; its looks are left out", file.string());
            continue;
        }
        for (auto& [name, look] : looks.objects)
            objectLooks_[name] = look;
        lockLook_ = looks.lockVisuals;
    }
}

// An override takes the place of the record's whole look; fields it lacks are not filled in from
// the record. The reference points into the overrides or the record, so it must not be kept past a
// change to either.
const TemplateLook& SceneTemplates::ObjectLook(const ObjectTypeTemplate& record) const {
    auto it = objectLooks_.find(record.name);
    return it == objectLooks_.end() ? record.look : it->second;
}

std::shared_ptr<SceneTemplates> SceneTemplates::Current() {
    return CurrentSlot();
}
// The old set goes away once no one else holds it, and its destructor takes its templates along.
// Passing null clears the slot.
void SceneTemplates::SetCurrent(std::shared_ptr<SceneTemplates> templates) {
    CurrentSlot() = std::move(templates);
}

// Materials are shared by the exact colour text, so two spellings of one colour make two
// materials. Changing a returned material would change each part drawn with it, which is why parts
// that need transparency, a shader or an alpha of their own call MakeMaterial instead.
eng::MaterialPtr SceneTemplates::MaterialFor(const std::string& htmlColor) {
    auto it = materials_.find(htmlColor);
    if (it != materials_.end()) return it->second;
    eng::Color c = Constants::ParseHtmlString(htmlColor);
    if (c.a <= 0) c = eng::Color::White(); // a broken colour text draws white, never invisible
    auto m = eng::MakeMaterial("Look " + htmlColor, c);
    materials_[htmlColor] = m;
    return m;
}

// A cached template counts only while its handle still finds the object; a destroyed one is built
// again from its record. Without a record the answer is null, and the error is logged once per
// kind and name: a key such as box:Crate goes into reported_, and a second insert of it fails.
template <class Record, class Build>
const eng::GameObject* SceneTemplates::Get(Cache& cache, const Record* record, std::string_view kind,
                                           std::string_view name, Build&& build) {
    auto it = cache.find(name);
    if (it != cache.end() && it->second) return it->second.get();
    if (!record) {
        std::string key = std::string(kind) + ":" + std::string(name);
        if (reported_.insert(key).second)
            eng::Log::ErrorF("No {0} template is named '{1}'", std::string(kind), std::string(name));
        return nullptr;
    }
    eng::GameObject* built = build(*record);
    cache[std::string(name)] = eng::Handle<eng::GameObject>(built);
    return built;
}

// The record is looked up before Get runs, on cached requests too; the cache saves the building
// and not the lookup. The accessors below work the same way.
const eng::GameObject* SceneTemplates::Platform(std::string_view name) {
    return Get(platforms_, records_->FindPlatform(name), "platform", name,
               [this](const PlatformTemplate& r) { return BuildPlatform(r); });
}
const eng::GameObject* SceneTemplates::Fixture(std::string_view name) {
    return Get(fixtures_, records_->FindFixture(name), "fixture", name,
               [this](const FixtureTemplate& r) { return BuildFixture(r); });
}
const eng::GameObject* SceneTemplates::Box(std::string_view name) {
    return Get(boxes_, records_->FindBox(name), "box", name,
               [this](const BoxTemplate& r) { return BuildBox(r); });
}
const eng::GameObject* SceneTemplates::Basket(std::string_view name) {
    return Get(baskets_, records_->FindBasket(name), "basket", name,
               [this](const BasketTemplate& r) { return BuildBasket(r); });
}
const eng::GameObject* SceneTemplates::Object(std::string_view name) {
    return Get(objects_, records_->FindObject(name), "object", name,
               [this](const ObjectTypeTemplate& r) { return BuildObject(r); });
}
const eng::GameObject* SceneTemplates::Floor(std::string_view name) {
    return Get(floors_, records_->FindFloor(name), "fridge floor", name, [this](const FloorTemplate& r) {
        eng::GameObject* root = BuildSlab(r.name, r.size, r.look);
        return root;
    });
}
const eng::GameObject* SceneTemplates::Background(std::string_view name) {
    return Get(backgrounds_, records_->FindBackground(name), "background", name,
               [this](const BackgroundTemplate& r) {
                   // BuildSlab centres the slab on its pivot, so a height of 5 puts the pivot at
                   // 1.5 and the slab reaches from -1 to 4. The lower edge stays at -1 for other
                   // heights too.
                   eng::GameObject* root = BuildSlab(r.name, r.size, r.look);
                   // Behind the room, its lower edge a little under the platform's foot.
                   root->transform()->SetLocalPosition({0, r.size.y * 0.5f - 1.0f, 1.6f});
                   root->SetTag(r.tag);
                   return root;
               });
}

const RoomEnvironmentRecords& SceneTemplates::roomEnvironments() {
    if (!rooms_) rooms_ = std::make_shared<RoomEnvironmentRecords>(LoadRoomEnvironments());
    return *rooms_;
}

// The colour is read from the lock look when the effect is built, so lock overrides loaded later
// do not reach it.
const eng::GameObject* SceneTemplates::UnlockEffect() {
    if (eng::GameObject* built = unlockEffect_.get()) return built;
    eng::GameObject* root = engine_.CreateTemplate("RewardedBoxFX");
    template_rig::AddUnlockEffect(*root, Constants::ParseHtmlString(lockLook_.padlock.color));
    unlockEffect_ = eng::Handle<eng::GameObject>(root);
    return root;
}

std::vector<const eng::GameObject*> SceneTemplates::Floors() {
    std::vector<const eng::GameObject*> out;
    for (const auto& [name, record] : records_->Floors())
        if (const eng::GameObject* g = Floor(name)) out.push_back(g);
    return out;
}

eng::GameObject* SceneTemplates::BuildSlab(const std::string& name, const eng::Vec3& size,
                                           const TemplateLook& look) {
    eng::GameObject* root = engine_.CreateTemplate(name);
    eng::GameObject* body =
        template_mesh::AddShape(engine_, root->transform(), "Body", look.mesh, size, MaterialFor(look.color));
    // Centred on the pivot: floors are placed by their middle.
    body->transform()->SetLocalPosition(body->transform()->localPosition() - eng::Vec3(0, size.y * 0.5f, 0));
    return root;
}

// Builds a cabinet open to the front: back, sides, top and bottom, then shelves, default boxes,
// room dressing and skin. The dressing needs the back wall, and the skin comes last, when the
// parts it covers exist.
eng::GameObject* SceneTemplates::BuildPlatform(const PlatformTemplate& r) {
    eng::GameObject* root = engine_.CreateTemplate(r.name);
    eng::Transform* rt = root->transform();
    const eng::Vec3 s = r.size;
    const float t = 0.06f;
    eng::MaterialPtr outer = MaterialFor(r.look.color);
    eng::Color inner = Darker(Constants::ParseHtmlString(r.look.color), 0.86f);
    auto innerMat = eng::MakeMaterial("Look " + r.look.color + " inside", inner);
    auto slab = [&](const char* n, eng::Vec3 size, eng::Vec3 at, eng::MaterialPtr m) {
        eng::GameObject* g = template_mesh::AddShape(engine_, rt, n, MeshKind::Box, size, std::move(m));
        g->transform()->SetLocalPosition(g->transform()->localPosition() + at);
        return g;
    };
    // Each slab stands on its `at`, and the walls lie inside the record's width and depth. With a
    // depth of 1 and t = 0.06 the back is centred at z 0.47, so its outer face is at 0.5.
    eng::GameObject* wall = slab("Back", {s.x, s.y, t}, {0, 0, s.z * 0.5f - t * 0.5f}, innerMat);
    slab("Left", {t, s.y, s.z}, {-s.x * 0.5f + t * 0.5f, 0, 0}, outer);
    slab("Right", {t, s.y, s.z}, {s.x * 0.5f - t * 0.5f, 0, 0}, outer);
    slab("Top", {s.x, t, s.z}, {0, s.y - t, 0}, outer);
    // Set one thickness below zero, so its upper face is at y 0, the level the shelf heights are
    // counted from.
    slab("Bottom", {s.x, t, s.z}, {0, -t, 0}, outer);
    eng::MaterialPtr shelf = r.look.accent.empty() ? innerMat : MaterialFor(r.look.accent);
    // A shelf is lowered by its own 0.04 so that its upper face is at the recorded height. It is
    // narrower by both side walls, and being one wall shorter and moved forward by half of that,
    // it ends against the inner face of the back wall.
    for (size_t i = 0; i < r.shelfHeights.size(); ++i)
        slab(("Platform_" + std::to_string(i)).c_str(), {s.x - 2 * t, 0.04f, s.z - t},
             {0, r.shelfHeights[i] - 0.04f, -t * 0.5f}, shelf);
    for (size_t i = 0; i < r.defaultBoxes.size(); ++i) {
        // Box builds the box template if it is not there yet. An unknown name has been reported by
        // then and is passed over; the index goes into the copy's name, so a skipped entry leaves
        // a gap in the numbers.
        const eng::GameObject* box = Box(r.defaultBoxes[i].box);
        if (!box) continue;
        eng::GameObject* copy = engine_.Instantiate(box, rt);
        copy->SetName("DefaultBox_" + std::to_string(i) + "_" + r.defaultBoxes[i].box);
        Place(copy, r.defaultBoxes[i].transformData);
    }
    DressRoomTemplate(engine_, *root, wall, r.setupType, roomEnvironments());
    AddPlatformSkin(engine_, *root, r);
    return root;
}

eng::GameObject* SceneTemplates::BuildFixture(const FixtureTemplate& r) {
    eng::GameObject* root = engine_.CreateTemplate(r.name);
    eng::GameObject* body = template_mesh::AddShape(engine_, root->transform(), "Body", r.look.mesh, r.size,
                                                    MaterialFor(r.look.color));
    body->transform()->SetLocalPosition({0, -r.size.y * 0.5f, 0});
    if (r.Platform) {
        auto* p = root->AddComponent<game::Platform>();
        p->ExtraZ = r.Platform->ExtraZ;
        p->CameraAngle = r.Platform->CameraAngle;
        p->IsRemotedCameraAngle = r.Platform->IsRemotedCameraAngle;
    }
    return root;
}

// Builds the ordinary box: walls around the cells, one collider for the closed box and another for
// the open one, then lock, rig, ice and the extras the record asks for. A bowl goes to BuildBowl
// instead. The two errors do not stop the build.
eng::GameObject* SceneTemplates::BuildBox(const BoxTemplate& r) {
    if (r.boxType == BoxType::CustomShape && !r.IsBowl())
        eng::Log::Error("Box template \"" + r.name + "\": a bowl without slots plays as a plain box");
    if (r.isFilledWithCustomBoxes && !r.IsSlotBox())
        eng::Log::Error("Box template \"" + r.name +
                        "\": a box filled slot by slot has no slots; it plays as a plain box");
    if (r.IsBowl()) return BuildBowl(r);
    eng::GameObject* root = engine_.CreateTemplate(r.name);
    eng::Transform* rt = root->transform();
    // The inner area is what the cells cover: 4 columns of 0.25 give 1.0. Zero or negative counts
    // are taken as one, so a bad count does not collapse the box.
    const float inX = float(std::max(r.columns, 1)) * r.gridSize;
    const float inZ = float(std::max(r.rows, 1)) * r.gridSize;
    // Walls grow with the floors up to three: 0.24, 0.34 and 0.44. More floors keep 0.44, while
    // the pick collider below uses the full count.
    const float wallH = 0.14f + 0.1f * float(std::clamp(r.floors, 1, 3));
    const eng::Vec3 centre{r.sideOffset, r.yOffset - kPlate, r.zOffset};
    eng::MaterialPtr m = MaterialFor(r.look.color);
    eng::MaterialPtr edge = r.look.accent.empty()
                                ? eng::MakeMaterial("Look " + r.look.color + " edge",
                                                    Darker(Constants::ParseHtmlString(r.look.color), 0.8f))
                                : MaterialFor(r.look.accent);
    // Shapes stand on `centre` plus `at`, so with y 0 the walls start at the underside of the
    // bottom plate. The names matter: BuildIce finds the walls by them, so they have to exist
    // before it is called.
    auto part = [&](const char* n, eng::Vec3 size, eng::Vec3 at, eng::MaterialPtr mat) {
        eng::GameObject* g = template_mesh::AddShape(engine_, rt, n, MeshKind::Box, size, std::move(mat));
        g->transform()->SetLocalPosition(g->transform()->localPosition() + centre + at);
    };
    part("Bottom", {inX + 2 * kWall, kPlate, inZ + 2 * kWall}, {}, m);
    part("Back", {inX + 2 * kWall, wallH, kWall}, {0, 0, inZ * 0.5f + kWall * 0.5f}, m);
    part("Front", {inX + 2 * kWall, wallH * 0.6f, kWall}, {0, 0, -inZ * 0.5f - kWall * 0.5f}, edge);
    part("Left", {kWall, wallH, inZ}, {-inX * 0.5f - kWall * 0.5f, 0, 0}, m);
    part("Right", {kWall, wallH, inZ}, {inX * 0.5f + kWall * 0.5f, 0, 0}, m);
    // Taps on the closed box land on the controller's object.
    eng::GameObject* control = engine_.CreateGameObject("BoxController", rt);
    auto* pick = control->AddComponent<eng::BoxCollider>();
    const float height = float(std::max(r.floors, 1)) * kFloorHeight;
    pick->SetCenter({r.sideOffset, r.yOffset + height * 0.5f, r.zOffset});
    pick->SetSize({inX + 2 * kWall, height, inZ + 2 * kWall});
    // Touches on the open box (its pick collider is off then) land on the grid's own object.
    auto* cellsFloor = root->AddComponent<eng::BoxCollider>();
    // The centre lies half a thickness below yOffset, so the collider's upper face is level with
    // the cells. It covers the cells without the walls.
    cellsFloor->SetCenter({r.sideOffset, r.yOffset - kCellsFloorThickness * 0.5f, r.zOffset});
    cellsFloor->SetSize({inX, kCellsFloorThickness, inZ});
    BuildLock(rt, {r.sideOffset, centre.y + wallH * 0.5f, r.zOffset - inZ * 0.5f - kWall}, inX + 2 * kWall,
              wallH);
    // These values are matched by position, so their order has to follow the rig's struct.
    // BuildBowl passes the same list with the slot flag false and one more value at the end.
    template_rig::AddBoxRig(*root, *control,
                            {int(r.boxType), r.rows, r.columns, r.floors, r.gridSize, r.sideOffset, r.yOffset,
                             r.zOffset, r.shake, int(r.zoomType), r.isDirtyBox, r.IsSlotBox(),
                             r.isExludedTimedBoxFeature});
    // The extra 0.04 leaves 0.02 of ice beyond the walls on each side, so they do not poke
    // through.
    BuildIce(*root, *control, {r.sideOffset, centre.y, r.zOffset},
             {inX + 2 * kWall + 0.04f, wallH + 0.04f, inZ + 2 * kWall + 0.04f});
    if (r.separator) BuildSeparator(*root, *control, r);
    if (r.isDirtyBox) BuildDirtyFloor(*root, r, {inX, inZ}, *cellsFloor);
    if (r.IsSlotBox()) BuildItemSlots(*root, r, m);
    AddBoxSkin(engine_, *root, r.name);
    return root;
}

void SceneTemplates::BuildItemSlots(eng::GameObject& root, const BoxTemplate& r,
                                    const eng::MaterialPtr& body) {
    const eng::Color tint = Darker(body->color(), 0.7f);
    eng::MaterialPtr plate = eng::MakeMaterial("Look " + r.name + " slot", tint);
    const float g = r.gridSize;
    for (size_t i = 0; i < r.slots.size(); ++i) {
        // For a box of 4 columns with cells of 0.25, a slot at column 0 that is 2 wide has its
        // centre at 0.25 * (0 + 1 - 2) = -0.25 from the box's middle.
        const SlotTemplate& slot = r.slots[i];
        // The footprint's centre, measured as the box's cells are.
        const float x =
            r.sideOffset + g * (float(slot.column) + float(slot.columns) * 0.5f - float(r.columns) * 0.5f);
        const float z = r.zOffset + g * (float(slot.row) + float(slot.rows) * 0.5f - float(r.rows) * 0.5f);
        // The holder carries the object at its origin; the slot beneath it takes the touch.
        eng::GameObject* holder =
            Pivot(engine_, root.transform(), "SlotHolder_" + std::to_string(i), {x, r.yOffset, z});
        eng::GameObject* shape = Pivot(engine_, holder->transform(), "Slot");
        // Using 92 percent of the footprint leaves a visible gap: a one-cell slot of 0.25 gets a
        // plate of 0.23. The collider has the same size, so a touch in the gap misses the slot.
        const eng::Vec3 size{float(slot.columns) * g * 0.92f, 0.03f, float(slot.rows) * g * 0.92f};
        template_mesh::AddShape(engine_, shape->transform(), "Plate", MeshKind::RoundedBox, size, plate);
        auto* pick = shape->AddComponent<eng::BoxCollider>();
        pick->SetCenter({0, size.y * 0.5f, 0});
        pick->SetSize(size);
        template_rig::AddItemSlotRig(*shape, root, slot.Volume());
    }
}

// Builds a round box whose slots sit in rings, one ring per layer of the record. Slots, pad and
// indicator are collected in BowlParts; the box rig goes on first and the bowl rig after it, on
// the same root.
eng::GameObject* SceneTemplates::BuildBowl(const BoxTemplate& r) {
    eng::GameObject* root = engine_.CreateTemplate(r.name);
    eng::Transform* rt = root->transform();
    const eng::Vec3 slotSpan = template_mesh::ObjectSpan(r.rows, r.floors, r.columns);
    float reach = 0;
    for (const BowlLayerTemplate& l : r.bowlLayers)
        reach = std::max(reach, l.radius);
    // The rim has to clear the outermost ring: a reach of 0.5 with slots 0.3 wide gives 0.5 + 0.18
    // + 0.03 = 0.71. The factor 0.6 instead of 0.5 leaves a little room beyond the slot's edge.
    const float radius = reach + std::max(slotSpan.x, slotSpan.z) * 0.6f + kWall;
    const float depth = 0.18f;
    const eng::Vec3 centre{r.sideOffset, r.yOffset, r.zOffset};
    eng::MaterialPtr m = MaterialFor(r.look.color);
    // A shallow round bowl: the lower half of a flattened ball, with a darker floor.
    eng::GameObject* body = template_mesh::AddShape(engine_, rt, "Body", MeshKind::Sphere,
                                                    {radius * 2, depth * 2, radius * 2}, m);
    body->transform()->SetLocalPosition(centre + eng::Vec3(0, -depth * 1.4f, 0));
    eng::GameObject* base = Pivot(engine_, rt, "Base", centre);
    template_mesh::AddShape(engine_, base->transform(), "Floor", MeshKind::Cylinder,
                            {(radius - kWall) * 2, 0.02f, (radius - kWall) * 2},
                            r.look.accent.empty() ? MaterialFor("#D9D9D9") : MaterialFor(r.look.accent));
    eng::MaterialPtr mark = eng::MakeMaterial("Look " + r.name + " slot", Darker(m->color(), 0.75f));
    template_rig::BowlParts parts;
    parts.base = base;
    for (const BowlLayerTemplate& l : r.bowlLayers) {
        template_rig::BowlParts::Layer layer{l.layer, l.animDuration, {}};
        for (int i = 0; i < l.slots; ++i) {
            // Slots are spread evenly, starting at +z and going towards +x: with 4 slots the
            // second one lies a quarter turn on, at +x. A layer with 0 slots skips the loop, so
            // nothing is divided by zero.
            const float a = 2 * 3.14159265f * float(i) / float(l.slots);
            eng::GameObject* slot =
                Pivot(engine_, base->transform(), "Slot_" + std::to_string(l.layer) + "_" + std::to_string(i),
                      {l.radius * std::sin(a), 0.02f + l.height, l.radius * std::cos(a)});
            template_mesh::AddShape(engine_, slot->transform(), "Mark", MeshKind::Cylinder,
                                    {slotSpan.x * 0.8f, 0.01f, slotSpan.z * 0.8f}, mark);
            auto* pick = slot->AddComponent<eng::BoxCollider>();
            pick->SetCenter({0, 0.05f, 0});
            pick->SetSize({slotSpan.x * 0.9f, 0.1f, slotSpan.z * 0.9f});
            layer.slots.push_back(slot);
        }
        parts.layers.push_back(std::move(layer));
    }
    // The tap-and-hold pad in the middle, raised over the slots, and its indicator ring.
    float inner = radius;
    for (const BowlLayerTemplate& l : r.bowlLayers)
        inner = std::min(inner, l.radius);
    // The pad is a diameter that fits inside the innermost ring: radius 0.5 with slots 0.3 wide
    // gives (0.5 - 0.15) * 2 = 0.7. It does not fall below 0.24, even where the ring is tighter
    // than that.
    const float pad = std::max(0.12f, inner - std::max(slotSpan.x, slotSpan.z) * 0.5f) * 2;
    parts.holdArea = Pivot(engine_, rt, "HoldArea", centre + eng::Vec3(0, slotSpan.y + 0.05f, 0));
    template_mesh::AddShape(engine_, parts.holdArea->transform(), "Pad", MeshKind::Cylinder,
                            {pad, 0.03f, pad}, MaterialFor("#FFD166"));
    auto* hold = parts.holdArea->AddComponent<eng::BoxCollider>();
    hold->SetCenter({0, 0.015f, 0});
    hold->SetSize({pad, 0.06f, pad});
    parts.indicator = Pivot(engine_, rt, "InputIndicator", centre + eng::Vec3(0, slotSpan.y + 0.1f, 0));
    eng::MaterialPtr glow = eng::MakeMaterial("Bowl indicator", Constants::ParseHtmlString("#FFFFFF"));
    glow->SetTransparent(true);
    template_mesh::AddShape(engine_, parts.indicator->transform(), "Ring", MeshKind::Cylinder,
                            {pad * 1.6f, 0.01f, pad * 1.6f}, glow);
    parts.indicator->SetActive(false);

    eng::GameObject* control = engine_.CreateGameObject("BoxController", rt);
    auto* pick = control->AddComponent<eng::BoxCollider>();
    pick->SetCenter(centre + eng::Vec3(0, depth * 0.5f, 0));
    pick->SetSize({radius * 2, depth + slotSpan.y, radius * 2});
    BuildLock(rt, centre + eng::Vec3(0, depth * 0.5f, -radius), radius * 2, depth);
    template_rig::AddBoxRig(*root, *control,
                            {int(r.boxType), r.rows, r.columns, r.floors, r.gridSize, r.sideOffset, r.yOffset,
                             r.zOffset, r.shake, int(r.zoomType), r.isDirtyBox, false,
                             r.isExludedTimedBoxFeature, true});
    template_rig::AddBowlRig(parts, *root);
    BuildIce(*root, *control, centre + eng::Vec3(0, -kPlate, 0),
             {radius * 2 + 0.04f, depth + 0.04f, radius * 2 + 0.04f});
    return root;
}

// The size is fixed here; the record gives the name and the colour. The tray, key, kind views,
// collider and skin are worked out from that size, so they follow when it changes.
eng::GameObject* SceneTemplates::BuildBasket(const BasketTemplate& r) {
    eng::GameObject* root = engine_.CreateTemplate(r.name);
    const eng::Vec3 size{0.8f, 0.22f, 0.56f};
    // A tray, a floor and four low walls in one mesh, so a basket whose objects are gone looks
    // empty while its body keeps the basket's whole size (the pick and the outline use it).
    constexpr float kFloor = 0.05f, kRim = 0.035f;
    const std::pair<eng::Vec3, eng::Vec3> slabs[] = {
        {{size.x, kFloor, size.z}, {0, kFloor * 0.5f, 0}},
        {{size.x, size.y, kRim}, {0, size.y * 0.5f, -size.z * 0.5f + kRim * 0.5f}},
        {{size.x, size.y, kRim}, {0, size.y * 0.5f, size.z * 0.5f - kRim * 0.5f}},
        {{kRim, size.y, size.z - 2 * kRim}, {-size.x * 0.5f + kRim * 0.5f, size.y * 0.5f, 0}},
        {{kRim, size.y, size.z - 2 * kRim}, {size.x * 0.5f - kRim * 0.5f, size.y * 0.5f, 0}},
    };
    auto tray = std::make_shared<eng::Mesh>();
    tray->name = "BasketTray";
    for (const auto& [slab, at] : slabs) {
        const eng::MeshPtr part = eng::MeshBuilder::Box(slab);
        // Taken before the slab's vertices are added: a part's indices count from its own first
        // vertex, so they are shifted by what the tray already holds. After a slab of 24 vertices,
        // index 0 of the next becomes 24.
        const uint32_t base = uint32_t(tray->vertices.size());
        for (const eng::Vec3& v : part->vertices)
            tray->vertices.push_back(v + at);
        tray->normals.insert(tray->normals.end(), part->normals.begin(), part->normals.end());
        tray->uvs.insert(tray->uvs.end(), part->uvs.begin(), part->uvs.end());
        for (uint32_t i : part->indices)
            tray->indices.push_back(base + i);
    }
    eng::GameObject* body = engine_.CreateGameObject("Body", root->transform());
    body->AddComponent<eng::MeshFilter>(std::move(tray));
    body->AddComponent<eng::MeshRenderer>(MaterialFor(r.look.color));
    // Hangs on the front, so it shows above whatever lies in the basket.
    BuildKey(root->transform(), {0, size.y * 0.55f, -size.z * 0.5f - 0.03f});
    // The group label on the front, hidden until a hint (or the group itself) opens it;
    // the spawner paints it in the group's colour.
    eng::GameObject* label =
        template_mesh::AddShape(engine_, root->transform(), "Label", MeshKind::RoundedBox,
                                {0.3f, 0.1f, 0.02f}, MaterialFor("#FFFFFF"));
    label->transform()->SetLocalPosition({0.22f, size.y * 0.3f, -size.z * 0.5f - 0.02f});
    label->SetActive(false);
    // KindLooks is filled by position: the basket's colour, the video badge's colour for the
    // padlock, and the padlock's accent for its shackle.
    template_baskets::AddKindViews(engine_, *root, size,
                                   {Constants::ParseHtmlString(r.look.color),
                                    Constants::ParseHtmlString(lockLook_.videoBadge.color),
                                    Constants::ParseHtmlString(lockLook_.padlock.accent)});
    auto* pick = root->AddComponent<eng::BoxCollider>();
    pick->SetCenter({0, size.y * 0.5f, 0});
    pick->SetSize(size);
    AddBasketSkin(*root, size);
    return root;
}

namespace {

// A shape whose pivot is its centre, at `at` in its parent.
eng::GameObject* Centred(eng::Engine& engine, eng::Transform* parent, const std::string& name, MeshKind kind,
                         const eng::Vec3& size, const eng::Vec3& at, eng::MaterialPtr material) {
    eng::GameObject* g = template_mesh::AddShape(engine, parent, name, kind, size, std::move(material));
    g->transform()->SetLocalPosition(g->transform()->localPosition() + at - eng::Vec3(0, size.y * 0.5f, 0));
    return g;
}

// A flat triangle pointing along +x, seen from both sides.
eng::MeshPtr PlayMark() {
    const eng::Vec3 a{0.5f, 0, 0}, b{-0.5f, 0.55f, 0}, c{-0.5f, -0.55f, 0};
    return eng::MeshBuilder::FromData("PlayMark", {a, b, c, a, c, b}, {0, 1, 2, 3, 4, 5});
}

// An empty pivot for a moving part, so its motion starts from zero.
eng::GameObject* Pivot(eng::Engine& engine, eng::Transform* parent, const std::string& name,
                       const eng::Vec3& at) {
    eng::GameObject* g = engine.CreateGameObject(name, parent);
    g->transform()->SetLocalPosition(at);
    return g;
}

} // namespace

// Builds the looks a locked box can need, two chains, a padlock with a video badge and a key lock,
// under one holder at the front. They start hidden, and AddLockRig gets the pointers at the end,
// once the parts are complete.
void SceneTemplates::BuildLock(eng::Transform* boxRoot, const eng::Vec3& frontCentre, float width,
                               float height) {
    const LockVisualsLook& look = lockLook_;
    eng::GameObject* holder = Pivot(engine_, boxRoot, "LockVisuals", frontCentre + eng::Vec3(0, 0, -0.02f));
    eng::Transform* ht = holder->transform();
    template_rig::LockParts parts;
    parts.holder = holder;
    parts.lockOpenSeconds = look.lockOpenSeconds;
    parts.chainDropSeconds = look.chainDropSeconds;

    // Two chains corner to corner across the front.
    const float tilt = std::atan2(height, width) * 180.0f / 3.14159265f;
    // A front 1.06 wide and 0.24 high has a diagonal of about 1.087, which at a pitch of 0.048
    // takes 22 links. The cast saturates, so a huge width cannot overflow the int, and 3 is the
    // least.
    const float length = std::sqrt(width * width + height * height);
    const int links = std::max(3, eng::SaturatingCast<int>(length / kLinkPitch));
    eng::MaterialPtr chainMat = MaterialFor(look.chain.color);
    for (int side = 0; side < 2; ++side) {
        eng::GameObject* tilted = Pivot(engine_, ht, side == 0 ? "ChainTilt" : "OtherChainTilt");
        tilted->transform()->SetLocalEulerAngles({0, 0, side == 0 ? tilt : -tilt});
        // The tilt stays on the outer pivot and the chain hangs in an inner one, so the chain can
        // be moved along the diagonal from a zero pose.
        eng::GameObject* chain = Pivot(engine_, tilted->transform(), side == 0 ? "Chain" : "OtherChain");
        for (int i = 0; i < links; ++i) {
            const float x = (float(i) - float(links - 1) * 0.5f) * kLinkPitch;
            eng::GameObject* link = Centred(engine_, chain->transform(), "Link", look.chain.mesh, kLinkSize,
                                            {x, 0, float(side) * -0.012f}, chainMat);
            // Every other link stands edge-on, as a chain's links do.
            if (i % 2) link->transform()->SetLocalEulerAngles({90, 0, 0});
        }
        chain->SetActive(false);
        (side == 0 ? parts.chain : parts.otherChain) = chain;
    }

    // A lock body with its shackle, hidden until a level locks the box.
    // The lock itself is drawn larger than the chains' links so it reads at a glance.
    eng::GameObject* mount = Pivot(engine_, ht, "LockMount", {0, 0, -0.04f});
    mount->transform()->SetLocalScale(eng::Vec3::One() * kLockScale);
    // Shared by both locks, so their bodies have the same size and their extras can be placed at
    // similar depths. Sizes are before the mount's scale: the 0.2 wide body shows 0.3 wide.
    auto lockBody = [&](const char* name, const TemplateLook& body, const std::string& shackleColor) {
        eng::GameObject* lock = Pivot(engine_, mount->transform(), name);
        eng::Transform* lt = lock->transform();
        Centred(engine_, lt, "Body", body.mesh, {0.2f, 0.16f, 0.07f}, {0, -0.03f, 0},
                MaterialFor(body.color));
        eng::MaterialPtr shackle = MaterialFor(shackleColor);
        for (float x : {-0.065f, 0.065f})
            Centred(engine_, lt, "Shackle", MeshKind::Cylinder, {0.026f, 0.11f, 0.026f}, {x, 0.09f, 0},
                    shackle);
        Centred(engine_, lt, "ShackleTop", MeshKind::Cylinder, {0.156f, 0.026f, 0.026f}, {0, 0.145f, 0},
                shackle);
        lock->SetActive(false);
        return lock;
    };

    eng::GameObject* padlock = lockBody("Padlock", look.padlock,
                                        look.padlock.accent.empty() ? look.chain.color : look.padlock.accent);
    // The video badge: a plate with a play mark, so the box reads as "watch to open".
    eng::Transform* pt = padlock->transform();
    // The badge is 0.014 deep at z -0.042, so its back touches the body's front at -0.035 and its
    // face is at -0.049. The play mark goes at -0.051, just in front of it.
    Centred(engine_, pt, "VideoBadge", look.videoBadge.mesh, {0.13f, 0.085f, 0.014f}, {0, -0.03f, -0.042f},
            MaterialFor(look.videoBadge.color));
    eng::GameObject* mark = engine_.CreateGameObject("PlayMark", pt);
    mark->transform()->SetLocalPosition({0.005f, -0.03f, -0.051f});
    mark->transform()->SetLocalScale({0.05f, 0.05f, 1});
    mark->AddComponent<eng::MeshFilter>(template_mesh::PlayMark());
    mark->AddComponent<eng::MeshRenderer>(
        MaterialFor(look.videoBadge.accent.empty() ? "#FFFFFF" : look.videoBadge.accent));
    parts.padlock = padlock;

    eng::GameObject* keyLock = lockBody("KeyLock", look.keyLock, look.chain.color);
    eng::Transform* kt = keyLock->transform();
    eng::MaterialPtr hole = MaterialFor(look.keyLock.accent.empty() ? "#212529" : look.keyLock.accent);
    Centred(engine_, kt, "Keyhole", MeshKind::Cylinder, {0.045f, 0.045f, 0.012f}, {0, -0.015f, -0.038f},
            hole);
    Centred(engine_, kt, "KeyholeSlot", MeshKind::Box, {0.018f, 0.05f, 0.012f}, {0, -0.05f, -0.038f}, hole);
    parts.keyLock = keyLock;

    template_rig::AddLockRig(parts);
}

// Builds one ice shell and one set of cracks per state, hidden, and gathers the box's walls for
// the rig. The walls must be in place before this runs.
void SceneTemplates::BuildIce(eng::GameObject& boxRoot, eng::GameObject& controller, const eng::Vec3& at,
                              const eng::Vec3& size) {
    const TemplateLook& look = lockLook_.ice;
    eng::Transform* rt = boxRoot.transform();
    template_rig::IceParts parts;
    parts.holder = Pivot(engine_, rt, "IceLayer", at);
    eng::Transform* ht = parts.holder->transform();
    const eng::Color iceColor = Constants::ParseHtmlString(look.color);
    const int states = std::max(1, lockLook_.iceStates);
    for (int i = 0; i < states; ++i) {
        // Later states thin out the ice.
        eng::Color c = iceColor;
        // With 3 states the alpha goes 0.8, 0.683, 0.567. It is part of the material, so each
        // state needs its own. The shells also shrink by 3 percent of the full size per state.
        c.a = 0.8f - 0.35f * float(i) / float(states);
        auto mat = eng::MakeMaterial("Ice state " + std::to_string(i), c);
        mat->SetTransparent(true);
        eng::GameObject* picture = template_mesh::AddShape(engine_, ht, "IceState_" + std::to_string(i),
                                                           look.mesh, size * (1.0f - 0.03f * float(i)), mat);
        picture->SetActive(false);
        parts.pictures.push_back(picture);
    }
    // Cracks on the front, more of them each state.
    parts.cracks = Pivot(engine_, ht, "IceCracks");
    eng::MaterialPtr crackMat = MaterialFor(look.accent.empty() ? "#3A6EA5" : look.accent);
    for (int i = 0; i < states; ++i) {
        eng::GameObject* crack = Pivot(engine_, parts.cracks->transform(), "Crack_" + std::to_string(i));
        // State 0 has no lines, state 1 has two and state 2 has four. They spread over four
        // places, at -0.33, -0.11, 0.11 and 0.33 of the width, and lean to one side and the other
        // by turns.
        for (int line = 0; line < 2 * i; ++line) {
            const float x = (float(line % 4) - 1.5f) * size.x * 0.22f;
            eng::GameObject* g =
                Centred(engine_, crack->transform(), "Line", MeshKind::Box, {size.y * 0.7f, 0.012f, 0.008f},
                        {x, size.y * 0.5f, -size.z * 0.5f - 0.006f}, crackMat);
            g->transform()->SetLocalEulerAngles({0, 0, line % 2 ? 62.0f : -55.0f});
        }
        crack->SetActive(false);
        parts.crackStates.push_back(crack);
    }
    parts.cracks->SetActive(false);
    // Looked up by the names BuildBox gives its parts. A name that is not found is left out:
    // BuildBowl makes no parts called so, and a bowl gets its ice without them.
    for (const char* wall : {"Bottom", "Back", "Front", "Left", "Right"})
        if (eng::Transform* t = rt->Find(wall)) parts.walls.push_back(t->gameObject());
    parts.ice = MaterialFor(look.color);
    parts.frostColor = {1, 1, 1, 0.9f};
    template_rig::AddIceRig(parts, controller);
}

// Builds the movable divider and its see-through double. r.separator has to be set, as BuildBox
// checks before the call. In the record's size x counts rows, y floors and z columns.
void SceneTemplates::BuildSeparator(eng::GameObject& boxRoot, eng::GameObject& controller,
                                    const BoxTemplate& r) {
    const SeparatorSize& size = *r.separator;
    const DividerLook& look = lockLook_.divider;
    const float width = float(std::min(size.z, r.columns)) * r.gridSize;
    // A low rail: it blocks its cells' floors by their marks, and stays low so the rows
    // behind it can still be seen and touched from the camera above.
    const float height = std::min(float(std::min(size.y, r.floors)) * kFloorHeight, kDividerHeight);
    // The collider takes 0.3 of a cell and the plate 0.4 of that: with cells of 0.25 this is 0.075
    // against 0.03, so the divider is thicker to the physics than to the eye.
    const float thickness = r.gridSize * 0.3f;
    template_rig::SeparatorParts parts;
    parts.divider = engine_.CreateGameObject("Separator", boxRoot.transform());
    eng::Transform* dt = parts.divider->transform();
    // Out of the touch layer's casts: touches reach the cells behind it.
    parts.divider->SetLayer(eng::Physics::kIgnoreRaycastLayer);
    auto* pick = parts.divider->AddComponent<eng::BoxCollider>();
    pick->SetCenter({0, r.yOffset + height * 0.5f, 0});
    pick->SetSize({width, height, thickness});
    parts.model = Pivot(engine_, dt, "SeparatorModel");
    Centred(engine_, parts.model->transform(), "Plate", look.plate.mesh, {width, height, thickness * 0.4f},
            {0, r.yOffset + height * 0.5f, 0}, MaterialFor(look.plate.color));
    // The grip on top, so the divider reads as something to pull.
    Centred(engine_, parts.model->transform(), "Grip", MeshKind::Cylinder, {width * 0.3f, 0.05f, 0.05f},
            {0, r.yOffset + height + 0.025f, 0},
            MaterialFor(look.plate.accent.empty() ? look.plate.color : look.plate.accent));
    parts.decoy = engine_.CreateGameObject("SeparatorDecoy", boxRoot.transform());
    // The order counts: idle, touched and blocked become entries 0, 1 and 2, and the ghost starts
    // with entry 0. Alpha is set to 0.45 whatever the colour text says.
    for (const std::string& colour : {look.decoyIdle, look.decoyTouched, look.decoyBlocked}) {
        eng::Color c = Constants::ParseHtmlString(colour);
        c.a = 0.45f;
        auto m = eng::MakeMaterial("Decoy " + colour, c);
        m->SetTransparent(true);
        parts.decoyMaterials.push_back(m);
    }
    Centred(engine_, parts.decoy->transform(), "Ghost", look.plate.mesh, {width, height, thickness * 0.4f},
            {0, r.yOffset + height * 0.5f, 0}, parts.decoyMaterials[0]);
    parts.decoy->SetActive(false);
    parts.rows = size.x;
    parts.floors = size.y;
    parts.columns = size.z;
    parts.boxRows = r.rows;
    template_rig::AddSeparatorRig(parts, boxRoot, controller);
}

void SceneTemplates::BuildDirtyFloor(eng::GameObject& boxRoot, const BoxTemplate& r, eng::Vec2 inner,
                                     eng::Collider& cellInput) {
    const DirtLook& look = lockLook_.dirt;
    template_rig::DirtyParts parts;
    parts.cellInput = &cellInput;
    parts.floor = engine_.CreateGameObject("DirtyFloor", boxRoot.transform());
    // Lifted 0.004 above the cells' level, so the dirt does not flicker against the bottom plate,
    // whose top is at yOffset.
    parts.floor->transform()->SetLocalPosition({r.sideOffset, r.yOffset + 0.004f, r.zOffset});
    eng::MeshPtr plane = eng::MeshBuilder::Plane(inner, 1);
    parts.floor->AddComponent<eng::MeshFilter>(plane);
    // The shader and the dirt colour are set on this material, so it is made for this floor and
    // not taken from the shared ones.
    auto floorMat = eng::MakeMaterial("Dirty floor", Constants::ParseHtmlString(look.floor.color));
    floorMat->SetShader("DirtyFloor");
    floorMat->SetColor(eng::Material::kDirtColor,
                       Constants::ParseHtmlString(look.floor.accent.empty() ? "#7A6A4F" : look.floor.accent));
    parts.floor->AddComponent<eng::MeshRenderer>(floorMat);
    parts.floor->AddComponent<eng::MeshCollider>()->SetSharedMesh(plane);
    // Out of the touch layer's casts, so a dirty floor never passes a touch to the cells.
    parts.floor->SetLayer(eng::Physics::kIgnoreRaycastLayer);
    eng::MaterialPtr crumbMat = MaterialFor(look.crumb.color);
    // The crumbs are made in one place and hidden. crumbLimits gets one entry per crumb at the
    // same index; for a floor of 1.0 by 0.75 it is 0.4 by 0.3.
    for (int i = 0; i < look.crumbs; ++i) {
        eng::GameObject* crumb =
            template_mesh::AddShape(engine_, parts.floor->transform(), "Crumb_" + std::to_string(i),
                                    look.crumb.mesh, {0.05f, 0.03f, 0.04f}, crumbMat);
        crumb->SetActive(false);
        parts.crumbs.push_back(crumb);
        parts.crumbLimits.push_back({inner.x * 0.4f, inner.y * 0.4f});
    }
    // The sponge: a soft block, its own template, shared by every dirty box of a level.
    parts.sponge = engine_.CreateGameObject("CleaningSponge", boxRoot.transform());
    template_mesh::AddShape(engine_, parts.sponge->transform(), "Body", MeshKind::RoundedBox,
                            {0.16f, 0.06f, 0.1f}, MaterialFor(look.sponge.color));
    template_mesh::AddShape(engine_, parts.sponge->transform(), "Scrub", MeshKind::RoundedBox,
                            {0.16f, 0.02f, 0.1f},
                            MaterialFor(look.sponge.accent.empty() ? look.sponge.color : look.sponge.accent));
    parts.sponge->SetActive(false);
    parts.spongeColor = Constants::ParseHtmlString(look.sponge.color);
    parts.maskSize = look.maskSize;
    parts.brushSize = look.brushSize;
    parts.paintDistance = look.paintDistance;
    template_rig::AddDirtyRig(parts, boxRoot);
}

// The key lies along x: the ring around -0.1, the shaft from -0.06 to 0.14 and two teeth hanging
// below its far end. It is built into each basket and stays hidden until switched on.
void SceneTemplates::BuildKey(eng::Transform* basketRoot, const eng::Vec3& at) {
    const TemplateLook& look = lockLook_.key;
    eng::GameObject* key = Pivot(engine_, basketRoot, "Key", at);
    eng::Transform* t = key->transform();
    eng::MaterialPtr gold = MaterialFor(look.color);
    Centred(engine_, t, "Shaft", MeshKind::Cylinder, {0.2f, 0.035f, 0.035f}, {0.04f, 0, 0}, gold);
    eng::GameObject* ring =
        Centred(engine_, t, "Ring", MeshKind::Cylinder, {0.11f, 0.03f, 0.11f}, {-0.1f, 0, 0}, gold);
    // The ring faces the camera.
    ring->transform()->SetLocalEulerAngles({90, 0, 0});
    ring->transform()->SetLocalPosition({-0.1f, 0, 0});
    for (float x : {0.09f, 0.125f})
        Centred(engine_, t, "Tooth", MeshKind::Box, {0.022f, 0.05f, 0.03f}, {x, -0.03f, 0}, gold);
    key->SetActive(false);
}

// Builds an object out of the parts its look lists. Each part gets a holder for its place and turn
// with the shape inside, so it turns about its own middle. Sizes and places are shares of `box`,
// so one look fits objects of different cell counts.
void SceneTemplates::BuildObjectParts(eng::Transform* root, const TemplateLook& look, const eng::Vec3& box) {
    // Shares of the object's box. A part is at most the box; where it sits is the data's, and a
    // missing or broken number takes the default.
    auto share = [](const std::vector<float>& v, size_t i, float fallback) {
        // Covers lists that are too short as well as NaN and infinity. The check has to come
        // before the clamp below, which would let NaN through.
        return i < v.size() && std::isfinite(v[i]) ? v[i] : fallback;
    };
    for (size_t i = 0; i < look.parts.size(); ++i) {
        const LookPart& p = look.parts[i];
        // A share of 0.5 in a box 0.3 wide gives 0.15; a missing one fills the box. The lower
        // limit of 0.01 keeps a zero or negative size from flattening the shape or turning it
        // inside out.
        const eng::Vec3 size{std::clamp(share(p.size, 0, 1), 0.01f, 1.0f) * box.x,
                             std::clamp(share(p.size, 1, 1), 0.01f, 1.0f) * box.y,
                             std::clamp(share(p.size, 2, 1), 0.01f, 1.0f) * box.z};
        // x and z are counted from the middle of the box and y from its foot, so a part without a
        // place sits at the box's centre.
        const eng::Vec3 at{share(p.at, 0, 0) * box.x, share(p.at, 1, 0.5f) * box.y,
                           share(p.at, 2, 0) * box.z};
        // The first part is named Body, as the single shape in BuildObject is, so a lookup by that
        // name works for both kinds of look.
        eng::GameObject* holder =
            engine_.CreateGameObject(i == 0 ? "Body" : "Part" + std::to_string(i), root);
        holder->transform()->SetLocalPosition(at);
        holder->transform()->SetLocalEulerAngles(
            {share(p.turn, 0, 0), share(p.turn, 1, 0), share(p.turn, 2, 0)});
        // No colour means the look's main one, the word accent its second one, and other text is a
        // colour itself. An empty accent falls back to the main colour in the next step.
        const std::string& colour = p.color.empty()       ? look.color
                                    : p.color == "accent" ? look.accent
                                                          : p.color;
        eng::MaterialPtr material = MaterialFor(colour.empty() ? look.color : colour);
        if (p.mesh == MeshKind::Box || p.mesh == MeshKind::RoundedBox) {
            eng::GameObject* shape =
                template_mesh::AddShape(engine_, holder->transform(), "Shape", p.mesh, size, material);
            // Centred on the holder, which carries the turn.
            shape->transform()->SetLocalPosition(shape->transform()->localPosition() -
                                                 eng::Vec3(0, size.y * 0.5f, 0));
            continue;
        }
        // Round shapes keep their axis up; a part lies down by its turn.
        eng::GameObject* shape = engine_.CreateGameObject("Shape", holder->transform());
        // The round meshes have a radius of 0.5 and are stretched by this scale to the part's
        // size. A kind that is neither sphere nor cylinder is drawn as a capsule.
        shape->transform()->SetLocalScale(size);
        eng::MeshPtr mesh = p.mesh == MeshKind::Sphere     ? eng::MeshBuilder::Sphere(0.5f, 20, 12)
                            : p.mesh == MeshKind::Cylinder ? eng::MeshBuilder::Cylinder(0.5f, 1.0f, 20)
                                                           : eng::MeshBuilder::Capsule(0.5f, 1.0f, 20, 6);
        shape->AddComponent<eng::MeshFilter>(std::move(mesh));
        shape->AddComponent<eng::MeshRenderer>(std::move(material));
    }
}

eng::GameObject* SceneTemplates::BuildObject(const ObjectTypeTemplate& r) {
    eng::GameObject* root = engine_.CreateTemplate(r.name);
    eng::Transform* rt = root->transform();
    const ObjectData& cells = r.objectData;
    const TemplateLook& look = ObjectLook(r);
    // The span is the whole space of the object's cells and the body 0.9 of it: 0.5 becomes 0.45.
    // The looks use the body, the colliders below the span.
    const eng::Vec3 span = template_mesh::ObjectSpan(cells.Width, cells.Height, cells.Length);
    const eng::Vec3 body = span * kObjectFill;
    if (!look.parts.empty()) {
        BuildObjectParts(rt, look, body);
    } else {
        template_mesh::AddShape(engine_, rt, "Body", look.mesh, body, MaterialFor(look.color));
    }
    // The cap starts at 0.9 of the body's height and is 0.14 high, so it sinks in by a tenth and
    // ends at 1.04. That is 0.936 of the span, still inside the object's cells. Looks made of
    // parts get no cap.
    if (look.parts.empty() && !look.accent.empty()) {
        // A cap, lid or stem on top in the second colour.
        const float footprint = std::min(body.x, body.z);
        eng::GameObject* cap = template_mesh::AddShape(engine_, rt, "Accent", MeshKind::Cylinder,
                                                       {footprint * 0.45f, body.y * 0.14f, footprint * 0.45f},
                                                       MaterialFor(look.accent));
        cap->transform()->SetLocalPosition(cap->transform()->localPosition() +
                                           eng::Vec3(0, body.y * 0.9f, 0));
    }
    if (r.itemGroup != ItemGroup::None) {
        // A band in the item group's colour on the side facing the camera.
        auto colors = Constants::ItemGroupColors();
        auto it = colors.find(r.itemGroup);
        if (it != colors.end()) {
            auto mat =
                eng::MakeMaterial(std::string("Group label ") + std::to_string(int(r.itemGroup)), it->second);
            eng::GameObject* label = template_mesh::AddShape(engine_, rt, "GroupLabel", MeshKind::Box,
                                                             {body.x * 0.62f, body.y * 0.22f, 0.012f}, mat);
            // The band is 0.012 deep, so at this z its back stays 0.002 in front of the body and
            // the two faces do not flicker.
            label->transform()->SetLocalPosition({0, body.y * 0.35f, -body.z * 0.5f - 0.008f});
        }
    }
    // The collider takes the full span, so neighbouring objects leave no dead gap between their
    // smaller bodies.
    auto* pick = root->AddComponent<eng::BoxCollider>();
    pick->SetCenter({0, span.y * 0.5f, 0});
    pick->SetSize(span);
    template_rig::AddSideColliders(*root, span);
    template_rig::AddObjectRecord(*root, {cells.Width, cells.Height, cells.Length,
                                          r.objectBoxType == ObjectBoxType::Hanger, r.weightAmountValue,
                                          r.isCustomBoxObject});
    return root;
}

} // namespace game
