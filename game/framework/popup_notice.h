#pragma once
// A short message pop-up: a title, a message and an OK button over a dimmed background.
// The background fades in while the contents grow into place, over the editor-set times.

#include <string>

#include "game/framework/popup_base.h"
#include "platform/ui/graphic.h"

namespace game {

class NoticePopUp : public BasePopUp {
public:
    ENG_CLONEABLE(NoticePopUp)
    NoticePopUp() = default;
    NoticePopUp(const NoticePopUp& o);
    void OnCloned(const eng::CloneMap& map) override;

    void SetTexts(const std::string& title, const std::string& message);

    // Editor values.
    float appearSeconds = 0.25f;
    float disappearSeconds = 0.2f;
    float contentsStartScale = 0.8f;
    float backgroundAlpha = 0.6f;
    eng::Handle<eng::ui::Text> titleText, messageText;
    eng::Handle<eng::ui::Button> okButton;

protected:
    void Initialize() override;
    void OnPreAppear() override;
    eng::Routine AppearProgress() override;
    eng::Routine DisappearProgress() override;
};

} // namespace game
