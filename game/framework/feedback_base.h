#pragma once
// Floating feedback: a small pooled interface element that pops up over a point of the
// scene, wobbles, floats up and fades, then goes back to its pool by itself. The whole
// animation is its window's appear step; the fluent setters configure one before Show.
//
//     auto* f = Tovan::GetSystem<FeedbackSystem>()->Create<CustomFeedback>();
//     IFeedbackExtentions::SetAppearPosition(f, box->position());
//     IWindowExtentions::Show(IFeedbackExtentions::SetDuration(f->RandomEmoji(), 0.5f));

#include "game/framework/window_base.h"
#include "platform/pool/pool.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"

namespace game {

class IFeedback {
public:
    virtual ~IFeedback() = default;
    virtual float Duration() const = 0;
    virtual void SetDuration(float v) = 0;
    virtual float Scale() const = 0;
    virtual void SetScale(float v) = 0;
    virtual float RotationAngle() const = 0;
    virtual void SetRotationAngle(float v) = 0;
    virtual int RotationRepeat() const = 0;
    virtual void SetRotationRepeat(int v) = 0;
    virtual eng::Vec3 AppearPosition() const = 0;
    virtual void SetAppearPosition(const eng::Vec3& v) = 0;
    virtual eng::Vec2 DisappearAncOffset() const = 0;
    virtual void SetDisappearAncOffset(eng::Vec2 v) = 0;
    virtual bool HasFadeOffDisappear() const = 0;
    virtual void SetHasFadeOffDisappear(bool v) = 0;
};

class BaseFeedback : public BaseWindow, public IFeedback, public eng::IPoolable {
public:
    static constexpr float kPopTime = 0.25f;      // the pop to full size
    static constexpr float kLeanDelay = 0.1f;     // the first lean starts this far into the pop
    static constexpr float kFloatAwayTime = 0.5f; // float up and fade, with the first swings
    static constexpr float kShrinkTime = 0.25f;   // the ending without fade

    BaseFeedback() = default;
    BaseFeedback(const BaseFeedback& o) = default;
    void OnCloned(const eng::CloneMap& map) override;

    // Editor values.
    eng::Handle<eng::ui::RectTransform> content; // the animated child
    float duration = 0.25f;                      // one wobble swing, in s
    float scale = 1;                             // size at the end of the pop
    float rotationAngle = 30;                    // degrees about the view axis
    int rotationRepeat = 5;                      // wobble swings
    eng::Vec3 appearPosition;                    // world position at appear
    eng::Vec2 appearAncPosition;                 // anchored position taken at appear
    eng::Vec2 disappearAncOffset{0, 50};         // how far it floats away
    bool hasFadeOffDisappear = true;             // float away and fade, or turn back and shrink
    bool isInitialized = false;                  // the defaults step has run

    float Duration() const override { return duration; }
    void SetDuration(float v) override { duration = v; }
    float Scale() const override { return scale; }
    void SetScale(float v) override { scale = v; }
    float RotationAngle() const override { return rotationAngle; }
    void SetRotationAngle(float v) override { rotationAngle = v; }
    int RotationRepeat() const override { return rotationRepeat; }
    void SetRotationRepeat(int v) override { rotationRepeat = v; }
    eng::Vec3 AppearPosition() const override { return appearPosition; }
    void SetAppearPosition(const eng::Vec3& v) override { appearPosition = v; }
    eng::Vec2 DisappearAncOffset() const override { return disappearAncOffset; }
    void SetDisappearAncOffset(eng::Vec2 v) override { disappearAncOffset = v; }
    bool HasFadeOffDisappear() const override { return hasFadeOffDisappear; }
    void SetHasFadeOffDisappear(bool v) override { hasFadeOffDisappear = v; }
    eng::Vec2 disappearAncPosition() const { return appearAncPosition + disappearAncOffset; }

    // Pool hooks.
    void OnSpawned() override { OnSpawn(); }
    void OnDespawned() override { OnDespawn(); }

protected:
    void Initialize() override;
    void OnPreAppear() override;
    eng::Routine AppearProgress() override;
    void OnAppearingComplete() override;
    virtual void OnSpawn();
    virtual void OnDespawn();
    // Kinds set their own values first, then call this.
    virtual void SetDefaults();

    void StopContentTweens();
};

// Fluent setters; each returns the feedback it was given (none stays none).
struct IFeedbackExtentions {
    // A point of the 3-D scene, shown where the main camera sees it.
    template <class T> static T* SetAppearPosition(T* f, const eng::Vec3& appearWorldPosition) {
        if (f) f->SetAppearPosition(MainToUiPoint(appearWorldPosition));
        return f;
    }
    // Over an interface element.
    template <class T> static T* SetAppearPosition(T* f, const eng::Transform* appearRectTransform) {
        if (f && appearRectTransform) f->SetAppearPosition(appearRectTransform->position());
        return f;
    }
    template <class T> static T* SetDisappearAncOffset(T* f, eng::Vec2 offset) {
        if (f) f->SetDisappearAncOffset(offset);
        return f;
    }
    template <class T> static T* SetScale(T* f, float scale) {
        if (f) f->SetScale(scale);
        return f;
    }
    template <class T> static T* SetDuration(T* f, float duration) {
        if (f) f->SetDuration(duration);
        return f;
    }
    template <class T> static T* SetRotationAngle(T* f, float angle) {
        if (f) f->SetRotationAngle(angle);
        return f;
    }
    template <class T> static T* SetRotationRepeat(T* f, int loopTime) {
        if (f) f->SetRotationRepeat(loopTime);
        return f;
    }
    template <class T> static T* SetFadeOffOnDisappear(T* f, bool fade) {
        if (f) f->SetHasFadeOffDisappear(fade);
        return f;
    }

private:
    static eng::Vec3 MainToUiPoint(const eng::Vec3& world);
};

} // namespace game
