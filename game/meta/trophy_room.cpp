/*
 * Shows the won trophies on a turning locker and switches the view between the capsule machine and
 * that room. A claimed trophy or a button stores an action that runs once the transition fader is
 * closed. Entering the room loads the trophies, and a new one turns the locker to its collection,
 * brings its place to the claim point and plays glass, stars and the way home. The last of these
 * steps asks for a gift check with changes, after which the gift bar gives the swipes back through
 * OnSwipeReady. The shared hooks carry the new trophy and the placingTrophy flag between these
 * classes.
 */
#include "game/meta/trophy_room.h"

#include <utility>

#include "game/framework/swipe_manager.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "game/levels/level_system.h"
#include "game/meta/gashapon_controller.h"
#include "game/meta/gashapon_seam.h"
#include "game/meta/trophy_rules.h"
#include "platform/core/engine.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

void SetActive(const eng::Handle<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}

void SetButtonShown(const eng::Handle<eng::ui::Button>& b, bool on) {
    if (eng::ui::Button* button = b.get()) button->gameObject()->SetActive(on);
}

// The shelf record `j` of collection `collection`; null when the data has none.
const TrophyObjectData* Record(const std::shared_ptr<const TrophyObjectsData>& data, int collection, int j) {
    // Missing data or an index out of range gives null, and the callers then fall back to zero
    // position, zero rotation and unit scale. The pointer reaches into the shared data, so it must
    // not be kept longer than that data.
    if (!data || collection < 0 || size_t(collection) >= data->allTrophyObjects.size()) return nullptr;
    const auto& list = data->allTrophyObjects[size_t(collection)].conceptObjectDataList;
    return j >= 0 && size_t(j) < list.size() ? &list[size_t(j)] : nullptr;
}

} // namespace

// ---- the glass case ----

void TrophyPointTrigger::OnCloned(const eng::CloneMap& map) {
    m_MyLockerTrophyPointScript = map.Remap(m_MyLockerTrophyPointScript);
    m_Glass = map.Remap(m_Glass);
}

// A glass caught halfway would stay lifted on the next visit, so it drops to its rest height at
// once. While the engine is quitting the transform is left alone.
void TrophyPointTrigger::OnDisable() {
    clip_.Stop();
    glass_.Kill();
    if (gameObject()->engine().quitting()) return;
    if (eng::Transform* g = m_Glass.get()) g->SetLocalPosition(eng::Vec3::Zero());
}

// Reacts to two trigger names: "Trophy_Hide" snaps the glass down without a tween, and
// "show_reward" starts the lifting routine. Other names do nothing.
void TrophyPointTrigger::PlayGlassAnimation(const std::string& trigger) {
    if (trigger == "Trophy_Hide") {
        clip_.Stop();
        glass_.Kill();
        if (eng::Transform* g = m_Glass.get()) g->SetLocalPosition(eng::Vec3::Zero());
    } else if (trigger == "show_reward") {
        clip_.Stop();
        clip_ = eng::StartRoutine(this, ShowClip());
    }
}

// Lifts the glass, hands over to the trophy's place, waits 0.6 s and lowers the glass again. The
// place's own return routine runs side by side with the second half.
eng::Routine TrophyPointTrigger::ShowClip() {
    if (eng::Transform* g = m_Glass.get()) {
        glass_.Kill();
        glass_ = eng::tween::LocalMoveY(g, m_LiftHeight, kLiftSeconds).SetEase(eng::Ease::OutQuad);
    }
    auto lifted = eng::WaitSeconds(kLiftSeconds);
    co_await lifted;
    TriggerReward();
    auto shown = eng::WaitSeconds(0.6f);
    co_await shown;
    if (eng::Transform* g = m_Glass.get()) {
        glass_.Kill();
        glass_ = eng::tween::LocalMoveY(g, 0, kLiftSeconds).SetEase(eng::Ease::InQuad);
    }
    auto lowered = eng::WaitSeconds(kLiftSeconds);
    co_await lowered;
    CloseGlass();
}

// Passes control back to the place that asked for the glass to lift; its ShowStars starts the way
// home.
void TrophyPointTrigger::TriggerReward() {
    if (LockerTrophyPoint* point = m_MyLockerTrophyPointScript.get()) point->ShowStars();
}

