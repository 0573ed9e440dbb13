#pragma once
// On the canvases of additional scenes: they render through the interface camera like the
// permanent canvases, and step aside (invisible, not catching touches) while the social app
// covers the screen.

#include "game/framework/event_manager.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"

namespace game {

struct SocialMediaWindowOpenedEvent;
struct SocialMediaWindowClosedEvent;

class NonMainSceneCanvas : public eng::Component {
public:
    ENG_CLONEABLE(NonMainSceneCanvas)
    NonMainSceneCanvas() = default;
    NonMainSceneCanvas(const NonMainSceneCanvas& o) : eng::Component(o) {}

    static constexpr float kPlaneDistance = 100.0f;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::ui::CanvasGroup* Group();
    void OnSocialOpened(const SocialMediaWindowOpenedEvent& e);
    void OnSocialClosed(const SocialMediaWindowClosedEvent& e);

    eng::Handle<eng::ui::Canvas> _canvas;
    eng::Handle<eng::ui::CanvasGroup> _canvasGroup;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
