/*
 * Splits each feature into a base that keeps the flow and small classes that supply the look.
 * BaseHandTutorial owns events, fades and pooling, and leaves PlayTutorialAnimation to each kind
 * of hint. TutorialSystem picks a kind by the component type a prefab carries, so a new kind needs
 * a class and a prefab in the list. FingerCursorController knows its picture only through
 * BaseCursor, which makes the drawing replaceable.
 */
#pragma once
// Reusable hand hints and a finger cursor.
//
// TutorialSystem hands out hand tutorials (tap, swipe, figure-eight) as pooled windows
// under the HUD's safe area: ForceGet<T> returns the visible one of that kind or takes a
// new one from the pool; the caller shows it. A shown tutorial fades in, then loops its
// animation until the level's first touch, when it disappears, fades out and goes back to
// the pool. Nothing in the game asks for one yet; a scene may.
//
// FingerCursorController draws a finger where the pointer is (viewport point times the
// cursor parent's size) and squeezes it on every press.

#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/framework/window_base.h"
#include "game/framework/window_system.h"
#include "platform/anim/animator.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/signal.h"
#include "platform/pool/pool.h"
#include "platform/routine/routine.h"
#include "platform/tween/ease.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

// Declarations are enough, as this header uses these events only by name or reference.
struct LevelLoadedEvent;
struct LevelUnloadedEvent;
struct FirstInputEvent;

// Nobody listens yet.
struct TutorialAppearingCompletedEvent : Event<TutorialAppearingCompletedEvent> {};

// A marker without members: ForceGet casts to it to pass over windows that are not hand hints. The
// virtual base lets a class that also reaches IWindow by another path share one copy.
class IHandTutorial : public virtual IWindow {};

// A subclass should give its hand tweens the id HandId(), or KillHandTweens will miss them when
// the first touch comes.
class BaseHandTutorial : public BaseWindow, public IHandTutorial, public eng::IPoolable {
public:
    eng::Handle<eng::ui::Image> handImage;
    eng::Handle<eng::ui::RectTransform> handRectTransform, textRectTransform;
    eng::Handle<eng::ui::Text> text;
    // Seconds for one stroke, not for a whole loop: the tap's press, the swipe's crossing from
    // side to side.
    float duration = 1;
    float delayBetweenLoops = 0.5f;
    eng::Ease ease = eng::Ease::InOutSine;

    float Duration() const { return duration; }
    float DelayBetweenLoops() const { return delayBetweenLoops; }
    eng::Ease Ease() const { return ease; }

    void OnSpawned() override;
    void OnDespawned() override;
    void OnPointerDown() {}
    // Whether the hand is looping its animation (tweens on the hand's rect).
    bool Animating() const;

protected:
    void Initialize() override;
    void OnDestroy() override;
    void OnPreAppear() override;
    void OnAppearingComplete() override;
    void OnDisappearingComplete() override;

    // Runs on Initialize, on spawn, on despawn and after the fade-out, so an override must bear
    // repeated calls and missing parts. It should call the base, which makes the window
    // transparent.
    virtual void SetDefaults();
    virtual void PlayAnimation(bool isFirst, bool delay);
    // isFirst is true for the pass that OnAppearingComplete starts and false when an animation
    // repeats itself.
    virtual void PlayTutorialAnimation(bool isFirst) = 0;
    void KillHandTweens();
    // The hand rect's address serves as the tween id; it is null when no hand is set.
    const void* HandId() const { return handRectTransform.get(); }

private:
    void OnFirstInput(const FirstInputEvent&);
    eng::Routine Wait(float seconds, bool isFirst);
    // Kept apart because their lifetimes differ: clearing firstInput_ after a touch must leave the
    // level handlers in place to arm it again.
    EventTokens lifeHandlers_, firstInput_;
    // The start that Wait holds back. Killing tweens doesn't cancel it, so it has to be stopped as
    // well.
    eng::RoutineHandle play_;
};

class TapHandTutorial : public BaseHandTutorial {
public:
    ENG_CLONEABLE(TapHandTutorial)
    void OnCloned(const eng::CloneMap& map) override;
    // The ring's rect is scaled while its image is faded, hence two handles.
    eng::Handle<eng::ui::RectTransform> tapRectTransform;
    eng::Handle<eng::ui::Image> tapImage;

protected:
    void SetDefaults() override;
    void PlayTutorialAnimation(bool isFirst) override;
};

class SwipeHandTutorial : public BaseHandTutorial {
public:
    ENG_CLONEABLE(SwipeHandTutorial)
    void OnCloned(const eng::CloneMap& map) override;
    // Anchored positions of the hand. A full crossing by default covers 200 + 160 = 360 units, the
    // opening half stroke 200.
    eng::Vec2 rightTo{200, 0};
    eng::Vec2 leftTo{-160, 0};

protected:
    void SetDefaults() override;
    void PlayTutorialAnimation(bool isFirst) override;
};

