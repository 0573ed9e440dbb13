#include "game/framework/popup_system.h"

#include "game/framework/popup_main_canvas.h"
#include "game/framework/ui_templates.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "platform/services/analytics.h"

namespace game {

void PopUpSystem::Initialize() {
    UiTemplates::RegisterAll();
    if (templates_.empty()) AddTemplates(UiTemplates::ListedAddresses("PopUps/Templates"));
}

void PopUpSystem::AddTemplate(const eng::GameObject* popUpTemplate) {
    if (popUpTemplate) templates_.emplace_back(const_cast<eng::GameObject*>(popUpTemplate));
}

void PopUpSystem::AddTemplates(const std::vector<std::string>& addresses) {
    for (const std::string& a : addresses) {
        auto h = eng::Assets::Load<eng::GameObject>(a);
        if (!h.asset()) continue; // the loader logged it
        AddTemplate(h.asset());
        loaded_.push_back(std::move(h));
    }
}

void PopUpSystem::ClearTemplates() {
    templates_.clear();
    for (auto& h : loaded_)
        h.Release();
    loaded_.clear();
}

std::vector<const eng::GameObject*> PopUpSystem::templates() const {
    std::vector<const eng::GameObject*> out;
    for (const auto& t : templates_)
        if (t) out.push_back(t.get());
    return out;
}

void PopUpSystem::ReportOffer(const std::string& typeName) {
    const int level = eng::Preferences::Instance().GetInt("Tovan.Level.HighestLevelNumber.Copy", 1);
    eng::services::AnalyticsService::GetInstance().Event(
        "new_setup_offered", level, eng::services::AnalyticsParams().Add("type", typeName));
}

void PopUpSystem::LogMissingTemplate(const std::string& typeName) {
    eng::Log::ErrorF("There is no template of {0} in the pop-up template list; add one to the list",
                     typeName);
}

std::vector<IPopUp*> PopUpSystem::popUps() const {
    std::vector<IPopUp*> out;
    if (auto* ws = Tovan::GetSystem<WindowSystem>()) {
        for (IWindow* w : ws->windows())
            if (auto* p = dynamic_cast<IPopUp*>(w)) out.push_back(p);
    }
    return out;
}

eng::ui::RectTransform* PopUpSystem::SafeAreaPanel() const {
    auto* ws = Tovan::GetSystem<WindowSystem>();
    StaticMainCanvas* canvas = ws ? ws->ForceGet<StaticMainCanvas>() : nullptr;
    return canvas ? canvas->SafeAreaRectTransform() : nullptr;
}

IWindow* PopUpSystem::Instantiate(const eng::GameObject& popUpTemplate, bool (*isType)(IWindow*)) {
    eng::ui::RectTransform* panel = SafeAreaPanel();
    if (!panel) {
        // Outside every canvas a pop-up would never be seen nor tapped.
        eng::Log::ErrorF("Pop-up '{0}' can't be shown: the main canvas has no safe area",
                         popUpTemplate.name());
        return nullptr;
    }
    eng::GameObject* go = gameObject()->engine().Instantiate(&popUpTemplate, panel, false);
    IWindow* popUp = nullptr;
    for (IWindow* w : go->GetComponents<IWindow>())
        if (isType(w)) {
            popUp = w;
            break;
        }
    if (!popUp) return nullptr;
    go->transform()->SetAsLastSibling();
    // Live from now on, so a second Show in this frame reuses it.
    Tovan::GetSystem<WindowSystem>()->Add(popUp);
    return popUp;
}

void PopUpSystem::HideAll(std::optional<float> delay, std::optional<float> duration) {
    for (IPopUp* p : popUps())
        p->Disappear(delay, duration, false);
}

} // namespace game
