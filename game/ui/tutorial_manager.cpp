/*
 * Leads the player through levels 1 and 2 and shows single hints on later levels, by moving a
 * hand, darkening the screen around a focus image and spawning hologram copies in the open box.
 * Game events arrive at the handlers registered in OnEnable, which pick a step from H(),
 * newTutorialV2 and the progress flags. A step usually frees the hand from its tween, places it
 * and starts a looping tween under the hand's id. Progress is told to the rest of the game through
 * TutorialStateEnded and TutorialEvent. The flags and counters are shared between the handlers, so
 * a change to one step has to be followed through the later ones.
 */
#include "game/ui/tutorial_manager.h"

#include <cmath>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/boxes/ui_basket.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/levels/level_spawn_events.h"
#include "game/levels/level_system.h"
#include "game/levels/level_templates.h"
#include "game/meta/gashapon_seam.h"
#include "game/placement/input_events.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "game/ui/button_manager.h"
#include "game/ui/tutorial_events.h"
#include "platform/prefs/preferences.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

// A type of its own, because GameWide is asked for by type. The checkers write the point, and
// CustomTutorialSequence and IceBoxSequence read it when they run.
struct TutorialPoint {
    eng::Handle<eng::Transform> point;
};

// A key that was not stored yet reads as 0, which the callers treat as a hint not yet seen.
int Pref(const std::string& key) {
    return eng::Preferences::Instance().GetInt(key, 0);
}

// The kind of a placed object: its object's name without the copy suffix.
std::string KindName(const ObjectGridDataContainer* o) {
    // A null object gives an empty name, which matches no taught kind. "Cup(Clone)" becomes "Cup",
    // and a name without the suffix is returned unchanged.
    if (!o) return {};
    std::string name = o->gameObject()->name();
    if (const size_t cut = name.find("(Clone)"); cut != std::string::npos) name.erase(cut);
    return name;
}

bool IsTaughtKind(const std::string& kind) {
    return kind == "CocoCream" || kind == "Pringles";
}

void SetActive(const eng::Handle<eng::ui::RectTransform>& rt, bool on) {
    if (eng::ui::RectTransform* r = rt.get()) r->gameObject()->SetActive(on);
}

} // namespace

eng::Handle<eng::Transform>& TutorialManager::currentPoint() {
    return GameWide<TutorialPoint>().point;
}

// Only the values set up on the object are copied. Handlers, running tweens, progress flags and
// the chosen flow are left out, so the copy registers its own handlers in OnEnable and reads the
// flow in its own Awake.
TutorialManager::TutorialManager(const TutorialManager& o)
    : eng::Component(o), handv1(o.handv1), handv2(o.handv2), handv3(o.handv3), handv4(o.handv4),
      handTransform(o.handTransform), m_HandAnimator(o.m_HandAnimator), startDrag(o.startDrag),
      endDrag(o.endDrag), startDragv2(o.startDragv2), endDragv2(o.endDragv2), holoObject(o.holoObject),
      newHoloObject(o.newHoloObject), newHoloObject2(o.newHoloObject2), newHoloObject3(o.newHoloObject3),
      m_CanvasGroup(o.m_CanvasGroup), maskedBlackScreen(o.maskedBlackScreen),
      maskFocusImages(o.maskFocusImages) {}

// The hologram templates are not remapped: they are only originals for the pool to spawn from, so
// a clone can share them.
void TutorialManager::OnCloned(const eng::CloneMap& map) {
    for (auto* h : {&handv1, &handv2, &handv3, &handv4})
        *h = map.Remap(*h);
    handTransform = map.Remap(handTransform);
    m_HandAnimator = map.Remap(m_HandAnimator);
    m_CanvasGroup = map.Remap(m_CanvasGroup);
    maskedBlackScreen = map.Remap(maskedBlackScreen);
    for (auto& h : maskFocusImages)
        h = map.Remap(h);
}

// ---------------------------------------------------------------- life

void TutorialManager::Awake() {
    // Chosen once: a later level load must not switch the flow in mid-tutorial.
    if (!newTutorialRead_) newTutorialV2 = ConfigVars::Instance().NewTutorialActive();
    newTutorialRead_ = true;
}

void TutorialManager::OnEnable() {
    // Comes before the registrations, so no handler can meet progress left over from an earlier
    // activation.
    ResetState();
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnButtonsAvtine);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnBasketReady);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnBoxReceived);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnBasketsSpawned);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnBoxPicked);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnSpawn);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnDespawn);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnToggleDespawn);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::WrongFeedback);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::CheckBoxClose);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnFridgeDoorOpenedEvent);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnDoorTappedEvent);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnSecondTutorialEnd);
    handlers_ += EventManager::RegisterHandler(this, &TutorialManager::OnGameWon);
    handlers_ += EventManager::RegisterHandler<TutorialShowEvent>(
        this, [this](const TutorialShowEvent&) { ShowTutorial(); });
    handlers_ += EventManager::RegisterHandler<TutorialHideEvent>(
        this, [this](const TutorialHideEvent&) { HideTutorial(); });
    RegisterRemovable();
    // The signal belongs to the shared gashapon seam, not to this object. The callback therefore
    // holds a handle and tests it instead of relying on a bare pointer.
    eng::Handle<TutorialManager> self(this);
    capsule_ = Seams::Get<IGashaponController>().OnGashaponSetVisible.Connect([self](bool open) {
        if (self) self->TutorialCanvasSetVisible(open);
    });
}

// These two handlers have token sets of their own because guided level 2 drops each of them
// separately once its step is done.
void TutorialManager::RegisterRemovable() {
    // The size tests make repeated calls harmless. With OnBoxReturn registered twice, one returned
    // box would raise boxReturnCount from 0 to 2 and run both the first-box and the second-box
    // branch.
    if (objectPicks_.size() == 0)
        objectPicks_ += EventManager::RegisterHandler(this, &TutorialManager::OnObjectPicked);
    if (boxReturns_.size() == 0)
        boxReturns_ += EventManager::RegisterHandler<BoxControlResetEvent>(
            this, [this](const BoxControlResetEvent& e) { OnBoxReturn(e); });
}

// Stops whatever could still act on the hand later: delayed calls, routines and looping tweens.
// The holograms hang under the box grid and not under this object, so they have to be handed back
// to the pool here.
void TutorialManager::OnDisable() {
    handlers_.Clear();
    objectPicks_.Clear();
    boxReturns_.Clear();
    capsule_.Disconnect();
    custom_.Kill();
    guided_.Kill();
    StopManagerRoutines();
    ClearHolograms();
    KillHandTweens();
}

