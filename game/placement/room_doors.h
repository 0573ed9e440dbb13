#pragma once
// Room doors: cabinet doors, multi-leaf doors, the tool box's lid and the sliding door.
// A tap on a "Door"-tagged collider reaches the room's door opener as DoorTappedEvent; the
// opener turns the door's leaves open. Every Door closes at the level end (and a dynamic one
// also when its box closes), each leaf back to the angle it had when the level was built.
// A door's extra effects are named actions in data, run through DoorActionEvent on the first
// tap, while closing and after closing (the tool-box lock answers "LockOpenAnimation" and
// "LockCloseAnimation").
//
// The tool box wiggles its lid until the player first taps the lock, and a tap on its top
// lid opens the nearest box when none is out. The sliding door follows the finger along its
// track within its bounds, blocks the boxes in its trigger and holds placement input while
// it is held; a won, failed or unloaded level lets it go.

#include <string>
#include <unordered_map>
#include <vector>

#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/physics/physics.h"
#include "platform/routine/routine.h"
#include "platform/tween/ease.h"

namespace eng {
class Animator;
class Camera;
} // namespace eng

namespace game {

struct DoorTappedEvent;
struct CloseFridgeDoorEvent;
struct CustomDoorTriggerEvent;
struct GamePlayingEndEvent;
struct GameWonEvent;
struct GameFailedEvent;
struct LevelUnloadedEvent;
struct BoxControlInputEvent;
class Door;

enum class DoorType { Front = 0, Top = 1 };

// A door's named effect, for whoever plays it.
struct DoorActionEvent : Event<DoorActionEvent> {
    ::game::Door* door = nullptr;
    std::string action;
};

struct DoorAnimInfo {
    eng::Vec3 rot{};
    eng::Ease ease = eng::Ease::Unset;
};

class Door : public eng::Component {
public:
    ENG_CLONEABLE(Door)
    Door() = default;
    Door(const Door& o);
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr float kOpenSeconds = 1.0f;
    static constexpr float kDynamicCloseSeconds = 0.5f;

    eng::Vec3 Rotation{};
    ::game::DoorType DoorType = ::game::DoorType::Front;
    bool isDynamicDoor = false;
    bool isMultiDoorDelayedOpen = false;
    std::vector<std::string> customAnimationAfterCloseDoor, customAnimationOnDoorClosing,
        customAnimationOnDoorTapped;
    std::vector<eng::Handle<eng::Transform>> doorTransforms;
    std::vector<eng::Vec3> multiDoorRotations;
    std::vector<eng::Ease> multiDoorOpenEases;

    bool isDoorOpen = false;
    bool openAnim = false;
    eng::Vec3 cachedRotation{};
    // Each leaf's own closed angles, kept with the leaf whatever order the leaves open in.
    std::unordered_map<const eng::Transform*, eng::Vec3> cachedRotations;

    bool isMultiDoor() const { return doorTransforms.size() > 1; }
    // The leaves with their open angles and eases; a leaf without entries is left out (logged once).
    std::vector<std::pair<eng::Transform*, DoorAnimInfo>> Leaves();
    void Close();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    void RunActions(const std::vector<std::string>& actions);
    void OnClosedWithBox(const CustomDoorTriggerEvent&);
    bool mismatchLogged_ = false;
    EventTokens handlers_;
};

// The room's door opener: opens a tapped door that is not open yet, every leaf at once.
class DoorOpener : public eng::Component {
public:
    void OnDoorTapped(const DoorTappedEvent& e);

protected:
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }
    virtual void Open(Door& door, const DoorTappedEvent& e);
    static void OpenAll(Door& door);
    EventTokens handlers_;
};

class BathroomController : public DoorOpener {
public:
    ENG_CLONEABLE(BathroomController)
};
class LaundryController : public DoorOpener {
public:
    ENG_CLONEABLE(LaundryController)
};

