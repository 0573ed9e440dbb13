/*
 * Shows one trip over the bus: the invoker sends a StartEvent from Start, and a listener enabled
 * by then logs its message.
 */
#include "game/framework/event_examples.h"

#include "platform/core/log.h"

namespace game {

void EventTestListener::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &EventTestListener::OnStart);
}

void EventTestListener::OnDisable() {
    handlers_.Clear();
}

void EventTestListener::OnStart(const StartEvent& e) {
    eng::Log::Info(e.StartEventMessage);
}

void EventTestInvoker::Start() {
    EventManager::Send(StartEvent::Create("Invoker Startladı reis"));
}

} // namespace game
