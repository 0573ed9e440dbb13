#pragma once
// The bus pattern in two components: a listener that registers while enabled and an
// invoker that sends once when it starts.

#include "game/framework/event_manager.h"
#include "game/framework/events.h"
#include "platform/core/object.h"

namespace game {

class EventTestListener : public eng::Component {
public:
    ENG_CLONEABLE(EventTestListener)
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStart(const StartEvent& e);

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

class EventTestInvoker : public eng::Component {
public:
    ENG_CLONEABLE(EventTestInvoker)
    void Start() override;
};

} // namespace game
