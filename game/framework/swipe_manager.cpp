/*
 * Turns the movement of touch 0 into swipe signals. Began stores the start point, Moved measures
 * from it until the threshold fires Execute, and Ended or Canceled calls Release, which arms the
 * reader again. Settings arrive through signals connected while the component is enabled.
 */
#include "game/framework/swipe_manager.h"

#include <cmath>

#include "platform/core/screen.h"
#include "platform/input/input.h"

namespace game {

void SwipeManager::SetSwipe(SwipeType targetSwipeType, float targetSensitivity) {
    _sensitivity = targetSensitivity;
    _inputSwipeType = targetSwipeType;
}

void SwipeManager::OnEnable() {
    setSwipeLink_ =
        OnSetSwipe().Connect([this](SwipeType type, float sensitivity) { SetSwipe(type, sensitivity); });
    setWorkingLink_ = OnSetWorkingSwipe().Connect([this](bool on) { SetSwipeWorking(on); });
}

void SwipeManager::OnDisable() {
    setSwipeLink_.Disconnect();
    setWorkingLink_.Disconnect();
}

void SwipeManager::Update() {
    // Switched off, the reader still follows the current touch until the finger lifts.
    if (_isSwipeActive || !_canSwipe) InputStep();
}

void SwipeManager::InputStep() {
    if (eng::Input::touchCount() == 0) return;
    const eng::Touch touch = eng::Input::GetTouch(0);
    if (touch.phase == eng::TouchPhase::Began && _canSwipe) {
        _firstPos = touch.position;
        _isDragging = true;
    } else if (touch.phase == eng::TouchPhase::Moved && _isDragging) {
        _lastPos = touch.position;
        _distance = _lastPos - _firstPos;
        // Dividing by the screen size makes the threshold independent of resolution: at
        // sensitivity 4 on a screen 1080 wide, 270 pixels give 0.25 and fire.
        _inputValue = _inputSwipeType == SwipeType::VERTICAL ? _distance.y / float(eng::Screen::height())
                                                             : _distance.x / float(eng::Screen::width());
        _direction = _inputValue >= 0 ? 1.0f : -1.0f;
        if (std::abs(_inputValue) >= 1.0f / _sensitivity) Execute();
    } else if (touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Canceled) {
        Release();
    }
}

void SwipeManager::Execute() {
    // Both flags drop before the signal: later Moved frames of this touch cannot fire again, and
    // Update keeps reading until Release even when switched off.
    _canSwipe = false;
    _isDragging = false;
    OnSwipeExecute().Emit(_direction, _direction);
}

void SwipeManager::Release() {
    _canSwipe = true;
    OnInputRelease().Emit();
}

} // namespace game
