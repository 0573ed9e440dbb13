/*
 * Swings a room's front door with tweens as level and input events arrive, and builds such doors
 * from JSON records. Template text passes through the list reader into a map keyed by platform
 * name; when a platform spawns, the fitter looks its name up there, and the builder makes hinges,
 * panels, colliders and effect before it adds the controller to the first wing's hinge. The
 * controller then keeps an open flag that gates the tap, while the level's setup type decides the
 * second wing's angle. Templates must be loaded before a platform spawns, since the lookup happens
 * at that event.
 */
#include "game/boxes/fridge_controller.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "game/boxes/box_events.h"
#include "game/framework/constants.h"
#include "game/framework/event_manager.h"
#include "game/levels/level_events.h"
#include "game/levels/level_spawn_events.h"
#include "game/levels/level_templates.h"
#include "game/levels/template_mesh.h"
#include "game/placement/input_events.h"
#include "platform/core/engine.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"
#include "platform/json/json.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"

namespace game {

// ---------------------------------------------------------------- the door

float FridgeConroller::EffectiveOpenAngle(float angle) {
    // Nearly shut is no open angle: the authored value is missing.
    return angle > -10 && angle < 10 ? kFallbackOpenAngle : angle;
}

// An authored 5 opens to -120, while exactly 10 or -10 lies outside the test and is used as it
// stands.
float FridgeConroller::EffectiveOpenAngle() const {
    return EffectiveOpenAngle(openAngle);
}

void FridgeConroller::Awake() {
    if (eng::GameObject* p = closeParticle.get()) p->SetActive(false);
}

void FridgeConroller::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &FridgeConroller::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &FridgeConroller::OnLevelUnloaded);
    handlers_ += EventManager::RegisterHandler(this, &FridgeConroller::OnFridgeInput);
    handlers_ += EventManager::RegisterHandler(this, &FridgeConroller::OnCloseFridgeDoor);
}

// Stopping the routines ends a CloseSequence that is waiting at a co_await, so the room does not
// shake after the component goes off.
void FridgeConroller::OnDisable() {
    handlers_.Clear();
    eng::StopAllRoutines(this);
}

// The copy constructor leaves both handles on the source door's objects. Here they move to the
// clone's own counterparts; a handle whose object is not in the map stays as it was.
void FridgeConroller::OnCloned(const eng::CloneMap& map) {
    if (auto* d = map.Find(door2.get())) door2 = d;
    if (auto* p = map.Find(closeParticle.get())) closeParticle = p;
}

void FridgeConroller::OnLevelLoaded(const LevelLoadedEvent& e) {
    transform()->SetLocalRotation(eng::Quat::Identity());
    if (eng::GameObject* wing = door2.get()) wing->transform()->SetLocalRotation(eng::Quat::Identity());
    // A close still turning belongs to the last level; its effect must not show in this one.
    closeTween.Kill();
    closeTween = {};
    isInterShown = false;
    isDoorOpened = false;
    // A level without data counts as a fridge. The setup type picks the second wing's angle, 90
    // for a bathroom and 120 otherwise; the first wing turns by openAngle in both cases.
    setupType = e.LevelData ? e.LevelData->GetSetupType() : SetupType::Fridge;
    rotateAngle = setupType == SetupType::Bathroom ? kBathroomWingAngle : kWingAngle;
}

void FridgeConroller::OnLevelUnloaded(const LevelUnloadedEvent&) {
    // The tween is killed before the reset, or its next step would turn the door away from the
    // closed pose again.
    closeTween.Kill();
    transform()->SetLocalRotation(eng::Quat::Identity());
}

void FridgeConroller::OnFridgeInput(const FridgeControlInputEvent&) {
    if (!isDoorOpened) OpenDoor();
}

void FridgeConroller::OpenDoor() {
    EventManager::Send(OnFridgeDoorOpened::Create());
    eng::tween::LocalRotate(transform(), {0, EffectiveOpenAngle(), 0}, doorOpenDuration);
    if (eng::GameObject* wing = door2.get())
        eng::tween::LocalRotate(wing->transform(), {0, rotateAngle, 0}, doorOpenDuration);
    // Set as the turn starts, not when it ends, so a second tap during the swing does not start it
    // again.
    isDoorOpened = true;
    // The open cabinet door must let later taps through to the shelves.
    if (setupType == SetupType::Bathroom)
        if (auto* collider = GetComponent<eng::BoxCollider>()) collider->SetEnabled(false);
}

// Sets the pose alone: no event is sent and isDoorOpened stays as it is, so a later input event
// can still run OpenDoor.
void FridgeConroller::OpenDoorInstant() {
    transform()->SetLocalEulerAngles({0, EffectiveOpenAngle(), 0});
    if (eng::GameObject* wing = door2.get()) wing->transform()->SetLocalEulerAngles({0, rotateAngle, 0});
}

