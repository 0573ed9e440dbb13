/*
 * Decides when special boxes and doors show their hints, and where the tutorial hand should point.
 * The checkers read a stored preference, write their own transform (or their parent's) into the
 * shared TutorialManager::currentPoint() and leave the hand itself to the tutorial manager. The
 * ice box and door checkers also run a one-second wait after a box is returned, cancelled in
 * effect by the _isBoxPicked flag. The bowl hint works apart from that point: it switches its own
 * hint object and the bowl's area object on and off.
 */
#include "game/ui/tutorial_checkers.h"

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/placement/custom_shape_grid.h"
#include "game/placement/input_events.h"
#include "game/placement/input_manager.h"
#include "game/placement/placement_events.h"
#include "game/ui/tutorial_manager.h"
#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"

namespace game {

namespace {

eng::Preferences& Prefs() {
    return eng::Preferences::Instance();
}

// There is one shared point, so the last checker to call this wins.
void PointAt(eng::Transform* t) {
    TutorialManager::currentPoint() = t;
}

} // namespace

// ---------------------------------------------------------------- separator and dirt

void GridTutorialChecker::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &GridTutorialChecker::OnBoxControlInput);
}

void GridTutorialChecker::CheckTutorialConditions() {
    // The count is taken once at start; OnBoxControlInput compares this copy and does not read the
    // preference again.
    counter_ = Prefs().GetInt(Key(), 0);
}

void GridTutorialChecker::OnBoxControlInput(const BoxControlInputEvent& e) {
    // The null test comes first because an event without a grid would otherwise equal an unset
    // m_BaseBoxGridScript.
    if (e.BaseBoxGrid && e.BaseBoxGrid == m_BaseBoxGridScript.get() && counter_ < 1) PointAt(Target());
}

void ToolboxLockTutorialChecker::CheckTutorialConditions() {
    if (Prefs().GetInt(kFirstToolboxKey, 0) == 0) PointAt(transform());
}

// ---------------------------------------------------------------- ice box

void IceBoxTutorialChecker::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &IceBoxTutorialChecker::OnBoxControlInput);
    handlers_ += EventManager::RegisterHandler(this, &IceBoxTutorialChecker::OnBoxControlReset);
}

void IceBoxTutorialChecker::OnDisable() {
    handlers_.Clear();
    wait_.Stop();
}

void IceBoxTutorialChecker::CheckTutorialConditions() {
    if (Prefs().GetInt(kFirstIceBoxKey, 0) != 0) return;
    PointAt(transform());
    EventManager::Send(TutorialShowEvent::Create());
}

void IceBoxTutorialChecker::OnBoxControlInput(const BoxControlInputEvent&) {
    EventManager::Send(TutorialHideEvent::Create());
    _isBoxPicked = true;
}

void IceBoxTutorialChecker::OnBoxControlReset(const BoxControlResetEvent&) {
    // Once the stored value is no longer 0 the hint is over, and a returned box starts no new
    // wait.
    if (Prefs().GetInt(kFirstIceBoxKey, 0) != 0) return;
    _isBoxPicked = false;
    PointAt(transform());
    // Stopping the old wait keeps a single ComeBack running when boxes are returned in quick
    // succession.
    wait_.Stop();
    wait_ = eng::StartRoutine(this, ComeBack());
}

eng::Routine IceBoxTutorialChecker::ComeBack() {
    auto second = eng::WaitSeconds(1.0f);
    co_await second;
    // CheckTutorialConditions reads the preference again, so a hint marked as seen during this
    // second stays hidden.
    if (!_isBoxPicked) CheckTutorialConditions();
}

// ---------------------------------------------------------------- sliding door

void SlidingDoorTutorialChecker::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &SlidingDoorTutorialChecker::OnDoorTapped);
    handlers_ += EventManager::RegisterHandler(this, &SlidingDoorTutorialChecker::OnBoxControlReset);
    handlers_ += EventManager::RegisterHandler<BoxControlInputEvent>(
        this, [this](const BoxControlInputEvent&) { _isBoxPicked = true; });
}

void SlidingDoorTutorialChecker::OnDisable() {
    CustomTutorialChecker::OnDisable();
    wait_.Stop();
}

void SlidingDoorTutorialChecker::CheckTutorialConditions() {
    // The animator stays off until PlayHint enables it, so the door does not animate before its
    // hint is due.
    if (eng::Animator* a = m_SlidingDoorAnimator.get()) a->SetEnabled(false);
    if (m_TutorialConditionKey.empty()) return;
    _slidingDoorSeenCounter = Prefs().GetInt(m_TutorialConditionKey, 0);
    Prefs().SetString(kLastSlidingDoorKey, m_TutorialConditionKey);
    // Stored at once, so a restarted level still owes the hint until the door is used.
    if (_slidingDoorSeenCounter == 0) {
        // 0 means the door was not met yet and -1 that its hint is owed. A first visit turns 0
        // into -1; another stored value is kept and OnDoorTapped ignores it.
        _slidingDoorSeenCounter = -1;
        Prefs().SetInt(m_TutorialConditionKey, -1);
    }
}

