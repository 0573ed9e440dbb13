#pragma once
// A window is one screen of the interface on its own canvas. Every window appears and
// disappears through the same two routines, which also drive its child windows and wait
// for them; subclasses animate by overriding the progress routines and the hooks around them.

#include <optional>
#include <vector>

#include "platform/core/object.h"
#include "platform/routine/routine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {

class IWindow {
public:
    virtual ~IWindow() = default;

    virtual eng::ui::RenderMode CameraRenderMode() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsAppearing() const = 0;
    virtual bool IsDisappearing() const = 0;
    virtual eng::ui::CanvasGroup* CanvasGroup() = 0;
    virtual eng::ui::Canvas* Canvas() = 0;
    virtual eng::ui::RectTransform* RectTransform() = 0;
    // Child windows below this one (inactive ones too), in hierarchy order.
    virtual const std::vector<eng::Handle<IWindow>>& Windows() = 0;

    virtual void SetActive(bool active) = 0;
    virtual void SetInteractible(bool interactable) = 0;
    virtual void SetActiveBlocker(bool active) = 0;
    // delay and duration are handed unchanged to every child window.
    virtual void Appear(std::optional<float> delay = {}, std::optional<float> duration = {}) = 0;
    virtual void Disappear(std::optional<float> delay = {}, std::optional<float> duration = {},
                           bool disActivate = true) = 0;
};

class BaseWindow : public eng::Component, public virtual IWindow {
public:
    BaseWindow() = default;
    // A copy takes the editor values only; flags and cached parts start fresh.
    BaseWindow(const BaseWindow& o);
    void OnCloned(const eng::CloneMap& map) override;

    eng::ui::RenderMode CameraRenderMode() const override { return cameraRenderMode_; }
    bool IsInitialized() const override { return isInitialized_; }
    bool IsVisible() const override { return isVisible_; }
    bool IsAppearing() const override { return isAppearing_; }
    bool IsDisappearing() const override { return isDisappearing_; }
    eng::ui::CanvasGroup* CanvasGroup() override;
    eng::ui::Canvas* Canvas() override;
    eng::ui::RectTransform* RectTransform() override;
    const std::vector<eng::Handle<IWindow>>& Windows() override;

    void SetActive(bool active) override;
    void SetInteractible(bool interactable) override;
    void SetActiveBlocker(bool active) override;
    void Appear(std::optional<float> delay = {}, std::optional<float> duration = {}) override;
    void Disappear(std::optional<float> delay = {}, std::optional<float> duration = {},
                   bool disActivate = true) override;
    // Hides whenever the object is active, whatever the flags say.
    void ForceDisappear(std::optional<float> delay = {}, std::optional<float> duration = {},
                        bool disActivate = true);

    // Editor values.
    void SetCameraRenderMode(eng::ui::RenderMode m) { cameraRenderMode_ = m; }
    eng::GameObject* blocker() const { return blocker_.get(); }
    void SetBlocker(eng::GameObject* b) { blocker_.Reset(b); }

protected:
    virtual void Initialize() {}
    virtual void OnPreAppear() {}
    virtual eng::Routine AppearProgress();
    virtual void OnAppearingComplete();
    virtual void OnPreDisappear() {}
    virtual eng::Routine DisappearProgress();
    virtual void OnDisappearingComplete() {}

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    eng::Routine AppearRoutine(std::optional<float> delay, std::optional<float> duration);
    eng::Routine DisappearRoutine(std::optional<float> delay, std::optional<float> duration,
                                  bool disActivate);
    void StartDisappear(std::optional<float> delay, std::optional<float> duration, bool disActivate);
    bool AnyChild(bool (IWindow::*flag)() const);
    void SetBlocksTouches(bool blocks);

    eng::ui::RenderMode cameraRenderMode_ = eng::ui::RenderMode::ScreenSpaceCamera;
    eng::Handle<eng::GameObject> blocker_;
    bool isInitialized_ = false;
    bool isVisible_ = false;
    bool isAppearing_ = false;
    bool isDisappearing_ = false;
    eng::Handle<eng::ui::CanvasGroup> canvasGroup_;
    eng::Handle<eng::ui::Canvas> canvas_;
    eng::Handle<eng::ui::RectTransform> rect_;
    bool partsFetched_ = false;
    std::vector<eng::Handle<IWindow>> windows_;
    bool windowsCollected_ = false;
    eng::RoutineHandle appearRoutine_;
    eng::RoutineHandle disappearRoutine_;
};

} // namespace game
