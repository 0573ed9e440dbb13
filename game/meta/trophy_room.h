#pragma once
// The trophy room beside the capsule machine: a four-faced locker that shows one
// collection of trophies at a time.
// - LockerRoomController: the faded switch between the machine and the room (its button,
//   the button back, and a collected trophy, which opens the room by itself).
// - LockerController: the locker. Loading shows the current collection's won trophies on
//   the face in view; a horizontal swipe turns the locker a face and a collection (both
//   wrap); a new trophy turns the locker to its collection at once, shows itself in its
//   glass case at the claim point with stars, goes to its shelf place and advances the
//   collection's gift bar. It also moves the fader that covers the capsule and the glass.
// - LockerTrophyPart: one face and its trophy places. LockerTrophyPoint: one place with its
//   glass case. TrophyPointTrigger: the glass case's clip and its two events.
//
// Order of a new trophy: claim -> OnClaimTrophy -> fade to the room -> LoadTrophies ->
// ShowTrophy (instant turn, place to the claim point) -> glass clip "show_reward" ->
// TriggerReward (stars) -> the place goes home -> OnCheckGiftProgress(true) -> gift bar.
//
// Placed trophies are read from the won-reward marks, never from the scene; the machine
// keeps its trophies when the room lets go of them (they go back to the capsule, switched
// off, rather than to the scene root).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/meta/gashapon_rewards.h"
#include "game/meta/gashapon_scene.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

class LockerTrophyPoint;

// The glass case of one trophy place: "Trophy_Hide" closes it over the place, the trigger
// "show_reward" lifts it (TriggerReward) and lowers it again (CloseGlass).
class TrophyPointTrigger : public eng::Component {
public:
    ENG_CLONEABLE(TrophyPointTrigger)
    static constexpr float kLiftSeconds = 0.4f;
    TrophyPointTrigger() = default;
    TrophyPointTrigger(const TrophyPointTrigger& o)
        : eng::Component(o), m_MyLockerTrophyPointScript(o.m_MyLockerTrophyPointScript), m_Glass(o.m_Glass),
          m_LiftHeight(o.m_LiftHeight) {}
    void OnCloned(const eng::CloneMap& map) override;

    // A state name plays it; a trigger name fires it.
    void PlayGlassAnimation(const std::string& trigger);
    // Clip events.
    void TriggerReward();
    void CloseGlass();

    eng::Handle<LockerTrophyPoint> m_MyLockerTrophyPointScript;
    eng::Handle<eng::Transform> m_Glass;
    float m_LiftHeight = 0.45f;

protected:
    void OnDisable() override;

private:
    eng::Routine ShowClip();
    eng::RoutineHandle clip_;
    eng::Tween glass_;
};

class LockerTrophyPoint : public eng::Component {
public:
    ENG_CLONEABLE(LockerTrophyPoint)
    static constexpr float kStarsSeconds = 2.0f;
    LockerTrophyPoint() = default;
    LockerTrophyPoint(const LockerTrophyPoint& o)
        : eng::Component(o), m_TrophyPointTriggerScript(o.m_TrophyPointTriggerScript),
          m_ItemReferencePoint(o.m_ItemReferencePoint), m_ThreeStarAnimation(o.m_ThreeStarAnimation) {}
    void OnCloned(const eng::CloneMap& map) override;

    // Shows the place at its new parent turned to `showRot`, remembering where it goes back.
    void ShowTrophy(eng::Transform* parent, eng::Vec3 firstPos, eng::Vec3 showRot, eng::Vec3 firstAngle);
    void ShowStars();
    eng::Transform* GetRewardPoint() const { return m_ItemReferencePoint.get(); }

    eng::Handle<TrophyPointTrigger> m_TrophyPointTriggerScript;
    eng::Handle<eng::Transform> m_ItemReferencePoint;
    eng::Handle<eng::GameObject> m_ThreeStarAnimation;

protected:
    void OnDisable() override;

private:
    eng::Routine ShowClip();
    eng::Routine ReturnClip();
    eng::Handle<eng::Transform> _lastParent;
    eng::Vec3 _lastFirstBowlPos{0, 0, 0}, _lastFirstAngle{0, 0, 0};
    eng::RoutineHandle clip_;
    eng::Tween move_, turn_, stars_;
};

class LockerTrophyPart : public eng::Component {
public:
    ENG_CLONEABLE(LockerTrophyPart)
    LockerTrophyPart() = default;
    LockerTrophyPart(const LockerTrophyPart& o)
        : eng::Component(o), m_TrophyPoints(o.m_TrophyPoints), m_TrophyObjectData(o.m_TrophyObjectData) {}
    void OnCloned(const eng::CloneMap& map) override;