void FridgeConroller::OnCloseFridgeDoor(const CloseFridgeDoorEvent&) {
    if (!gameObject()->activeInHierarchy() || !enabled()) return;
    eng::StartRoutine(this, CloseSequence());
}

// Turns both wings shut together and shakes the room just before they meet the frame. With a
// duration of 0.5 s the first jolt comes 0.425 s into the turn and the weaker one 0.1 s later,
// about when the door is shut.
eng::Routine FridgeConroller::CloseSequence() {
    co_await eng::NextFrame();
    // The callback holds this handle instead of the component and resolves it when the turn ends,
    // so an effect destroyed meanwhile is skipped.
    eng::Handle<eng::GameObject> particle = closeParticle;
    // Kept in closeTween so that a level load or unload can kill it, and the effect with it.
    closeTween = eng::tween::LocalRotate(transform(), eng::Vec3::Zero(), doorOpenDuration)
                     .OnComplete(
                         [particle] {
                             eng::GameObject* p = particle.get();
                             if (!p) return;
                             p->SetActive(true);
                             if (auto* system = p->GetComponent<eng::ParticleSystem>()) system->Play();
                         },
                         this);
    if (eng::GameObject* wing = door2.get())
        eng::tween::LocalRotate(wing->transform(), eng::Vec3::Zero(), doorOpenDuration);
    // Cleared while the wings still turn, so a tap from here on counts as a request to open.
    isDoorOpened = false;
    co_await eng::WaitSeconds(0.85f * doorOpenDuration);
    eng::Transform* room = transform()->parent();
    if (!room) co_return;
    // Two yoyo loops of 0.04 s go out and back, so the room ends where it began after 0.08 s,
    // before the second jolt starts at 0.1 s.
    eng::tween::Rotate(room, {0, 2, 0}, 0.04f).SetLoops(2, eng::LoopType::Yoyo);
    co_await eng::WaitSeconds(0.1f);
    eng::tween::Rotate(room, {0, 1, 0}, 0.04f).SetLoops(2, eng::LoopType::Yoyo);
}

// ---------------------------------------------------------------- door data

bool ReadTemplateList(std::string_view fileName, std::string_view text, std::string_view key,
                      const std::function<bool(const eng::Json&)>& read) {
    eng::Json doc;
    eng::JsonReadResult parsed = eng::json_detail::Parse(text, doc);
    if (!parsed.ok()) {
        eng::Log::ErrorF("Templates in {0} do not read: {1}", fileName, parsed.error);
        return false;
    }
    const eng::Json* list = eng::json_detail::FindKey(doc, std::string(key));
    // A text without the key counts as fully read, so one file need not carry every kind of list.
    if (!list) return true;
    if (!list->is_array()) {
        eng::Log::ErrorF("\"{0}\" in {1} is not a list", key, fileName);
        return false;
    }
    bool clean = true;
    // The call to read stands left of the && on purpose: the other way round, the first item left
    // out would stop the reading of those after it.
    for (const eng::Json& item : *list)
        clean = read(item) && clean;
    return clean;
}

void ReadTemplateFolder(const std::filesystem::path& folder,
                        const std::function<void(std::string_view, std::string_view)>& load) {
    std::string error;
    // A file that cannot be read is logged and passed over. A listing error is logged after the
    // loop, so the files that were found are still loaded.
    for (const auto& file : ListJsonFiles(folder, &error)) {
        std::optional<std::string> text = eng::ReadFile(file);
        if (!text) {
            eng::Log::ErrorF("Templates: {0} cannot be read", file.string());
            continue;
        }
        load(file.filename().string(), *text);
    }
    if (!error.empty()) eng::Log::ErrorF("Templates: {0}: {1}", folder.string(), error);
}

bool DoorTemplates::LoadText(std::string_view fileName, std::string_view text) {
    return ReadTemplateList(fileName, text, "doors", [&](const eng::Json& item) {
        DoorTemplate record;
        const int wrong = eng::JsonReadValue(item, record);
        if (wrong > 0 || record.platform.empty() || record.secondWing.size() > 1) {
            eng::Log::ErrorF("A door in {0} is left out: it needs a platform name, at most one second "
                             "wing and values of the right types",
                             fileName);
            return false;
        }
        // The index operator copies the name as the key before the assignment moves the record;
        // std::move by itself moves nothing. A later record for the same platform replaces the
        // earlier one.
        doors_[record.platform] = std::move(record);
        return true;
    });
}

void DoorTemplates::LoadFolder(const std::filesystem::path& folder) {
    ReadTemplateFolder(folder,
                       [this](std::string_view file, std::string_view text) { LoadText(file, text); });
}

