#pragma once
// The windows the game-state machine shows: main menu, gameplay HUD, won and failed. Their
// contents come later with the interface; for now each fades its canvas group over the
// editor-set times of its template.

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

class MainMenuWindow : public FadingWindow {
public:
    ENG_CLONEABLE(MainMenuWindow)
};

class GamePlayWindow : public FadingWindow {
public:
    ENG_CLONEABLE(GamePlayWindow)
};

class GameWonWindow : public FadingWindow {
public:
    ENG_CLONEABLE(GameWonWindow)
};

class GameFailedWindow : public FadingWindow {
public:
    ENG_CLONEABLE(GameFailedWindow)
};

} // namespace game
