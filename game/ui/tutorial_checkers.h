#pragma once
// The hint checkers on special boxes and doors. Each reads, when it starts, the preference
// that says whether its hint was seen, and while the player still needs it points the
// tutorial hand (TutorialManager::currentPoint) at its own place; the mechanics that mark a
// hint seen (the divider's first tap, the first wipe, the tool box's door, the ice, the
// sliding door) write the same keys. The ice and door checkers bring their hint back one
// second after a box is returned unless a box opens meanwhile.
//
// SauceBowlTutorial shows the bowl's tap-and-hold hint once, until the first object goes
// into a bowl ("bowl_tutorial_shown").
//
// TutorialCheckerSpawnController puts the checkers on each level's boxes and doors as it
// is built: which one sits where is one row per kind in tutorial_checkers.cpp.

#include <string>

#include "game/boxes/box_hooks.h"
#include "game/framework/event_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/routine/routine.h"

namespace game {

struct BoxControlInputEvent;
struct BoxControlResetEvent;
struct DoorTappedEvent;
struct BoxReadyEvent;
struct SpawnObjectPoolableEvent;
class BaseBoxGrid;

inline constexpr const char* kSeparatorSeenKey = "Separator_Seen_Counter";
inline constexpr const char* kCleaningSeenKey = "Cleaning_Tutorial_Seen_Counter";
inline constexpr const char* kFirstToolboxKey = "Is_First_Toolbox_Level";
inline constexpr const char* kFirstIceBoxKey = "isFirstIceBoxLevel";
inline constexpr const char* kLastSlidingDoorKey = "Last_Sliding_Door";
inline constexpr const char* kBowlTutorialShownKey = "bowl_tutorial_shown";

class CustomTutorialChecker : public eng::Component {
public:
    virtual void CheckTutorialConditions() = 0;

protected:
    void Start() override { CheckTutorialConditions(); }
    void OnDisable() override { handlers_.Clear(); }
    EventTokens handlers_;
};

// A checker on a box grid: it points at its place when that grid's box starts opening while
// the hint's counter, read at start, is below 1.
class GridTutorialChecker : public CustomTutorialChecker {
public:
    void OnCloned(const eng::CloneMap& map) override { m_BaseBoxGridScript = map.Remap(m_BaseBoxGridScript); }

    eng::Handle<BaseBoxGrid> m_BaseBoxGridScript;
    void CheckTutorialConditions() override;
    void OnBoxControlInput(const BoxControlInputEvent& e);
    int Counter() const { return counter_; }

protected:
    virtual const char* Key() const = 0;
    virtual eng::Transform* Target() { return transform(); }
    void OnEnable() override;

private:
    int counter_ = 0;
};

class SeparatorTutorialChecker : public GridTutorialChecker {
public:
    ENG_CLONEABLE(SeparatorTutorialChecker)

protected:
    const char* Key() const override { return kSeparatorSeenKey; }
};

// Points at the dirty box itself (the checker's parent).
class CleaningTutorialChecker : public GridTutorialChecker {
public:
    ENG_CLONEABLE(CleaningTutorialChecker)

protected:
    const char* Key() const override { return kCleaningSeenKey; }
    eng::Transform* Target() override { return transform()->parent() ? transform()->parent() : transform(); }
};

class ToolboxLockTutorialChecker : public CustomTutorialChecker {
public:
    ENG_CLONEABLE(ToolboxLockTutorialChecker)
    void CheckTutorialConditions() override;
};

// The real first-ice-box hint: the box controller activates it when the fridge door opens.
class IceBoxTutorialChecker : public IceBoxTutorialHint {
public:
    ENG_CLONEABLE(IceBoxTutorialChecker)
    void CheckTutorialConditions();
    void OnBoxControlInput(const BoxControlInputEvent& e);
    void OnBoxControlReset(const BoxControlResetEvent& e);
    bool Waiting() const { return wait_.IsRunning(); }

protected:
    void Start() override { CheckTutorialConditions(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine ComeBack();
    bool _isBoxPicked = false;
    eng::RoutineHandle wait_;
    EventTokens handlers_;
};

class SlidingDoorTutorialChecker : public CustomTutorialChecker {
public:
    ENG_CLONEABLE(SlidingDoorTutorialChecker)
    void OnCloned(const eng::CloneMap& map) override {
        m_SlidingDoorAnimator = map.Remap(m_SlidingDoorAnimator);
    }

    static constexpr const char* kSlidingParameter = "is_Sliding";

    std::string m_TutorialConditionKey;
    eng::Handle<eng::Animator> m_SlidingDoorAnimator;

    void CheckTutorialConditions() override;
    void OnDoorTapped(const DoorTappedEvent& e);
    void OnBoxControlReset(const BoxControlResetEvent& e);
    int Counter() const { return _slidingDoorSeenCounter; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void PointAndWait();
    eng::Routine PlayHint();
    bool _isBoxPicked = false;
    int _slidingDoorSeenCounter = 0;
    eng::RoutineHandle wait_;
};

class SauceBowlTutorial : public eng::Component {
public:
    ENG_CLONEABLE(SauceBowlTutorial)
    void OnCloned(const eng::CloneMap& map) override { tutorialObj = map.Remap(tutorialObj); }

    eng::Handle<eng::GameObject> tutorialObj;

    void OnBoxReady(const BoxReadyEvent& e);
    void OnSpawn(const SpawnObjectPoolableEvent& e);
    bool HintShown() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine ShowAfterABeat();
    static bool Used();
    EventTokens handlers_;
};

} // namespace game