// The glass is down again at this point, and a haptic tap marks it.
void TrophyPointTrigger::CloseGlass() {
    if (VibrationSystem* v = Tovan::FindRegistered<VibrationSystem>())
        v->TriggerHapticIfEnabled(HapticPreset::MediumImpact);
}

// ---- one trophy place ----

void LockerTrophyPoint::OnCloned(const eng::CloneMap& map) {
    // The handles in a clone refer to the source's parts until they are remapped here.
    m_TrophyPointTriggerScript = map.Remap(m_TrophyPointTriggerScript);
    m_ItemReferencePoint = map.Remap(m_ItemReferencePoint);
    m_ThreeStarAnimation = map.Remap(m_ThreeStarAnimation);
}

// Cut short (the room closed), the place goes straight home so the next visit finds it there.
void LockerTrophyPoint::OnDisable() {
    // Has to be read before the calls below, because they end the very routine and tweens it asks
    // about.
    const bool showing = clip_.IsRunning() || move_.IsPlaying() || turn_.IsPlaying();
    clip_.Stop();
    move_.Kill();
    turn_.Kill();
    stars_.Kill();
    SetActive(m_ThreeStarAnimation, false);
    // A place that was not on show may hold no home or an old one, so moving it to the stored pose
    // would misplace it.
    if (!showing || gameObject()->engine().quitting()) return;
    // ReturnClip clears this flag at its end, and it has just been cut off; left set, the flag
    // would keep a complete collection's unclaimed gift from being offered.
    TrophyHooks().placingTrophy = false;
    if (eng::Transform* home = _lastParent.get()) transform()->SetParent(home, false);
    transform()->SetLocalPosition(_lastFirstBowlPos);
    transform()->SetLocalEulerAngles(_lastFirstAngle);
}

// The place already hangs under the claim point when this runs, so its home pose has to come in as
// arguments. ReturnClip and OnDisable both restore from the values stored here.
void LockerTrophyPoint::ShowTrophy(eng::Transform* parent, eng::Vec3 firstPos, eng::Vec3 showRot,
                                   eng::Vec3 firstAngle) {
    SetActive(m_ThreeStarAnimation, false);
    transform()->SetLocalEulerAngles(showRot);
    _lastParent.Reset(parent);
    _lastFirstBowlPos = firstPos;
    _lastFirstAngle = firstAngle;
    clip_.Stop();
    clip_ = eng::StartRoutine(this, ShowClip());
}

// Waits 0.05 s, drops the glass, waits another 1.5 s and then dims the surroundings and lifts the
// glass. With a case, ShowStars is reached through TrophyPointTrigger::TriggerReward; without one
// it is called directly.
eng::Routine LockerTrophyPoint::ShowClip() {
    auto closed = eng::WaitSeconds(0.05f);
    co_await closed;
    if (TrophyPointTrigger* glass = m_TrophyPointTriggerScript.get())
        glass->PlayGlassAnimation("Trophy_Hide");
    auto shown = eng::WaitSeconds(1.5f);
    co_await shown;
    TrophyHooks().OnFaderSetVisible.Emit(1, 1);
    if (TrophyPointTrigger* glass = m_TrophyPointTriggerScript.get())
        glass->PlayGlassAnimation("show_reward");
    else
        ShowStars(); // no case to lift
}

// ShowClip has nothing left to do once this is reached, so ReturnClip takes over its slot in
// clip_.
void LockerTrophyPoint::ShowStars() {
    if (eng::GameObject* stars = m_ThreeStarAnimation.get()) {
        stars->SetActive(true);
        stars_.Kill();
        // Back to zero first, so that the stars make the same half turn at each showing.
        stars->transform()->SetLocalEulerAngles(eng::Vec3::Zero());
        stars_ = eng::tween::LocalRotate(stars->transform(), {0, 0, 180}, kStarsSeconds);
    }
    clip_.Stop();
    clip_ = eng::StartRoutine(this, ReturnClip());
}

