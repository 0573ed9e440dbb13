/*
 * Gates pointer callbacks and re-emits them as signals, tracking the gesture so that it can be
 * ended from inside. A level load opens input and re-arms the first touch; an unload goes through
 * CloseInput, which completes a held gesture for its subscribers. After such a cut, callbacks are
 * dropped until the next pointer-down.
 */
#include "game/framework/input_system.h"

#include "game/framework/framework_state.h"
#include "game/framework/game_state_system.h"
#include "game/framework/input_canvas.h"
#include "game/levels/level_events.h"
#include "game/placement/input_manager_flags.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

void InputSystem::Initialize() {
    handlers_ += EventManager::RegisterHandler(this, &InputSystem::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &InputSystem::OnLevelUnloaded);
}

void InputSystem::DeInitialize() {
    handlers_.Clear();
}

void InputSystem::Start() {
    if (InputCanvas* canvas = inputCanvas()) canvas->SetCanvasProperties(this);
}

InputCanvas* InputSystem::inputCanvas() {
    if (!_inputCanvas && !canvasSearched_) {
        // Set before the search, so a failed search is not repeated: the error is logged once, and
        // a canvas added later is not found.
        canvasSearched_ = true;
        _inputCanvas = eng::Handle<InputCanvas>(gameObject()->engine().FindObjectOfType<InputCanvas>());
        if (!_inputCanvas)
            eng::Log::Error("The scene has no InputCanvas: pointer input cannot reach the game");
    }
    return _inputCanvas.get();
}

void InputSystem::CloseInput() {
    // Must come before input closes, because EndGesture returns at once when canGetInput is false.
    EndGesture();
    canGetInput = false;
}

void InputSystem::EndGesture() {
    if (!canGetInput || (!pressed_ && !panning_)) return;
    bool wasPressed = pressed_, wasPanning = panning_;
    // Cleared before the signals go out, so a handler that calls CloseInput again finds nothing
    // held and emits no second release.
    pressed_ = panning_ = false;
    gestureCut_ = true;
    // The engine's own release order: up, then the drag's end.
    if (wasPressed) OnUp.Emit(lastPosition_);
    if (wasPanning) OnPanEnded.Emit(eng::Vec2());
}

void InputSystem::FirstInputCheck() {
    if (isFirstInputGiven || InputManagerFlags::isInputManagerBlocked()) return;
    // Set before StartGame, so a nested call returns at the check above. A blocked touch leaves it
    // unset, and the next press tries again.
    isFirstInputGiven = true;
    if (GameStateSystem* states = Tovan::GetSystem<GameStateSystem>()) states->StartGame();
    EventManager::Send(FirstInputEvent::Create());
}

void InputSystem::PointerDown(eng::Vec2 position) {
    if (!canGetInput) return;
    gestureCut_ = false;
    FirstInputCheck();
    // A first-touch handler that closed input gets no half gesture.
    if (!canGetInput) return;
    pressed_ = true;
    lastPosition_ = position;
    OnDown.Emit(position);
}

void InputSystem::PointerUp(eng::Vec2 position) {
    if (Dropped()) return;
    pressed_ = false;
    lastPosition_ = position;
    OnUp.Emit(position);
}

void InputSystem::PointerClick(eng::Vec2 position) {
    if (Dropped()) return;
    OnTap.Emit(position);
}

void InputSystem::DragStart(eng::Vec2 delta) {
    if (Dropped()) return;
    panning_ = true;
    OnPanBegan.Emit(delta);
}

void InputSystem::DragExecuting(eng::Vec2 delta) {
    if (Dropped()) return;
    // Keeps the release position current for EndGesture: a down at (100, 50) and deltas (5, 0) and
    // (3, 2) give (108, 52).
    lastPosition_ += delta;
    OnPanExecuting.Emit(delta);
}

void InputSystem::DragEnd(eng::Vec2 delta) {
    if (Dropped()) return;
    panning_ = false;
    OnPanEnded.Emit(delta);
}

void InputSystem::DragExecutingUpdate(eng::Vec2 position) {
    if (Dropped()) return;
    lastPosition_ = position;
    OnPanExecutingUpdate.Emit(position);
}

void InputSystem::OnLevelLoaded(const LevelLoadedEvent&) {
    isFirstInputGiven = false;
    // gestureCut_ is left alone, so a finger held since a cut gesture stays silent until it
    // presses again.
    canGetInput = true;
}

void InputSystem::OnLevelUnloaded(const LevelUnloadedEvent&) {
    CloseInput();
}

} // namespace game