// Clears progress, hand picture and black screen only. Routines, hand tweens and spawned holograms
// go on, which is why GuidedLevelOneStart stops the routines and clears the holograms before
// calling this. The references to box, baskets and buttons are kept as well.
void TutorialManager::ResetState() {
    isSecondPhasePassed = false;
    _withAnimator = false;
    _isSwerveAnimationActive = false;
    _currentAnimationName.clear();
    itemCount = 0;
    firstLevelTutorialEnd = false;
    twoLayerTutorialEnd = false;
    firstfloorHoloTutorial = false;
    boxReturnCount = 0;
    secondTutorialState = 0;
    basketPicked = false;
    boxPicked = false;
    undoShow = false;
    boxPickCount = 0;
    ChangeHandSkin(0);
    CloseBlackScreen();
}

// ---------------------------------------------------------------- facts

int TutorialManager::H() const {
    const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    return levels ? levels->highestLevelNumber : 1;
}

bool TutorialManager::Hologram() const {
    const auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    return remote && remote->IsNewTutorialActive;
}

bool TutorialManager::GuidedEarly() const {
    return newTutorialV2 == 1 && H() <= 2;
}

// Guided takes precedence over Hologram, and above level 2 there is no flow. The handlers below
// repeat these tests instead of calling Flow(), so a new rule has to be added in both places.
TutorialFlow TutorialManager::Flow() const {
    if (H() > 2) return TutorialFlow::None;
    if (newTutorialV2 == 1) return TutorialFlow::Guided;
    return Hologram() ? TutorialFlow::Hologram : TutorialFlow::Plain;
}

void TutorialManager::Report(const char* name) const {
    eng::services::AnalyticsService::GetInstance().Event(name, H(), {});
}

// The state is sent after the step has run, so listeners find the hand already placed. It is sent
// even when the step gave up, for example because there was no box to point at.
void TutorialManager::FirstLevelTutorial(Step step, int state) {
    if (H() != 1) return;
    (this->*step)();
    SendState(state);
}

void TutorialManager::SecondLevelTutorial(Step step) {
    if (H() != 2) return;
    (this->*step)();
    EventManager::Send(TutorialEvent::Create(2, false));
}

void TutorialManager::SendState(int state) {
    // Set before the event goes out, so lastState_ is already current while the listeners run.
    lastState_ = state;
    EventManager::Send(TutorialStateEnded::Create(state));
}

// ---------------------------------------------------------------- hand

bool TutorialManager::HandShown() const {
    const eng::ui::RectTransform* hand = handTransform.get();
    return hand && hand->gameObject()->activeSelf();
}

void TutorialManager::HandOn(bool on) {
    if (eng::ui::RectTransform* hand = handTransform.get()) hand->gameObject()->SetActive(on);
}

bool TutorialManager::HandTweening() const {
    const eng::ui::RectTransform* hand = handTransform.get();
    return hand && eng::tween::IsTweening(hand);
}

void TutorialManager::KillHandTweens() {
    // Reaches the looping tweens below because each of them is given the hand as its id; a new
    // hand tween needs the same SetId or it would survive the next step.
    if (eng::ui::RectTransform* hand = handTransform.get()) eng::tween::Kill(hand);
}

bool TutorialManager::HandPulsing() const {
    return HandTweening();
}

eng::Vec3 TutorialManager::ToUI(const eng::Vec3& world) const {
    auto* cameras = Tovan::FindRegistered<CameraSystem>();
    return cameras ? cameras->FromMainWorldPointToUIWorldPoint(world) : world;
}

// Takes a position in the game world and moves the hand to the matching place in the interface.
// False means the hand was not moved, because it is missing or still tweening, and the caller
// should not start an animation on it.
bool TutorialManager::PlaceHandOnWorld(const eng::Vec3& world) {
    eng::ui::RectTransform* hand = handTransform.get();
    if (!hand) return false;
    KillHandTweens();
    if (HandTweening()) return false;
    hand->SetPosition(ToUI(world));
    const eng::Vec2 a = hand->anchoredPosition();
    // The converted position can carry a depth of its own; x and y are kept and z goes back to 0
    // so the hand stays in the plane of its canvas.
    hand->SetAnchoredPosition3D(eng::Vec3(a.x, a.y, 0));
    return true;
}

// The offset is in world units and is added before the conversion to the interface, so (0, 3, 1.5)
// means a spot 3 units above the target. Success does not switch the hand on; callers that need it
// visible call HandOn(true) themselves.
bool TutorialManager::PlaceHandOn(const eng::Transform* target, const eng::Vec3& offset) {
    // A target that is gone leaves the hand hidden rather than pointing at nothing.
    if (!target) {
        HandOn(false);
        return false;
    }
    return PlaceHandOnWorld(target->position() + offset);
}

void TutorialManager::PlaceHandOnMiddleBasket(bool above) {
    eng::ui::RectTransform* hand = handTransform.get();
    const eng::Transform* middle = middleBasketTransform.get();
    if (!hand) return;
    if (!middle) {
        HandOn(false);
        return;
    }
    // A tile is already part of the interface, so its position is used directly. A basket stands
    // in the game world and has to go through PlaceHandOnWorld.
    if (middleBasketIsTile_) {
        KillHandTweens();
        hand->SetPosition(middle->position());
        const eng::Vec2 a = hand->anchoredPosition();
        hand->SetAnchoredPosition3D(eng::Vec3(a.x, a.y, 0));
    } else if (!PlaceHandOnWorld(middle->position())) {
        return;
    }
    // The lift is in anchored units of the canvas, so it is applied after the hand has its
    // position and is the same for tiles and baskets.
    if (above) hand->SetAnchoredPosition(hand->anchoredPosition() + eng::Vec2(0, 100));
}

// Outside the guided flow's two levels each id shows picture 1. Within them id 0 shows picture 2,
// id 2 picture 3 and id 3 picture 4, and another id leaves the present picture alone.
void TutorialManager::ChangeHandSkin(int id) {
    eng::ui::Image* pictures[] = {handv1.get(), handv2.get(), handv3.get(), handv4.get()};
    int shown = 1;
    if (GuidedEarly()) {
        if (id == 0)
            shown = 2;
        else if (id == 2)
            shown = 3;
        else if (id == 3)
            shown = 4;
        else
            return;
    }
    // shown counts from 1 and the array from 0: id 2 in the guided flow gives shown = 3, which
    // activates pictures[2], that is handv3.
    for (int i = 0; i < 4; ++i)
        if (pictures[i]) pictures[i]->gameObject()->SetActive(i + 1 == shown);
    pictureShown_ = shown;
}