// Takes the place home after the stars: 0.5 s to settle, 1.0 s to move and 0.25 s to turn, 1.75 s
// in all once the stars are gone.
eng::Routine LockerTrophyPoint::ReturnClip() {
    auto starred = eng::WaitSeconds(kStarsSeconds);
    co_await starred;
    SetActive(m_ThreeStarAnimation, false);
    TrophyHooks().OnFaderSetVisible.Emit(0, 1);
    // The world pose is kept, so the slide starts where the place is standing; the move that
    // follows is in the home parent's space.
    if (eng::Transform* home = _lastParent.get()) transform()->SetParent(home, true);
    auto settle = eng::WaitSeconds(0.5f);
    co_await settle;
    move_ = eng::tween::LocalMove(transform(), _lastFirstBowlPos, 1.0f).SetEase(eng::Ease::InOutQuad);
    auto moved = eng::WaitSeconds(1.0f);
    co_await moved;
    turn_ = eng::tween::LocalRotate(transform(), _lastFirstAngle, 0.25f);
    auto turned = eng::WaitSeconds(0.25f);
    co_await turned;
    // Written outright, so the final pose does not depend on the tweens having reached their last
    // step when the waits ended.
    transform()->SetLocalPosition(_lastFirstBowlPos);
    transform()->SetLocalEulerAngles(_lastFirstAngle);
    CapsuleHooks().OnSetVisibleGashaponIdlePanel.Emit(true);
    // The flag falls before the check goes out. The check carries true, which makes the gift bar
    // animate the new trophy and leads on to the gift or to the return of the swipes.
    TrophyHooks().placingTrophy = false;
    TrophyHooks().OnCheckGiftProgress.Emit(true);
}

// ---- one face ----

void LockerTrophyPart::OnCloned(const eng::CloneMap& map) {
    for (auto& p : m_TrophyPoints)
        p = map.Remap(p);
}

// Gives null for an index without a place, which callers must test; a collection may hold more
// trophies than the face has places.
LockerTrophyPoint* LockerTrophyPart::GetPointScript(int index) const {
    if (index < 0 || size_t(index) >= m_TrophyPoints.size()) return nullptr;
    return m_TrophyPoints[size_t(index)].get();
}

// Trophy j goes to place j with the pose from record j, so the order of the list, the places and
// the data must agree. Locked trophies are skipped and their places are not switched on.
void LockerTrophyPart::SetTrophyPlace(const std::vector<eng::Handle<GashaponTrophyReward>>& list,
                                      int conceptIndex) {
    // Kept so that ClearTrophies can undo this filling later, when another collection may be the
    // current one.
    _lastRewardList = list;
    for (size_t j = 0; j < list.size(); ++j) {
        GashaponTrophyReward* trophy = list[j].get();
        LockerTrophyPoint* place = GetPointScript(int(j));
        if (!trophy || !place || trophy->IsRewardLocked()) continue;
        place->gameObject()->SetActive(true);
        if (const TrophyObjectData* r = Record(m_TrophyObjectData, conceptIndex, int(j)))
            trophy->LoadProperties(place->GetRewardPoint(), r->trophyPos, r->trophyRot, r->trophyScale);
        else
            trophy->LoadProperties(place->GetRewardPoint(), eng::Vec3::Zero(), eng::Vec3::Zero(),
                                   eng::Vec3::One());
    }
}

// Works from the list of the last filling and passes over locked trophies, which were not put on a
// place.
void LockerTrophyPart::ClearTrophies() {
    for (size_t j = 0; j < _lastRewardList.size(); ++j) {
        GashaponTrophyReward* trophy = _lastRewardList[j].get();
        if (!trophy || trophy->IsRewardLocked()) continue;
        if (LockerTrophyPoint* place = GetPointScript(int(j))) place->gameObject()->SetActive(false);
        trophy->ClearTrophies();
    }
}

// The whole place moves to the target, not the trophy alone. Its local position, angles and parent
// are read first, because the change of parent and the zeroing below overwrite them.
void LockerTrophyPart::PrepareReward(eng::Transform* target, LockerTrophyPoint* point) {
    if (!target || !point) return;
    eng::Transform* t = point->transform();
    const eng::Vec3 firstPos = t->localPosition();
    const eng::Vec3 firstAngle = t->localEulerAngles();
    eng::Transform* parent = t->parent();
    t->SetParent(target, false);
    t->SetLocalPosition(eng::Vec3::Zero());
    point->ShowTrophy(parent, firstPos, eng::Vec3::Zero(), firstAngle);
}

// ---- the locker ----

