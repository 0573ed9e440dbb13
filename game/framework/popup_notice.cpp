#include "game/framework/popup_notice.h"

#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"

namespace game {

NoticePopUp::NoticePopUp(const NoticePopUp& o)
    : IWindow(o), BasePopUp(o), appearSeconds(o.appearSeconds), disappearSeconds(o.disappearSeconds),
      contentsStartScale(o.contentsStartScale), backgroundAlpha(o.backgroundAlpha), titleText(o.titleText),
      messageText(o.messageText), okButton(o.okButton) {}

void NoticePopUp::OnCloned(const eng::CloneMap& map) {
    BasePopUp::OnCloned(map);
    titleText = map.Remap(titleText);
    messageText = map.Remap(messageText);
    okButton = map.Remap(okButton);
}

void NoticePopUp::SetTexts(const std::string& title, const std::string& message) {
    if (titleText) titleText->SetText(title);
    if (messageText) messageText->SetText(message);
}

void NoticePopUp::Initialize() {
    BasePopUp::Initialize();
    if (okButton) okButton->onClick.AddListener(this, [this] { Disappear({}, {}, false); });
}

void NoticePopUp::OnPreAppear() {
    // A pop-up shown again while visible keeps its picture rather than flash back to the start.
    if (IsVisible()) return;
    if (eng::ui::Graphic* bg = backgroundGraphic()) bg->SetAlpha(0);
    if (eng::ui::RectTransform* c = contentsRectTransform())
        c->SetLocalScale(eng::Vec3::One() * contentsStartScale);
}

eng::Routine NoticePopUp::AppearProgress() {
    eng::Sequence s = eng::tween::NewSequence();
    if (eng::ui::Graphic* bg = backgroundGraphic())
        s.Join(eng::tween::Fade(bg, backgroundAlpha, appearSeconds));
    if (eng::ui::RectTransform* c = contentsRectTransform())
        s.Join(eng::tween::Scale(c, 1.0f, appearSeconds).SetEase(eng::Ease::OutBack));
    co_await s.WaitForCompletion();
}

eng::Routine NoticePopUp::DisappearProgress() {
    eng::Sequence s = eng::tween::NewSequence();
    if (eng::ui::Graphic* bg = backgroundGraphic()) s.Join(eng::tween::Fade(bg, 0, disappearSeconds));
    if (eng::ui::RectTransform* c = contentsRectTransform())
        s.Join(eng::tween::Scale(c, contentsStartScale, disappearSeconds).SetEase(eng::Ease::InBack));
    co_await s.WaitForCompletion();
}

} // namespace game