int TutorialManager::ShownPicture() const {
    return pictureShown_;
}

void TutorialManager::SetHandRotation(float z) {
    if (eng::ui::RectTransform* hand = handTransform.get())
        hand->SetLocalRotation(eng::Quat::Euler(eng::Vec3(0, 0, z)));
}

// Grows the hand to 1.25 and back in one second, without end. It does not stop a tween that is
// already running, so callers place the hand first, which kills the old one.
void TutorialManager::ScaleSequnce() {
    eng::ui::RectTransform* hand = handTransform.get();
    if (!hand) return;
    // The guided flow's hand does not pulse on its two levels.
    if (newTutorialV2 != 0 && H() < 3) return;
    eng::tween::NewSequence()
        .Append(eng::tween::Scale(hand, 1.25f, 0.5f))
        .Append(eng::tween::Scale(hand, 1.0f, 0.5f))
        .SetLoops(-1)
        .SetId(hand);
}

// ---------------------------------------------------------------- black screen

void TutorialManager::OpenBlackScreen(int i) {
    // Closing first switches off the previous focus image, so one at most is lit. An index outside
    // the list, such as 4 with only three images, still darkens the screen but lights no focus.
    CloseBlackScreen();
    if (eng::GameObject* black = maskedBlackScreen.get()) black->SetActive(true);
    if (i >= 0 && i < int(maskFocusImages.size())) SetActive(maskFocusImages[size_t(i)], true);
}

void TutorialManager::CloseBlackScreen() {
    if (eng::GameObject* black = maskedBlackScreen.get()) black->SetActive(false);
    for (const auto& focus : maskFocusImages)
        SetActive(focus, false);
}

bool TutorialManager::BlackScreenShown() const {
    const eng::GameObject* black = maskedBlackScreen.get();
    return black && black->activeSelf();
}

// Gives the index of the first active focus image, or -1 when the screen is not dark or is dark
// without a focus.
int TutorialManager::FocusShown() const {
    if (!BlackScreenShown()) return -1;
    for (size_t i = 0; i < maskFocusImages.size(); ++i)
        if (const eng::ui::RectTransform* f = maskFocusImages[i].get(); f && f->gameObject()->activeSelf())
            return int(i);
    return -1;
}

// Both positions are world positions, so the focus lands on the button even if the two have
// different parents.
void TutorialManager::MoveFocusOnto(int i, const eng::ui::RectTransform* button) {
    if (!button || i < 0 || i >= int(maskFocusImages.size())) return;
    if (eng::ui::RectTransform* focus = maskFocusImages[size_t(i)].get())
        focus->SetPosition(button->position());
}

// ---------------------------------------------------------------- holograms

std::vector<eng::GameObject*> TutorialManager::Holograms() const {
    std::vector<eng::GameObject*> out;
    for (const auto& h : spawnedHoloObjects)
        if (eng::GameObject* go = h.get(); go && go->activeSelf()) out.push_back(go);
    return out;
}

void TutorialManager::ClearHolograms() {
    eng::PoolManager& pool = eng::PoolManager::Instance();
    for (const auto& h : spawnedHoloObjects)
        if (eng::GameObject* go = h.get(); go && pool.IsSpawned(go)) pool.Despawn(go);
    spawnedHoloObjects.clear();
}

// Clearing the holograms is not enough while HoloSequence runs, since its next turn would spawn
// new ones. The handlers therefore call this together with ClearHolograms.
void TutorialManager::StopManagerRoutines() {
    holo_.Stop();
    button_.Stop();
}

// Spawns under the open box's grid, so local is measured from that grid. The result is recorded
// for ClearHolograms; null comes back when the grid or the template is missing or the pool has
// nothing to give.
eng::GameObject* TutorialManager::PlaceHologram(const eng::Handle<eng::GameObject>& templ,
                                                const eng::Vec3& local) {
    BaseBoxGrid* grid = baseBoxGrid.get();
    const eng::GameObject* original = templ.get();
    if (!grid || !original) return nullptr;
    eng::GameObject* holo = eng::PoolManager::Instance().Spawn(original, grid->transform());
    if (!holo) return nullptr;
    // A pooled copy can come back with the rotation of its last use, so it is reset before the
    // copy is positioned.
    holo->transform()->SetLocalRotation(eng::Quat::Identity());
    holo->transform()->SetLocalPosition(local);
    spawnedHoloObjects.emplace_back(holo);
    return holo;
}

// Shows the free corners one after another and starts over: with four corners a round takes 4 x
// 0.25 + 0.4 = 1.4 seconds. The corners are asked for anew each round, so occupied ones drop out,
// and the routine ends when none are left or the grid is gone.
eng::Routine TutorialManager::HoloSequence() {
    for (;;) {
        ClearHolograms();
        BaseBoxGrid* grid = baseBoxGrid.get();
        const std::vector<eng::Vec3> corners =
            grid ? grid->GetCornerAvailablePositons() : std::vector<eng::Vec3>{};
        if (corners.empty()) co_return;
        for (const eng::Vec3& p : corners) {
            PlaceHologram(holoObject, p);
            auto wait = eng::WaitSeconds(0.25f);
            co_await wait;
        }
        auto rest = eng::WaitSeconds(0.4f);
        co_await rest;
    }
}

void TutorialManager::HoloSequenceNew() {
    ClearHolograms();
    BaseBoxGrid* grid = baseBoxGrid.get();
    const std::vector<eng::Vec3> corners =
        grid ? grid->GetCornerAvailablePositons() : std::vector<eng::Vec3>{};
    // Index 2 needs at least three free corners; with fewer, no hologram appears.
    if (corners.size() > 2) PlaceHologram(newHoloObject, corners[2]);
}

void TutorialManager::HoloSequenceTwoLayer() {
    ClearHolograms();
    BaseBoxGrid* grid = baseBoxGrid.get();
    const std::vector<eng::Vec3> corners =
        grid ? grid->GetCornerAvailablePositons() : std::vector<eng::Vec3>{};
    if (corners.size() <= 2) return;
    // Two templates are stacked on the same corner, the second one unit higher, to show both
    // layers at once. HoloSequenceTwoLayerv2 places only the raised one.
    PlaceHologram(newHoloObject2, corners[2]);
    PlaceHologram(newHoloObject3, corners[2] + eng::Vec3(0, 1, 0));
}

