/*
 * Relays the UI's pointer callbacks to the hub that SetCanvasProperties stored, and drops them
 * while there is none. With the drag improvement on, a press also records its pointer id and
 * position, from which FixedUpdate reports the held position each step until the release. The hub
 * decides whether input is open, so nothing here checks that.
 */
#include "game/framework/input_canvas.h"

#include "game/framework/camera_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/input_system.h"
#include "game/framework/input_tuning_seam.h"
#include "platform/input/input.h"

namespace game {

void InputCanvas::SetCanvasProperties(InputSystem* system) {
    // Stored before the canvas check, so callbacks still reach the hub when the object has no
    // canvas.
    inputSystem_ = eng::Handle<InputSystem>(system);
    eng::ui::Canvas* c = canvas();
    if (!c) return;
    c->SetRenderMode(eng::ui::RenderMode::ScreenSpaceCamera);
    if (CameraSystem* cameras = Tovan::GetSystem<CameraSystem>()) c->SetWorldCamera(cameras->UICamera());
    c->SetPlaneDistance(kPlaneDistance);
}

eng::ui::Canvas* InputCanvas::canvas() {
    if (!_canvas) _canvas = eng::Handle<eng::ui::Canvas>(GetComponent<eng::ui::Canvas>());
    return _canvas.get();
}

bool InputCanvas::ImprovementFlagOn() {
    return Seams::Get<IInputTuning>().DragImprovementOn();
}

void InputCanvas::OnPointerDown(eng::ui::PointerEventData& e) {
    // The switch is read at each call, not cached: a press made while it is off does not set
    // isDragging_.
    if (ImprovementFlagOn()) {
        isDragging_ = true;
        pointerId_ = e.pointerId;
        pressPosition_ = e.position;
    }
    if (InputSystem* hub = inputSystem_.get()) hub->PointerDown(e.position);
}

void InputCanvas::OnPointerUp(eng::ui::PointerEventData& e) {
    if (ImprovementFlagOn()) isDragging_ = false;
    if (InputSystem* hub = inputSystem_.get()) hub->PointerUp(e.position);
}

void InputCanvas::OnPointerClick(eng::ui::PointerEventData& e) {
    if (InputSystem* hub = inputSystem_.get()) hub->PointerClick(e.position);
}

void InputCanvas::OnBeginDrag(eng::ui::PointerEventData& e) {
    if (InputSystem* hub = inputSystem_.get()) hub->DragStart(e.delta);
}

void InputCanvas::OnDrag(eng::ui::PointerEventData& e) {
    if (InputSystem* hub = inputSystem_.get()) hub->DragExecuting(e.delta);
}

void InputCanvas::OnEndDrag(eng::ui::PointerEventData& e) {
    if (InputSystem* hub = inputSystem_.get()) hub->DragEnd(e.delta);
}

eng::Vec2 InputCanvas::HeldPointerPosition() const {
    // Without a touch of the recorded id the press position is returned: pressed at (100, 200)
    // with id 3 while only touches 0 and 1 exist gives (100, 200).
    for (const eng::Touch& t : eng::Input::touches())
        if (t.fingerId == pointerId_) return t.position;
    return pressPosition_;
}

void InputCanvas::FixedUpdate() {
    if (!isDragging_ || !ImprovementFlagOn()) return;
    if (InputSystem* hub = inputSystem_.get()) hub->DragExecutingUpdate(HeldPointerPosition());
}

} // namespace game