LockerController::LockerController(const LockerController& o)
    : eng::Component(o), m_TrophyObjectData(o.m_TrophyObjectData),
      m_LockerTrophyPartScripts(o.m_LockerTrophyPartScripts), m_RotateableShelf(o.m_RotateableShelf),
      m_RotateAmount(o.m_RotateAmount), m_ShelfRotateTime(o.m_ShelfRotateTime),
      m_LockerClaimPoint(o.m_LockerClaimPoint), m_FaderSprite(o.m_FaderSprite),
      m_FaderSpriteAlphaValue(o.m_FaderSpriteAlphaValue),
      m_FaderSpriteAnimationDuration(o.m_FaderSpriteAnimationDuration),
      m_GashaponFaderPosArray(o.m_GashaponFaderPosArray),
      m_TrophyConceptTypesArray(o.m_TrophyConceptTypesArray), m_SwipeSensivity(o.m_SwipeSensivity),
      m_CurrentConceptText(o.m_CurrentConceptText) {}

// The collections are held by value with handles nested inside, so each one's parent and every
// trophy in its list need remapping as well.
void LockerController::OnCloned(const eng::CloneMap& map) {
    for (auto& p : m_LockerTrophyPartScripts)
        p = map.Remap(p);
    m_RotateableShelf = map.Remap(m_RotateableShelf);
    m_LockerClaimPoint = map.Remap(m_LockerClaimPoint);
    m_FaderSprite = map.Remap(m_FaderSprite);
    m_CurrentConceptText = map.Remap(m_CurrentConceptText);
    for (TrophyConceptType& c : m_TrophyConceptTypesArray) {
        c.trophyRewardsParent = map.Remap(c.trophyRewardsParent);
        for (auto& t : c.trophyRewardsList)
            t = map.Remap(t);
    }
}

// Gives each trophy its pose inside the capsule, taken from the same record that holds its shelf
// pose. Collection i and position j in the array must therefore match the data.
void LockerController::Start() {
    for (size_t i = 0; i < m_TrophyConceptTypesArray.size(); ++i)
        for (size_t j = 0; j < m_TrophyConceptTypesArray[i].trophyRewardsList.size(); ++j)
            if (GashaponTrophyReward* t = m_TrophyConceptTypesArray[i].trophyRewardsList[j].get()) {
                const TrophyObjectData* r = Record(m_TrophyObjectData, int(i), int(j));
                t->InitializeTrophyReward(r ? r->capsulePos : eng::Vec3::Zero(),
                                          r ? r->capsuleRot : eng::Vec3::Zero(),
                                          r ? r->capsuleScale : eng::Vec3::One());
            }
}

// Swipes are not connected here but in SetSwipeController, once OnSwipeReady comes, so the shelf
// cannot be turned by hand while a trophy is being placed.
void LockerController::OnEnable() {
    eng::Handle<LockerController> self(this);
    TrophyRoomHooks& hooks = TrophyHooks();
    ready_ = hooks.OnSwipeReady.Connect([self] {
        if (self) self->SetSwipeController();
    });
    faderHook_ = hooks.OnFaderSetVisible.Connect([self](int shown, int index) {
        if (self) self->SetVisibleFaderSprite(shown, index);
    });
    progress_ = hooks.OnCheckGiftProgress.Connect([self](bool changes) {
        if (self) self->CheckGiftProgress(changes);
    });
}

void LockerController::OnDisable() {
    ResetTrophies();
    ready_.Disconnect();
    faderHook_.Disconnect();
    progress_.Disconnect();
    shelf_.Kill();
    fader_.Kill();
}

// The index is wrapped again on reading, since there may be fewer faces than steps taken; the
// empty test comes first because there would be nothing to index.
LockerTrophyPart* LockerController::CurrentPart() const {
    if (m_LockerTrophyPartScripts.empty()) return nullptr;
    return m_LockerTrophyPartScripts[size_t(WrapIndex(_currentLockerPartIndex, Faces()))].get();
}

int LockerController::CurrentConcept() const {
    return WrapIndex(_currentConceptIndex, Concepts());
}

int LockerController::CurrentFace() const {
    return WrapIndex(_currentLockerPartIndex, Faces());
}

// Counts the unlocked trophies of a collection: a list of five with two locked and one empty
// handle gives 2. An index out of range gives 0.
int LockerController::PlacedIn(int collection) const {
    if (collection < 0 || collection >= Concepts()) return 0;
    int placed = 0;
    for (const auto& t : m_TrophyConceptTypesArray[size_t(collection)].trophyRewardsList)
        if (t && !t->IsRewardLocked()) ++placed;
    return placed;
}