void TutorialManager::HoloSequenceTwoLayerv2() {
    ClearHolograms();
    BaseBoxGrid* grid = baseBoxGrid.get();
    const std::vector<eng::Vec3> corners =
        grid ? grid->GetCornerAvailablePositons() : std::vector<eng::Vec3>{};
    if (corners.size() > 2) PlaceHologram(newHoloObject2, corners[2] + eng::Vec3(0, 1, 0));
}

// ---------------------------------------------------------------- steps

void TutorialManager::BoxPickSequence() {
    eng::GameObject* box = boxTransform.get();
    if (!PlaceHandOn(box ? box->transform() : nullptr)) return;
    ScaleSequnce();
}

void TutorialManager::BoxPickSequenceWithBlackScreen() {
    OpenBlackScreen(0);
    BoxPickSequence();
}

void TutorialManager::BasketPickSequence() {
    // A pulse that is cut off midway leaves the hand at some size between 1 and 1.25, so the scale
    // is restored before the next step.
    if (eng::ui::RectTransform* hand = handTransform.get()) hand->SetLocalScale(eng::Vec3::One());
    PlaceHandOnMiddleBasket(true);
    ScaleSequnce();
}

void TutorialManager::BasketPickSwipe() {
    eng::ui::RectTransform* hand = handTransform.get();
    if (!hand) return;
    hand->SetLocalScale(eng::Vec3::One());
    PlaceHandOnMiddleBasket(true);
    // PlaceHandOnMiddleBasket hides the hand when there is no middle basket, and a hand that was
    // off stays off; in both cases the swipe is not started.
    if (!HandShown()) return;
    const eng::Vec2 from = hand->anchoredPosition();
    // The callback at the head of each round returns the hand to its start, since the round ends
    // 250 units further right: from x = 40 it slides to 290. A round takes 3 x 0.5 + 1.0 = 2.5
    // seconds.
    eng::tween::NewSequence()
        .AppendCallback([hand, from] { hand->SetAnchoredPosition(from); }, hand)
        .Append(eng::tween::Scale(hand, 1.0f, 0.5f))
        .Append(eng::tween::Scale(hand, 1.25f, 0.5f))
        .Append(eng::tween::Scale(hand, 1.0f, 0.5f))
        .Append(eng::tween::AnchorPosX(hand, from.x + 250, 1.0f))
        .SetLoops(-1)
        .SetId(hand);
}

void TutorialManager::BasketPickSwipeEnd() {
    ChangeHandSkin(3);
    // The hand has to be on before BasketPickSwipe, which gives up when it is hidden.
    HandOn(true);
    BasketPickSwipe();
}

void TutorialManager::BasketPickSwipeNew() {
    PlaceHandOnMiddleBasket(false);
    ScaleSequnce();
}

// Gives a hand that is ready for a new drag: no tween running and scale back at 1. Null means
// there is no hand or it is still tweening, and the steps then return without changing anything
// more.
eng::ui::RectTransform* TutorialManager::FreeHand() {
    eng::ui::RectTransform* hand = handTransform.get();
    if (!hand) return nullptr;
    KillHandTweens();
    if (HandTweening()) return nullptr;
    hand->SetLocalScale(eng::Vec3::One());
    return hand;
}

// Moves in anchored canvas units, out and back in twice the given seconds. The return leg ends
// where the next round begins, so nothing has to be reset between rounds.
void TutorialManager::PingPong(eng::ui::RectTransform* hand, eng::Vec2 from, eng::Vec2 to, float seconds) {
    hand->SetAnchoredPosition(from);
    eng::tween::NewSequence()
        .Append(eng::tween::AnchorPos(hand, to, seconds))
        .Append(eng::tween::AnchorPos(hand, from, seconds))
        .SetLoops(-1)
        .SetId(hand);
}

// A world move, then the hand shrinks, jumps back to the start and grows again.
void TutorialManager::Sweep(eng::ui::RectTransform* hand, const eng::Vec3& from, const eng::Vec3& to) {
    hand->SetPosition(from);
    eng::tween::NewSequence()
        .Append(eng::tween::Move(hand, to, 1)
                    .OnUpdate(
                        [hand] {
                            // The move runs between two world positions that may differ in depth,
                            // so z is set back to 0 on each update and not just at the ends.
                            const eng::Vec2 a = hand->anchoredPosition();
                            hand->SetAnchoredPosition3D(eng::Vec3(a.x, a.y, 0));
                        },
                        hand))
        .Append(eng::tween::Scale(hand, 0.5f, 0.2f))
        .AppendCallback(
            [hand, from] {
                // The shrink ends at 0.5 and this drops the hand to 0.2 as it jumps, so it
                // reappears at the start at its smallest size. A round takes 1 + 0.2 + 0.2 = 1.4
                // seconds.
                hand->SetLocalScale(eng::Vec3(0.2f, 0.2f, 0.2f));
                hand->SetPosition(from);
            },
            hand)
        .Append(eng::tween::Scale(hand, 1.0f, 0.2f))
        .AppendCallback([hand] { hand->SetLocalScale(eng::Vec3::One()); }, hand)
        .SetLoops(-1)
        .SetId(hand);
}

void TutorialManager::SlideSequece() {
    if (eng::ui::RectTransform* hand = FreeHand()) PingPong(hand, startDrag, endDrag, 1);
}

void TutorialManager::SlideSequeceNew() {
    eng::ui::RectTransform* hand = FreeHand();
    if (!hand) return;
    // The end points are taken from the grid only while the box is open; otherwise the last ones
    // are kept. DespawnSequence uses the same two fields in reverse.
    if (BaseBoxGrid* grid = baseBoxGrid.get(); grid && grid->isBoxOpen) {
        startDragWorld_ = ToUI(grid->TopLeftPosition());
        endDragWorld_ = ToUI(grid->BottomLeftPosition());
    }
    holo_.Stop();
    holo_ = eng::StartRoutine(this, HoloSequence());
    Sweep(hand, startDragWorld_, endDragWorld_);
}

void TutorialManager::SlideSequeceNew2() {
    eng::ui::RectTransform* hand = FreeHand();
    if (!hand) return;
    hand->SetAnchoredPosition(startDragv2);
    ChangeHandSkin(2);
    HoloSequenceNew();
    eng::tween::AnchorPos(hand, endDragv2, 2).SetLoops(-1).SetId(hand);
}

// Guided step for the second layer: the same drag as SlideSequeceNew2, but with two stacked
// holograms. It switches the hand on itself, since the previous placement hid it.
void TutorialManager::SlideSequeceNewTwoLayer() {
    HandOn(true);
    eng::ui::RectTransform* hand = FreeHand();
    if (!hand) return;
    hand->SetAnchoredPosition(startDragv2);
    ChangeHandSkin(2);
    HoloSequenceTwoLayer();
    eng::tween::AnchorPos(hand, endDragv2, 2).SetLoops(-1).SetId(hand);
}

