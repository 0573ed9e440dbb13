#pragma once
// Window and pop-up templates as data. Each template is a JSON file under assets/Windows or
// assets/PopUps describing a tree of UI objects (rects, canvases, images, texts, buttons,
// canvas groups) and the window component on its root with its editor values; the lists
// "Windows/Templates" and "PopUps/Templates" name them in template-list order. Every listed
// file is registered with the asset loader as a template builder at its address.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/json/json.h"

namespace game {

class NoticePopUp;

class UiTemplates {
    static void LogMissingComponent(eng::GameObject& root, const char* key, const std::string& path);

public:
    // Adds a component named in template data to an object and applies its editor values
    // (references to other objects of the template are paths from the template's root).
    using ComponentMaker =
        std::function<eng::Component*(eng::GameObject& go, const eng::Json& values, eng::GameObject& root)>;

    static void RegisterType(const std::string& name, ComponentMaker maker);
    // For a component with no editor values of its own beyond those of its base.
    template <class T> static void RegisterType(const std::string& name);
    static bool HasType(const std::string& name);

    // Registers the framework's own component types and a builder for every listed template;
    // safe to call again.
    static void RegisterAll();
    // Template addresses from a list file ("Windows/Templates" or "PopUps/Templates").
    static std::vector<std::string> ListedAddresses(const std::string& listAddress);

    // Builds a template's tree under `root` from its data; problems are logged and the
    // offending part skipped. Returns false when the data is not a JSON object.
    static bool Build(eng::GameObject& root, const eng::Json& data);

    // Shared editor values of every window (render mode, blocker); used by the makers.
    static void ApplyWindowValues(eng::Component& window, const eng::Json& values, eng::GameObject& root);
    // The object at a path from the template's root ("" is the root); logged when missing.
    static eng::GameObject* FindPath(eng::GameObject& root, const std::string& path);
    // The component of type T on the object at a path under `root`; null when either is missing.
    template <class T> static T* Part(const eng::Transform* root, const std::string& path) {
        eng::Transform* t = root ? root->Find(path) : nullptr;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }

    // Editor values for makers: a finite number or the fallback; the component of type T on
    // the object at the path under `key` (none when the key is absent, logged when the object
    // lacks the component).
    static float Number(const eng::Json& values, const char* key, float fallback);
    // "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1 under `key`; the fallback otherwise.
    static eng::Color Colour(const eng::Json& values, const char* key, eng::Color fallback);
    template <class T>
    static eng::Handle<T> Ref(const eng::Json& values, const char* key, eng::GameObject& root);
    // The timings and texts every notice-style pop-up shares.
    static void ApplyNoticeValues(NoticePopUp& popUp, const eng::Json& values, eng::GameObject& root);
};

template <class T>
eng::Handle<T> UiTemplates::Ref(const eng::Json& values, const char* key, eng::GameObject& root) {
    auto it = values.find(key);
    if (it == values.end()) return {};
    const std::string path = it->is_string() ? it->get<std::string>() : std::string();
    eng::GameObject* go = FindPath(root, path);
    T* c = go ? go->GetComponent<T>() : nullptr;
    if (go && !c) LogMissingComponent(root, key, path);
    return eng::Handle<T>(c);
}

template <class T> void UiTemplates::RegisterType(const std::string& name) {
    RegisterType(name,
                 [](eng::GameObject& go, const eng::Json& values, eng::GameObject& root) -> eng::Component* {
                     T* c = go.AddComponent<T>();
                     ApplyWindowValues(*c, values, root);
                     return c;
                 });
}

} // namespace game
