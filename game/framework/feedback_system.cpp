/*
 * Builds the feedback templates in code, registers them by address and spawns pooled copies under
 * a canvas. Initialize loads the templates and keeps their feedback components in feedbackPrefabs,
 * where Create looks for a kind before handing the match to Spawn. Without a filled list or an
 * explicit prefab, Spawn logs an error and returns null.
 */
#include "game/framework/feedback_system.h"

#include "game/framework/popup_main_canvas.h"
#include "game/framework/window_system.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {

using eng::ui::RectTransform;

// Root: the feedback, its canvas group and rect; child "Content": the part that pops and
// wobbles, with the picture or the text.
template <class T> T* BuildRoot(eng::GameObject& root, eng::Vec2 size) {
    auto* rect = eng::ui::GetRect(&root);
    // The root's transform is settled before the child is created, because root.transform() is
    // passed as its parent.
    if (!rect) rect = root.ReplaceTransform<RectTransform>();
    rect->SetSizeDelta(size);
    // Lets touches pass through the feedback to the interface below it.
    root.AddComponent<eng::ui::CanvasGroup>()->SetBlocksRaycasts(false);
    auto* feedback = root.AddComponent<T>();
    eng::GameObject* content = root.engine().CreateGameObject("Content", root.transform());
    auto* contentRect = content->ReplaceTransform<RectTransform>();
    contentRect->Stretch();
    feedback->content = contentRect;
    return feedback;
}

template <class T> void BuildPicture(eng::GameObject& root) {
    T* f = BuildRoot<T>(root, {220, 220});
    auto* image = f->content->gameObject()->template AddComponent<eng::ui::Image>();
    image->SetRaycastTarget(false);
    image->SetPreserveAspect(true);
    image->SetColor({1.0f, 0.84f, 0.25f, 1.0f}); // warm gold behind the sprite
    f->image = image;
    // The table fields differ in name and type between the two classes, so the choice must be made
    // at compile time; a plain if would not compile for either.
    if constexpr (std::is_same_v<T, CustomFeedback>)
        f->emojiSpriteDataData = CustomFeedbackSpriteData::Shipped();
    else
        f->emojiSpriteData = EmojiSpriteData::Shipped();
}

template <class T> void BuildText(eng::GameObject& root) {
    T* f = BuildRoot<T>(root, {480, 120});
    auto* text = f->content->gameObject()->template AddComponent<eng::ui::Text>();
    text->SetRaycastTarget(false);
    text->SetFontSize(56);
    text->SetAlignment(eng::ui::TextAnchor::MiddleCenter);
    text->SetWrap(false);
    f->textMesh = text;
}

void RegisterShippedTemplates() {
    const auto& a = FeedbackSystem::TemplateAddresses();
    // Matched to TemplateAddresses by index: builders[3] builds "Feedback/CantFitFeedback". The
    // loop runs over the addresses, so a new address needs its builder at the same position.
    const eng::Assets::TemplateBuilder builders[] = {BuildPicture<CustomFeedback>,
                                                     BuildPicture<EmojiFeedback>, BuildText<TextFeedback>,
                                                     BuildText<CantFitFeedback>};
    for (size_t i = 0; i < a.size(); ++i)
        if (!eng::Assets::HasTemplate(a[i])) eng::Assets::RegisterTemplate(a[i], builders[i]);
}

} // namespace

const std::vector<std::string>& FeedbackSystem::TemplateAddresses() {
    // TextFeedback must stand before CantFitFeedback. The latter derives from it, so
    // Create<TextFeedback>, which takes the first match, would otherwise pick the can't-fit
    // template.
    static const std::vector<std::string> addresses = {"Feedback/CustomFeedback", "Feedback/EmojiFeedback",
                                                       "Feedback/TextFeedback", "Feedback/CantFitFeedback"};
    return addresses;
}

void FeedbackSystem::Initialize() {
    // A list filled beforehand is kept as it is, and the shipped templates are then not even
    // registered.
    if (!feedbackPrefabs.empty()) return;
    RegisterShippedTemplates();
    for (const auto& address : TemplateAddresses()) {
        auto handle = eng::Assets::Load<eng::GameObject>(address);
        if (eng::GameObject* t = handle.asset())
            if (auto* f = t->GetComponent<BaseFeedback>()) feedbackPrefabs.emplace_back(f);
        // Kept as a member so the load outlasts this function, since feedbackPrefabs refers to
        // components of the loaded objects.
        loaded_.push_back(std::move(handle));
    }
}

eng::ui::Canvas* FeedbackSystem::Canvas() {
    // Tried again on each call while the handle is empty, so asking before the main canvas exists
    // returns null without fixing that answer.
    if (!canvas_)
        if (auto* windows = Tovan::FindRegistered<WindowSystem>())
            if (auto* main = windows->Get<StaticMainCanvas>()) canvas_.Reset(main->Canvas());
    return canvas_.get();
}

BaseFeedback* FeedbackSystem::Spawn(const BaseFeedback* prefab, eng::ui::Canvas* canvas) {
    if (!prefab) {
        eng::Log::Error(kMissingPrefab);
        return nullptr;
    }
    if (!canvas) canvas = Canvas();
    eng::GameObject* go =
        eng::PoolManager::Instance().Spawn(prefab->gameObject(), canvas ? canvas->transform() : nullptr);
    // A failed spawn, or an object without a feedback, gives null with no log here; only a missing
    // prefab logs.
    auto* feedback = go ? go->GetComponent<BaseFeedback>() : nullptr;
    if (feedback) go->transform()->SetAsLastSibling();
    return feedback;
}

} // namespace game