// Here the raised hologram alone is the hint. The hand is moved to the drag's start but switched
// off.
void TutorialManager::SlideSequeceNewTwoLayerv2() {
    eng::ui::RectTransform* hand = FreeHand();
    if (!hand) return;
    hand->SetAnchoredPosition(startDragv2);
    HandOn(false);
    HoloSequenceTwoLayerv2();
}

void TutorialManager::DespawnSequenceOld() {
    eng::ui::RectTransform* hand = FreeHand();
    if (!hand) return;
    SetHandRotation(0);
    PingPong(hand, endDrag, startDrag, 1);
}

// Sweeps from the stored end back to the stored start, so it depends on SlideSequeceNew having
// filled both points while a box was open.
void TutorialManager::DespawnSequence() {
    eng::ui::RectTransform* hand = FreeHand();
    if (!hand) return;
    SetHandRotation(0);
    Sweep(hand, endDragWorld_, startDragWorld_);
}

void TutorialManager::DespawnSequenceNew() {
    ChangeHandSkin(3);
    eng::ui::RectTransform* hand = handTransform.get();
    if (!hand) return;
    KillHandTweens();
    hand->SetLocalScale(eng::Vec3::One());
    SetHandRotation(0);
    PingPong(hand, endDragv2, startDragv2, 1);
}

// Points the hand at a button once that button has stopped moving. The button is passed as a
// handle by value because the routine goes on after the caller has returned and the button may be
// gone by then. A focus of -1 leaves the focus images where they are.
eng::Routine TutorialManager::ButtonHintRoutine(eng::Handle<eng::ui::RectTransform> button, int focus,
                                                float rotation) {
    // While the button is still tweening its position is only a point on the way, and the hand
    // would end up beside it.
    auto buttonStill = eng::WaitWhile([button] { return button && eng::tween::IsTweening(button.get()); });
    co_await buttonStill;
    eng::ui::RectTransform* hand = handTransform.get();
    eng::ui::RectTransform* b = button.get();
    // During the wait another step may have claimed the hand; its tween is then left alone and
    // this hint is dropped.
    if (!hand || !b || HandTweening()) {
        if (!b) HandOn(false);
        co_return;
    }
    hand->SetLocalScale(eng::Vec3::One());
    SetHandRotation(rotation);
    hand->SetPosition(b->position() + eng::Vec3(-0.5f, 0, 0));
    ScaleSequnce();
    if (focus >= 0) MoveFocusOnto(focus, b);
}

void TutorialManager::ResetButtonSequence() {
    KillHandTweens();
    if (HandTweening()) return;
    const bool guided = newTutorialV2 == 1;
    // Two waiting button hints would compete for the same hand, so the earlier one is stopped
    // first.
    button_.Stop();
    // Focus 4 is moved only on guided level 1, where WrongFeedback lights it. The hand is turned
    // by -100 degrees in the guided flow and by -45 otherwise.
    button_ = eng::StartRoutine(
        this, ButtonHintRoutine(undoButton, guided && H() == 1 ? 4 : -1, guided ? -100.0f : -45.0f));
}

void TutorialManager::OpenTickSequence() {
    OpenBlackScreen(2);
    if (eng::ui::RectTransform* reset = resetBoxButton.get()) {
        // The button is activated and told to appear before the routine starts, so that the
        // routine finds and waits out a tween on it.
        reset->gameObject()->SetActive(true);
        if (ButtonManager* buttons = buttonManager.get()) buttons->Appear(reset);
    }
    HandOn(true);
    KillHandTweens();
    button_.Stop();
    button_ =
        eng::StartRoutine(this, ButtonHintRoutine(resetBoxButton, 2, newTutorialV2 == 1 ? -100.0f : -45.0f));
}

void TutorialManager::TutorialEnd() {
    SetActive(resetBoxButton, true);
    KillHandTweens();
    HandOn(false);
}

// ---------------------------------------------------------------- level events

void TutorialManager::OnLevelLoaded(const LevelLoadedEvent& e) {
    isSecondPhasePassed = false;
    const int h = H();
    if (h <= 2) {
        HandOn(true);
    } else if (e.LevelData && e.LevelData->GetSetupType() == SetupType::ToolBox &&
               Pref("Is_First_Toolbox_Level") == 0) {
        SetHandRotation(0);
        ChangeHandSkin(0);
        // One frame later: the tool box's checker sets the point at its own start.
        custom_.Kill();
        custom_ = eng::DelayCall(
            0.0f, [this] { CustomTutorial(&TutorialManager::CustomTutorialSequence, 0, false); }, this);
    } else {
        HandOn(false);
    }
    // Finds the target for the basket hints. A middle tile is preferred when baskets are shown as
    // images; otherwise the basket at half the count, rounded down, is taken: index 1 of 3, index
    // 2 of 4 or 5.
    if (!spawnedBaskets.empty() || middleBasketIsTile_) {
        const auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
        UIBasketController* tiles = remote && remote->UIImage
                                        ? gameObject()->engine().FindObjectOfType<UIBasketController>()
                                        : nullptr;
        UIBasketGridController* grid = tiles ? tiles->gridController() : nullptr;
        if (grid && grid->middleTile()) {
            middleBasketTransform = grid->middleTile();
            middleBasketIsTile_ = true;
        } else if (!spawnedBaskets.empty()) {
            BasketController* middle =
                spawnedBaskets[size_t(std::floor(double(spawnedBaskets.size()) * 0.5))].get();
            if (middle) middleBasketTransform = middle->transform();
            middleBasketIsTile_ = false;
        }
    }
    if (newTutorialV2 == 1) {
        // secondTutorialState starts at 0 and becomes 1 here with the hand on the box, 2 when the
        // fridge opens and the hand moves to the basket, 3 once a basket is picked, and 4 when the
        // box is returned. The test for 0 keeps a repeated load from starting the sequence over.
        if (h == 2 && secondTutorialState == 0) {
            secondTutorialState = 1;
            SetHandRotation(-45);
            ChangeHandSkin(0);
            eng::GameObject* box = boxTransform.get();
            PlaceHandOn(box ? box->transform() : nullptr);
        } else if (h == 1) {
            GuidedLevelOneStart();
        }
        return;
    }
    FirstLevelTutorial(&TutorialManager::BoxPickSequence, 0);
}

