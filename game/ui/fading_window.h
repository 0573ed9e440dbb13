#pragma once
// A window whose canvas group fades over the editor-set times of its template; a time of 0
// shows or hides it in one frame.

#include "game/framework/window_base.h"

namespace game {

class FadingWindow : public BaseWindow {
public:
    float fadeInSeconds = 0.25f;
    float fadeOutSeconds = 0.2f;

protected:
    void OnPreAppear() override;
    eng::Routine AppearProgress() override;
    eng::Routine DisappearProgress() override;
};

} // namespace game
