/*
 * Turns the room records into scene objects. LoadRoomEnvironments reads them into a plain value,
 * which the caller passes to DressRoomTemplate for a platform template and to AddRoomControllers
 * for the game scene. Dressing goes through AddProp, which picks shapes and a behaviour by the
 * row's kind and hangs the result under the platform. Toys on one platform share a single
 * ToyroomEnvironment, and its close callback finds them by object name, so the names given here
 * matter.
 */
#include "game/flow/room_dressing.h"

#include "game/framework/constants.h"
#include "game/framework/visual_behaviours.h"
#include "game/levels/room_environment.h"
#include "game/levels/template_mesh.h"
#include "platform/anim/animator.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

// Makes one material per row in row order, so a position in the data is also the position in the
// art controller's list.
std::vector<eng::MaterialPtr> Materials(const std::vector<RoomWallRow>& rows) {
    std::vector<eng::MaterialPtr> out;
    for (const RoomWallRow& row : rows)
        out.push_back(eng::MakeMaterial(row.name, Constants::ParseHtmlString(row.color)));
    return out;
}

eng::MaterialPtr Paint(const std::string& name, const std::string& color) {
    return eng::MakeMaterial(name, Constants::ParseHtmlString(color));
}

// A dog of a few shapes whose animator sleeps, wakes on "Wake" and idles, and sleeps on "Sleep".
void AddDog(eng::Engine& engine, eng::Transform* parent, const RoomPropRow& row) {
    eng::GameObject* dog = engine.CreateGameObject("Dog", parent);
    dog->transform()->SetLocalPosition(row.position.vec());
    eng::MaterialPtr fur = Paint("Dog fur", row.color);
    template_mesh::AddShape(engine, dog->transform(), "Body", MeshKind::Capsule, {0.6f, 0.3f, 0.3f}, fur);
    eng::GameObject* head = template_mesh::AddShape(engine, dog->transform(), "Head", MeshKind::Sphere,
                                                    {0.26f, 0.26f, 0.26f}, fur);
    // The child must stay named "Head", since the clips below address it by that name. Its x and z
    // match theirs, so the animation moves the head straight up and down.
    head->transform()->SetLocalPosition({0.32f, 0.12f, 0});

    // Builds a clip with a single curve of two keys, `from` at time 0 and `to` at `length`. Equal
    // ends give a held pose: the sleep and idle clips pass the same point twice.
    auto clip = [](const char* name, float length, bool loop, eng::Vec3 from, eng::Vec3 to) {
        auto c = std::make_shared<eng::AnimationClip>();
        c->name = name;
        c->length = length;
        c->loop = loop;
        c->curves.push_back({"Head", eng::CurveProperty::Position, {{0, from}, {length, to}}});
        return c;
    };
    // Only y differs: waking lifts the head by 0.2, from 0.04 to 0.24, over 0.6 seconds. Waking
    // ends exactly where idling holds, so the change of state shows no jump.
    const eng::Vec3 down{0.32f, 0.04f, 0}, up{0.32f, 0.24f, 0};
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->name = "Dog";
    controller->AddState("Sleep", clip("Sleep", 1, true, down, down))
        .AddState("Dog_Wake", clip("Dog_Wake", 0.6f, false, down, up))
        .AddState("Dog_Idle_1", clip("Dog_Idle_1", 1.2f, true, up, up))
        .AddParameter(PetroomDog::kWakeTrigger, eng::AnimatorParameterType::Trigger)
        .AddParameter(PetroomDog::kSleepTrigger, eng::AnimatorParameterType::Trigger);
    // The trigger names come from PetroomDog's constants, so the component and this controller
    // can't drift apart in spelling.
    controller->AddTransition({"Sleep", "Dog_Wake", {{eng::ConditionMode::If, PetroomDog::kWakeTrigger}}});
    // Without a condition this step needs no trigger: the exit time of 1 lets the wake clip play
    // through once before idling starts.
    controller->AddTransition({"Dog_Wake", "Dog_Idle_1", {}, true, 1});
    // No source state is named, so going to sleep isn't tied to either waking or idling.
    controller->AddTransition({"", "Sleep", {{eng::ConditionMode::If, PetroomDog::kSleepTrigger}}});
    controller->defaultState = "Sleep";
    auto* animator = dog->AddComponent<eng::Animator>(controller);
    auto* pet = dog->AddComponent<PetroomDog>();
    pet->animator.Reset(animator);
}

