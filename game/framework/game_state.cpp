#include "game/framework/game_state.h"

#include "game/framework/game_state_scheduler.h"
#include "game/framework/tovan.h"
#include "game/framework/window_state_windows.h"
#include "game/framework/window_system.h"

namespace game {

namespace {

template <class W> void ShowWindow() {
    IWindowExtentions::Show(Tovan::GetSystem<WindowSystem>()->ForceGet<W>());
}

template <class W> void HideWindow() {
    if (W* w = Tovan::GetSystem<WindowSystem>()->Get<W>()) w->Disappear({}, {}, true);
}

eng::Routine WaitOneFrame() {
    co_await eng::NextFrame();
}

} // namespace

void BaseGameState::StartState() {
    isStateActive = true;
    InvokeStateStartEvent();
    OnStateStart();
}

void BaseGameState::StopState() {
    isStateActive = false;
    OnStateStop();
}

std::string BaseGameState::KindName() const {
    return eng::ShortTypeName(typeid(*this));
}

void GameInitialState::InvokeStateStartEvent() {
    EventManager::Send(GameInitialEvent::Create(this));
}
void GameInitialState::OnStateStart() {
    ShowWindow<MainMenuWindow>();
}
void GameInitialState::OnStateStop() {
    HideWindow<MainMenuWindow>();
}

void GameReadyState::InvokeStateStartEvent() {
    EventManager::Send(GameReadyEvent::Create(this));
}
void GameReadyState::OnStateStart() {
    SeparateRoutineScheduler::Start(WaitOneFrame());
}
void GameReadyState::OnStateStop() {
    SeparateRoutineScheduler::Get().StopAll();
}

void GamePlayingState::InvokeStateStartEvent() {
    EventManager::Send(GamePlayingEvent::Create(this));
}
void GamePlayingState::OnStateStart() {
    ShowWindow<GamePlayWindow>();
}
void GamePlayingState::OnStateStop() {
    EventManager::Send(GamePlayingEndEvent::Create());
    HideWindow<GamePlayWindow>();
}

void GamePausedState::InvokeStateStartEvent() {
    EventManager::Send(GamePausedEvent::Create(this));
}

void GameWonState::InvokeStateStartEvent() {
    EventManager::Send(GameWonEvent::Create(this));
}
void GameWonState::OnStateStop() {
    HideWindow<GameWonWindow>();
    if (hideGroceryShopWindow) hideGroceryShopWindow();
}

void GameFailedState::InvokeStateStartEvent() {
    EventManager::Send(GameFailedEvent::Create(this));
}
void GameFailedState::OnStateStart() {
    ShowWindow<GameFailedWindow>();
}
void GameFailedState::OnStateStop() {
    HideWindow<GameFailedWindow>();
}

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
