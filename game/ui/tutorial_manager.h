#pragma once
// The first-levels tutorial: a hand on its own canvas that teaches levels 1 and 2 and points
// at special boxes and doors later on.
//
// At each level load the flow is chosen: the guided flow when remote "new_tutorial" was 1
// when the manager was made (kept for the manager's life), otherwise the classic flow in its
// hologram variant ("is_new_tutorial_active", read at each use) or its plain variant. The
// manager then follows what the player does (box opened, object picked, placed, rejected,
// taken back, box returned) through the step tables of tutorial_manager.cpp, sending
// TutorialStateEnded for each step shown; the basket strip holds its input from level 1's
// first step until the basket step. The guided flow darkens the screen around a focus hole
// and shows translucent holograms where the object should go. On any level, hint hands
// for the tool box, the first ice box, separator and dirty boxes and sliding doors point at
// `currentPoint`, which the tutorial checkers set. The canvas hides while the capsule
// machine is open.

#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

struct LevelLoadedEvent;
struct ButtonsActiveEvent;
struct BasketsReadyEvent;
struct FirstBoxEvent;
struct BasketsSpawnedEvent;
struct BoxControlInputEvent;
struct ObjectPickEvent;
struct SpawnObjectPoolableEvent;
struct DespawnObjectPoolableEvent;
struct ToggleSpawnEvent;
struct ObjectNonPlacableHpaticEvent;
struct BoxControlResetEvent;
struct OnFridgeDoorOpened;
struct DoorTappedEvent;
struct TutorialEndEvent;
struct GameWonEvent;
class BasketController;
class BasketManager;
class BaseBoxGrid;
class ButtonManager;

enum class TutorialFlow { None, Plain, Hologram, Guided };

class TutorialManager : public eng::Component {
public:
    ENG_CLONEABLE(TutorialManager)
    TutorialManager() = default;
    // Editor values only; the copy starts with no level state.
    TutorialManager(const TutorialManager& o);
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kSwerveClip = "Swerve";
    static constexpr const char* kIdleClip = "Idle";

    // Where custom hints point; the tutorial checkers write it.
    static eng::Handle<eng::Transform>& currentPoint();

    // Editor values.
    eng::Handle<eng::ui::Image> handv1, handv2, handv3, handv4;
    eng::Handle<eng::ui::RectTransform> handTransform;
    eng::Handle<eng::Animator> m_HandAnimator;
    eng::Vec2 startDrag{-150, -250}, endDrag{150, -250}, startDragv2{-150, -250}, endDragv2{150, -250};
    eng::Handle<eng::GameObject> holoObject, newHoloObject, newHoloObject2, newHoloObject3;
    eng::Handle<eng::ui::CanvasGroup> m_CanvasGroup;
    eng::Handle<eng::GameObject> maskedBlackScreen;
    std::vector<eng::Handle<eng::ui::RectTransform>> maskFocusImages;

    // ---- what the driver and the tests read
    TutorialFlow Flow() const;
    int LastState() const { return lastState_; }
    bool HandShown() const;
    int ShownPicture() const; // 1 to 4, 0 when none
    bool BlackScreenShown() const;
    int FocusShown() const; // the focus hole shown, -1 for none
    int ItemCount() const { return itemCount; }
    bool TickDone() const { return firstLevelTutorialEnd; }
    bool SwerveActive() const { return _isSwerveAnimationActive; }
    int SecondTutorialState() const { return secondTutorialState; }
    bool GuidedFlowChosen() const { return newTutorialV2 == 1; }
    std::vector<eng::GameObject*> Holograms() const;
    bool HandPulsing() const;

    // ---- handlers (public so the tests drive them)
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnButtonsAvtine(const ButtonsActiveEvent& e);
    void OnBasketReady(const BasketsReadyEvent& e);
    void OnBoxReceived(const FirstBoxEvent& e);
    void OnBasketsSpawned(const BasketsSpawnedEvent& e);
    void OnBoxPicked(const BoxControlInputEvent& e);
    void OnObjectPicked(const ObjectPickEvent& e);
    void OnSpawn(const SpawnObjectPoolableEvent& e);
    void OnDespawn(const DespawnObjectPoolableEvent& e);
    void OnToggleDespawn(const ToggleSpawnEvent& e);
    void WrongFeedback(const ObjectNonPlacableHpaticEvent& e);
    void CheckBoxClose(const BoxControlResetEvent& e);
    virtual void OnBoxReturn(const BoxControlResetEvent& e);
    void OnFridgeDoorOpenedEvent(const OnFridgeDoorOpened& e);
    void OnDoorTappedEvent(const DoorTappedEvent& e);
    void OnSecondTutorialEnd(const TutorialEndEvent& e);
    void ShowTutorial();
    void HideTutorial();
    void OnGameWon(const GameWonEvent& e);
    void TutorialCanvasSetVisible(bool capsuleOpen);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    using Step = void (TutorialManager::*)();

