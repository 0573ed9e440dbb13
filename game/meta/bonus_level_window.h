#pragma once
// The bonus-level offer: a window offering the money-bonus level for a rewarded video, with
// a no-thanks button that appears only after "no_thanks_appear_duration" seconds. The level
// build decides whether it shows (ShouldOfferBonusLevel); the offer is spent once shown.
// Play: tapped -> the window closes at once -> video asked for -> started -> paid -> the
// bonus level loads -> BonusRewardedEvent. While the capsule machine is open the window
// turns transparent.
// Parts found by name: "Content/BonusPlayButton", "Content/BonusNoButton".

#include "game/framework/window_base.h"
#include "game/meta/playing_canvas_button.h"
#include "platform/core/signal.h"
#include "platform/routine/routine.h"
#include "platform/ui/selectable.h"

namespace game {

class BonusLevelWindow : public BaseWindow {
public:
    ENG_CLONEABLE(BonusLevelWindow)
    BonusLevelWindow() = default;
    BonusLevelWindow(const BonusLevelWindow& o) : IWindow(o), BaseWindow(o) {}

    void BonusLevelPopupCanvasSetVisible(bool isPassive);
    static void RegisterType();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPreAppear() override;
    void OnAppearingComplete() override;

private:
    eng::Connection gashapon_;
};

// The play button: a rewarded video, then the bonus level.
class PlayButtonRewarded : public PlayingCanvasButton {
public:
    ENG_CLONEABLE(PlayButtonRewarded)
    PlayButtonRewarded() = default;
    PlayButtonRewarded(const PlayButtonRewarded& o) : PlayingCanvasButton(o) {}

    void OnPlayButton();
    void InternalInitiaize() override;
    void IsRewardedVideoReady(bool isReady) override;
    void OnRewardedVideoSucess() override;
    void OnRewardedVideoFailOrSkipped() override;

protected:
    void Start() override;

private:
    int click_ = -1;
};

// The decline button.
class NoButton : public eng::Component {
public:
    ENG_CLONEABLE(NoButton)
    NoButton() = default;
    NoButton(const NoButton& o) : eng::Component(o) {}
    void OnNoButton();

protected:
    void Start() override;

private:
    int click_ = -1;
};

// Hides the decline button each time the window shows, and shows it after the delay.
class BonusLevelButton : public eng::Component {
public:
    ENG_CLONEABLE(BonusLevelButton)
    BonusLevelButton() = default;
    BonusLevelButton(const BonusLevelButton& o) : eng::Component(o), noButton(o.noButton) {}
    void OnCloned(const eng::CloneMap& map) override { noButton = map.Remap(noButton); }

    void NoDissappear();
    void NoAppear();
    float appearTime() const;

    eng::Handle<eng::GameObject> noButton;

protected:
    void OnEnable() override;

private:
    eng::Routine AppearLater(float seconds);
    eng::RoutineHandle delay_;
};

} // namespace game
