#pragma once
// A one-finger swipe reader: once per frame it watches touch 0 and reports one swipe per
// touch, along one screen axis, when the finger has travelled 1 / sensitivity of the
// screen along it. Users configure and switch it only through the static hooks and
// listen on OnSwipeExecute (direction, direction) and OnInputRelease.

#include "game/framework/game_wide.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace game {

enum class SwipeType { HORIZONTAL = 0, VERTICAL = 1 };

class SwipeManager : public eng::Component {
public:
    ENG_CLONEABLE(SwipeManager)

    // Shared by every reader; game-wide, held by the engine.
    struct Signals {
        eng::Signal<float, float> swipeExecute;
        eng::Signal<> inputRelease;
        eng::Signal<SwipeType, float> setSwipe;
        eng::Signal<bool> setWorkingSwipe;
    };
    static eng::Signal<float, float>& OnSwipeExecute() { return GameWide<Signals>().swipeExecute; }
    static eng::Signal<>& OnInputRelease() { return GameWide<Signals>().inputRelease; }
    static eng::Signal<SwipeType, float>& OnSetSwipe() { return GameWide<Signals>().setSwipe; }
    static eng::Signal<bool>& OnSetWorkingSwipe() { return GameWide<Signals>().setWorkingSwipe; }

    SwipeManager() = default;
    // Copies the editor values, not the hook connections.
    SwipeManager(const SwipeManager& o)
        : eng::Component(o), _inputSwipeType(o._inputSwipeType), _sensitivity(o._sensitivity),
          _canSwipe(o._canSwipe), _isSwipeActive(o._isSwipeActive) {}

    void SetSwipe(SwipeType targetSwipeType, float targetSensitivity);
    void SetSwipeWorking(bool swipe) { _isSwipeActive = swipe; }

    SwipeType swipeType() const { return _inputSwipeType; }
    float sensitivity() const { return _sensitivity; }
    bool canSwipe() const { return _canSwipe; }
    bool isSwipeActive() const { return _isSwipeActive; }

    // Editor values.
    SwipeType _inputSwipeType = SwipeType::HORIZONTAL;
    float _sensitivity = 4.0f;
    // The first touch watched only ends in a release that allows swiping.
    bool _canSwipe = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void InputStep();
    void Execute();
    void Release();

    eng::Vec2 _firstPos, _lastPos, _distance;
    float _inputValue = 0;
    float _direction = 1;
    bool _isDragging = false;
    bool _isSwipeActive = false;
    eng::Connection setSwipeLink_, setWorkingLink_;
};

} // namespace game