// Without a new trophy the swipes are released right away. With one, OnSwipeReady is left to the
// gift bar, which sends it after the trophy is home and the bar is filled.
void LockerController::LoadTrophies() {
    TrophyRoomHooks& hooks = TrophyHooks();
    if (hooks.haveNewTrophy && hooks.lastTrophyReward) {
        // The face is filled before the new trophy's place leaves it, so the place's show
        // is never switched off under it.
        CheckTrophies();
        ShowTrophy();
    } else {
        CheckTrophies();
        hooks.OnSwipeReady.Emit();
    }
}

void LockerController::ShowTrophy() {
    TrophyRoomHooks& hooks = TrophyHooks();
    GashaponTrophyReward* trophy = hooks.lastTrophyReward.get();
    if (!trophy) return;
    CapsuleHooks().OnSetVisibleGashaponIdlePanel.Emit(false);
    // Must be set before TurnLocker, whose gift check would otherwise bring up the box of a
    // complete collection before the trophy has been shown.
    hooks.placingTrophy = true;
    // A collection is recognised by the setup type of its first trophy. Each one adds an entry,
    // even when it has no trophies, so positions in this list stay equal to collection indices.
    std::vector<SetupType> firsts;
    for (const TrophyConceptType& c : m_TrophyConceptTypesArray) {
        const GashaponTrophyReward* first =
            c.trophyRewardsList.empty() ? nullptr : c.trophyRewardsList[0].get();
        // A collection without trophies matches no setup.
        firsts.push_back(first ? first->GetSetupType() : static_cast<SetupType>(-1));
    }
    const int idx = TrophyCollectionOf(firsts, trophy->GetSetupType());
    // A turn time of 0 makes TurnLocker snap the shelf instead of tweening it; SetSwipeController
    // puts the normal time back.
    _currentShelfTurnTime = 0;
    // TurnLocker subtracts its arguments, so current minus wanted lands on the wanted index: from
    // face 1 to collection 3 the step is -2, and 1 - (-2) = 3. Collection 5 on a locker of four
    // faces ends on face 1.
    TurnLocker(float(CurrentFace() - idx), float(CurrentConcept() - idx));
    LockerTrophyPart* part = CurrentPart();
    LockerTrophyPoint* place = part ? part->GetPointScript(trophy->GetRewardID()) : nullptr;
    // With no place there is no return routine to clear the flag, so it is cleared here.
    if (!place) hooks.placingTrophy = false;
    if (place) {
        const TrophyObjectData* r = Record(m_TrophyObjectData, idx, trophy->GetRewardID());
        trophy->ClaimTrophy(place->GetRewardPoint(), r ? r->trophyPos : eng::Vec3::Zero(),
                            r ? r->trophyRot : eng::Vec3::Zero(), r ? r->trophyScale : eng::Vec3::One());
        // The place is switched on ahead of PrepareReward, which starts a routine on it.
        place->gameObject()->SetActive(true);
        trophy->gameObject()->SetActive(true);
        part->PrepareReward(m_LockerClaimPoint.get(), place);
    }
    // Cleared so that the next visit does not play the show for the same trophy again.
    hooks.haveNewTrophy = false;
    hooks.lastTrophyReward.Reset(nullptr);
}

// Moves face and collection by their own steps, since the two counts may differ. The steps lose
// their fraction towards zero, so 0.9 moves nothing, and they are subtracted: with four faces a
// step of 1 from face 0 gives -1, which CheckTrophies wraps to 3.
void LockerController::TurnLocker(float lockerPartDirection, float conceptDirection) {
    _currentLockerPartIndex -= long(lockerPartDirection);
    _currentConceptIndex -= long(conceptDirection);
    CheckTrophies();
    // Swipes are off for the length of the turn, and each way out of this method has to switch
    // them on again: no shelf, a snap, or the end of the tween.
    SwipeManager::OnSetWorkingSwipe().Emit(false);
    eng::Transform* shelf = m_RotateableShelf.get();
    if (!shelf) {
        SwipeManager::OnSetWorkingSwipe().Emit(true);
        return;
    }
    // The shelf's angle follows the face index, so quick turns never drift.
    const eng::Vec3 target{0, -m_RotateAmount * float(_currentLockerPartIndex), 0};
    // An earlier turn still running would pull the shelf towards its old target.
    shelf_.Kill();
    if (_currentShelfTurnTime <= 0) {
        shelf->SetLocalEulerAngles(target);
        SwipeManager::OnSetWorkingSwipe().Emit(true);
        return;
    }
    shelf_ = eng::tween::LocalRotate(shelf, target, _currentShelfTurnTime)
                 .SetEase(eng::Ease::OutQuad)
                 .OnComplete([] { SwipeManager::OnSetWorkingSwipe().Emit(true); }, this);
}

