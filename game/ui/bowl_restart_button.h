#pragma once
// The bowl's restart button on the HUD. Hidden when enabled and whenever a box goes back;
// shown (with tap and hold and the reset switch on) after an object lands in a bowl, or
// when a bowl that holds objects reaches the front. A click empties the open bowl and
// pops the button.

#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng::ui {
class Button;
}

namespace game {

class InputManager;
struct SpawnObjectPoolableEvent;
struct BoxControlResetEvent;
struct BoxReadyEvent;

class CustomShapeGridRestartButton : public eng::Component {
public:
    ENG_CLONEABLE(CustomShapeGridRestartButton)
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::GameObject> baseObj;
    eng::Handle<eng::ui::Button> button;
    eng::Vec3 cachedScale = eng::Vec3::One();

    void OnButtonClick();
    void OnFirstObjectArrived(const SpawnObjectPoolableEvent& e);
    void OnBoxReset(const BoxControlResetEvent&);
    void OnBoxReady(const BoxReadyEvent&);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    InputManager* Input();
    void Show(bool shown);

    eng::Handle<InputManager> _inputManager;
    EventTokens handlers_;
};

} // namespace game