void TutorialManager::GuidedLevelOneStart() {
    // What deactivating and activating the manager would do: flags, picture and black
    // screen reset, the handlers guided level 2 drops heard again. The flow stays chosen.
    StopManagerRoutines();
    ClearHolograms();
    ResetState();
    RegisterRemovable();
    if (BasketManager* strip = gameObject()->engine().FindObjectOfType<BasketManager>()) {
        basketManager_ = strip;
        // The first two baskets are hidden so that the third is the one on offer. OnBoxPicked
        // switches the basket at index 1 back on when box 2 is opened.
        for (size_t i = 0; i < strip->BasketControllers.size() && i < 2; ++i)
            if (BasketController* b = strip->BasketControllers[i].get()) b->gameObject()->SetActive(false);
        strip->SetNewPosition(strip->GetPosition() + eng::Vec3(0, 0, -2));
        Report("fridge_shown");
    }
    OpenBlackScreen(0);
    eng::GameObject* box = boxTransform.get();
    PlaceHandOn(box ? box->transform() : nullptr);
    SendState(0);
}

void TutorialManager::OnButtonsAvtine(const ButtonsActiveEvent& e) {
    // The buttons are remembered on each level, since the button steps and TutorialEnd work on
    // these handles. When the event has no manager, the earlier button handles stay.
    buttonManager = e.ButtonManager;
    if (ButtonManager* b = e.ButtonManager) {
        undoButton = b->toggleButton;
        resetBoxButton = b->boxReturnButton;
        nextLevelButton = b->levelEndButton;
    }
    if (H() != 1) return;
    EventManager::Send(TutorialEvent::Create(1, false));
    // The next-level button stays hidden on guided level 1 until OnBoxPicked sees the second box
    // opened.
    if (newTutorialV2 == 1) SetActive(nextLevelButton, false);
}

void TutorialManager::OnBasketReady(const BasketsReadyEvent& e) {
    if (H() != 2) return;
    if (!e.BasketController.empty()) {
        if (BasketController* middle =
                e.BasketController[size_t(std::floor(double(e.BasketController.size()) * 0.5))])
            if (!middleBasketIsTile_) middleBasketTransform = middle->transform();
    }
    // This call matters for the TutorialEvent sent after the step, which the guided flow gets as
    // well. Outside it the swipe follows and sends the event a second time.
    SecondLevelTutorial(&TutorialManager::NoStep);
    if (newTutorialV2 == 1) return;
    SecondLevelTutorial(&TutorialManager::BasketPickSwipe);
}

void TutorialManager::OnBoxReceived(const FirstBoxEvent& e) {
    boxTransform = e.BaseBox;
}

void TutorialManager::OnBasketsSpawned(const BasketsSpawnedEvent& e) {
    spawnedBaskets.clear();
    for (BasketController* b : e.SpawnedBasketControllers)
        spawnedBaskets.emplace_back(b);
}

// The lookup has two stages: "Last_Sliding_Door" holds the name of another key, and the door's
// hint is owed while that second key is -1. SlidingDoorTutorialChecker writes both.
bool TutorialManager::SlidingDoorPending() const {
    const std::string key = eng::Preferences::Instance().GetString("Last_Sliding_Door", "");
    return !key.empty() && Pref(key) == -1;
}

void TutorialManager::OnBoxPicked(const BoxControlInputEvent& e) {
    // The hologram steps place their copies in this grid, so it is updated before the level checks
    // below.
    baseBoxGrid = e.BaseBoxGrid;
    BaseBoxGrid* grid = e.BaseBoxGrid;
    const BoxConroller* box = e.BoxController ? e.BoxController : (grid ? grid->BoxController() : nullptr);
    // Swerve hint for an unseen separator or dirty floor; any other opening drops one pending.
    const bool separator = box && box->haveSeparator && Pref("Separator_Seen_Counter") <= 0;
    const bool dirty = grid && grid->isDirtyBox && Pref("Cleaning_Tutorial_Seen_Counter") <= 0;
    if (separator || dirty)
        StartSwerveHint();
    else
        _isSwerveAnimationActive = false;

    const int h = H();
    if (newTutorialV2 == 1 && h == 1) {
        // Without a grid the id is 0, which matches none of the cases below, though the pick is
        // still counted.
        const int id = grid ? grid->BoxID() : 0;
        if (id == 1) {
            if (ButtonManager* b = buttonManager.get()) b->Disappear(undoButton.get());
        }
        if (id == 2 || id == 3) {
            BasketManager* strip = basketManager_.get();
            // Box 2 goes with the basket at index 1 and box 3 with the one at index 2; that basket
            // is picked for the player at once.
            const size_t index = id == 2 ? 1 : 2;
            if (strip && index < strip->BasketControllers.size())
                if (BasketController* basket = strip->BasketControllers[index].get()) {
                    basket->gameObject()->SetActive(true);
                    strip->BasketPick(basket);
                }
        }
        // boxPickCount is raised only at the end of this block, so it is still 0 while the first
        // box is handled. Box 3 is expected first and box 2 on a later pick.
        if (id == 3 && boxPickCount == 0) {
            CloseBlackScreen();
            Report("first_box_opened");
        } else if (id == 2 && boxPickCount > 0) {
            CloseBlackScreen();
            SetActive(nextLevelButton, true);
            if (BasketManager* strip = basketManager_.get()) {
                strip->SetNewPosition(strip->GetPosition());
                if (strip->BasketControllers.size() > 1)
                    if (BasketController* b = strip->BasketControllers[1].get())
                        b->gameObject()->SetActive(true);
            }
            Report("second_box_opened");
            HandOn(false);
        }
        ++boxPickCount;
        return;
    }
    if (newTutorialV2 == 1 && h == 2) {
        // Box and basket can be picked in either order on guided level 2; the hand goes away once
        // both are.
        boxPicked = true;
        if (basketPicked) HandOn(false);
        return;
    }
    FirstLevelTutorial(&TutorialManager::BasketPickSequence, 1);
}

void TutorialManager::OnObjectPicked(const ObjectPickEvent& e) {
    const int h = H();
    if (newTutorialV2 == 1) {
        // Before the first phase ends a pick shows the single-layer drag and state 2, after it the
        // two-layer drag and state 6. Once twoLayerTutorialEnd is set, picks bring no hint.
        if (h == 1 && !twoLayerTutorialEnd) {
            StopManagerRoutines();
            ClearHolograms();
            HandOn(true);
            if (!firstLevelTutorialEnd) {
                SlideSequeceNew2();
                Report("placing_animation_shown");
                SendState(2);
            } else {
                SlideSequeceNewTwoLayer();
                SendState(6);
            }
        } else if (h == 2) {
            GuidedLevelTwoPick(e);
        }
        return;
    }
    // isSecondPhasePassed is set by the first placement, so a later pick no longer replaces the
    // undo hint with the drag hint.
    if (!HandShown() || isSecondPhasePassed || h != 1) return;
    if (Hologram()) {
        StopManagerRoutines();
        ClearHolograms();
        SlideSequeceNew();
    } else {
        SlideSequece();
    }
    SendState(2);
}