void SlidingDoorTutorialChecker::PointAndWait() {
    PointAt(transform());
    wait_.Stop();
    wait_ = eng::StartRoutine(this, PlayHint());
}

void SlidingDoorTutorialChecker::OnDoorTapped(const DoorTappedEvent&) {
    if (_slidingDoorSeenCounter == -1) PointAndWait();
}

void SlidingDoorTutorialChecker::OnBoxControlReset(const BoxControlResetEvent&) {
    // Reads the stored value rather than _slidingDoorSeenCounter, so a door used since the start
    // brings no hint back.
    if (m_TutorialConditionKey.empty() || Prefs().GetInt(m_TutorialConditionKey, 0) != -1) return;
    _isBoxPicked = false;
    PointAndWait();
}

eng::Routine SlidingDoorTutorialChecker::PlayHint() {
    auto second = eng::WaitSeconds(1.0f);
    co_await second;
    // A tap does not clear this flag, only a returned box does, so a tap after a box was opened
    // moves the point but plays no door animation.
    if (_isBoxPicked) co_return;
    if (eng::Animator* a = m_SlidingDoorAnimator.get()) {
        a->SetEnabled(true);
        if (a->HasParameter(kSlidingParameter)) a->SetBool(kSlidingParameter, true);
    }
}

// ---------------------------------------------------------------- bowl

bool SauceBowlTutorial::Used() {
    return Prefs().GetInt(kBowlTutorialShownKey, 0) != 0;
}

bool SauceBowlTutorial::HintShown() const {
    const eng::GameObject* hint = tutorialObj.get();
    return hint && hint->activeSelf();
}

void SauceBowlTutorial::OnEnable() {
    if (eng::GameObject* hint = tutorialObj.get()) hint->SetActive(false);
    handlers_ += EventManager::RegisterHandler(this, &SauceBowlTutorial::OnBoxReady);
    handlers_ += EventManager::RegisterHandler(this, &SauceBowlTutorial::OnSpawn);
    handlers_ +=
        EventManager::RegisterHandler<BoxControlResetEvent>(this, [this](const BoxControlResetEvent&) {
            if (eng::GameObject* hint = tutorialObj.get()) hint->SetActive(false);
        });
}

void SauceBowlTutorial::OnDisable() {
    handlers_.Clear();
}

void SauceBowlTutorial::OnBoxReady(const BoxReadyEvent&) {
    eng::StartRoutine(this, ShowAfterABeat());
}

eng::Routine SauceBowlTutorial::ShowAfterABeat() {
    auto beat = eng::WaitSeconds(0.1f);
    // The conditions are tested after the wait, so an object placed or a box closed in that tenth
    // of a second still prevents the hint.
    co_await beat;
    if (!ConfigVars::Instance().IsBowlTapAndHoldActive() || Used()) co_return;
    InputManager* input = gameObject()->engine().FindObjectOfType<InputManager>();
    auto* bowl = input ? dynamic_cast<CustomShapeGrid*>(input->GlobalBaseBoxGrid.get()) : nullptr;
    if (!bowl || !bowl->isBoxOpen || bowl->isBoxInTransition) co_return;
    if (eng::GameObject* area = bowl->tutorialAreaObj.get()) area->SetActive(true);
    if (eng::GameObject* hint = tutorialObj.get()) hint->SetActive(true);
}

void SauceBowlTutorial::OnSpawn(const SpawnObjectPoolableEvent& e) {
    if (!ConfigVars::Instance().IsBowlTapAndHoldActive() || Used()) return;
    if (!dynamic_cast<CustomShapeGrid*>(e.BaseBoxGrid)) return;
    // Stored before the hint is hidden; from here on Used() is true, and a ShowAfterABeat still
    // waiting ends without showing anything.
    Prefs().SetInt(kBowlTutorialShownKey, 1);
    if (eng::GameObject* hint = tutorialObj.get()) hint->SetActive(false);
    InputManager* input = gameObject()->engine().FindObjectOfType<InputManager>();
    if (auto* bowl = input ? dynamic_cast<CustomShapeGrid*>(input->GlobalBaseBoxGrid.get()) : nullptr)
        if (eng::GameObject* area = bowl->tutorialAreaObj.get()) area->SetActive(false);
}

} // namespace game