// Opens a delayed multi-leaf door leaf by leaf, nearest the tap first.
class GenericPlatformController : public DoorOpener {
public:
    ENG_CLONEABLE(GenericPlatformController)

protected:
    void Open(Door& door, const DoorTappedEvent& e) override;

private:
    eng::Routine DelayedOpenMulti(eng::Handle<Door> door, eng::Vec3 hitPoint);
};

class ToolBoxController : public DoorOpener {
public:
    ENG_CLONEABLE(ToolBoxController)
    ToolBoxController() = default;
    ToolBoxController(const ToolBoxController& o)
        : DoorOpener(o), m_DoorObject(o.m_DoorObject), m_DoorObjectRotateValue(o.m_DoorObjectRotateValue) {}
    void OnCloned(const eng::CloneMap& map) override { m_DoorObject = map.Remap(m_DoorObject); }

    static constexpr const char* kFirstToolboxKey = "Is_First_Toolbox_Level";
    static constexpr float kHintWait = 5.0f;

    eng::Handle<eng::Transform> m_DoorObject;
    float m_DoorObjectRotateValue = 12;

    void PlayDoorAnimation();

protected:
    void Start() override;
    void Open(Door& door, const DoorTappedEvent& e) override;

private:
    eng::Routine PlayDoorAnimationWithDelay();
    eng::Routine OpenBoxAutoOnTapDoor(eng::Handle<Door> door);
};

// On the tool box's lock.
class ToolboxDoorTrigger : public eng::Component {
public:
    ENG_CLONEABLE(ToolboxDoorTrigger)
    ToolboxDoorTrigger() = default;
    ToolboxDoorTrigger(const ToolboxDoorTrigger& o)
        : eng::Component(o), m_LockObject(o.m_LockObject), m_LockAnimationXAngle(o.m_LockAnimationXAngle),
          m_LockAnimationDuration(o.m_LockAnimationDuration) {}
    void OnCloned(const eng::CloneMap& map) override { m_LockObject = map.Remap(m_LockObject); }

    eng::Handle<eng::Transform> m_LockObject;
    float m_LockAnimationXAngle = -60;
    float m_LockAnimationDuration = 0.3f;

    void TriggerDoor(const DoorTappedEvent& e);
    void LockOpenAnimation();
    void LockCloseAnimation();

protected:
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    EventTokens handlers_;
};

class SlidingDoorController : public eng::Component, public eng::ITriggerListener {
public:
    ENG_CLONEABLE(SlidingDoorController)
    SlidingDoorController() = default;
    SlidingDoorController(const SlidingDoorController& o)
        : eng::Component(o), m_MinMaxXCoords(o.m_MinMaxXCoords),
          m_SlidingDoorAnimator(o.m_SlidingDoorAnimator) {}
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kTutorialKeyName = "Last_Sliding_Door";
    static constexpr float kRayLength = 100.0f;

    eng::Vec2 m_MinMaxXCoords{-1, 1};
    eng::Handle<eng::Animator> m_SlidingDoorAnimator;

    bool IsSelected() const { return _isSlidingDoorSelected; }
    bool CanMove() const { return _canMoveSlidingDoor && !_isGameEnded; }

    // The finger's side (public so tests and the hub reach them alike).
    void SlidingDoorTapped(eng::Vec2 screen);
    void SlidingDoorMoving(eng::Vec2 screen);
    void SlidingDoorRelease();
    bool CheckTutorialCondition() const;
    static void CheckBoxes(eng::Component* box, bool blocked);

    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The finger at the grabbed depth and screen height, in the track's (the parent's) space.
    eng::Vec3 GetMouseWorldPos(eng::Vec2 screen) const;
    void End();
    eng::Camera* Camera() const;

    eng::Vec3 _inputOffset{};
    float _zCoord = 0, _yCoord = 0;
    bool _isGameEnded = false;
    bool _isSlidingDoorSelected = false;
    bool _canMoveSlidingDoor = true;
    std::vector<eng::Connection> connections_;
    EventTokens handlers_;
};

} // namespace game