void LockerController::CheckTrophies() {
    // A true modulo keeps both indices in range whatever the step.
    _currentLockerPartIndex = WrapIndex(_currentLockerPartIndex, Faces());
    _currentConceptIndex = WrapIndex(_currentConceptIndex, Concepts());
    // The indices have already moved, so this empties the face about to be filled. The face being
    // turned away keeps its trophies while it is still in sight.
    ClearTrophies();
    if (Concepts() == 0) return;
    const TrophyConceptType& collection = m_TrophyConceptTypesArray[size_t(_currentConceptIndex)];
    if (eng::TextMesh* label = m_CurrentConceptText.get()) label->SetText(collection.conceptNameOnLocker);
    if (LockerTrophyPart* part = CurrentPart())
        part->SetTrophyPlace(collection.trophyRewardsList, CurrentConcept());
    _currenctConcepData = collection;
    // Sent without changes, so the gift bar redraws for the collection now in view and does not
    // play the fill for a placed trophy.
    TrophyHooks().OnCheckGiftProgress.Emit(false);
}

void LockerController::ClearTrophies() {
    if (LockerTrophyPart* part = CurrentPart()) part->ClearTrophies();
}

// Ends swiping alone and leaves the trophies on their faces. Turning by hand works again after the
// next SetSwipeController.
void LockerController::ResetTrophies() {
    SwipeManager::OnSetWorkingSwipe().Emit(false);
    swipe_.Disconnect();
    swiping_ = false;
}

// Runs at every OnSwipeReady, which can come several times in one visit.
void LockerController::SetSwipeController() {
    _currentShelfTurnTime = m_ShelfRotateTime;
    SwipeManager::OnSetSwipe().Emit(SwipeType::HORIZONTAL, m_SwipeSensivity);
    eng::Handle<LockerController> self(this);
    // The old connection goes first, so one swipe never turns the shelf twice.
    swipe_.Disconnect();
    swipe_ = SwipeManager::OnSwipeExecute().Connect([self](float part, float collection) {
        if (self) self->TurnLocker(part, collection);
    });
    SwipeManager::OnSetWorkingSwipe().Emit(true);
    swiping_ = true;
}

// `shown` is 1 to dim and 0 to clear, and `index` picks where the fader stands; an index outside
// the array leaves it where it is.
void LockerController::SetVisibleFaderSprite(int shown, int index) {
    eng::MeshRenderer* fader = m_FaderSprite.get();
    if (!fader || !fader->sharedMaterial()) return;
    if (index >= 0 && size_t(index) < m_GashaponFaderPosArray.size())
        fader->transform()->SetLocalPosition(m_GashaponFaderPosArray[size_t(index)]);
    // The configured alpha is on a 0 to 255 scale: a value of 102 gives 0.4 when shown is 1, and 0
    // when it is 0.
    const float to = m_FaderSpriteAlphaValue / 255.0f * float(shown);
    eng::Handle<eng::MeshRenderer> h(fader);
    fader_.Kill();
    // Both callbacks test the handle at each step because the tween does not own the renderer;
    // once it is gone the getter reports 0 and the setter does nothing.
    fader_ = eng::tween::To<float>([h] { return h && h->sharedMaterial() ? h->material()->color().a : 0.0f; },
                                   [h](float a) {
                                       if (!h || !h->sharedMaterial()) return;
                                       eng::Color c = h->material()->color();
                                       c.a = a;
                                       h->material()->SetColor(c);
                                   },
                                   to, m_FaderSpriteAnimationDuration)
                 .SetEase(eng::Ease::OutQuad);
}

// Turns the plain request into numbers for the gift bar. Three trophies placed out of five send 3
// and 5 with the collection's name and index; the same index later picks the gift and its stored
// mark.
void LockerController::CheckGiftProgress(bool haveChanges) {
    if (Concepts() == 0) return;
    const int collection = CurrentConcept();
    const TrophyConceptType& c = m_TrophyConceptTypesArray[size_t(collection)];
    TrophyHooks().OnUpdateGiftProgressBar.Emit(float(PlacedIn(collection)), float(c.trophyRewardsList.size()),
                                               c.conceptNameOnLocker, haveChanges, collection);
}

