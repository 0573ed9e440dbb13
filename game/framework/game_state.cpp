/*
 * Gives the states their behaviour through hooks that StartState and StopState call in a fixed
 * order. The start hook sends the state's event; the others show or hide screens or use the
 * separate scheduler. MakeGameState turns a class name back into an object, the reverse of
 * KindName.
 */
#include "game/framework/game_state.h"

#include "game/economy/grocery_shop_seam.h"
#include "game/framework/game_state_scheduler.h"
#include "game/framework/game_state_seam.h"
#include "game/framework/game_wide.h"

namespace game {

namespace {

void Show(StateScreen screen) {
    Seams::Get<IStateScreens>().Show(screen);
}

void Hide(StateScreen screen) {
    Seams::Get<IStateScreens>().Hide(screen);
}

eng::Routine WaitOneFrame() {
    co_await eng::NextFrame();
}

} // namespace

void BaseGameState::StartState() {
    // Set before the event goes out, because GameStateSystem::MoveToState drops requests while the
    // current state is inactive.
    isStateActive = true;
    InvokeStateStartEvent();
    OnStateStart();
}

void BaseGameState::StopState() {
    // Cleared first, so a MoveToState asked for by a handler of GamePlayingEndEvent is dropped:
    // the playing state is still current but no longer active.
    isStateActive = false;
    OnStateStop();
}

std::string BaseGameState::KindName() const {
    // typeid on the object gives its real class, so a GameWonState held as BaseGameState yields
    // "GameWonState".
    return eng::ShortTypeName(typeid(*this));
}

void GameInitialState::InvokeStateStartEvent() {
    EventManager::Send(GameInitialEvent::Create(this));
}
void GameInitialState::OnStateStart() {
    Show(StateScreen::MainMenu);
}
void GameInitialState::OnStateStop() {
    Hide(StateScreen::MainMenu);
}

void GameReadyState::InvokeStateStartEvent() {
    EventManager::Send(GameReadyEvent::Create(this));
}
void GameReadyState::OnStateStart() {
    SeparateRoutineScheduler::Start(WaitOneFrame());
}
void GameReadyState::OnStateStop() {
    // Delayed moves wait on this scheduler too, so leaving the ready state cancels those still
    // pending.
    SeparateRoutineScheduler::Get().StopAll();
}

void GamePlayingState::InvokeStateStartEvent() {
    EventManager::Send(GamePlayingEvent::Create(this));
}
void GamePlayingState::OnStateStart() {
    Show(StateScreen::GamePlay);
}
void GamePlayingState::OnStateStop() {
    EventManager::Send(GamePlayingEndEvent::Create());
    Hide(StateScreen::GamePlay);
}

// Pausing from play stops the playing state first, so GamePlayingEndEvent has gone out and the
// gameplay screen was told to hide before this event.
void GamePausedState::InvokeStateStartEvent() {
    EventManager::Send(GamePausedEvent::Create(this));
}

void GameWonState::InvokeStateStartEvent() {
    EventManager::Send(GameWonEvent::Create(this));
}
void GameWonState::OnStateStop() {
    Hide(StateScreen::GameWon);
    Seams::Get<IGroceryShop>().HideGroceryShopWindow();
}

void GameFailedState::InvokeStateStartEvent() {
    EventManager::Send(GameFailedEvent::Create(this));
}
void GameFailedState::OnStateStart() {
    Show(StateScreen::GameFailed);
}
void GameFailedState::OnStateStop() {
    Hide(StateScreen::GameFailed);
}

// Names must match exactly. The names in kKinds have to be known here, since LoadGameStates uses
// the result without a null test.
std::shared_ptr<BaseGameState> MakeGameState(const std::string& kindName) {
    if (kindName == "GameInitialState") return std::make_shared<GameInitialState>();
    if (kindName == "GameReadyState") return std::make_shared<GameReadyState>();
    if (kindName == "GamePlayingState") return std::make_shared<GamePlayingState>();
    if (kindName == "GamePausedState") return std::make_shared<GamePausedState>();
    if (kindName == "GameWonState") return std::make_shared<GameWonState>();
    if (kindName == "GameFailedState") return std::make_shared<GameFailedState>();
    return nullptr;
}

} // namespace game
