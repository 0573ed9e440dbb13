#pragma once
// Boxed baskets: a basket shown as a taped cardboard box with its object's name. Its first
// pick (the strip slides it to the middle and sends BoxedBasketPickedEvent) opens a close-up:
// the close-up camera moves in over a backdrop, the player swipes vertically for one second
// in total to cut the box, the object shows for a moment, the close-up fades and the strip
// picks the basket. Strip and placement input stay blocked from the pick to the end; an
// unload half-way gives both back with the camera and the backdrop.

#include <string>
#include <vector>

#include "game/boxes/basket_events.h"
#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/routine/routine.h"

namespace eng {
class Animator;
class Camera;
class TextMesh;
} // namespace eng

namespace game {

class BasketController;
class BasketManager;
struct LevelUnloadedEvent;

// Sets or clears both take-over flags (the strip's and the placement's).
void BoxedBasketInputBlocked(bool blocked);

class BoxedBasketController : public eng::Component {
public:
    ENG_CLONEABLE(BoxedBasketController)
    BoxedBasketController() = default;
    BoxedBasketController(const BoxedBasketController& o);
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr int kCloseUpLayer = 8;
    static constexpr int kKeptLayer = 2; // parts on this layer stay out of the close-up

    eng::Handle<eng::GameObject> boxedBase, tutorialHand, tapTutorialHand;
    eng::Handle<eng::Animator> animator;
    eng::Handle<eng::Transform> itemBase;
    eng::Handle<eng::TextMesh> itemName;
    eng::Handle<BasketController> basketController;
    bool isOpened = false; // the close-up has begun
    bool isCut = false;    // the carton is cut: from here on the basket is a plain one

    void Initialize(BasketController* basket);
    // The cut is done: the object shows, the close-up fades, the strip picks the basket.
    eng::Routine Reveal();
    void SetSwipeHint(bool shown);
    void RestoreLayers();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPicked(const BoxedBasketPickedEvent& e);
    eng::Routine PickedRoutine();
    std::vector<std::pair<eng::Handle<eng::GameObject>, int>> oldLayers;
    EventTokens handlers_;
};

class BoxedBasketManager : public eng::Component {
public:
    ENG_CLONEABLE(BoxedBasketManager)
    BoxedBasketManager() = default;
    BoxedBasketManager(const BoxedBasketManager& o)
        : eng::Component(o), boxedCamera(o.boxedCamera), canvas(o.canvas), zeroAlpha(o.zeroAlpha),
          fullAlpha(o.fullAlpha) {}

    static constexpr float kCutSeconds = 1.0f;
    static constexpr float kSwipeThreshold = 5.0f;
    static constexpr float kCloseUpFov = 44.0f;
    static constexpr float kCloseUpRotX = 31.84f;
    static constexpr float kHapticGap = 0.25f;

    static BoxedBasketManager* instance();

    eng::Handle<eng::Camera> boxedCamera;
    eng::Handle<eng::GameObject> canvas; // the backdrop
    eng::Color zeroAlpha{0, 0, 0, 0}, fullAlpha{0.1f, 0.08f, 0.06f, 0.85f};
    float cachedCamRotX = 0, cachedCamFov = 60;
    bool isInputing = false;
    float animingTime = 0, hapticTime = 0;

    static bool& swipeInputEnabled();
    BoxedBasketController* Opening() const { return boxedBasketController.get(); }
    float BackdropAlpha() const { return backdropAlpha_; }

    void Open(BoxedBasketController* view);
    void AnimState();
    void Close(float seconds);
    void EndCut();

    // The hub's side of a swipe (public so tests and the driver's frames reach them alike).
    void OnPan(eng::Vec2 delta);
    void OnTouchDown(eng::Vec2);
    void OnTouchUp(eng::Vec2);
    // One frame of cutting.
    void Tick(float dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnLevelUnloaded(const LevelUnloadedEvent&);
    eng::Routine AfterCut();
    void SetBackdrop(float alpha, float seconds, bool hideAtEnd);
    eng::Camera* MainCamera() const;

    eng::Handle<BoxedBasketController> boxedBasketController;
    float backdropAlpha_ = 0;
    std::vector<eng::Connection> input_;
    EventTokens handlers_;
};

} // namespace game
