#pragma once
// One box's controller, on a child object of the box root (the root carries the
// BaseBoxGrid and is what moves). It holds the box's kind and lock, answers a tap
// (BoxOpenEvent) with the lock's check or the open request, closes the box on
// BoxControlResetEvent, flies a found key to a key-locked box, fills a pre-filled box
// by itself, hands a weight-challenge box to the challenge scene and shakes a blocked box.
//
// The open and close chain: BoxOpenEvent -> BoxControlInputEvent + BoxOpenMovementEvent
// -> (BoxMovementManager) -> BoxReadyEvent; BoxControlResetEvent -> BoxCloseMovementEvent
// -> BoxUnreadyEvent. Every refusal of a tap sends its refusal event (KeyNotFoundEvent,
// OnIceBoxClickedEvent, RewardedBoxAdNotReadyOrNotFullyWatchedEvent), so the touch layer
// never stays "box active".
//
// Use by the box spawner: instantiate the box template, then
//     box->GetComponentInChildren<BoxConroller>()->Initialize(data.lockState, data.isIceBox,
//         data.haveSeparator, data.separatorPointList, data.isFilledBox, data.boxLevelType, index);
// with `index` the box's position in the level's BoxDatas (the pre-fill reads the layout
// of the box's own floor through it).

#include <string>
#include <vector>

#include "game/boxes/box_hooks.h"
#include "game/boxes/box_zoom_type.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_wide.h"
#include "game/levels/level_data.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/routine/routine.h"

namespace eng {
class BoxCollider;
class Collider;
} // namespace eng

namespace game {

class BaseBoxGrid;
struct BoxOpenEvent;
struct BoxControlResetEvent;
struct GridSetReadyEvent;
struct TimedContentDoneSuccessfullyEvent;
struct TimedContentLostEvent;
struct LockedBasketKeyFound;
struct CloseFridgeDoorEvent;
struct OnFridgeDoorOpened;

// Per-level-type values of a box's open move.
struct BoxMovementInfoLevelType {
    LevelType levelType = LevelType::Fridge1;
    BoxZoomType zoomType = BoxZoomType::BoxMovement;
    eng::Vec3 position;
    eng::Vec3 midPosition;
    eng::Vec3 shift;
    eng::Vec3 angle;
    float travelDuration = 0;
    float midPosDuration = 0;
};

class BoxConroller : public eng::Component {
public:
    ENG_CLONEABLE(BoxConroller)
    BoxConroller() = default;
    BoxConroller(const BoxConroller&) = default;
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kFindTheKeyText = "Find the key!";
    static constexpr float kKeyDelay = 1.0f;     // LockedBasketKeyFound to the key's flight, unscaled
    static constexpr float kPreFillDelay = 0.1f; // Initialize to the pre-fill
    static constexpr float kEdgeHolderDelay = 0.2f;
    static constexpr float kFridgeDoorCloseTime = 0.5f;

    // ---- editor values of the box template ----
    eng::Handle<eng::Transform> parentTransform; // the box root; the grid's object when unset
    BoxZoomType zoomType = BoxZoomType::BoxMovement;
    eng::Vec3 position;    // world position the box (or the camera) moves to
    eng::Vec3 midPosition; // offset of an optional first leg; zero: none
    eng::Vec3 shift;       // added to `position` in Fridge3 levels
    eng::Vec3 angle;       // Euler angles when open
    float travelDuration = 0.5f;
    float midPosDuration = 0;
    std::vector<BoxMovementInfoLevelType> boxMovementInfos;
    eng::Vec3 putBackPosition; // non-zero: the close ends at start + this
    eng::Vec3 putBackRotation; // non-zero: the close ends at these Euler angles
    bool isDoorTriggerBox = false;
    eng::Handle<BoxIceLayer> iceBoxController;
    eng::Handle<BoxSeparator> separatorController;
    eng::Handle<eng::GameObject> m_SeparatorObject;
    eng::Handle<eng::BoxCollider> m_FrontCollider;
    eng::Handle<eng::GameObject> boxEdgeHolderObject;

