#pragma once
// The key bubble: on bubble levels (ChestRoomSystem shows its layer at the level's first
// touch) it waits 3 to 10 s after the level's first touch, enters
// from outside a random edge and wanders until it is taken, the level ends or is unloaded.
// A tap (only once it has entered) asks for a video; a paid video sends one key flying from
// the bubble (ChestRoomSystem pays it) and the bubble vanishes. A failed video leaves it
// tappable while it still wanders.
// Parts found by name: "KeyBubble" (BubbleMovementController, BubbleInputController).

#include "game/framework/event_manager.h"
#include "game/framework/window_base.h"
#include "game/meta/key_bubble_rules.h"
#include "platform/core/handle.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"

namespace eng::ui {
class RectTransform;
}

namespace game {

class BubbleInputController;

class BubbleMovementController : public eng::Component {
public:
    ENG_CLONEABLE(BubbleMovementController)
    BubbleMovementController() = default;
    BubbleMovementController(const BubbleMovementController& o)
        : eng::Component(o), bubbleWidthOffset(o.bubbleWidthOffset),
          bubbleHeightOffset(o.bubbleHeightOffset) {}

    static constexpr float kExitTime = 0.5f;
    float bubbleWidthOffset = 100;
    float bubbleHeightOffset = 100;

    void Initialize();
    void DeInitialize(bool isImmediate);
    void ShowOut();
    // Entered and not yet gone.
    bool IsWandering() const { return wandering_; }
    BubbleSpace Space();
    eng::ui::RectTransform* rectTransform();
    // Seeds the bubble's own random source (the driver's runs repeat).
    static eng::Random& random();

private:
    void MoveBubble();
    void Move(const std::vector<eng::Vec2>& path);
    eng::Routine Entry();
    void Stop();

    bool wandering_ = false;
    eng::RoutineHandle entry_;
    eng::Sequence sequence_;
};

class BubbleInputController : public eng::Component {
public:
    ENG_CLONEABLE(BubbleInputController)
    BubbleInputController() = default;
    BubbleInputController(const BubbleInputController& o) : eng::Component(o) {}

    static constexpr int kKeysPerVideo = 1;
    bool isSelectable = false;
    bool isRewardedWatched = false;

    void Initialize();
    void DeInitialize();
    void OnEntered();
    void OnClick();
    void OnVideoStarted();
    void OnVideoNotReady();
    void OnRewardedVideoSucess();
    void OnRewardedVideoFailOrSkipped();

protected:
    void Awake() override;

private:
    bool live_ = false; // entered and still wandering
};

class KeyBubbleCanvas : public BaseWindow {
public:
    ENG_CLONEABLE(KeyBubbleCanvas)
    KeyBubbleCanvas() = default;
    KeyBubbleCanvas(const KeyBubbleCanvas& o) : IWindow(o), BaseWindow(o) {}

    void InternalInitialize();
    void InternalDeInitialize(bool isImmediate);
    BubbleMovementController* movement();
    BubbleInputController* input();
    // Entered, wandering and not yet taken.
    bool BubbleVisible();
    static void RegisterType();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Exit();
    EventTokens handlers_;
};

} // namespace game
