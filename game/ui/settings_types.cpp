// Template component types of the settings and no-internet pop-ups and the HUD's
// settings button.
#include <string>

#include "game/framework/ui_templates.h"
#include "game/ui/connection_system.h"
#include "game/ui/settings_popup.h"
#include "game/ui/ui_types.h"
#include "platform/json/json.h"

namespace game {

namespace {

using eng::Json;

// A toggle from the template, with its "On" child as the look shown while it is on.
eng::Handle<eng::ui::Toggle> ToggleRef(const Json& v, const char* key, eng::GameObject& root) {
    eng::Handle<eng::ui::Toggle> toggle = UiTemplates::Ref<eng::ui::Toggle>(v, key, root);
    // A toggle without an "On" child, or whose child has no Graphic, keeps the graphic it already
    // had. A reference that was not found is returned empty, and SettingsPopUp::Initialize skips
    // it.
    if (eng::ui::Toggle* t = toggle.get())
        if (eng::GameObject* on = UiTemplates::FindPath(*t->gameObject(), "On"))
            if (auto* g = on->GetComponent<eng::ui::Graphic>()) t->SetGraphic(g);
    return toggle;
}

} // namespace

// Registers one maker for each type name. A maker adds its component to go, reads the values from
// v and looks up named parts from root, then hands back the component. The names and keys are
// matched as text, so changing one here means changing the templates that use it.
void RegisterSettingsTypes() {
    using M = UiTemplates::ComponentMaker;
    UiTemplates::RegisterType(
        "SettingsPopUp", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            auto* p = go.AddComponent<SettingsPopUp>();
            UiTemplates::ApplyWindowValues(*p, v, root);
            p->content = UiTemplates::Ref<eng::ui::RectTransform>(v, "content", root);
            // The column of rows gets its layout here, the one place it is set.
            if (auto it = v.find("verticalLayoutGroup"); it != v.end() && it->is_string())
                if (eng::GameObject* rows = UiTemplates::FindPath(root, it->get<std::string>())) {
                    // A layout group already on the object is reused, so the rows do not end up
                    // with two. The gap between them is not set here: Initialize chooses it from
                    // the two spacing values.
                    auto* layout = rows->GetComponent<eng::ui::VerticalLayoutGroup>();
                    if (!layout) layout = rows->AddComponent<eng::ui::VerticalLayoutGroup>();
                    layout->SetChildForceExpandHeight(false);
                    layout->SetChildForceExpandWidth(false);
                    p->verticalLayoutGroup.Reset(layout);
                }
            // With the key absent or not a string, the handle stays empty and Initialize has no
            // row to switch, though it still picks the spacing.
            if (auto it = v.find("musicSetup"); it != v.end() && it->is_string())
                p->musicSetup.Reset(UiTemplates::FindPath(root, it->get<std::string>()));
            // The field's present value is passed as the fallback, so a template that gives only
            // musicOnSpacing as 25 ends up with 25 for music on and the built-in 40 for music off.
            p->musicOffSpacing = UiTemplates::Number(v, "musicOffSpacing", p->musicOffSpacing);
            p->musicOnSpacing = UiTemplates::Number(v, "musicOnSpacing", p->musicOnSpacing);
            p->vibrationToggle = ToggleRef(v, "vibrationToggle", root);
            p->soundToggle = ToggleRef(v, "soundToggle", root);
            p->musicToggle = ToggleRef(v, "musicToggle", root);
            p->privacyPolicyButton = UiTemplates::Ref<eng::ui::Button>(v, "privacyPolicyButton", root);
            // The key is spelled like the field and must stay as the templates write it; with
            // another spelling the lookup would miss the button, and restoring purchases would
            // have no click handler.
            p->restorePuchaseButton = UiTemplates::Ref<eng::ui::Button>(v, "restorePuchaseButton", root);
            p->noAdsButton = UiTemplates::Ref<eng::ui::Button>(v, "noAdsButton", root);
            // The cast makes the lambda return eng::Component* instead of a pointer to the
            // concrete type, the same result type as the other makers here.
            return static_cast<eng::Component*>(p);
        }));
    UiTemplates::RegisterType(
        "NoInternetPopup", M([](eng::GameObject& go, const Json& v, eng::GameObject& root) {
            auto* p = go.AddComponent<NoInternetPopup>();
            UiTemplates::ApplyWindowValues(*p, v, root);
            p->tryAginButton = UiTemplates::Ref<eng::ui::Button>(v, "tryAginButton", root);
            p->buyNoAdsButton = UiTemplates::Ref<eng::ui::Button>(v, "buyNoAdsButton", root);
            return static_cast<eng::Component*>(p);
        }));
    // This type takes nothing from the template, so the value and root go unused; SettingsPanel
    // binds its click in Awake to the button on the same object.
    UiTemplates::RegisterType("SettingsPanel", M([](eng::GameObject& go, const Json&, eng::GameObject&) {
                                  return static_cast<eng::Component*>(go.AddComponent<SettingsPanel>());
                              }));
    UiTemplates::RegisterType("URLOpenerButton", M([](eng::GameObject& go, const Json& v, eng::GameObject&) {
                                  auto* b = go.AddComponent<URLOpenerButton>();
                                  // Only a string is taken over. Otherwise urlToOpen stays empty,
                                  // and the click still calls OpenURL with it.
                                  if (auto it = v.find("urlToOpen"); it != v.end() && it->is_string())
                                      b->urlToOpen = it->get<std::string>();
                                  return static_cast<eng::Component*>(b);
                              }));
}

} // namespace game