class EightSlideHandTutorial : public BaseHandTutorial {
public:
    ENG_CLONEABLE(EightSlideHandTutorial)
    void OnCloned(const eng::CloneMap& map) override;
    // Must match a parameter of the hand's animator; if there is none, the trigger is skipped.
    static constexpr const char* kHandTrigger = "Hand";

protected:
    void SetDefaults() override;
    void PlayTutorialAnimation(bool isFirst) override;

private:
    eng::Animator* HandAnimator();
    eng::Handle<eng::Animator> animator_;
};

class TutorialSystem : public BaseSystem<TutorialSystem> {
public:
    ENG_CLONEABLE(TutorialSystem)
    static constexpr const char* kMissingPrefab =
        "Hand tutorial prefab can not be found on handTutorialPrefabs "
        "List. Please add prefab to list on TutorialService!";
    static constexpr const char* kTemplateAddresses[] = {
        "Windows/TapHandTutorial", "Windows/SwipeHandTutorial", "Windows/EightSlideHandTutorial"};

    // Order counts: ForceGet takes the first prefab that carries the wanted component.
    std::vector<eng::Handle<eng::GameObject>> handTutorialPrefabs;

    template <class T> T* ForceGet(const eng::GameObject* prefab = nullptr);
    template <class T> void Hide(std::optional<float> delay = {}, std::optional<float> duration = {}) {
        if (T* t = ForceGet<T>()) t->Disappear(delay, duration, false);
    }

protected:
    void Initialize() override;

private:
    eng::GameObject* SpawnUnderSafeArea(const eng::GameObject& prefab);
    std::vector<eng::AssetHandle<eng::GameObject>> loaded_;
};

// A visible hint is returned even if another prefab was passed. A hidden one is not reused but
// kept as the fallback when no prefab fits or the spawn fails, so the result may be hidden or null
// and callers must check it.
template <class T> T* TutorialSystem::ForceGet(const eng::GameObject* prefab) {
    T* last = nullptr;
    if (auto* windows = Tovan::FindRegistered<WindowSystem>())
        for (IWindow* w : windows->windows())
            if (auto* t = dynamic_cast<T*>(w); t && dynamic_cast<IHandTutorial*>(w)) last = t;
    if (last && last->IsVisible()) return last;
    if (!prefab)
        for (const auto& h : handTutorialPrefabs)
            if (const eng::GameObject* p = h.get(); p && p->GetComponent<T>()) {
                prefab = p;
                break;
            }
    // Also catches a prefab passed by the caller that lacks T.
    if (!prefab || !prefab->GetComponent<T>()) {
        eng::Log::Error(kMissingPrefab);
        return last;
    }
    eng::GameObject* go = SpawnUnderSafeArea(*prefab);
    return go ? go->GetComponent<T>() : last;
}

// ---------------------------------------------------------------- cursor

class BaseCursor : public eng::Component {
public:
    std::string normalState, clickState; // not read
    virtual void Initialize() {}
    virtual void DeInitialize() {}
    virtual void SetPosition(const eng::Vec3& position) = 0;
    virtual void SetState(bool isTouchDown) = 0;
    virtual void SetActivation(bool activate) = 0;
};

class FingerCursor : public BaseCursor {
public:
    ENG_CLONEABLE(FingerCursor)
    void Initialize() override;
    // Hides the picture; Initialize does not show it again, so SetActivation(true) must follow.
    void DeInitialize() override { SetActivation(false); }
    void SetPosition(const eng::Vec3& position) override;
    void SetState(bool isTouchDown) override;
    void SetActivation(bool activate) override;
    eng::ui::Image* Image() const { return image_.get(); }
    eng::Vec3 DefaultScale() const { return defaultScale; }

protected:
    void Awake() override;

private:
    eng::Handle<eng::ui::Image> image_;
    eng::Vec3 defaultScale = eng::Vec3::One();
};

class BaseCursorController : public eng::Component {
public:
    virtual void Initialize() {}
    virtual void DeInitialize() {}
    virtual void SetActive(bool activate) = 0;
};

class FingerCursorController : public BaseCursorController {
public:
    ENG_CLONEABLE(FingerCursorController)
    FingerCursorController() = default;
    // Copies the base only. The cursor, size and input connections start fresh, and Awake,
    // Initialize and OnEnable fill them for the copy.
    FingerCursorController(const FingerCursorController& o) : BaseCursorController(o) {}

    void Initialize() override;
    void DeInitialize() override;
    void SetActive(bool activate) override;
    void Editor_OpenOrCloseFingerCursor();
    BaseCursor* Cursor() const { return cursor_.get(); }
    eng::Vec2 Size() const { return size; }
    // The cursor's place for a viewport point of the UI camera.
    eng::Vec3 CursorPosition(eng::Vec2 viewport) const {
        // With a parent of 1080 by 1920, the point (0.5, 0.25) gives (540, 480, 0). Point (0, 0)
        // gives zero, so the cursor's anchor has to sit at the corner where the viewport begins.
        return {viewport.x * size.x, viewport.y * size.y, 0};
    }

protected:
    void Awake() override;
    void Start() override { Initialize(); }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    eng::Handle<BaseCursor> cursor_;
    eng::Vec2 size;
    eng::Connection down_, up_;
};

} // namespace game
