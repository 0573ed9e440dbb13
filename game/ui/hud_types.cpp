/*
 * Teaches UiTemplates to build the HUD's segment, tutorial and hand components from JSON, and
 * creates the tutorial and finger-cursor canvases from their data files. Each maker adds its
 * component to the given object, fills it from the JSON and returns it as an eng::Component.
 * BuildCanvas registers the makers before it calls UiTemplates::Build, which needs them to resolve
 * type names. CreateTutorialCanvas then adds the hologram templates and the hand's animation
 * clips. Pointers into the JSON are used only before the asset is released.
 */
#include "game/ui/hud_types.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/framework/camera_system.h"
#include "game/framework/constants.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/framework/window_system.h"
#include "game/ui/hand_tutorials.h"
#include "game/ui/level_segments.h"
#include "game/ui/tutorial_manager.h"
#include "platform/anim/animator.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

using eng::Json;
using Maker = UiTemplates::ComponentMaker;

template <class T> eng::Handle<T> Ref(const Json& v, const char* key, eng::GameObject& root) {
    return UiTemplates::Ref<T>(v, key, root);
}
// A missing key and a value that is not a string both give an empty string, so callers cannot tell
// them apart.
std::string Text(const Json& v, const char* key) {
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Entries that are not strings are dropped and later ones move up: ["a", 3, "b"] yields two items,
// with "b" at index 1.
std::vector<std::string> Texts(const Json& v, const char* key) {
    std::vector<std::string> out;
    if (auto it = v.find(key); it != v.end() && it->is_array())
        for (const Json& s : *it)
            if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}
// The fallback covers an absent or empty value; any other text goes to ParseHtmlString, even if it
// is malformed.
eng::Color Colour(const Json& v, const char* key, eng::Color fallback) {
    const std::string s = Text(v, key);
    return s.empty() ? fallback : Constants::ParseHtmlString(s);
}
// Accepts exactly two numbers. [10, 20] gives (10, 20), while [10] or [10, "20"] gives the
// fallback.
eng::Vec2 Pair(const Json& v, const char* key, eng::Vec2 fallback) {
    auto it = v.find(key);
    if (it == v.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

void RegisterSegmentTypes() {
    UiTemplates::RegisterType(
        "UnitLevelSegment", Maker([](eng::GameObject& go, const Json& v, eng::GameObject&) {
            auto* c = go.AddComponent<UnitLevelSegment>();
            c->currentLevelSprite = Text(v, "currentLevelSprite");
            c->unitLevelSprite = Text(v, "unitLevelSprite");
            c->currentLevelColor = Colour(v, "currentLevelColor", eng::Color::White());
            c->passedLevelColor = Colour(v, "passedLevelColor", eng::Color::White());
            c->futureLevelColor = Colour(v, "futureLevelColor", eng::Color::White());
            // The Halloween colours fall back to the ordinary ones, so those must be read first. A
            // file that sets only passedLevelColor gets that colour for halloweenPassedLevelColor
            // too.
            c->halloweenCurrentLevelColor = Colour(v, "halloweenCurrentLevelColor", c->currentLevelColor);
            c->halloweenPassedLevelColor = Colour(v, "halloweenPassedLevelColor", c->passedLevelColor);
            c->halloweenFutureLevelColor = Colour(v, "halloweenFutureLevelColor", c->futureLevelColor);
            // The component's own default is passed as the fallback, so an absent key leaves the
            // size unchanged.
            c->unitLevelSizeFive = Pair(v, "unitLevelSizeFive", c->unitLevelSizeFive);
            c->unitLevelSizeTen = Pair(v, "unitLevelSizeTen", c->unitLevelSizeTen);
            c->currentLevelSizeFive = Pair(v, "currentLevelSizeFive", c->currentLevelSizeFive);
            c->currentLevelSizeTen = Pair(v, "currentLevelSizeTen", c->currentLevelSizeTen);
            return static_cast<eng::Component*>(c);
        }));
    UiTemplates::RegisterType(
        "UnitLevelSegmentsHandler", Maker([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            auto* c = go.AddComponent<UnitLevelSegmentsHandler>();
            c->unitLevelSegmentPrefab = Ref<UnitLevelSegment>(v, "unitLevelSegmentPrefab", root);
            c->spacing = UiTemplates::Number(v, "spacing", c->spacing);
            return static_cast<eng::Component*>(c);
        }));
    UiTemplates::RegisterType("LevelSegmentsHandler",
                              Maker([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* c = go.AddComponent<LevelSegmentsHandler>();
                                  c->leftSegmentImage = Ref<eng::ui::Image>(v, "leftSegmentImage", root);
                                  c->rightSegmentImage = Ref<eng::ui::Image>(v, "rightSegmentImage", root);
                                  // Pairs each JSON key with the member it fills, so one loop
                                  // reads them all. A new sprite list needs its member and a row
                                  // here.
                                  const std::pair<const char*, std::vector<std::string>*> lists[] = {
                                      {"makeUpSprites", &c->makeUpSprites},
                                      {"bathroomSprites", &c->bathroomSprites},
                                      {"fridgeSprites", &c->fridgeSprites},
                                      {"closetSprites", &c->closetSprites},
                                      {"toolboxSprites", &c->toolboxSprites},
                                      {"laundrySprites", &c->laundrySprites},
                                      {"m_PetroomSprites", &c->m_PetroomSprites},
                                      {"pantrySprites", &c->pantrySprites},
                                      {"toyroomSprites", &c->toyroomSprites},
                                      {"newBathroomSprites", &c->newBathroomSprites},
                                      {"summerHouseSprites", &c->summerHouseSprites},
                                      {"newMakeUpSprites", &c->newMakeUpSprites},
                                      {"halloweenFridgeSprites", &c->halloweenFridgeSprites}};
                                  // Texts returns an empty list for an absent key, and the
                                  // assignment then replaces whatever the member held.
                                  for (const auto& [key, list] : lists)
                                      *list = Texts(v, key);
                                  return static_cast<eng::Component*>(c);
                              }));
    UiTemplates::RegisterType("LevelSegmentPanel",
                              Maker([](eng::GameObject& go, const Json&, eng::GameObject&) {
                                  return static_cast<eng::Component*>(go.AddComponent<LevelSegmentPanel>());
                              }));
    UiTemplates::RegisterType("ZoningLevel",
                              Maker([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* c = go.AddComponent<ZoningLevel>();
                                  c->levelText = Ref<eng::ui::Text>(v, "levelText", root);
                                  c->background = Ref<eng::ui::Image>(v, "background", root);
                                  c->tube = Ref<eng::ui::Image>(v, "tube", root);
                                  c->color = Colour(v, "color", c->color);
                                  return static_cast<eng::Component*>(c);
                              }));
    UiTemplates::RegisterType(
        "ZoningPanel", Maker([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            auto* c = go.AddComponent<ZoningPanel>();
            c->currentZoneImage = Ref<eng::ui::Image>(v, "currentZoneImage", root);
            c->nextZoneImage = Ref<eng::ui::Image>(v, "nextZoneImage", root);
            // Entries that are not objects are skipped. An object lacking "sprite" or "prefab" is
            // still added, with an empty string in that place, so the order of the remaining
            // entries follows the file.
            if (auto it = v.find("zoningDatas"); it != v.end() && it->is_array())
                for (const Json& z : *it)
                    if (z.is_object())
                        c->zoningDataList.zoningDatas.push_back({Text(z, "sprite"), Text(z, "prefab")});
            return static_cast<eng::Component*>(c);
        }));
}

void RegisterTutorialTypes() {
    UiTemplates::RegisterType(
        "TutorialManager", Maker([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            auto* c = go.AddComponent<TutorialManager>();
            c->handv1 = Ref<eng::ui::Image>(v, "handv1", root);
            c->handv2 = Ref<eng::ui::Image>(v, "handv2", root);
            c->handv3 = Ref<eng::ui::Image>(v, "handv3", root);
            c->handv4 = Ref<eng::ui::Image>(v, "handv4", root);
            c->handTransform = Ref<eng::ui::RectTransform>(v, "handTransform", root);
            // Taken from the object itself and not from a path in the data, so the CanvasGroup
            // must already be on it when this maker runs; otherwise the handle is empty.
            c->m_CanvasGroup = go.GetComponent<eng::ui::CanvasGroup>();
            if (eng::GameObject* black = UiTemplates::FindPath(root, Text(v, "maskedBlackScreen")))
                c->maskedBlackScreen = black;
            // Paths that lead to no object are left out, so this list can be shorter than the one
            // in the data and its indices can shift.
            for (const std::string& path : Texts(v, "maskFocusImages"))
                if (eng::GameObject* f = UiTemplates::FindPath(root, path))
                    c->maskFocusImages.emplace_back(eng::ui::GetRect(f));
            c->startDrag = Pair(v, "startDrag", c->startDrag);
            c->endDrag = Pair(v, "endDrag", c->endDrag);
            c->startDragv2 = Pair(v, "startDragv2", c->startDragv2);
            c->endDragv2 = Pair(v, "endDragv2", c->endDragv2);
            // The animator is added here without a controller. CreateTutorialCanvas supplies the
            // clips later, because they come from a different part of the data file.
            if (eng::GameObject* pictures = UiTemplates::FindPath(root, Text(v, "handPictures")))
                c->m_HandAnimator = pictures->AddComponent<eng::Animator>();
            return static_cast<eng::Component*>(c);
        }));
}

// The hand's clips: standing still, and the side-to-side swerve of the custom hints.
eng::AnimatorControllerPtr HandClips(const Json* swerve) {
    // A null swerve is allowed and gives a one-second clip that holds the hand still.
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->name = TutorialManager::kSwerveClip;
    clip->loop = true;
    // The floor of 0.1 keeps a zero or negative length in the data from producing a loop without
    // duration.
    clip->length = swerve ? std::max(0.1f, UiTemplates::Number(*swerve, "length", 1)) : 1.0f;
    eng::TransformCurve curve;
    if (swerve)
        if (auto it = swerve->find("keys"); it != swerve->end() && it->is_array())
            for (const Json& key : *it)
                if (key.is_array() && key.size() == 2 && key[0].is_number() && key[1].is_array() &&
                    key[1].size() == 3)
                    curve.keys.push_back(
                        {key[0].get<float>(),
                         eng::Vec3(key[1][0].get<float>(), key[1][1].get<float>(), key[1][2].get<float>())});
    // With no usable key, two zero keys spanning the clip keep the curve valid and the hand in
    // place.
    if (curve.keys.empty()) curve.keys = {{0, {}}, {clip->length, {}}};
    clip->curves.push_back(curve);
    // The idle clip carries no curves, so that state moves nothing.
    auto idle = std::make_shared<eng::AnimationClip>();
    idle->name = TutorialManager::kIdleClip;
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddState(TutorialManager::kIdleClip, idle).AddState(TutorialManager::kSwerveClip, clip);
    return controller;
}

// A translucent block standing where an object should go, in grid cells.
eng::GameObject* HologramTemplate(eng::Engine& engine, const std::string& name, const Json& look) {
    // Made as a template, one for each hologram slot of the TutorialManager, and named after its
    // slot.
    eng::GameObject* holo = engine.CreateTemplate(name);
    auto* renderer = holo->AddComponent<eng::MeshRenderer>();
    // The size stays 2 by 1 by 2 cells unless the data gives an array of exactly three values.
    eng::Vec3 size(2, 1, 2);
    if (auto it = look.find("size"); it != look.end() && it->is_array() && it->size() == 3)
        size = eng::Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    holo->AddComponent<eng::MeshFilter>()->SetMesh(eng::MeshBuilder::Box(size));
    // The fallback colour has an alpha of 0.45. The transparent flag below is needed for that
    // alpha to blend with the scene behind the block.
    auto material = eng::MakeMaterial(name, Colour(look, "color", eng::Color(0.3f, 0.8f, 1, 0.45f)));
    material->SetTransparent(true);
    renderer->SetSharedMaterial(material);
    return holo;
}

// The part shared by the three hand tutorials. T must offer the window values that
// ApplyWindowValues fills as well as the hand, text and timing members used here.
template <class T> void HandValues(T& c, const Json& v, eng::GameObject& root) {
    UiTemplates::ApplyWindowValues(c, v, root);
    c.handImage = Ref<eng::ui::Image>(v, "handImage", root);
    c.handRectTransform = Ref<eng::ui::RectTransform>(v, "handRectTransform", root);
    c.textRectTransform = Ref<eng::ui::RectTransform>(v, "textRectTransform", root);
    c.text = Ref<eng::ui::Text>(v, "text", root);
    // Bad timings are raised to a usable minimum: a duration of 0 becomes 0.01, and a negative
    // pause between loops becomes 0.
    c.duration = std::max(0.01f, UiTemplates::Number(v, "duration", c.duration));
    c.delayBetweenLoops = std::max(0.0f, UiTemplates::Number(v, "delayBetweenLoops", c.delayBetweenLoops));
}

// A figure eight traced by the hand picture, started by the "Hand" trigger.
eng::AnimatorControllerPtr FigureEight(float width, float height) {
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->name = "Eight";
    clip->loop = true;
    clip->length = 1;
    eng::TransformCurve curve;
    // Twenty-four steps need 25 keys, hence the inclusive loop. The last key, at t = 1, returns to
    // the start point, so the looping clip does not jump.
    constexpr int kKeys = 24;
    for (int i = 0; i <= kKeys; ++i) {
        const float t = float(i) / kKeys, a = t * 6.2831853f;
        // x runs through one sine wave while y runs through two, which makes the path cross itself
        // in the middle. With width 150 and height 70, key 3 (t = 0.125) lies at about (106, 70),
        // key 6 at (150, 0) and key 12 back at the centre; the second half mirrors this on the
        // negative x side.
        curve.keys.push_back({t, eng::Vec3(width * std::sin(a), height * std::sin(2 * a), 0)});
    }
    clip->curves.push_back(curve);
    auto controller = std::make_shared<eng::AnimatorController>();
    // Idle has no clip, so the picture rests until the trigger fires.
    controller->AddState("Idle", nullptr).AddState("Eight", clip);
    // The parameter and the condition below must use the same name, so both take it from
    // EightSlideHandTutorial.
    controller->AddParameter(EightSlideHandTutorial::kHandTrigger, eng::AnimatorParameterType::Trigger);
    eng::AnimatorTransition start;
    start.to = "Eight";
    start.conditions.push_back({eng::ConditionMode::If, EightSlideHandTutorial::kHandTrigger, 0});
    controller->AddTransition(start);
    return controller;
}

// The three tutorials call HandValues first and then read their own extras; the two finger-cursor
// types take nothing from the data.
void RegisterHandTypes() {
    UiTemplates::RegisterType(
        "TapHandTutorial", Maker([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            auto* c = go.AddComponent<TapHandTutorial>();
            HandValues(*c, v, root);
            c->tapRectTransform = Ref<eng::ui::RectTransform>(v, "tapRectTransform", root);
            c->tapImage = Ref<eng::ui::Image>(v, "tapImage", root);
            return static_cast<eng::Component*>(c);
        }));
    UiTemplates::RegisterType("SwipeHandTutorial",
                              Maker([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* c = go.AddComponent<SwipeHandTutorial>();
                                  HandValues(*c, v, root);
                                  c->rightTo = Pair(v, "rightTo", c->rightTo);
                                  c->leftTo = Pair(v, "leftTo", c->leftTo);
                                  return static_cast<eng::Component*>(c);
                              }));
    UiTemplates::RegisterType(
        "EightSlideHandTutorial", Maker([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            auto* c = go.AddComponent<EightSlideHandTutorial>();
            HandValues(*c, v, root);
            // Depends on HandValues having resolved handImage. If the path finds no image, no
            // animator is added. The curve's extents default to 150 and 70 when the data omits
            // them.
            if (eng::ui::Image* picture = c->handImage.get())
                picture->gameObject()->AddComponent<eng::Animator>()->SetController(
                    FigureEight(UiTemplates::Number(v, "width", 150), UiTemplates::Number(v, "height", 70)));
            return static_cast<eng::Component*>(c);
        }));
    UiTemplates::RegisterType("FingerCursor", Maker([](eng::GameObject& go, const Json&, eng::GameObject&) {
                                  return static_cast<eng::Component*>(go.AddComponent<FingerCursor>());
                              }));
    UiTemplates::RegisterType(
        "FingerCursorController", Maker([](eng::GameObject& go, const Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<FingerCursorController>());
        }));
}

// A canvas built from the "canvas" part of a data file and drawn by the UI camera; null
// (logged) when the data lacks it.
eng::GameObject* BuildCanvas(eng::Engine& engine, const Json* json, const char* name, const char* address) {
    // Tests the pointer before calling find. The default iterator stands in when there is no
    // object to search, and is never compared, because the condition below stops at its first two
    // tests in that case.
    const auto canvasData = json && json->is_object() ? json->find("canvas") : Json::const_iterator();
    if (!json || !json->is_object() || canvasData == json->end()) {
        eng::Log::ErrorF("'{0}' is missing or lacks its canvas; no {1}", address, name);
        return nullptr;
    }
    // Runs on every call, ahead of Build, so a caller need not register the types beforehand.
    RegisterHudTutorialTypes();
    eng::GameObject* canvas = engine.CreateGameObject(name);
    UiTemplates::Build(*canvas, *canvasData);
    // A build that produces no Canvas component skips this setup, and the object is still
    // returned.
    if (auto* c = canvas->GetComponent<eng::ui::Canvas>()) {
        c->SetRenderMode(eng::ui::RenderMode::ScreenSpaceCamera);
        if (auto* cameras = Tovan::GetSystem<CameraSystem>()) c->SetWorldCamera(cameras->UICamera());
        // Uses the window system's own distance, which puts this canvas on the same plane as the
        // windows.
        c->SetPlaneDistance(WindowSystem::PLANE_DISTANCE);
    }
    return canvas;
}

} // namespace

// Only hands makers to UiTemplates; no component exists until a Build meets one of the registered
// names.
void RegisterHudTutorialTypes() {
    RegisterSegmentTypes();
    RegisterTutorialTypes();
    RegisterHandTypes();
}

// Returns null if the canvas cannot be built or holds no TutorialManager. There is no early
// return, so each path reaches the Release at the end.
TutorialManager* CreateTutorialCanvas(eng::Engine& engine) {
    auto data = eng::Assets::Load<eng::Json>("Windows/TutorialCanvas");
    const Json* json = data.asset();
    eng::GameObject* canvas = BuildCanvas(engine, json, "TutorialCanvas", "Windows/TutorialCanvas");
    TutorialManager* manager = canvas ? canvas->GetComponent<TutorialManager>() : nullptr;
    // Logged only when a canvas exists, since BuildCanvas has already reported the other failure.
    if (canvas && !manager) eng::Log::Error("'Windows/TutorialCanvas' has no TutorialManager");
    if (manager) {
        // Reading json without a null check is sound here: a manager exists only if BuildCanvas
        // found a JSON object.
        const auto holos = json->find("holograms");
        // Must be a named local that outlives the loop, because looks, and the argument given to
        // HologramTemplate, may refer to it.
        const Json none = Json::object();
        const Json& looks = holos != json->end() && holos->is_object() ? *holos : none;
        const std::pair<const char*, eng::Handle<eng::GameObject>*> slots[] = {
            {"holoObject", &manager->holoObject},
            {"newHoloObject", &manager->newHoloObject},
            {"newHoloObject2", &manager->newHoloObject2},
            {"newHoloObject3", &manager->newHoloObject3}};
        // Each slot receives a template even if the data describes none. An absent entry yields
        // the default 2 by 1 by 2 block in the fallback colour.
        for (const auto& [key, slot] : slots) {
            auto it = looks.find(key);
            *slot = HologramTemplate(engine, std::string("Hologram_") + key,
                                     it != looks.end() && it->is_object() ? *it : none);
        }
        // Null when the TutorialManager's maker found no "handPictures" object; the clips are then
        // not built.
        if (eng::Animator* a = manager->m_HandAnimator.get()) {
            const auto swerve = json->find("swerve");
            a->SetController(HandClips(swerve != json->end() && swerve->is_object() ? &*swerve : nullptr));
            // Starts switched off, so the clips do not drive the hand until the animator is
            // enabled elsewhere.
            a->SetEnabled(false);
        }
    }
    // Has to follow the last use of looks and swerve, which point into the asset's JSON.
    data.Release();
    return manager;
}

FingerCursorController* CreateFingerCursor(eng::Engine& engine) {
    auto data = eng::Assets::Load<eng::Json>("Windows/FingerCursor");
    eng::GameObject* canvas = BuildCanvas(engine, data.asset(), "FingerCursor", "Windows/FingerCursor");
    // Can be released right after the build, as nothing below reads the JSON.
    data.Release();
    // Null means either that the canvas failed to build, which is logged, or that its data has no
    // FingerCursorController, which is not.
    return canvas ? canvas->GetComponent<FingerCursorController>() : nullptr;
}

} // namespace game
