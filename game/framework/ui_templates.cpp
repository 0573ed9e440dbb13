/*
 * Builds UI object trees from JSON and registers them as templates by address. RegisterAll sets up
 * the built-in component makers and gives each listed address a builder; when a builder runs, it
 * loads its JSON and passes it to Build. Build makes the whole tree first through BuildNode, which
 * queues the described components, and then runs their makers, so a component can refer to an
 * object anywhere in the template. The makers live in one table shared by the process, and a type
 * must be registered there before a template naming it is built.
 */
#include "game/framework/ui_templates.h"

#include <cmath>
#include <map>
#include <mutex>

#include "game/framework/popup_main_canvas.h"
#include "game/framework/popup_notice.h"
#include "game/framework/popup_safe_area.h"
#include "game/framework/window_loading.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite_art.h"

namespace game {

namespace {

using eng::Json;

// A function-local static is made on first use, so a registration during static initialisation in
// another source file still finds a constructed map.
std::map<std::string, UiTemplates::ComponentMaker>& Makers() {
    static std::map<std::string, UiTemplates::ComponentMaker> makers;
    return makers;
}

// ---- reading editor values ----

float Number(const Json& j, const char* key, float fallback) {
    return UiTemplates::Number(j, key, fallback);
}

bool Flag(const Json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    // The type must be a JSON boolean: 1 or "true" gives the fallback.
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string String(const Json& j, const char* key, const std::string& fallback = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

eng::Vec2 Pair(const Json& j, const char* key, eng::Vec2 fallback) {
    auto it = j.find(key);
    // Accepted or refused as a whole: a wrong length or one value that is not a number gives the
    // full fallback, not a mix of the two.
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // The caller tells a bad character from the digit 0 by the negative result.
    return -1;
}

// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
eng::Color Colour(const Json& j, const char* key, eng::Color fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return fallback;
        // Alpha starts opaque, so the six-digit form leaves it at 255.
        uint8_t bytes[4] = {0, 0, 0, 255};
        // Each pass reads the two digits after position i. "#FF8000" gives 255 at i = 0, 128 at i
        // = 2 and 0 at i = 4, then stops; nine characters allow a fourth pass for alpha.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) return fallback;
            bytes[i / 2] = uint8_t(hi * 16 + lo);
        }
        return eng::Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        // Alpha is 1 when the array has three entries. Numbers outside 0..1 are clamped, but an
        // entry that is not a number refuses the whole colour.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_number()) return fallback;
            c[i] = eng::Clamp01((*it)[i].get<float>());
        }
        return {c[0], c[1], c[2], c[3]};
    }
    return fallback;
}

template <class E, size_t N>
E Named(const Json& j, const char* key, E fallback, const std::pair<E, const char*> (&names)[N]) {
    std::string s = String(j, key);
    // A key that is absent or not a string ends here without a warning; a name that is present but
    // not in the table is logged below before the fallback is used.
    if (s.empty()) return fallback;
    for (const auto& [value, name] : names)
        if (s == name) return value;
    eng::Log::WarningF("Unknown {0} '{1}' in a template", key, s);
    return fallback;
}

// These strings are what templates spell out, matched exactly, so renaming one makes the templates
// that use it fall back with a warning.
constexpr std::pair<eng::ui::RenderMode, const char*> kRenderModes[] = {
    {eng::ui::RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
    {eng::ui::RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
    {eng::ui::RenderMode::WorldSpace, "WorldSpace"},
};

constexpr std::pair<eng::ui::Image::FillMethod, const char*> kFillMethods[] = {
    {eng::ui::Image::FillMethod::Horizontal, "Horizontal"},
    {eng::ui::Image::FillMethod::Vertical, "Vertical"},
    {eng::ui::Image::FillMethod::Radial90, "Radial90"},
    {eng::ui::Image::FillMethod::Radial180, "Radial180"},
    {eng::ui::Image::FillMethod::Radial360, "Radial360"}};
constexpr std::pair<eng::ui::TextAnchor, const char*> kAnchors[] = {
    {eng::ui::TextAnchor::UpperLeft, "UpperLeft"},       {eng::ui::TextAnchor::UpperCenter, "UpperCenter"},
    {eng::ui::TextAnchor::UpperRight, "UpperRight"},     {eng::ui::TextAnchor::MiddleLeft, "MiddleLeft"},
    {eng::ui::TextAnchor::MiddleCenter, "MiddleCenter"}, {eng::ui::TextAnchor::MiddleRight, "MiddleRight"},
    {eng::ui::TextAnchor::LowerLeft, "LowerLeft"},       {eng::ui::TextAnchor::LowerCenter, "LowerCenter"},
    {eng::ui::TextAnchor::LowerRight, "LowerRight"},
};

template <class T> eng::Handle<T> Ref(const Json& values, const char* key, eng::GameObject& root) {
    return UiTemplates::Ref<T>(values, key, root);
}

eng::Handle<eng::ui::RectTransform> RectRef(const Json& values, const char* key, eng::GameObject& root) {
    // Without this check a missing key would read as an empty path, which FindPath resolves to the
    // root, and the field would point at the whole template.
    if (!values.contains(key)) return {};
    eng::GameObject* go = UiTemplates::FindPath(root, String(values, key));
    return eng::Handle<eng::ui::RectTransform>(go ? eng::ui::GetRect(go) : nullptr);
}

// ---- building ----

struct Deferred {
    // Both pointers are borrowed. `values` points into the JSON given to Build, so that document
    // must stay loaded and unchanged until the makers have run.
    eng::GameObject* go;
    const Json* values;
};

// Values left out take a new rect's: centred in the parent, 100 x 100. (Not the rect's current
// ones: a transform just made into a rect derives its anchored position from where it stood.)
void ApplyRect(eng::ui::RectTransform& rt, const Json& r) {
    rt.SetPivot(Pair(r, "pivot", {0.5f, 0.5f}));
    rt.Place(Pair(r, "anchorMin", {0.5f, 0.5f}), Pair(r, "anchorMax", {0.5f, 0.5f}),
             Pair(r, "sizeDelta", {100, 100}), Pair(r, "anchoredPosition", {0, 0}));
    // Templates scale in the plane; z stays 1.
    eng::Vec2 scale = Pair(r, "scale", {1, 1});
    rt.SetLocalScale({scale.x, scale.y, 1});
    // A turn about the pivot, in degrees.
    if (r.contains("rotation")) rt.SetLocalEulerAngles({0, 0, Number(r, "rotation", 0)});
}

void ApplyGraphic(eng::ui::Graphic& g, const Json& v) {
    // The graphic's current colour and raycast setting are the fallbacks, so a caller can set its
    // own defaults before this call.
    g.SetColor(Colour(v, "color", g.color()));
    g.SetRaycastTarget(Flag(v, "raycastTarget", g.raycastTarget()));
}

// Builds one node and then its children, depth first. Graphics are added before the button and
// toggle because those look for a graphic on the same object. Components are queued rather than
// made, since their values may name objects that come later in the tree.
void BuildNode(eng::GameObject& go, const Json& node, std::vector<Deferred>& deferred, int depth) {
    auto* rt = eng::ui::GetRect(&go);
    // UI layout needs a rect, so an object that has a plain transform gets it replaced before
    // anything else is added.
    if (!rt) rt = go.ReplaceTransform<eng::ui::RectTransform>();
    auto rectValues = node.find("rect");
    // A node without a "rect" object still goes through ApplyRect, with an empty object, and so
    // takes the default placement.
    ApplyRect(*rt, rectValues != node.end() && rectValues->is_object() ? *rectValues : Json::object());

    if (auto it = node.find("canvas"); it != node.end() && it->is_object()) {
        auto* c = go.AddComponent<eng::ui::Canvas>();
        c->SetRenderMode(Named(*it, "renderMode", c->ownRenderMode(), kRenderModes));
        // The JSON number arrives as a float; the saturating cast keeps one beyond int's range at
        // the nearest limit, where a plain cast would be undefined.
        c->SetSortingOrder(eng::SaturatingCast<int>(Number(*it, "sortingOrder", 0)));
        c->SetOverrideSorting(Flag(*it, "overrideSorting", false));
        c->SetPlaneDistance(Number(*it, "planeDistance", c->planeDistance()));
    }
    if (auto it = node.find("scaler"); it != node.end() && it->is_object()) {
        auto* s = go.AddComponent<eng::ui::CanvasScaler>();
        s->uiScaleMode = eng::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s->referenceResolution = Pair(*it, "referenceResolution", s->referenceResolution);
        // Clamped because the value is a blend between matching the width at 0 and the height at
        // 1.
        s->matchWidthOrHeight = eng::Clamp01(Number(*it, "match", s->matchWidthOrHeight));
    }
    if (auto it = node.find("canvasGroup"); it != node.end() && it->is_object()) {
        auto* g = go.AddComponent<eng::ui::CanvasGroup>();
        g->SetAlpha(Number(*it, "alpha", 1));
        g->SetInteractable(Flag(*it, "interactable", true));
        g->SetBlocksRaycasts(Flag(*it, "blocksRaycasts", true));
    }
    if (auto it = node.find("image"); it != node.end() && it->is_object()) {
        auto* img = go.AddComponent<eng::ui::Image>();
        ApplyGraphic(*img, *it);
        if (std::string sprite = String(*it, "sprite"); !sprite.empty()) img->SetSprite(sprite);
        // A filled image: "fillMethod" names how it fills, "fillAmount" how far.
        if (it->contains("fillMethod")) {
            // The presence of "fillMethod" switches the image to filled; "fillAmount" without it
            // is not read. An unknown method is logged and fills horizontally.
            img->SetType(eng::ui::Image::Type::Filled);
            img->SetFillMethod(
                Named(*it, "fillMethod", eng::ui::Image::FillMethod::Horizontal, kFillMethods));
            img->SetFillAmount(Number(*it, "fillAmount", 1));
        }
    }
    if (auto it = node.find("text"); it != node.end() && it->is_object()) {
        auto* t = go.AddComponent<eng::ui::Text>();
        // Set before ApplyGraphic, which takes the current colour as its fallback, so text without
        // a "color" is black.
        t->SetColor(eng::Color::Black());
        ApplyGraphic(*t, *it);
        // Overrides what ApplyGraphic just set: text lets pointer hits through unless the template
        // asks for them, so a label does not cover the button behind it.
        t->SetRaycastTarget(Flag(*it, "raycastTarget", false));
        t->SetText(String(*it, "text"));
        t->SetFontSize(eng::SaturatingCast<int>(Number(*it, "fontSize", float(t->fontSize()))));
        t->SetAlignment(Named(*it, "alignment", eng::ui::TextAnchor::MiddleCenter, kAnchors));
        t->SetWrap(Flag(*it, "wrap", true));
    }
    if (auto it = node.find("button"); it != node.end() && it->is_object()) {
        auto* b = go.AddComponent<eng::ui::Button>();
        if (String(*it, "transition") == "None") b->SetTransition(eng::ui::Selectable::Transition::None);
        // Finds the image or text added above on this object; with neither, the button keeps the
        // target it was created with.
        if (auto* g = go.GetComponent<eng::ui::Graphic>()) b->SetTargetGraphic(g);
    }
    if (auto it = node.find("toggle"); it != node.end() && it->is_object()) {
        auto* t = go.AddComponent<eng::ui::Toggle>();
        if (auto* g = go.GetComponent<eng::ui::Graphic>()) t->SetTargetGraphic(g);
        // The starting state is set without raising the change event, as nobody has toggled
        // anything yet.
        t->SetIsOnWithoutNotify(Flag(*it, "isOn", false));
    }
    if (auto it = node.find("components"); it != node.end() && it->is_array())
        for (const Json& c : *it)
            if (c.is_object()) deferred.push_back({&go, &c});
    // A "window" is queued like an entry of "components" and also needs a "type"; it comes after
    // this node's components and before those of its children.
    if (auto it = node.find("window"); it != node.end() && it->is_object()) deferred.push_back({&go, &*it});

    if (auto it = node.find("children"); it != node.end() && it->is_array()) {
        // Limits the recursion. The root has depth 0, so a node at depth 32 is still made but its
        // children are not.
        if (depth >= 32) {
            eng::Log::ErrorF("Template '{0}' nests deeper than 32 levels; the rest is left out", go.name());
            return;
        }
        for (const Json& child : *it) {
            if (!child.is_object()) continue;
            eng::GameObject* c = go.engine().CreateGameObject(String(child, "name", "Child"), go.transform());
            BuildNode(*c, child, deferred, depth + 1);
        }
    }
    // Deactivated last, so an inactive part still gets its children.
    if (!Flag(node, "active", true)) go.SetActive(false);
}

// ---- the framework's own components ----

void RegisterBuiltInTypes() {
    UiTemplates::RegisterType<LoadingWindow>("LoadingWindow");
    // References are looked up from the template's root, not from the object that gets the
    // component, so the paths in the values are relative to the root.
    UiTemplates::RegisterType("StaticMainCanvas",
                              [](eng::GameObject& go, const Json& v, eng::GameObject& root) {
                                  auto* w = go.AddComponent<StaticMainCanvas>();
                                  UiTemplates::ApplyWindowValues(*w, v, root);
                                  w->m_MyCanvas = Ref<eng::ui::CanvasGroup>(v, "myCanvas", root);
                                  w->settingsPanel = RectRef(v, "settingsPanel", root);
                                  w->levelPanel = RectRef(v, "levelPanel", root);
                                  w->zoningPanel = RectRef(v, "zoningPanel", root);
                                  w->timerPanel = RectRef(v, "timerPanel", root);
                                  w->noAdsButton = RectRef(v, "noAdsButton", root);
                                  w->shopButtonParent = RectRef(v, "shopButtonParent", root);
                                  w->bannerBackground = RectRef(v, "bannerBackground", root);
                                  w->magnetPainterButton = RectRef(v, "magnetPainterButton", root);
                                  w->levelSegmentsPanel = RectRef(v, "levelSegmentsPanel", root);
                                  return w;
                              });
    UiTemplates::RegisterType("SafeArea", [](eng::GameObject& go, const Json& v, eng::GameObject&) {
        auto* s = go.AddComponent<SafeArea>();
        // Both axes conform unless the template switches one off.
        s->ConformX = Flag(v, "ConformX", true);
        s->ConformY = Flag(v, "ConformY", true);
        s->Logging = Flag(v, "Logging", false);
        return static_cast<eng::Component*>(s);
    });
    UiTemplates::RegisterType("NoticePopUp", [](eng::GameObject& go, const Json& v, eng::GameObject& root) {
        auto* p = go.AddComponent<NoticePopUp>();
        UiTemplates::ApplyWindowValues(*p, v, root);
        // Shared with other makers of notice-like popups through the public function; the button
        // below is the one field added here.
        UiTemplates::ApplyNoticeValues(*p, v, root);
        p->okButton = Ref<eng::ui::Button>(v, "okButton", root);
        return static_cast<eng::Component*>(p);
    });
}

void RegisterListed(const std::string& listAddress) {
    for (const std::string& address : UiTemplates::ListedAddresses(listAddress)) {
        if (eng::Assets::HasTemplate(address)) continue; // a builder from code wins
        // The address is captured by value because the builder can run long after the list it came
        // from is gone.
        eng::Assets::RegisterTemplate(address, [address](eng::GameObject& root) {
            auto data = eng::Assets::Load<Json>(address);
            if (!data.asset()) return; // logged by the loader; the template stays empty
            UiTemplates::Build(root, *data.asset());
            // Released after Build returns, since the queued components point into this JSON while
            // Build runs.
            data.Release();
        });
    }
}

} // namespace

void UiTemplates::RegisterType(const std::string& name, ComponentMaker maker) {
    // Registering a name again replaces its maker, so the latest registration wins.
    Makers()[name] = std::move(maker);
}

bool UiTemplates::HasType(const std::string& name) {
    return Makers().count(name) > 0;
}

std::vector<std::string> UiTemplates::ListedAddresses(const std::string& listAddress) {
    std::vector<std::string> out;
    auto h = eng::Assets::Load<Json>(listAddress);
    const Json* list = h.asset();
    if (!list) return out;
    // Names in the list are relative to the list's folder: "Windows/Templates" gives "Windows/".
    // Without a slash, rfind's npos plus 1 wraps to 0 and the folder is empty.
    const std::string folder = listAddress.substr(0, listAddress.rfind('/') + 1);
    // A list of another shape yields no addresses, and entries that are not strings are skipped.
    if (auto it = list->find("templates"); list->is_object() && it != list->end() && it->is_array())
        for (const auto& name : *it)
            if (name.is_string()) out.push_back(folder + name.get<std::string>());
    h.Release();
    return out;
}

void UiTemplates::RegisterAll() {
    static std::once_flag types;
    // The built-in makers are registered once per process, so a repeated call does not overwrite a
    // maker that replaced one of them. The lists below are read on each call, and addresses that
    // already have a template are skipped.
    std::call_once(types, RegisterBuiltInTypes);
    RegisterListed("Windows/Templates");
    RegisterListed("PopUps/Templates");
    // What the templates' sprite names draw; read once for the assets in use.
    if (eng::ui::SpriteArtTable::Fonts().empty())
        eng::ui::SpriteArtTable::LoadFile(eng::Assets::Root() / "Sprites" / "SpriteArt.json");
}

bool UiTemplates::Build(eng::GameObject& root, const Json& data) {
    // This is the one case that returns false; an unknown component type is logged and skipped,
    // and the rest of the template is still built.
    if (!data.is_object()) {
        eng::Log::ErrorF("Template '{0}' is not described by a JSON object", root.name());
        return false;
    }
    std::vector<Deferred> deferred;
    BuildNode(root, data, deferred, 0);
    // Components come last, once every object their values point at exists.
    for (const Deferred& d : deferred) {
        std::string type = String(*d.values, "type");
        auto it = Makers().find(type);
        if (it == Makers().end()) {
            eng::Log::ErrorF("Template '{0}' names an unknown component type '{1}'", root.name(), type);
            continue;
        }
        // Nodes marked inactive are already inactive here, so their components are added to
        // inactive objects.
        it->second(*d.go, *d.values, root);
    }
    return true;
}

void UiTemplates::ApplyWindowValues(eng::Component& window, const Json& values, eng::GameObject& root) {
    // A component that is not a BaseWindow is left untouched, so a maker may call this without
    // knowing the type.
    auto* w = dynamic_cast<BaseWindow*>(&window);
    if (!w) return;
    w->SetCameraRenderMode(Named(values, "cameraRenderMode", w->CameraRenderMode(), kRenderModes));
    // The key is tested first because an absent one would read as an empty path and make the root
    // its own blocker.
    if (values.contains("blocker")) w->SetBlocker(FindPath(root, String(values, "blocker")));
}

eng::Color UiTemplates::Colour(const Json& values, const char* key, eng::Color fallback) {
    // The qualification is needed: inside this class plain Colour names this very function, which
    // would call itself.
    return game::Colour(values, key, fallback);
}

float UiTemplates::Number(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    float v = it->get<float>();
    // An infinity or NaN would spread through layout and timing sums, so the fallback replaces it.
    return std::isfinite(v) ? v : fallback;
}

void UiTemplates::LogMissingComponent(eng::GameObject& root, const char* key, const std::string& path) {
    eng::Log::ErrorF("Template '{0}': '{1}' at '{2}' lacks the component it needs", root.name(), key, path);
}

void UiTemplates::ApplyNoticeValues(NoticePopUp& p, const Json& v, eng::GameObject& root) {
    // The popup's own values are the fallbacks. Negative durations become 0 and the alpha is held
    // to 0..1, while the start scale is taken as given.
    p.appearSeconds = std::max(0.0f, Number(v, "appearSeconds", p.appearSeconds));
    p.disappearSeconds = std::max(0.0f, Number(v, "disappearSeconds", p.disappearSeconds));
    p.contentsStartScale = Number(v, "contentsStartScale", p.contentsStartScale);
    p.backgroundAlpha = eng::Clamp01(Number(v, "backgroundAlpha", p.backgroundAlpha));
    p.titleText = Ref<eng::ui::Text>(v, "titleText", root);
    p.messageText = Ref<eng::ui::Text>(v, "messageText", root);
}

eng::GameObject* UiTemplates::FindPath(eng::GameObject& root, const std::string& path) {
    // An empty path means the root itself. A path that leads nowhere is logged and gives null,
    // which callers have to accept.
    if (path.empty()) return &root;
    eng::Transform* t = root.transform()->Find(path);
    if (!t) eng::Log::ErrorF("Template '{0}' has no object at '{1}'", root.name(), path);
    return t ? t->gameObject() : nullptr;
}

} // namespace game