    // ---- run-time state ----
    bool isRewardedVideoBox = false;
    bool canWatchRewardedVideo = true; // no video request of this box is in flight
    bool isLockedBox = false;
    bool isIceBox = false;
    bool isTimedBox = false;
    bool haveSeparator = false;
    std::string separatorPoints;
    bool isFilledBox = false;
    GameLevelType boxLevelType = GameLevelType::STANDARD;
    int boxDataIndex = -1;     // the box's position in the level's BoxDatas; -1 when not spawned from one
    bool isBoxBlocked = false; // a tap only shakes the box (the sliding door)
    bool IsBoxPicked = false;  // counted by the box-opened interstitial pacing
    eng::Vec3 startPos;        // local pose of the box root before its first frame
    eng::Vec3 startAngle;
    eng::Handle<eng::Collider> pickCollider;
    eng::Handle<BoxLockVisuals> chainRenderController;
    eng::Handle<BoxTimedDisplay> timedContentInfoController;
    eng::Handle<BoxSticker> stickerController;
    eng::Vec3 _firstBoxPosition;

    struct State {
        bool shownIceBoxTutorial = false;
    };
    // Set once an ice box has shown its tutorial hint; game-wide, held by the engine.
    static bool& isShownIceBoxTutorial() { return GameWide<State>().shownIceBoxTutorial; }

    // ---- set-up by the box spawner ----
    // A lock whose visuals are missing is logged as an error and the box is left plain.
    void Initialize(LockState lockState, bool isIceBox, bool haveSeparator,
                    const std::string& separatorPointsString, bool isFilledBox, GameLevelType targetLevelType,
                    int boxIndex = -1);
    void SetAsTimedBox();
    void SetAsRewardedBox();
    // Huge and hanger boxes are never rewarded-video boxes.
    bool IsBoxTypeNonRV() const;

    // A tap on a blocked box: a medium haptic and a short punch of the box root.
    void BoxShakeEffect();

    bool IsRewardedVideoBox() const { return isRewardedVideoBox; }
    bool IsLockedBox() const { return isLockedBox; }
    bool IsIceBox() const { return isIceBox; }
    bool IsTimedBox() const { return isTimedBox; }
    BoxZoomType ZoomType() const { return zoomType; }
    // The grid on the box root, looked up once.
    BaseBoxGrid* baseBoxGripd() const;
    // The box root (parentTransform).
    eng::Transform* BoxRoot() const { return parentTransform.get(); }

    // The target of the open move for a level: `position` adjusted by its level type.
    static eng::Vec3 AdjustForLevelType(eng::Vec3 target, LevelType type, const eng::Vec3& shift);

    // ---- the open and close chain ----
    void SetBoxPosition(BaseBoxGrid* grid);
    void ResetBoxPosition();
    // Called back by the movement manager.
    void OnBoxOpenRotationCompleted();
    void OnBoxCloseRotationCompleted();

    // ---- handlers ----
    void OnBoxOpen(const BoxOpenEvent& e);
    void OnBoxControlReset(const BoxControlResetEvent& e);
    void OnGridSetReady(const GridSetReadyEvent& e);
    void OnTimedContentDone(const TimedContentDoneSuccessfullyEvent& e);
    void OnTimedContentLost(const TimedContentLostEvent& e);
    void OnKeyFound(const LockedBasketKeyFound& e);
    void OnCloseFridgeDoor(const CloseFridgeDoorEvent& e);
    void OnFridgeDoorOpen(const OnFridgeDoorOpened& e);
    // Re-parents the edge holder under the level's platform.
    void OnPlatformSpawned(eng::Transform* platform);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void KeyUnlock(eng::GameObject* key);
    void WeightChallengeCheck();
    eng::Routine PreFill(int boxIndex);
    eng::Routine IceTutorialHint();
    void FindKindComponents();
    const LevelData* CurrentLevel() const;
    bool IsAtRest() const;

    mutable eng::Handle<BaseBoxGrid> grid_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
