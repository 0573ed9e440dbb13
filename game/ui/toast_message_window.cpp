/*
 * Puts a short message on screen: Toast looks up the window, shows it and hands the text to
 * ShowPanel, which restarts two animations side by side. One fades the text's canvas group in and
 * out, the other slides the panel up to its place. Each animation carries the id of the object it
 * moves, and through that id the next message or OnDisable stops it. The template registration at
 * the end builds the window from JSON and fills the three handles ShowPanel depends on.
 */
#include "game/ui/toast_message_window.h"

#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/framework/window_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"

namespace game {

// The copied handles still refer to the source window's objects; OnCloned then remaps them to the
// clone's own.
ToastMessageWindow::ToastMessageWindow(const ToastMessageWindow& o)
    : IWindow(o), BaseWindow(o), textCanvasGroup(o.textCanvasGroup),
      textPanelRectTransform(o.textPanelRectTransform), toastText(o.toastText) {}

void ToastMessageWindow::OnCloned(const eng::CloneMap& map) {
    BaseWindow::OnCloned(map);
    textCanvasGroup = map.Remap(textCanvasGroup);
    textPanelRectTransform = map.Remap(textPanelRectTransform);
    toastText = map.Remap(toastText);
}

void ToastMessageWindow::ShowPanel(const std::string& message) {
    if (eng::ui::CanvasGroup* group = textCanvasGroup.get()) {
        // Killed before the alpha is set, or a fade still running from the last message would
        // overwrite the 0. The new sequence lasts 0.1 + 1.2 + 0.1 = 1.4 seconds, so the text is
        // gone before the 2-second slide ends.
        eng::tween::Kill(eng::TweenId(group));
        group->SetAlpha(0);
        if (eng::ui::Text* text = toastText.get()) text->SetText(message);
        eng::tween::NewSequence()
            .Append(eng::tween::Fade(group, 1, kFadeSeconds))
            .AppendInterval(kHoldSeconds)
            .Append(eng::tween::Fade(group, 0, kFadeSeconds))
            .SetId(eng::TweenId(group));
    } else if (eng::ui::Text* text = toastText.get()) {
        text->SetText(message);
    }
    if (eng::ui::RectTransform* panel = textPanelRectTransform.get()) {
        eng::tween::Kill(eng::TweenId(panel));
        panel->SetAnchoredPosition({0, kSlideStartY});
        eng::tween::AnchorPos(panel, {0, 0}, kSlideSeconds);
    }
}

void ToastMessageWindow::OnDisable() {
    if (eng::ui::CanvasGroup* group = textCanvasGroup.get()) eng::tween::Kill(eng::TweenId(group));
    if (eng::ui::RectTransform* panel = textPanelRectTransform.get()) eng::tween::Kill(eng::TweenId(panel));
    BaseWindow::OnDisable();
}

void ToastMessageWindow::Toast(const std::string& message) {
    if (!eng::Engine::HasCurrent()) return;
    RegisterToastTemplateType();
    // Only a running window system: a toast is no reason to start one.
    auto* windows = Tovan::FindRegistered<WindowSystem>();
    ToastMessageWindow* toast = windows ? windows->ForceGet<ToastMessageWindow>() : nullptr;
    if (!toast) return;
    IWindowExtentions::Show(toast);
    toast->ShowPanel(message);
}

namespace {
// A missing key or a non-string value gives null, and the caller then leaves that handle unset;
// ShowPanel tests each handle before using it.
eng::GameObject* PathOf(const eng::Json& v, const char* key, eng::GameObject& root) {
    auto it = v.find(key);
    if (it == v.end() || !it->is_string()) return nullptr;
    return UiTemplates::FindPath(root, it->get<std::string>());
}
} // namespace

void RegisterToastTemplateType() {
    // Toast also calls this, so the type is registered once however often a message is shown.
    if (UiTemplates::HasType("ToastMessageWindow")) return;
    UiTemplates::RegisterType("ToastMessageWindow",
                              [](eng::GameObject& go, const eng::Json& v, eng::GameObject& root) {
                                  auto* w = go.AddComponent<ToastMessageWindow>();
                                  UiTemplates::ApplyWindowValues(*w, v, root);
                                  if (auto* g = PathOf(v, "textCanvasGroup", root))
                                      w->textCanvasGroup.Reset(g->GetComponent<eng::ui::CanvasGroup>());
                                  if (auto* g = PathOf(v, "textPanelRectTransform", root))
                                      w->textPanelRectTransform.Reset(eng::ui::GetRect(g));
                                  if (auto* g = PathOf(v, "toastText", root))
                                      w->toastText.Reset(g->GetComponent<eng::ui::Text>());
                                  return static_cast<eng::Component*>(w);
                              });
}

// Registered before any window system reads the template list.
[[maybe_unused]] const bool kToastTypeRegistered = (RegisterToastTemplateType(), true);

} // namespace game
