#pragma once
// The states of play. Each is a configuration object: its delay before the next state
// is data, the rest is behaviour. A state announces itself with its event when it
// starts and may show or hide its main window.

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "game/framework/game_state_events.h"

namespace game {

class BaseGameState {
public:
    virtual ~BaseGameState() = default;

    // Active first, then the event, then the state's own start.
    void StartState();
    void StopState();

    float DelayForNextState() const { return delayForNextState; }
    bool IsStateActive() const { return isStateActive; }
    const std::type_info& Kind() const { return typeid(*this); }
    // The class's short name, as logged and saved.
    std::string KindName() const;

    // Seconds a move away from this state waits when above 0.
    float delayForNextState = 0;

protected:
    virtual void InvokeStateStartEvent() = 0;
    virtual void OnStateStart() {}
    virtual void OnStateStop() {}

    bool isStateActive = false;
};

// The main menu.
class GameInitialState : public BaseGameState {
protected:
    void InvokeStateStartEvent() override;
    void OnStateStart() override;
    void OnStateStop() override;
};

// A level is loaded and waits for its first touch.
class GameReadyState : public BaseGameState {
protected:
    void InvokeStateStartEvent() override;
    void OnStateStart() override;
    // Ends every routine of the separate scheduler, other features' ones too.
    void OnStateStop() override;
};

class GamePlayingState : public BaseGameState {
protected:
    void InvokeStateStartEvent() override;
    void OnStateStart() override;
    void OnStateStop() override;
};

class GamePausedState : public BaseGameState {
protected:
    void InvokeStateStartEvent() override;
};

// The won window itself is shown by the level-end sequence.
class GameWonState : public BaseGameState {
public:
protected:
    void InvokeStateStartEvent() override;
    void OnStateStop() override;
};

class GameFailedState : public BaseGameState {
protected:
    void InvokeStateStartEvent() override;
    void OnStateStart() override;
    void OnStateStop() override;
};

// A state of the named kind ("GameWonState"), or null for an unknown name.
std::shared_ptr<BaseGameState> MakeGameState(const std::string& kindName);

} // namespace game