void TutorialManager::GuidedLevelTwoPick(const ObjectPickEvent& e) {
    // Kept up to date in other states too: if a basket was picked before the fridge opens,
    // OnFridgeDoorOpenedEvent goes straight from state 1 to 3.
    basketPicked = e.pickedObject != nullptr;
    if (secondTutorialState == 2) {
        secondTutorialState = 3;
        if (boxPicked) {
            HandOn(false);
        } else {
            HandOn(true);
            eng::GameObject* box = boxTransform.get();
            PlaceHandOn(box ? box->transform() : nullptr, eng::Vec3(0, 3, 1.5f));
        }
        // The pick step is finished, so the handler drops its own registration. RegisterRemovable
        // brings it back on the next enable or guided level 1 start.
        objectPicks_.Clear();
    }
}

void TutorialManager::OnSpawn(const SpawnObjectPoolableEvent& e) {
    // Objects a pre-filled box lays at level start are no move of the player's.
    if (e.isFilledObj) return;
    const int h = H();
    if (newTutorialV2 == 1) {
        if (h != 1) return;
        const std::string kind = KindName(e.ObjectGridDataContainer);
        // A level without the taught kinds counts every object in their place.
        const bool taught = IsTaughtKind(kind) || !LevelHasTaughtKinds();
        if (taught) {
            if (!firstLevelTutorialEnd) {
                ++itemCount;
                StopManagerRoutines();
                ClearHolograms();
                ChangeHandSkin(0);
                KillHandTweens();
                HandOn(false);
                SendState(3);
                // The twelfth placed object ends the first phase: at 11 nothing happens, at 12 the
                // tick button is shown. OnDespawn lowers the count again when an object is taken
                // back.
                if (itemCount > 11) GuidedTick();
            } else if (!twoLayerTutorialEnd) {
                StopManagerRoutines();
                ClearHolograms();
                HandOn(false);
                ChangeHandSkin(0);
                twoLayerTutorialEnd = true;
            } else {
                ClearHolograms();
            }
        }
        BaseBoxGrid* grid = e.BaseBoxGrid;
        // Shown once, when floors 0 and 1 are full and floor 2 is still empty. It runs after the
        // block above, whose ClearHolograms would otherwise remove the new hologram at once.
        if (kind == "CocoCream" && !firstfloorHoloTutorial && grid && grid->IsItFullCheckByFloor(0) &&
            grid->IsItFullCheckByFloor(1) && grid->IsItEmptyCheckByFloor(2)) {
            firstfloorHoloTutorial = true;
            SlideSequeceNewTwoLayerv2();
        }
        return;
    }
    if (h != 1) return;
    isSecondPhasePassed = true;
    if (Hologram()) {
        StopManagerRoutines();
        ClearHolograms();
    }
    FirstLevelTutorial(&TutorialManager::ResetButtonSequence, 3);
}

// Looks at the objects offered by the level's baskets. With no baskets recorded the answer is
// false, and OnSpawn then counts each object the player places.
bool TutorialManager::LevelHasTaughtKinds() const {
    for (const auto& h : spawnedBaskets)
        if (const BasketController* b = h.get())
            if (const ObjectTypeTemplate* record = b->GetBasketObject(); record && IsTaughtKind(record->name))
                return true;
    return false;
}

void TutorialManager::GuidedTick() {
    // firstLevelTutorialEnd lets the tick step open once; OnSpawn tests the same flag and stops
    // counting from then on.
    if (firstLevelTutorialEnd) return;
    firstLevelTutorialEnd = true;
    OpenTickSequence();
    SendState(4);
}

void TutorialManager::OnDespawn(const DespawnObjectPoolableEvent&) {
    const int h = H();
    if (newTutorialV2 == 1) {
        if (h != 1) return;
        // Held at 0 so that taking back an object that was not counted cannot push the twelve
        // further away.
        itemCount = std::max(0, itemCount - 1);
        KillHandTweens();
        HandOn(false);
        SendState(5);
        return;
    }
    FirstLevelTutorial(&TutorialManager::TutorialEnd, 5);
}

void TutorialManager::OnToggleDespawn(const ToggleSpawnEvent& e) {
    const int h = H();
    if (newTutorialV2 == 1) {
        if (h != 1) return;
        CloseBlackScreen();
        DespawnSequenceNew();
        if (e.IsDespawnAvalible) Report("undo_done_tutorial");
        SendState(4);
        return;
    }
    // DespawnSequence needs the world points that only the hologram drag stores; the plain flow
    // goes back along its fixed anchored points instead.
    FirstLevelTutorial(Hologram() ? &TutorialManager::DespawnSequence : &TutorialManager::DespawnSequenceOld,
                       4);
}

void TutorialManager::WrongFeedback(const ObjectNonPlacableHpaticEvent&) {
    // undoShow limits the undo hint to the first wrong placement until ResetState clears it.
    if (newTutorialV2 != 1 || H() != 1 || undoShow) return;
    undoShow = true;
    OpenBlackScreen(4);
    HandOn(true);
    ResetButtonSequence();
    SendState(3);
}

void TutorialManager::CheckBoxClose(const BoxControlResetEvent&) {
    // A closed box has to be picked again, so GuidedLevelTwoPick sends the hand back to it instead
    // of hiding the hand.
    if (newTutorialV2 == 1 && H() == 2) boxPicked = false;
}

void TutorialManager::OnBoxReturn(const BoxControlResetEvent&) {
    if (SlidingDoorPending()) StartSwerveHint();
    const int h = H();
    if (newTutorialV2 == 1 && h == 1) {
        // The first return leads on to the second box, the second ends the two-layer phase. Later
        // returns only raise the count.
        ++boxReturnCount;
        if (boxReturnCount == 1)
            GuidedFirstBoxReturn();
        else if (boxReturnCount == 2) {
            StopManagerRoutines();
            ClearHolograms();
            HandOn(false);
            ChangeHandSkin(0);
            twoLayerTutorialEnd = true;
            Report("second_box_done");
        }
        return;
    }
    if (newTutorialV2 == 1 && h == 2 && secondTutorialState == 3) {
        secondTutorialState = 4;
        BasketPickSwipeEnd();
        // State 4 needs no more returns, so the handler removes itself until RegisterRemovable
        // registers it again.
        boxReturns_.Clear();
    }
}