    // Shows each won trophy of `list` on its place, with the shelf values of `conceptIndex`.
    void SetTrophyPlace(const std::vector<eng::Handle<GashaponTrophyReward>>& list, int conceptIndex);
    // Takes the won trophies of the last list off this face.
    void ClearTrophies();
    LockerTrophyPoint* GetPointScript(int index) const;
    // Moves `point` to `target` to show a new trophy there.
    void PrepareReward(eng::Transform* target, LockerTrophyPoint* point);

    std::vector<eng::Handle<LockerTrophyPoint>> m_TrophyPoints;
    std::shared_ptr<const TrophyObjectsData> m_TrophyObjectData;

private:
    std::vector<eng::Handle<GashaponTrophyReward>> _lastRewardList;
};

class LockerController : public eng::Component {
public:
    ENG_CLONEABLE(LockerController)
    // One collection: its name on the locker, where its trophies start, and its trophies in
    // id order.
    struct TrophyConceptType {
        std::string conceptNameOnLocker;
        eng::Handle<eng::Transform> trophyRewardsParent;
        std::vector<eng::Handle<GashaponTrophyReward>> trophyRewardsList;
    };

    LockerController() = default;
    LockerController(const LockerController& o);
    void OnCloned(const eng::CloneMap& map) override;

    void LoadTrophies();
    void ShowTrophy();
    void TurnLocker(float lockerPartDirection, float conceptDirection);
    void CheckTrophies();
    void ClearTrophies();
    void ResetTrophies();
    void SetSwipeController();
    void SetVisibleFaderSprite(int shown, int index);
    void CheckGiftProgress(bool haveChanges);

    // What the state line and tests read.
    int CurrentConcept() const;
    int CurrentFace() const;
    int PlacedIn(int collection) const;
    bool swipesOn() const { return swiping_; }

    std::shared_ptr<const TrophyObjectsData> m_TrophyObjectData;
    std::vector<eng::Handle<LockerTrophyPart>> m_LockerTrophyPartScripts;
    eng::Handle<eng::Transform> m_RotateableShelf;
    float m_RotateAmount = 90;
    float m_ShelfRotateTime = 0.4f;
    eng::Handle<eng::Transform> m_LockerClaimPoint;
    eng::Handle<eng::MeshRenderer> m_FaderSprite;
    float m_FaderSpriteAlphaValue = 150;
    float m_FaderSpriteAnimationDuration = 0.3f;
    std::vector<eng::Vec3> m_GashaponFaderPosArray;
    std::vector<TrophyConceptType> m_TrophyConceptTypesArray;
    float m_SwipeSensivity = 5;
    eng::Handle<eng::TextMesh> m_CurrentConceptText;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int Faces() const { return int(m_LockerTrophyPartScripts.size()); }
    int Concepts() const { return int(m_TrophyConceptTypesArray.size()); }
    LockerTrophyPart* CurrentPart() const;

    long _currentLockerPartIndex = 0, _currentConceptIndex = 0;
    float _currentShelfTurnTime = 0;
    TrophyConceptType _currenctConcepData;
    bool swiping_ = false;
    eng::Tween shelf_, fader_;
    eng::Connection swipe_, ready_, faderHook_, progress_;
};

class LockerRoomController : public eng::Component {
public:
    ENG_CLONEABLE(LockerRoomController)
    LockerRoomController() = default;
    LockerRoomController(const LockerRoomController& o);
    void OnCloned(const eng::CloneMap& map) override;

    void SetVisibleTransition(bool shown, float delay);
    void TrophyRoomButtonFunction();
    void GashaponButtonFunction();
    bool inRoom() const { return inRoom_; }

    eng::Handle<eng::ui::Button> m_TrophyRoomButton, m_GashaponButton;
    eng::Handle<eng::GameObject> m_GashaponUI;
    // The machine layer has no camera of its own (it stands in front of the game camera), so
    // its stage moves the opposite way to where that camera would go.
    eng::Handle<eng::Transform> m_GashaponCamera;
    eng::Vec3 m_GashaponCameraPos{0, 0, 0}, m_GashaponCameraAngle{0, 0, 0};
    eng::Vec3 m_TrophyCameraPos{0, 0, 0}, m_TrophyCameraAngle{0, 0, 0};
    eng::Handle<eng::ui::Image> m_TransitionFader;
    float m_TransitionTime = 0.25f;
    eng::Handle<LockerController> m_LockerControllerScript;
    eng::Handle<eng::GameObject> m_LockerObject;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ResetRoom();
    void GoToRoom();
    void GoToMachine();
    void PlaceCamera(eng::Vec3 position, eng::Vec3 angle);

    std::function<void()> _currentTransitionAction;
    bool inRoom_ = false;
    eng::Tween fade_;
    eng::Connection claim_, machine_;
    std::vector<std::pair<eng::Handle<eng::ui::Button>, int>> buttons_;
};

} // namespace game