// The map's transparent comparison lets a string_view be looked up without making a string. The
// pointer leads into the map, so loading the same platform again changes what it points at.
const DoorTemplate* DoorTemplates::Find(std::string_view platform) const {
    auto it = doors_.find(platform);
    return it == doors_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- building

DoorFace ReadDoorFace(std::string_view face, float alpha) {
    // A named face wins over the alpha: "solid" with alpha 0.5 stays solid, and "glass" with alpha
    // 1 is still glass.
    if (face == "glass") return DoorFace::Glass;
    if (face == "solid") return DoorFace::Solid;
    if (!face.empty())
        eng::Log::ErrorF("A door face is \"glass\" or \"solid\", not \"{0}\"; its alpha decides", face);
    return alpha < 1 ? DoorFace::Glass : DoorFace::Solid;
}

void AddDoorPanel(eng::Engine& engine, eng::Transform* hinge, const std::string& name, const DoorPanel& p) {
    constexpr float kGlassAlpha = 0.4f, kShade = 0.82f;
    const eng::Color base = Constants::ParseHtmlString(p.color);
    const eng::Color deeper{base.r * kShade, base.g * kShade, base.b * kShade, 1};
    const bool glass = p.face == DoorFace::Glass;
    eng::Color colour = base;
    // Glass keeps an alpha below 1 and otherwise takes 0.4, so it can be seen through even when
    // the record gives no alpha. A solid face is drawn at 1.
    colour.a = glass ? (p.alpha < 1 ? p.alpha : kGlassAlpha) : 1;
    auto material = eng::MakeMaterial(name + " panel", colour);
    if (glass) material->SetTransparent(true);
    auto place = [&](const char* part, const eng::Vec3& size, const eng::Vec3& at, eng::MaterialPtr m) {
        eng::GameObject* go = template_mesh::AddShape(engine, hinge, part, MeshKind::Box, size, std::move(m));
        // AddShape has already given the part a local position, so the offset is added to it;
        // replacing it would lose the shape's own placement.
        go->transform()->SetLocalPosition(go->transform()->localPosition() + at);
    };
    place("Panel", p.size, p.base, material);
    const eng::Vec3 s = p.size;
    // A tenth of the shorter side, at most 0.12: a door 1 wide and 2 high gets bars of 0.1.
    const float bar = std::min({0.12f, s.x * 0.1f, s.y * 0.1f});
    if (glass) {
        // A solid frame in a deeper shade, so a shut glass door still reads as one.
        auto frame = eng::MakeMaterial(name + " frame", deeper);
        // The extra depth lets the frame stand 0.01 proud of the glass on both faces, so their
        // surfaces do not coincide and flicker.
        const float depth = s.z + 0.02f;
        // Bottom, top, then the sides, which fit between the other two so that no corner overlaps.
        // For the 1 by 2 door the sides are 1.8 high, start at 0.1 and are centred at x -0.45 and
        // 0.45.
        const std::pair<eng::Vec3, eng::Vec3> bars[] = {
            {{s.x, bar, depth}, {0, 0, 0}},
            {{s.x, bar, depth}, {0, s.y - bar, 0}},
            {{bar, s.y - 2 * bar, depth}, {-s.x * 0.5f + bar * 0.5f, bar, 0}},
            {{bar, s.y - 2 * bar, depth}, {s.x * 0.5f - bar * 0.5f, bar, 0}},
        };
        for (const auto& [size, at] : bars)
            place("Frame", size, p.base + at, frame);
    } else {
        // A raised inset on the outer face: a shut solid door shows its panel, not the inside.
        const float inset = 1.5f * bar, thick = 0.02f;
        // The outer face looks towards negative z. With a panel 0.06 deep the inset's centre lies
        // at -0.04, so its back touches the panel's front at -0.03.
        place("Inset", {s.x - 2 * inset, s.y - 2 * inset, thick},
              p.base + eng::Vec3(0, inset, -(s.z + thick) * 0.5f),
              eng::MakeMaterial(name + " inset", deeper));
    }
    // The grip position is the handle's centre, while place expects a bottom centre, hence the
    // half height taken off.
    if (!p.handle.empty())
        place("Handle", p.gripSize, p.grip - eng::Vec3(0, p.gripSize.y * 0.5f, 0),
              eng::MakeMaterial(name + " handle", Constants::ParseHtmlString(p.handle)));
}

namespace {

eng::Vec3 ToVec(const DoorVector& v) {
    return {v.x, v.y, v.z};
}

// A wing: its hinge object, with the panel reaching from the hinge towards the room's middle.
eng::GameObject* BuildWing(eng::Engine& engine, eng::Transform* parent, const std::string& name,
                           const DoorWing& wing, DoorFace face) {
    eng::GameObject* hinge = engine.CreateGameObject(name, parent);
    hinge->transform()->SetLocalPosition(ToVec(wing.hinge));
    const eng::Vec3 size = ToVec(wing.size);
    // A hinge right of the middle gets a panel reaching to negative x; a hinge at x 0 counts as
    // left. The hinge object's origin stays on the panel's edge, which makes a turn about y swing
    // it like a door.
    const float towardsMiddle = wing.hinge.x > 0 ? -1.0f : 1.0f;
    DoorPanel panel;
    panel.size = size;
    panel.base = {towardsMiddle * size.x * 0.5f, 0, 0};
    panel.gripSize = {0.09f, std::min(0.9f, size.y * 0.3f), 0.07f};
    panel.grip = {towardsMiddle * (size.x - 0.12f), size.y * 0.5f, -(size.z + panel.gripSize.z) * 0.5f};
    panel.color = wing.color;
    panel.alpha = wing.alpha;
    panel.handle = wing.handle;
    panel.face = face;
    AddDoorPanel(engine, hinge->transform(), name, panel);
    auto* collider = hinge->AddComponent<eng::BoxCollider>();
    collider->SetCenter({towardsMiddle * size.x * 0.5f, size.y * 0.5f, 0});
    collider->SetSize(size);
    return hinge;
}

} // namespace

FridgeConroller* BuildDoor(eng::Engine& engine, eng::Transform* platform, const DoorTemplate& record) {
    // The first wing's alpha settles the face for both wings when the record names none.
    const DoorFace face = ReadDoorFace(record.face, record.door.alpha);
    eng::GameObject* door = BuildWing(engine, platform, "Door", record.door, face);
    eng::GameObject* wing = nullptr;
    if (!record.secondWing.empty()) {
        wing = BuildWing(engine, platform, "Door2", record.secondWing.front(), face);
        // The second wing turns with the first; only the first takes the tap, over both
        // closed wings, so nothing behind the second can be tapped before the door opens.
        auto* own = door->GetComponent<eng::BoxCollider>();
        if (auto* c = wing->GetComponent<eng::BoxCollider>(); c && own) {
            // Brings the second box into the first hinge's space; a plain difference is enough
            // because both hinges are unrotated under one platform. With hinges at x -1 and 1 and
            // wings 1 wide, the boxes span 0 to 1 and 1 to 2, so the joined box is centred at 1
            // and 2 wide.
            const eng::Vec3 offset = wing->transform()->localPosition() - door->transform()->localPosition();
            const eng::Vec3 lo =
                eng::Vec3::Min(own->center() - own->size() * 0.5f, offset + c->center() - c->size() * 0.5f);
            const eng::Vec3 hi =
                eng::Vec3::Max(own->center() + own->size() * 0.5f, offset + c->center() + c->size() * 0.5f);
            own->SetCenter((lo + hi) * 0.5f);
            own->SetSize(hi - lo);
            c->SetEnabled(false);
        }
    }
    eng::GameObject* effect = nullptr;
    if (record.closeParticle) {
        effect = engine.CreateGameObject("CloseParticle", platform);
        // Taking off the hinge's own x puts the effect at the platform's middle, slightly above
        // the hinge's height and in front. As a child of the platform it does not swing with the
        // door.
        effect->transform()->SetLocalPosition(ToVec(record.door.hinge) +
                                              eng::Vec3(-ToVec(record.door.hinge).x, 0.2f, -0.1f));
        auto* particles = effect->AddComponent<eng::ParticleSystem>();
        particles->main().duration = 0.6f;
        particles->main().loop = false;
        particles->main().startLifetime = 0.6f;
        particles->main().startSpeed = 1.5f;
        particles->main().startSize = 0.08f;
    }
    // On the first hinge, the controller's transform is what turns, its box collider is the joined
    // one, and its parent is the platform that CloseSequence shakes.
    auto* controller = door->AddComponent<FridgeConroller>();
    controller->doorOpenDuration = record.doorOpenDuration;
    controller->openAngle = record.openAngle;
    controller->door2 = wing;
    controller->closeParticle = effect;
    // The handle is set after AddComponent, so an Awake run within that call finds it empty; the
    // effect is switched off here as well.
    if (effect) effect->SetActive(false);
    return controller;
}

void FridgeDoorFitter::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &FridgeDoorFitter::OnPlatformSpawned);
}

void FridgeDoorFitter::OnDisable() {
    handlers_.Clear();
}

void FridgeDoorFitter::OnPlatformSpawned(const PlatformSpawnedEvent& e) {
    eng::GameObject* platform = e.SpawnedPlatform.get();
    if (!platform || !templates) return;
    const DoorTemplate* record = templates->Find(platform->name());
    if (!record) return;
    // Relies on the name BuildDoor gives the first wing; changing one without the other would put
    // a second door on a platform announced twice.
    if (platform->transform()->Find("Door")) return; // fitted already
    BuildDoor(gameObject()->engine(), platform->transform(), *record);
}

} // namespace game
