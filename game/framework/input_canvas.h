#pragma once
// The full-screen UI receiver of pointer input: it takes the UI event system's callbacks
// on its canvas and hands them to the input hub. Under either input-improvement flag it
// also reports the held pointer's position to the hub once per physics step, from the
// press to the release, whether or not the pointer moves.
//
// The canvas, its full-screen raycast target and its sorting come from the scene.

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace game {

class InputSystem;

class InputCanvas : public eng::Component,
                    public eng::ui::IPointerDownHandler,
                    public eng::ui::IPointerUpHandler,
                    public eng::ui::IPointerClickHandler,
                    public eng::ui::IBeginDragHandler,
                    public eng::ui::IDragHandler,
                    public eng::ui::IEndDragHandler {
public:
    ENG_CLONEABLE(InputCanvas)
    static constexpr float kPlaneDistance = 100.0f;

    // Stores the hub and puts the canvas in front of the interface camera.
    void SetCanvasProperties(InputSystem* inputSystem);
    InputSystem* inputSystem() const { return inputSystem_.get(); }
    // The canvas on this object, fetched once.
    eng::ui::Canvas* canvas();
    bool isDragging() const { return isDragging_; }

    void OnPointerDown(eng::ui::PointerEventData& e) override;
    void OnPointerUp(eng::ui::PointerEventData& e) override;
    void OnPointerClick(eng::ui::PointerEventData& e) override;
    void OnBeginDrag(eng::ui::PointerEventData& e) override;
    void OnDrag(eng::ui::PointerEventData& e) override;
    void OnEndDrag(eng::ui::PointerEventData& e) override;

protected:
    void FixedUpdate() override;

private:
    static bool ImprovementFlagOn();
    // Where the held pointer is now, as the engine reports it.
    eng::Vec2 HeldPointerPosition() const;

    eng::Handle<eng::ui::Canvas> _canvas;
    eng::Handle<InputSystem> inputSystem_;
    bool isDragging_ = false;
    int pointerId_ = 0;
    eng::Vec2 pressPosition_;
};

} // namespace game