// ---- machine and room ----

LockerRoomController::LockerRoomController(const LockerRoomController& o)
    : eng::Component(o), m_TrophyRoomButton(o.m_TrophyRoomButton), m_GashaponButton(o.m_GashaponButton),
      m_GashaponUI(o.m_GashaponUI), m_GashaponCamera(o.m_GashaponCamera),
      m_GashaponCameraPos(o.m_GashaponCameraPos), m_GashaponCameraAngle(o.m_GashaponCameraAngle),
      m_TrophyCameraPos(o.m_TrophyCameraPos), m_TrophyCameraAngle(o.m_TrophyCameraAngle),
      m_TransitionFader(o.m_TransitionFader), m_TransitionTime(o.m_TransitionTime),
      m_LockerControllerScript(o.m_LockerControllerScript), m_LockerObject(o.m_LockerObject) {}

// The room's own parts are remapped so that a clone moves its own stage and buttons and not the
// source's.
void LockerRoomController::OnCloned(const eng::CloneMap& map) {
    m_TrophyRoomButton = map.Remap(m_TrophyRoomButton);
    m_GashaponButton = map.Remap(m_GashaponButton);
    m_GashaponUI = map.Remap(m_GashaponUI);
    m_GashaponCamera = map.Remap(m_GashaponCamera);
    m_TransitionFader = map.Remap(m_TransitionFader);
    m_LockerControllerScript = map.Remap(m_LockerControllerScript);
    m_LockerObject = map.Remap(m_LockerObject);
}

void LockerRoomController::OnEnable() {
    // Starts from the machine view whatever was active before, so the buttons, the stage and the
    // fader agree with inRoom_.
    ResetRoom();
    eng::Handle<LockerRoomController> self(this);
    // The trophy passed along is not used; LockerController takes it from the hooks'
    // lastTrophyReward when the room loads.
    claim_ = TrophyHooks().OnClaimTrophy.Connect([self](GashaponTrophyReward*) {
        if (!self) return;
        self->_currentTransitionAction = [self] {
            if (self) self->GoToRoom();
        };
        self->SetVisibleTransition(true, 0);
    });
    // Closing the machine from the room leaves it on the machine for the next opening.
    machine_ = Seams::Get<IGashaponController>().OnGashaponSetVisible.Connect([self](bool shown) {
        if (self && !shown) self->ResetRoom();
    });
    // The handle is stored together with the listener id, so OnDisable can skip a button that has
    // gone in the meantime.
    auto bind = [&](const eng::Handle<eng::ui::Button>& b, void (LockerRoomController::*fn)()) {
        if (eng::ui::Button* button = b.get())
            buttons_.emplace_back(b, button->onClick.AddListener(this, [this, fn] { (this->*fn)(); }));
    };
    bind(m_TrophyRoomButton, &LockerRoomController::TrophyRoomButtonFunction);
    bind(m_GashaponButton, &LockerRoomController::GashaponButtonFunction);
}

// Ends a running fade and goes back to the machine, so a switch cut off halfway does not leave a
// dark screen or half of each view.
void LockerRoomController::OnDisable() {
    claim_.Disconnect();
    machine_.Disconnect();
    for (auto& [button, id] : buttons_)
        if (button) button->onClick.RemoveListener(id);
    buttons_.clear();
    fade_.Kill();
    ResetRoom();
}

// Back to the machine at once, its fade too.
void LockerRoomController::ResetRoom() {
    GoToMachine();
    if (eng::ui::Image* fader = m_TransitionFader.get()) {
        fade_.Kill();
        fader->SetAlpha(0);
        fader->gameObject()->SetActive(false);
    }
    // A switch requested before the reset must not run after it.
    _currentTransitionAction = nullptr;
}

// Moves the stage instead of a camera, by the inverse of the wanted view. The point `position`
// lands on the parent's origin: with no rotation, (0, 2, -5) puts the stage at (0, -2, 5).
void LockerRoomController::PlaceCamera(eng::Vec3 position, eng::Vec3 angle) {
    eng::Transform* stage = m_GashaponCamera.get();
    if (!stage) return;
    // The rotation is inverted once and also applied to the position, since the offset has to be
    // expressed in the turned frame.
    const eng::Quat back = eng::Quat::Inverse(eng::Quat::Euler(angle));
    stage->SetLocalRotation(back);
    stage->SetLocalPosition((back * position) * -1.0f);
}

