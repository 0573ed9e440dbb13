#pragma once
// Window and pop-up templates as data. Each template is a JSON file under assets/Windows or
// assets/PopUps describing a tree of UI objects (rects, canvases, images, texts, buttons,
// canvas groups) and the window component on its root with its editor values; the lists
// "Windows/Templates" and "PopUps/Templates" name them in template-list order. Every listed
// file is registered with the asset loader as a template builder at its address.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/json/json.h"

namespace game {

class UiTemplates {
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
};

template <class T> void UiTemplates::RegisterType(const std::string& name) {
    RegisterType(name,
                 [](eng::GameObject& go, const eng::Json& values, eng::GameObject& root) -> eng::Component* {
                     T* c = go.AddComponent<T>();
                     ApplyWindowValues(*c, values, root);
                     return c;
                 });
}

} // namespace game
