/*
 * Keeps a list of window templates and a list of registered windows, and makes the second from the
 * first. The header's Create picks a template and passes it to Instantiate, which clones it, sets
 * up its canvas and registers it through Add. Both lists hold handles that can go empty, so
 * readers filter them instead of relying on prompt removal.
 */
#include "game/framework/window_system.h"

#include <algorithm>

#include "game/economy/skin_shop_seam.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/ui_templates.h"
#include "platform/core/log.h"

namespace game {

void WindowSystem::GetShop() {
    Seams::Get<ISkinShopOpener>().Open();
}

void WindowSystem::Initialize() {
    UiTemplates::RegisterAll();
    // Templates added before this point suppress the default list entirely; the two are not
    // merged.
    if (templates_.empty()) AddTemplates(UiTemplates::ListedAddresses("Windows/Templates"));
}

void WindowSystem::AddTemplate(const eng::GameObject* windowTemplate) {
    if (windowTemplate) templates_.emplace_back(const_cast<eng::GameObject*>(windowTemplate));
}

void WindowSystem::AddTemplates(const std::vector<std::string>& addresses) {
    for (const std::string& a : addresses) {
        auto h = eng::Assets::Load<eng::GameObject>(a);
        if (!h.asset()) continue; // the loader logged it
        AddTemplate(h.asset());
        // The asset handle is kept here until ClearTemplates, because templates_ holds only a
        // plain handle to the object.
        loaded_.push_back(std::move(h));
    }
}

void WindowSystem::ClearTemplates() {
    // Template entries go first, so none of them refers to an asset once it is released.
    templates_.clear();
    for (auto& h : loaded_)
        h.Release();
    loaded_.clear();
}

std::vector<const eng::GameObject*> WindowSystem::templates() const {
    std::vector<const eng::GameObject*> out;
    for (const auto& t : templates_)
        if (t) out.push_back(t.get());
    return out;
}

bool WindowSystem::Live(const eng::Handle<IWindow>& w) {
    // IWindow is not itself a Component, hence the cross-cast; an empty handle casts to null and
    // fails the next test. An object whose destruction is merely requested already counts as gone.
    auto* c = dynamic_cast<eng::Component*>(w.get());
    return c && !c->destroyed() && c->gameObject() && !c->gameObject()->destroyRequested();
}

void WindowSystem::LogMissingTemplate(const std::string& typeName) {
    eng::Log::ErrorF("There is no template of {0} in the window template list; add one to the list",
                     typeName);
}

IWindow* WindowSystem::Instantiate(const eng::GameObject& windowTemplate, bool (*isType)(IWindow*)) {
    eng::Engine& engine = gameObject()->engine();
    eng::GameObject* go = engine.Instantiate(&windowTemplate);
    IWindow* window = nullptr;
    // The first component accepted by isType wins, so a root carrying several windows yields the
    // one Create asked for.
    for (IWindow* w : go->GetComponents<IWindow>())
        if (isType(w)) {
            window = w;
            break;
        }
    if (!window) return nullptr;
    if (auto* rt = window->RectTransform())
        rt->SetAsLastSibling();
    else
        go->transform()->SetAsLastSibling();
    if (eng::ui::Canvas* canvas = window->Canvas();
        canvas && window->CameraRenderMode() == eng::ui::RenderMode::ScreenSpaceCamera) {
        canvas->SetRenderMode(eng::ui::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(Tovan::GetSystem<CameraSystem>()->UICamera());
        canvas->SetPlaneDistance(PLANE_DISTANCE);
    }
    // Registered at once rather than on its first frame, so a second ForceGet in the same
    // frame finds this window instead of making another.
    Add(window);
    return window;
}

void WindowSystem::Add(IWindow* window) {
    if (!window) return;
    // Dropping empty handles here keeps the list from growing as windows are destroyed. A window
    // already listed keeps its place, which matters because Get searches from the back and returns
    // the latest registered.
    std::erase_if(windows_, [](const eng::Handle<IWindow>& w) { return !w; });
    for (const auto& w : windows_)
        if (w.get() == window) return;
    windows_.emplace_back(window);
}

void WindowSystem::Remove(IWindow* window) {
    std::erase_if(windows_, [window](const eng::Handle<IWindow>& w) { return !w || w.get() == window; });
}

std::vector<IWindow*> WindowSystem::windows() const {
    std::vector<IWindow*> out;
    for (const auto& w : windows_)
        if (Live(w)) out.push_back(w.get());
    return out;
}

} // namespace game