void TutorialManager::GuidedFirstBoxReturn() {
    // A box returned early counts as finished: with 5 objects placed the count jumps to 12 and the
    // first phase is closed, so later picks show the two-layer step. After a full dozen GuidedTick
    // has already done this.
    if (itemCount < 12) {
        itemCount = 12;
        StopManagerRoutines();
        ClearHolograms();
        ChangeHandSkin(0);
        KillHandTweens();
        HandOn(false);
        firstLevelTutorialEnd = true;
    }
    // guided_ holds one delayed step at a time, so an older one is cancelled before it can move
    // the hand away again.
    guided_.Kill();
    guided_ = eng::DelayCall(
        0.05f,
        [this] {
            OpenBlackScreen(3);
            HandOn(true);
            eng::GameObject* box = boxTransform.get();
            PlaceHandOn(box ? box->transform() : nullptr, eng::Vec3(0, 3, -1.5f));
            Report("first_box_done");
        },
        this);
}

void TutorialManager::OnFridgeDoorOpenedEvent(const OnFridgeDoorOpened&) {
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    if (!levels || levels->CurrentSetupType() != SetupType::Fridge) return;
    const int h = H();
    if (newTutorialV2 == 1 && h == 1) {
        if (Pref("isFirstIceBoxLevel") != 0) return;
        guided_.Kill();
        guided_ = eng::DelayCall(
            0.05f,
            [this] {
                Report("fridge_door_opened");
                Report("first_box_tutorial_shown");
                OpenBlackScreen(1);
                eng::GameObject* box = boxTransform.get();
                PlaceHandOn(box ? box->transform() : nullptr, eng::Vec3(0, 3, 1.5f));
                EventManager::Send(TutorialEvent::Create(1, true));
            },
            this);
        return;
    }
    if (newTutorialV2 == 1 && h == 2) {
        // Only the first opening counts; in a later state the hand has moved on and must not be
        // sent back.
        if (secondTutorialState != 1) return;
        if (basketPicked) {
            secondTutorialState = 3;
            eng::GameObject* box = boxTransform.get();
            PlaceHandOn(box ? box->transform() : nullptr, eng::Vec3(0, 3, 1.5f));
            objectPicks_.Clear();
        } else {
            secondTutorialState = 2;
            BasketPickSwipeNew();
        }
        return;
    }
    if (Pref("isFirstIceBoxLevel") != 0) return;
    guided_.Kill();
    // The point is read when the delayed call runs and not now, which leaves the ice box checker
    // time to set it at its own start.
    guided_ = eng::DelayCall(
        0.05f, [this] { CustomTutorial(&TutorialManager::IceBoxSequence, 0, false); }, this);
}

void TutorialManager::OnDoorTappedEvent(const DoorTappedEvent&) {
    if (SlidingDoorPending()) StartSwerveHint();
}

void TutorialManager::OnSecondTutorialEnd(const TutorialEndEvent&) {
    if (H() != 2) return;
    // In the guided flow the end event is accepted only in state 4, after the box was returned;
    // earlier it would hide a hand that is still needed.
    if (newTutorialV2 == 1 && secondTutorialState != 4) return;
    TutorialEnd();
}

void TutorialManager::OnGameWon(const GameWonEvent&) {
    // Covers a level won before the second box is returned. After that return the count is 2 and
    // OnBoxReturn has already reported it.
    if (newTutorialV2 == 1 && H() == 1 && boxReturnCount == 1) Report("second_box_done");
}

void TutorialManager::ShowTutorial() {
    HandOn(true);
}

void TutorialManager::HideTutorial() {
    HandOn(false);
    _withAnimator = false;
    _currentAnimationName.clear();
    // With the animator off, its clip no longer moves the hand when ShowTutorial brings it back or
    // a step tweens it.
    if (eng::Animator* a = m_HandAnimator.get()) a->SetEnabled(false);
}

void TutorialManager::TutorialCanvasSetVisible(bool capsuleOpen) {
    // Only the alpha changes, so hand, black screen and running tweens keep their state while the
    // capsule is open.
    if (eng::ui::CanvasGroup* g = m_CanvasGroup.get()) g->SetAlpha(capsuleOpen ? 0 : 1);
}

// ---------------------------------------------------------------- custom hints

void TutorialManager::StartSwerveHint() {
    SetHandRotation(0);
    ChangeHandSkin(0);
    // Has to be set before the delayed call fires, since CustomTutorial drops an animated hint
    // whose flag is off.
    _isSwerveAnimationActive = true;
    CustomTutorial(&TutorialManager::CustomTutorialSequence, 1, true, kSwerveClip);
}

// Runs a step after a delay and then announces it as a custom hint. The animation settings are
// stored in members that the step reads when it fires, and killing the pending call first means
// the newest request wins.
void TutorialManager::CustomTutorial(Step step, float delay, bool anim, const std::string& animation) {
    _withAnimator = anim;
    _currentAnimationName = animation;
    custom_.Kill();
    custom_ = eng::DelayCall(
        delay,
        [this, step, anim] {
            // Opening an ordinary box within the one-second delay clears the flag, and the swerve
            // hint is dropped here. Hints without an animation are not affected.
            if (!_isSwerveAnimationActive && anim) return;
            (this->*step)();
            EventManager::Send(TutorialEvent::Create(H(), true));
        },
        this);
}

void TutorialManager::CustomTutorialSequence() {
    eng::Transform* point = currentPoint().get();
    if (!point) return;
    HandOn(true);
    // A hand that could not be placed gets neither clip nor pulse, since either would run at the
    // wrong spot.
    if (!PlaceHandOn(point)) return;
    if (_withAnimator)
        PlayHandClip(_currentAnimationName);
    else
        ScaleSequnce();
}

// Like CustomTutorialSequence but with the pulse only, whatever _withAnimator says.
void TutorialManager::IceBoxSequence() {
    eng::Transform* point = currentPoint().get();
    if (!point) return;
    HandOn(true);
    if (PlaceHandOn(point)) ScaleSequnce();
}

void TutorialManager::PlayHandClip(const std::string& clip) {
    eng::Animator* a = m_HandAnimator.get();
    if (!a || clip.empty()) return;
    a->SetEnabled(true);
    // The state is checked first, so a controller without this clip leaves the hand standing still
    // at its point.
    if (a->HasState(clip)) a->Play(clip, 0.0f);
}

} // namespace game