    int H() const;
    bool Hologram() const;
    bool GuidedEarly() const; // the guided flow on level 1 or 2
    void ResetState();
    void RegisterRemovable();

    // Steps gated by the level.
    void FirstLevelTutorial(Step step, int state);
    void SecondLevelTutorial(Step step);
    void SendState(int state);

    // Hand.
    void HandOn(bool on);
    bool HandTweening() const;
    void KillHandTweens();
    bool PlaceHandOnWorld(const eng::Vec3& world);
    bool PlaceHandOn(const eng::Transform* target, const eng::Vec3& offset = {});
    void PlaceHandOnMiddleBasket(bool above);
    void ChangeHandSkin(int id);
    void SetHandRotation(float z);
    void ScaleSequnce();
    eng::Vec3 ToUI(const eng::Vec3& world) const;

    // Black screen.
    void OpenBlackScreen(int i);
    void CloseBlackScreen();
    void MoveFocusOnto(int i, const eng::ui::RectTransform* button);

    // Holograms.
    void ClearHolograms();
    void StopManagerRoutines();
    eng::Routine HoloSequence();
    eng::GameObject* PlaceHologram(const eng::Handle<eng::GameObject>& templ, const eng::Vec3& local);
    void HoloSequenceNew();
    void HoloSequenceTwoLayer();
    void HoloSequenceTwoLayerv2();

    // The hand with its tweens killed and its scale reset; null when it is missing or still tweening.
    eng::ui::RectTransform* FreeHand();
    void PingPong(eng::ui::RectTransform* hand, eng::Vec2 from, eng::Vec2 to, float seconds);
    void Sweep(eng::ui::RectTransform* hand, const eng::Vec3& from, const eng::Vec3& to);

    // Steps.
    void BoxPickSequence();
    void BoxPickSequenceWithBlackScreen();
    void BasketPickSequence();
    void BasketPickSwipe();
    void BasketPickSwipeEnd();
    void BasketPickSwipeNew();
    void SlideSequece();
    void SlideSequeceNew();
    void SlideSequeceNew2();
    void SlideSequeceNewTwoLayer();
    void SlideSequeceNewTwoLayerv2();
    void DespawnSequenceOld();
    void DespawnSequence();
    void DespawnSequenceNew();
    void ResetButtonSequence();
    eng::Routine ButtonHintRoutine(eng::Handle<eng::ui::RectTransform> button, int focus, float rotation);
    void OpenTickSequence();
    void TutorialEnd();
    void NoStep() {}

    // Guided flow.
    void GuidedLevelOneStart();
    void GuidedTick();
    void GuidedFirstBoxReturn();
    void GuidedLevelTwoPick(const ObjectPickEvent& e);
    bool LevelHasTaughtKinds() const;

    // Custom hints.
    void CustomTutorial(Step step, float delay, bool anim, const std::string& animation = {});
    void CustomTutorialSequence();
    void IceBoxSequence();
    void StartSwerveHint();
    bool SlidingDoorPending() const;
    void PlayHandClip(const std::string& clip);

    // Analytics with the highest level number.
    void Report(const char* name) const;

    int lastState_ = -1;
    // Remote "new_tutorial", read once when the manager is made.
    int newTutorialV2 = 0;
    bool newTutorialRead_ = false;

    // Runtime.
    eng::Handle<BasketManager> basketManager_;
    eng::Handle<ButtonManager> buttonManager;
    eng::Handle<eng::ui::RectTransform> undoButton, resetBoxButton, nextLevelButton;
    eng::Handle<eng::GameObject> boxTransform;
    eng::Handle<eng::Transform> middleBasketTransform;
    bool middleBasketIsTile_ = false;
    eng::Handle<BaseBoxGrid> baseBoxGrid;
    std::vector<eng::Handle<BasketController>> spawnedBaskets;
    std::vector<eng::Handle<eng::GameObject>> spawnedHoloObjects;
    eng::Vec3 startDragWorld_, endDragWorld_;

    bool isSecondPhasePassed = false;
    bool _withAnimator = false;
    bool _isSwerveAnimationActive = false;
    std::string _currentAnimationName;
    int itemCount = 0;
    bool firstLevelTutorialEnd = false;
    bool twoLayerTutorialEnd = false;
    bool firstfloorHoloTutorial = false;
    int boxReturnCount = 0;
    int secondTutorialState = 0;
    bool basketPicked = false;
    bool boxPicked = false;
    bool undoShow = false;
    int boxPickCount = 0;
    int pictureShown_ = 0;

    eng::DelayedCall custom_;   // a custom hint's wait, dropped by a new one
    eng::DelayedCall guided_;   // the guided flow's short waits
    eng::RoutineHandle holo_;   // the hologram loop
    eng::RoutineHandle button_; // the undo or box-return hint waiting for its button
    EventTokens handlers_;
    EventTokens objectPicks_; // guided level 2 stops hearing these
    EventTokens boxReturns_;
    eng::Connection capsule_;
};

} // namespace game
