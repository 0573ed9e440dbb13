#pragma once
// Makes windows from templates on first use and keeps the live ones. A window stays alive
// once made; callers fetch it with ForceGet<T>() and show it with IWindowExtentions::Show.
//
//     IWindowExtentions::Show(Tovan::GetSystem<WindowSystem>()->ForceGet<MainMenuWindow>());

#include <optional>
#include <string>
#include <vector>

#include "game/framework/tovan.h"
#include "game/framework/window_base.h"
#include "platform/assets/assets.h"

namespace game {

class WindowSystem : public BaseSystem<WindowSystem> {
public:
    static constexpr float PLANE_DISTANCE = 100.0f;

    // The window list's templates, in order. A template is an engine template whose root
    // carries the window component.
    void AddTemplate(const eng::GameObject* windowTemplate);
    // Loads templates by asset address and keeps them loaded; a missing one is logged and skipped.
    void AddTemplates(const std::vector<std::string>& addresses);
    void ClearTemplates();
    std::vector<const eng::GameObject*> templates() const;

    // From the given template, else from the first template of type T in the list. None
    // (logged) when there is no such template.
    template <class T> T* Create(const eng::GameObject* windowTemplate = nullptr) {
        if (!windowTemplate)
            windowTemplate = FindTemplate([](const eng::GameObject& g) { return HasWindow<T>(g); });
        if (!windowTemplate || !HasWindow<T>(*windowTemplate)) {
            LogMissingTemplate(eng::ShortTypeName<T>());
            return nullptr;
        }
        return dynamic_cast<T*>(
            Instantiate(*windowTemplate, [](IWindow* w) { return dynamic_cast<T*>(w) != nullptr; }));
    }

    // The last live window of type T.
    template <class T> T* Get() const {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
            if (auto* t = dynamic_cast<T*>(it->get()); t && Live(*it)) return t;
        return nullptr;
    }

    template <class T> T* ForceGet(const eng::GameObject* windowTemplate = nullptr) {
        if (T* t = Get<T>()) return t;
        return Create<T>(windowTemplate);
    }

    // Never creates.
    template <class T> void Show(std::optional<float> delay = {}, std::optional<float> duration = {}) {
        if (T* t = Get<T>()) t->Appear(delay, duration);
    }
    template <class T> void Hide(std::optional<float> delay = {}, std::optional<float> duration = {}) {
        if (T* t = Get<T>()) t->Disappear(delay, duration, false);
    }
    template <class T> bool IsVisible() const {
        const T* t = Get<T>();
        return t && t->IsVisible();
    }

    // Fetches the skin shop (made on first use) and shows it.
    void GetShop();

    void Add(IWindow* window);
    void Remove(IWindow* window);
    // Live windows in order of registration.
    std::vector<IWindow*> windows() const;

protected:
    // Registers the template builders and fills an empty list from the game's window list.
    void Initialize() override;

private:
    template <class T> static bool HasWindow(const eng::GameObject& g) {
        return g.GetComponent<T>() != nullptr;
    }
    template <class F> const eng::GameObject* FindTemplate(F&& matches) const {
        for (const auto& t : templates_)
            if (const eng::GameObject* g = t.get(); g && matches(*g)) return g;
        return nullptr;
    }
    static bool Live(const eng::Handle<IWindow>& w);
    static void LogMissingTemplate(const std::string& typeName);
    // Makes, orders, wires to the interface camera and registers the window of the type.
    IWindow* Instantiate(const eng::GameObject& windowTemplate, bool (*isType)(IWindow*));

    std::vector<eng::Handle<eng::GameObject>> templates_;
    std::vector<eng::AssetHandle<eng::GameObject>> loaded_;
    std::vector<eng::Handle<IWindow>> windows_;
};

// Appear and Disappear on a window that may be none.
struct IWindowExtentions {
    static void Show(IWindow* window, std::optional<float> delay = {}, std::optional<float> duration = {}) {
        if (window) window->Appear(delay, duration);
    }
    static void Hide(IWindow* window, std::optional<float> delay = {}, std::optional<float> duration = {}) {
        if (window) window->Disappear(delay, duration, false);
    }
};

} // namespace game
