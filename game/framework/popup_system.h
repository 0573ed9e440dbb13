#pragma once
// Makes pop-ups from templates under the safe-area panel of the main canvas and shows them.
// It keeps no list of its own: the live pop-ups are the pop-up entries among the window
// system's live windows, in their order. A pop-up of a type still live is reused by Show.
//
//     Tovan::GetSystem<PopUpSystem>()->Show<NoticePopUp>();

#include <optional>
#include <string>
#include <vector>

#include "game/framework/popup_base.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "platform/assets/assets.h"
#include "platform/services/enum_name.h"

namespace game {

class PopUpSystem : public BaseSystem<PopUpSystem> {
public:
    void AddTemplate(const eng::GameObject* popUpTemplate);
    void AddTemplates(const std::vector<std::string>& addresses);
    void ClearTemplates();
    std::vector<const eng::GameObject*> templates() const;

    // From the given template, else the first template of type T; none (logged) without one.
    template <class T> T* Create(const eng::GameObject* popUpTemplate = nullptr) {
        if (!popUpTemplate)
            for (const auto& t : templates_)
                if (const eng::GameObject* g = t.get(); g && g->GetComponent<T>()) {
                    popUpTemplate = g;
                    break;
                }
        if (!popUpTemplate || !popUpTemplate->GetComponent<T>()) {
            LogMissingTemplate(eng::ShortTypeName<T>());
            return nullptr;
        }
        return dynamic_cast<T*>(
            Instantiate(*popUpTemplate, [](IWindow* w) { return dynamic_cast<T*>(w) != nullptr; }));
    }

    // The last live pop-up of type T; one waiting for its end-of-frame destroy is not live,
    // so showing again in that frame makes a new one.
    template <class T> T* Get() const {
        std::vector<IPopUp*> live = popUps();
        for (auto it = live.rbegin(); it != live.rend(); ++it)
            if (auto* t = dynamic_cast<T*>(*it))
                if (!IsDyingPopUp(t)) return t;
        return nullptr;
    }
    template <class T> T* ForceGet(const eng::GameObject* popUpTemplate = nullptr) {
        if (T* t = Get<T>()) return t;
        return Create<T>(popUpTemplate);
    }

    // Makes the pop-up when none of its type is live, then shows it.
    template <class T> T* Show(std::optional<float> delay = {}, std::optional<float> duration = {}) {
        T* t = ForceGet<T>();
        if (t) t->Appear(delay, duration);
        return t;
    }
    // The level-offer pop-up of that type (its template's `popupType`), shown, with the offer
    // reported as "new_setup_offered"; none (logged) without its template.
    template <class T, class Type> T* ShowLevelOfferPopup(Type type) {
        const eng::GameObject* chosen = nullptr;
        for (const auto& t : templates_)
            if (const eng::GameObject* g = t.get())
                if (const T* c = g->GetComponent<T>(); c && c->popupType == type)
                    chosen = chosen ? chosen : g;
        if (!chosen) {
            LogMissingTemplate(eng::ShortTypeName<T>() + " " + eng::services::NameOf(type));
            return nullptr;
        }
        T* popUp = Create<T>(chosen);
        if (!popUp) return nullptr;
        popUp->Appear();
        ReportOffer(eng::services::NameOf(type));
        return popUp;
    }
    template <class T> void Hide(std::optional<float> delay = {}, std::optional<float> duration = {}) {
        if (T* t = Get<T>()) t->Disappear(delay, duration, false);
    }
    template <class T> bool IsVisible() const {
        const T* t = Get<T>();
        return t && t->IsVisible();
    }
    void HideAll(std::optional<float> delay = {}, std::optional<float> duration = {});

    // Live pop-ups in the order they registered.
    std::vector<IPopUp*> popUps() const;
    static bool IsDyingPopUp(const IPopUp* p) {
        auto* b = dynamic_cast<const BasePopUp*>(p);
        return b && b->IsDying();
    }
    // The panel every pop-up is made under: the main canvas's safe area.
    eng::ui::RectTransform* SafeAreaPanel() const;

protected:
    void Initialize() override;

private:
    static void LogMissingTemplate(const std::string& typeName);
    static void ReportOffer(const std::string& typeName);
    IWindow* Instantiate(const eng::GameObject& popUpTemplate, bool (*isType)(IWindow*));

    std::vector<eng::Handle<eng::GameObject>> templates_;
    std::vector<eng::AssetHandle<eng::GameObject>> loaded_;
};

} // namespace game
