#pragma once
// The in-level star bar: a vertical fill at the screen edge that rises towards the fill
// progress (by a fixed amount per frame, down at once), three stars at the heights of
// the three thresholds that light when the fill reaches them and darken when a take-back
// drops it below, and a particle mark at the top of the rising fill while a finger is
// down. It slides in on the first touch of a standard level and out at load and after a
// win; with the rank feature on it is switched off.

#include <vector>

#include "game/framework/event_manager.h"
#include "game/levels/pass_condition_system.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

struct LevelLoadedEvent;
struct GamePlayingEvent;
struct GameWonEvent;
struct StarProgressUpdateEvent;
struct StartUnlockAnimation;

// How a star looks as it lights, darkens and pulses.
class IStarAnimationHandler {
public:
    virtual ~IStarAnimationHandler() = default;
    virtual void PlayCompletedAnimation() = 0;
    virtual void ResetUI() = 0;
    virtual void Vibrate() = 0;
};

class ScaleStarAnimationHandler : public eng::Component, public IStarAnimationHandler {
public:
    ENG_CLONEABLE(ScaleStarAnimationHandler)
    eng::Handle<eng::ui::RectTransform> scalableRect;
    eng::Handle<eng::GameObject> starImage; // the lit star
    float scaleUpMultiplier = 1.5f;
    float scaleUpTime = 1;
    float scaleDownTime = 1;
    eng::Handle<eng::ui::RectTransform> vibrationRect;
    float punchScaleMultiplier = 1;
    float punchScaleTime = 1;
    float lastVibrationTime = 0;

    void PlayCompletedAnimation() override;
    void ResetUI() override;
    void Vibrate() override;
};

class Star : public eng::Component {
public:
    ENG_CLONEABLE(Star)
    bool isVibrateEnabled = false; // a lit star pulses while it stays lit
    bool isOpened = false;

    // The first call after a reset lights the star; later ones pulse it when enabled.
    void PlayCompletedAnimation();
    void ResetUI();

private:
    IStarAnimationHandler* Handler();
    eng::Handle<ScaleStarAnimationHandler> _starAnimationHandler;
};

class BaseStarPanel : public eng::Component {
public:
    std::vector<eng::Handle<Star>> stars; // one per threshold, in threshold order
    virtual void ResetUI();
};

class InGameStarPanel : public BaseStarPanel, public StarThresholdListener {
public:
    ENG_CLONEABLE(InGameStarPanel)
    eng::Handle<eng::ui::RectTransform> rect;
    eng::Vec3 closedAnchoredPosition{};
    eng::Vec3 openedAnchoredPosition{};
    float animationTime = 0.5f;
    eng::Handle<eng::ui::Image> fillableImage;
    eng::Handle<eng::ui::RectTransform> particleSystemTransform;
    eng::Handle<eng::GameObject> particleSystem;
    float maxFillImageSpeed = 0.02f;
    float targetFillAmount = 0;
    float currentFillAmount = 0;
    bool isInputExist = false;
    eng::Vec2 newPositionVector{};

    void UpdateStarsPositions() override;
    void UpdateStars();
    void UpdateFillAmount(float progress) { targetFillAmount = progress; }
    void Appear(float time);
    void Dissappear(float time, float delay);
    void ResetUI() override;

    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnGamePlayingStarted(const GamePlayingEvent& e);
    void OnGameWon(const GameWonEvent& e);
    void OnStarProgressUpdate(const StarProgressUpdateEvent& e);
    void OnStartUnlockAnimation(const StartUnlockAnimation& e);
    void InputDown(eng::Vec2) { isInputExist = true; }
    void InputUp(eng::Vec2) { isInputExist = false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowParticle(bool shown);
    // The input hub's subscriptions; a copy of the panel starts without any.
    struct Subscriptions {
        std::vector<eng::Connection> list;
        Subscriptions() = default;
        Subscriptions(const Subscriptions&) {}
        Subscriptions& operator=(const Subscriptions&) { return *this; }
    };
    Subscriptions inputConnections_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

// The bar as the game shows it: its own canvas at the right edge of the screen.
InGameStarPanel* BuildInGameStarPanel(eng::Engine& engine);

} // namespace game