// One call with true runs the whole change: fade to opaque, run the stored action unseen, then
// call itself with false to fade out after 0.5 s.
void LockerRoomController::SetVisibleTransition(bool shown, float delay) {
    eng::ui::Image* fader = m_TransitionFader.get();
    if (!fader) { // nothing to fade behind: switch at once
        // The exchange empties the member before the action runs, so it runs once and stays alive
        // even if it changes the member itself.
        if (shown && _currentTransitionAction) std::exchange(_currentTransitionAction, nullptr)();
        return;
    }
    // Switched on before fading in; the fade-out switches the object off again when it completes,
    // so a clear fader does not stay over the screen.
    if (shown) fader->gameObject()->SetActive(true);
    eng::Handle<LockerRoomController> self(this);
    // A new request replaces the fade in progress, and the stored action of the latest request is
    // the one that runs.
    fade_.Kill();
    fade_ = eng::tween::Fade(fader, shown ? 1.0f : 0.0f, m_TransitionTime)
                .SetDelay(delay)
                .SetEase(shown ? eng::Ease::OutQuad : eng::Ease::InQuad)
                .OnComplete([self, shown] {
                    LockerRoomController* room = self.get();
                    if (!room) return;
                    if (!shown) {
                        if (eng::ui::Image* f = room->m_TransitionFader.get())
                            f->gameObject()->SetActive(false);
                        return;
                    }
                    if (room->_currentTransitionAction)
                        std::exchange(room->_currentTransitionAction, nullptr)();
                    room->SetVisibleTransition(false, 0.5f);
                });
}

void LockerRoomController::TrophyRoomButtonFunction() {
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    eng::services::AnalyticsService::GetInstance().Event("ocker_button_tapped",
                                                         levels ? levels->highestLevelNumber : 1);
    eng::Handle<LockerRoomController> self(this);
    // The switch is stored and not made here, so the change of view happens behind the closed
    // fader.
    _currentTransitionAction = [self] {
        if (self) self->GoToRoom();
    };
    SetVisibleTransition(true, 0);
}

// The way back takes the same path as the way in, with GoToMachine as the stored action.
void LockerRoomController::GashaponButtonFunction() {
    eng::Handle<LockerRoomController> self(this);
    _currentTransitionAction = [self] {
        if (self) self->GoToMachine();
    };
    SetVisibleTransition(true, 0);
}

void LockerRoomController::GoToRoom() {
    inRoom_ = true;
    SetActive(m_LockerObject, true);
    SetActive(m_GashaponUI, false);
    SetButtonShown(m_TrophyRoomButton, false);
    PlaceCamera(m_TrophyCameraPos, m_TrophyCameraAngle);
    SetButtonShown(m_GashaponButton, true);
    TrophyRoomHooks& hooks = TrophyHooks();
    // Has to come before LoadTrophies: the gift bar ignores updates while its panel has alpha 0,
    // so the counts sent during loading would be lost.
    hooks.OnSetVisibleProgressBarPanel.Emit(1);
    if (LockerController* locker = m_LockerControllerScript.get()) locker->LoadTrophies();
    // Brings the bar up to date after loading. If a trophy is on its way, placingTrophy keeps this
    // check from bringing up a gift box.
    hooks.OnCheckGiftProgress.Emit(false);
}

// Also used as a plain reset, so it must work when the machine is already in view. The gift panel
// is hidden first, which makes the bar ignore later updates.
void LockerRoomController::GoToMachine() {
    inRoom_ = false;
    TrophyHooks().OnSetVisibleProgressBarPanel.Emit(0);
    SetButtonShown(m_GashaponButton, false);
    PlaceCamera(m_GashaponCameraPos, m_GashaponCameraAngle);
    SetButtonShown(m_TrophyRoomButton, true);
    SetActive(m_GashaponUI, true);
    // Swiping ends before the locker is switched off, so no swipe can turn a hidden shelf.
    if (LockerController* locker = m_LockerControllerScript.get()) locker->ResetTrophies();
    SetActive(m_LockerObject, false);
}

} // namespace game
