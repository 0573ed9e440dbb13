#pragma once
// The game's single pointer hub. InputCanvas, a full-screen UI receiver, hands it the
// pointer callbacks of the UI event system; the hub republishes them as seven signals,
// but only while input is open. Positions and deltas are raw screen pixels; the hub adds
// no threshold or filtering of its own.
//
// It also takes the first touch of every level: the first accepted pointer-down starts
// the game (GameStateSystem::StartGame, then FirstInputEvent) before OnDown is raised,
// unless the placement input is blocked. Input is closed until a level has loaded; it
// opens (and the first touch is re-armed) on LevelLoadedEvent and closes on
// LevelUnloadedEvent. Closing ends a gesture in progress: its subscribers get OnUp and,
// when dragging, OnPanEnded, and the rest of that gesture is not relayed.

#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/signal.h"

namespace game {

class InputCanvas;
struct LevelLoadedEvent;
struct LevelUnloadedEvent;

// The first touch of a level started the game.
struct FirstInputEvent : Event<FirstInputEvent> {};

class InputSystem : public BaseSystem<InputSystem> {
public:
    // Pointer deltas of the drag callbacks.
    eng::Signal<eng::Vec2> OnPanBegan;
    eng::Signal<eng::Vec2> OnPanExecuting;
    eng::Signal<eng::Vec2> OnPanEnded;
    // The pointer's POSITION once per physics step while held, only under the input-improvement flags.
    eng::Signal<eng::Vec2> OnPanExecutingUpdate;
    // Screen positions.
    eng::Signal<eng::Vec2> OnTap;
    eng::Signal<eng::Vec2> OnDown;
    eng::Signal<eng::Vec2> OnUp;

    void OpenInput() { canGetInput = true; }
    // Ends a gesture in progress first.
    void CloseInput();
    bool IsEnabled() const { return canGetInput; }
    bool IsFirstInputGiven() const { return isFirstInputGiven; }

    // From the receiver. Each does nothing while input is closed.
    void PointerDown(eng::Vec2 position);
    void PointerUp(eng::Vec2 position);
    void PointerClick(eng::Vec2 position);
    void DragStart(eng::Vec2 delta);
    void DragExecuting(eng::Vec2 delta);
    void DragEnd(eng::Vec2 delta);
    void DragExecutingUpdate(eng::Vec2 position);

    // Starts the game on the level's first unblocked touch.
    void FirstInputCheck();

    // The scene's receiver, found once and cached; null while the scene has none.
    InputCanvas* inputCanvas();

protected:
    void Initialize() override;
    void DeInitialize() override;
    void Start() override;

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnLevelUnloaded(const LevelUnloadedEvent& e);
    // Delivers the end of a held gesture while input is still open.
    void EndGesture();
    // A callback of the gesture that CloseInput ended, or input closed.
    bool Dropped() const { return !canGetInput || gestureCut_; }

    eng::Handle<InputCanvas> _inputCanvas;
    bool canvasSearched_ = false;
    bool isFirstInputGiven = false;
    bool canGetInput = false;

    // The gesture as relayed: held since a down, dragging since a pan began.
    bool pressed_ = false;
    bool panning_ = false;
    // Set when CloseInput ended a held gesture; cleared by the next pointer-down.
    bool gestureCut_ = false;
    // The pointer's last known position: the down's, moved by the drag deltas (a drag's
    // begin repeats the delta of its first drag call, so only the drag calls count).
    eng::Vec2 lastPosition_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