// The dog is handled first because AddDog creates its own object and animator. Other kinds share
// the object and paint made below, and the matching branch adds the shapes and the behaviour.
void AddProp(eng::Engine& engine, eng::GameObject& platform, const RoomPropRow& row) {
    eng::Transform* parent = platform.transform();
    if (row.kind == "Dog") {
        AddDog(engine, parent, row);
        return;
    }
    // The object is named after its kind; the toy callback below relies on that to pick out "Toy"
    // children.
    eng::GameObject* prop = engine.CreateGameObject(row.kind, parent);
    prop->transform()->SetLocalPosition(row.position.vec());
    eng::MaterialPtr paint = Paint(row.kind + " paint", row.color);
    if (row.kind == "Plant") {
        template_mesh::AddShape(engine, prop->transform(), "Leaves", MeshKind::Sphere, {0.4f, 0.5f, 0.4f},
                                paint);
        auto* sway = prop->AddComponent<FloatingSway>();
        sway->X = true;
        sway->TravelDistance = 0.06f;
    } else if (row.kind == "Fan") {
        template_mesh::AddShape(engine, prop->transform(), "Blades", MeshKind::Box, {0.7f, 0.04f, 0.1f},
                                paint);
        prop->AddComponent<SimpleRotateObject>()->Y = true;
    } else if (row.kind == "Candle") {
        template_mesh::AddShape(engine, prop->transform(), "Wax", MeshKind::Cylinder, {0.08f, 0.24f, 0.08f},
                                paint);
        // The flame's colour is fixed; the row's colour paints just the wax.
        auto* light = prop->AddComponent<eng::Light>();
        light->SetType(eng::LightType::Point);
        light->SetColor(Constants::ParseHtmlString("#FFB347"));
        light->SetIntensity(1.2f);
        prop->AddComponent<LightFlicker>();
    } else if (row.kind == "Bowl") {
        template_mesh::AddShape(engine, prop->transform(), "Dish", MeshKind::Cylinder, {0.36f, 0.1f, 0.36f},
                                paint);
        // The ripple controller is given this thin water disc, so the dish itself isn't what it
        // animates.
        eng::GameObject* wave =
            template_mesh::AddShape(engine, prop->transform(), "Ripple", MeshKind::Cylinder,
                                    {0.26f, 0.02f, 0.26f}, Paint("Water", "#8ECAE6"));
        wave->transform()->SetLocalPosition({0, 0.09f, 0});
        auto* ripple = prop->AddComponent<rippleAnimController>();
        ripple->anim.Reset(wave);
    } else if (row.kind == "Toy") {
        template_mesh::AddShape(engine, prop->transform(), "Top", MeshKind::Sphere, {0.3f, 0.3f, 0.3f},
                                paint);
        // Reuses the component when an earlier toy row already added it, so a platform gets one at
        // most.
        auto* room = platform.GetComponent<ToyroomEnvironment>();
        if (!room) room = platform.AddComponent<ToyroomEnvironment>();
        // The callback captures nothing and works on the room handed to it, so it holds no pointer
        // to this particular platform.
        room->onBoxClose.push_back([](ToyroomEnvironment& self) {
            for (eng::Transform* child : self.transform()->children())
                if (child->gameObject()->name() == "Toy") SpinOnce(child, 0.8f);
        });
    } else {
        // The kind is known to be wrong only after the object was made, so the empty object is
        // removed again and the remaining rows go on.
        eng::Log::WarningF("Room prop '{0}' is not a known kind; left out", row.kind);
        engine.DestroyImmediate(prop);
    }
}

} // namespace

// Starts from default records, so without an asset the caller still gets a usable value.
// JsonReadValue returns the number of mistyped values, and a positive count is logged once for the
// file.
RoomEnvironmentRecords LoadRoomEnvironments() {
    RoomEnvironmentRecords records;
    auto h = eng::Assets::Load<eng::Json>(kRoomEnvironmentsAddress);
    if (const eng::Json* json = h.asset()) {
        if (const int wrong = eng::JsonReadValue(*json, records); wrong > 0)
            eng::Log::WarningF("'{0}' has {1} values of the wrong type; they keep their defaults",
                               kRoomEnvironmentsAddress, wrong);
    }
    // Release must come after reading, as `json` points into the loaded asset. The records are
    // held by value and outlive it.
    h.Release();
    return records;
}

void DressRoomTemplate(eng::Engine& engine, eng::GameObject& platform, eng::GameObject* wall, SetupType setup,
                       const RoomEnvironmentRecords& records) {
    auto* art = platform.AddComponent<LevelArtController>();
    art->normalBackgroundPos = records.normalBackgroundPos.vec();
    art->cartoonBackgroundPos = records.cartoonBackgroundPos.vec();
    // Wall materials are built just for the room that uses them; for other setups both lists stay
    // as the component created them.
    if (setup == SetupType::MakeUp) art->makeUpLevelBackgrounds = Materials(records.makeUpWalls);
    if (setup == SetupType::Closet) art->closetMaterials = Materials(records.closetWalls);
    // Without a wall the renderer handle is left unset, while the backdrop poses and the props are
    // still applied.
    if (wall) art->meshRenderer.Reset(wall->GetComponentInChildren<eng::Renderer>(true));
    for (const RoomPropRow& row : records.props)
        if (row.setupType == setup) AddProp(engine, platform, row);
}

void AddRoomControllers(eng::GameObject& host, eng::Light* mainLight, const RoomEnvironmentRecords& records) {
    eng::GameObject* go = host.engine().CreateGameObject("RoomEnvironment", host.transform());
    // The object is kept inactive while its components are added and filled, and activated last.
    // Activating it earlier would let the controllers start with an empty light list and no
    // offset.
    go->SetActive(false);
    auto* light = go->AddComponent<LightController>();
    light->mainLight.Reset(mainLight);
    for (const RoomLightRow& row : records.lights)
        light->lightInfos.push_back({row.setupType, Constants::ParseHtmlString(row.color)});
    light->m_WeightChallengeLightColor = Constants::ParseHtmlString(records.weightChallengeLightColor);
    go->AddComponent<LevelEnvironmentController>()->m_WeightChallengeOffset =
        records.weightChallengeOffset.vec();
    go->SetActive(true);
}

} // namespace game
