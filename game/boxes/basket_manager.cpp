/*
 * Lays out the level's baskets in a row on a strip, turns touches on that strip into picks, and
 * moves the strip under the finger or out of the way. A pick raises the basket, stores its data in
 * objectGridDataContainer and sends ObjectPickEvent; an unpick undoes this, and a null container
 * is read as nothing picked. Taps choose a basket in the older mode, while with newBasketSystem
 * the basket nearest the middle is picked during a drag. BasketMovementManager slides the same
 * strip aside for hanging boxes and tells it the matching shift through rightOffset, which the
 * drag limits use.
 */
#include "game/boxes/basket_manager.h"

#include <algorithm>
#include <limits>

#include "game/boxes/base_box_grid.h"
#include "game/config/config_vars.h"
#include "game/framework/camera_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/room_table.h"
#include "game/meta/timed_content_seam.h"
#include "game/placement/input_events.h"
#include "game/placement/object_data.h"
#include "game/ui/tutorial_events.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

namespace game {

namespace {
// The list is kept game-wide so the static Invoke calls can reach each enabled strip without
// holding a reference to one.
std::vector<eng::Handle<BasketManager>>& EnabledStrips() {
    return GameWide<BasketManager::State>().enabledStrips;
}
} // namespace

// Only layout settings are copied. Baskets, picks, event handlers and input connections are left
// out, so a copy starts with none and gets its own in OnEnable and OnLevelLoad.
BasketManager::BasketManager(const BasketManager& o)
    : eng::Component(o), normalPos(o.normalPos), dooredFridgePos(o.dooredFridgePos),
      doubleDoorFridgePos(o.doubleDoorFridgePos), makeUpPos(o.makeUpPos), makeUpPos2(o.makeUpPos2),
      bathroomPos1(o.bathroomPos1), bathroomPos2(o.bathroomPos2), moneyPos(o.moneyPos),
      closetPosition(o.closetPosition), toolboxPosition(o.toolboxPosition),
      laundry1Position(o.laundry1Position), m_PetroomBasketPosition(o.m_PetroomBasketPosition),
      pantry1Position(o.pantry1Position), toyroom1Position(o.toyroom1Position),
      newBathroom1Position(o.newBathroom1Position), summerHouse1Position(o.summerHouse1Position),
      newMakeUp1Position(o.newMakeUp1Position),
      m_ChallengeLevelBasketBoxColliderCenter(o.m_ChallengeLevelBasketBoxColliderCenter),
      m_ChallengeLevelBasketBoxColliderSize(o.m_ChallengeLevelBasketBoxColliderSize),
      m_ChallengeLevelBasketPrefabRotation(o.m_ChallengeLevelBasketPrefabRotation),
      m_ChallengeLevelBasketPrefabPosition(o.m_ChallengeLevelBasketPrefabPosition),
      m_DefaultBasketBoxColliderCenter(o.m_DefaultBasketBoxColliderCenter),
      m_DefaultBasketBoxColliderSize(o.m_DefaultBasketBoxColliderSize),
      m_DefaultBasketPrefabRotation(o.m_DefaultBasketPrefabRotation) {
    stripScale = o.stripScale;
}

void BasketManager::Awake() {
    // Both switches are read once here, so a later change of the config values does not alter a
    // strip that is already awake.
    newBasketSystem = ConfigVars::Instance().newBasketSystem;
    selectedBasketHighlight = ConfigVars::Instance().selectedBasketHighlight;
    transform()->SetLocalScale(eng::Vec3::One() * stripScale);
    basePosition = transform()->position();
}

void BasketManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &BasketManager::OnLevelLoad);
    handlers_ += EventManager::RegisterHandler(this, &BasketManager::OnToggleSpawn);
    handlers_ += EventManager::RegisterHandler(this, &BasketManager::OnGameWon);
    handlers_ += EventManager::RegisterHandler(this, &BasketManager::OnGameFail);
    handlers_ += EventManager::RegisterHandler(this, &BasketManager::OnLevelUnloaded);
    handlers_ += EventManager::RegisterHandler(this, &BasketManager::OnFrozenExpired);
    handlers_ += EventManager::RegisterHandler(this, &BasketManager::OnBoxControlInput);
    handlers_ += EventManager::RegisterHandler(this, &BasketManager::OnBoxControlReset);
    handlers_ += EventManager::RegisterHandler(this, &BasketManager::OnBoxReady);
    handlers_ += EventManager::RegisterHandler(this, &BasketManager::OnBoxUnready);
    // Level 1's first tutorial step holds the strip until the basket step shows.
    handlers_ += EventManager::RegisterHandler<TutorialEvent>(this, [this](const TutorialEvent& e) {
        if (e.LevelIndex == 1 && !e.Custom) isTutorial = true;
    });
    handlers_ += EventManager::RegisterHandler<TutorialStateEnded>(this, [this](const TutorialStateEnded& e) {
        if (e.TutorialState == 1) isTutorial = false;
    });
    EnabledStrips().emplace_back(this);
    // Each touch is turned into a point on the strip before it is passed on, with an empty
    // optional when the ray misses. The lambdas go through a handle, so a call after the strip is
    // gone does nothing.
    if (InputSystem* input = Tovan::FindRegistered<InputSystem>()) {
        eng::Handle<BasketManager> self(this);
        inputConnections_.push_back(input->OnDown.Connect([self](eng::Vec2 at) {
            if (BasketManager* m = self.get()) m->TouchDown(m->RaycastStrip(at));
        }));
        inputConnections_.push_back(input->OnUp.Connect([self](eng::Vec2 at) {
            if (BasketManager* m = self.get()) m->TouchUp(m->RaycastStrip(at));
        }));
        // A pan reports its delta; the finger's place is the pointer's.
        inputConnections_.push_back(input->OnPanExecuting.Connect([self](eng::Vec2) {
            if (BasketManager* m = self.get()) m->Drag(m->RaycastStrip(eng::Input::mousePosition()));
        }));
        inputConnections_.push_back(input->OnPanEnded.Connect([self](eng::Vec2) {
            if (BasketManager* m = self.get()) m->DragEnd();
        }));
    }
}

void BasketManager::OnDisable() {
    handlers_.Clear();
    auto& strips = EnabledStrips();
    // Removes this strip and also any handles whose strip no longer exists.
    strips.erase(
        std::remove_if(strips.begin(), strips.end(),
                       [this](const eng::Handle<BasketManager>& h) { return !h || h.get() == this; }),
        strips.end());
    inputConnections_.clear();
    eng::tween::Kill(transform());
}

void BasketManager::InvokeResetBasketPrefab() {
    // Loops over a copy, so a strip that is enabled or disabled during the calls cannot invalidate
    // the iteration.
    auto strips = EnabledStrips();
    for (auto& s : strips)
        if (BasketManager* m = s.get()) m->ResetBasketManagerPrefab();
}

void BasketManager::InvokeSetPropertiesForWeightChallenge() {
    auto strips = EnabledStrips();
    for (auto& s : strips)
        if (BasketManager* m = s.get()) m->SetPropertiesForWeightChallenge();
}

void BasketManager::ResetBasketManagerPrefab() {
    if (auto* box = GetComponent<eng::BoxCollider>()) {
        box->SetCenter(m_DefaultBasketBoxColliderCenter);
        box->SetSize(m_DefaultBasketBoxColliderSize);
    }
    transform()->SetLocalEulerAngles(m_DefaultBasketPrefabRotation);
}

void BasketManager::SetPropertiesForWeightChallenge() {
    if (auto* box = GetComponent<eng::BoxCollider>()) {
        box->SetCenter(m_ChallengeLevelBasketBoxColliderCenter);
        box->SetSize(m_ChallengeLevelBasketBoxColliderSize);
    }
    transform()->SetLocalEulerAngles(m_ChallengeLevelBasketPrefabRotation);
}

// Null when there is no level system, no current level or a level of another type; the layout
// getters below then use their fallbacks.
const LevelData* BasketManager::CurrentLevel() const {
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    return levels ? dynamic_cast<const LevelData*>(levels->currentLevel.get()) : nullptr;
}

int BasketManager::HighestLevelNumber() const {
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    // The fallback of 1 lies below the checks for level 2 and above, so without a level system
    // neither the automatic middle pick nor the tutorial end is triggered.
    return levels ? levels->highestLevelNumber : 1;
}

bool BasketManager::TimedBasketChallengeRunning() const {
    return Seams::Get<ITimedContent>().timedBasketChallengeRunning();
}

// ---- level load and layout ----

void BasketManager::OnLevelLoad(const BasketsSpawnedEvent& e) {
    eng::Log::Info("LevelLoad");
    // Bonus levels keep this slide factor of 1; other levels overwrite it with their room's value.
    slideConstant = 1;
    const LevelData* level = CurrentLevel();
    if (dynamic_cast<const BonusLevelData*>(level)) {
        transform()->SetPosition(moneyPos);
        baseScale = eng::Vec3::One();
    } else {
        transform()->SetPosition(GetPosition());
        baseScale = GetBaseScale();
        slideConstant = GetSlideConstant();
    }
    // A slide left over from the last level would go on pulling the strip, so it is killed and the
    // position written once more.
    basePosition = transform()->position();
    eng::tween::Kill(transform());
    transform()->SetPosition(basePosition);
    isBoxInTransition = false;
    isTutorial = false;
    touch = false;
    downBasket = nullptr;
    upBasket = nullptr;
    objectGridDataContainer = nullptr;
    // Nothing of the last level can still be waiting on a video or shifting the bounds.
    isBasketInputLocked = false;
    rightOffset = 0;
    BasketControllers.clear();
    for (BasketController* b : e.SpawnedBasketControllers)
        if (b) BasketControllers.emplace_back(b);
    SetPosition(true);
    // Stops a middle pick still waiting from an earlier load, so it cannot act on the new baskets.
    eng::StopAllRoutines(this);
    eng::StartRoutine(this, MiddlePickAfterLoad());
}

eng::Routine BasketManager::MiddlePickAfterLoad() {
    // The short wait lets the spawn handling finish before a basket is picked.
    co_await eng::WaitSeconds(0.05f);
    if (newBasketSystem && HighestLevelNumber() > 2) SetMiddleBasket();
}

// Spaces the baskets evenly around the strip's centre. With 3 baskets the offsets are -s, 0 and s;
// with 4 they are -1.5s, -0.5s, 0.5s and 1.5s. A basket that no longer exists still counts in n,
// so its slot stays empty and the others do not shift.
void BasketManager::SetPosition(bool spawnOn) {
    const bool bonus = dynamic_cast<const BonusLevelData*>(CurrentLevel()) != nullptr;
    const float s = bonus ? kBonusSpacing : kSpacing;
    const int n = int(BasketControllers.size());
    std::vector<BasketController*> list;
    for (int i = 0; i < n; ++i) {
        BasketController* b = BasketControllers[size_t(i)].get();
        if (!b) continue;
        b->transform()->SetLocalPosition({0, kRowHeight, s * 0.5f * float(1 - n) + s * float(i)});
        list.push_back(b);
    }
    EventManager::Send(BasketsReadyEvent::Create(std::move(list), spawnOn));
}

eng::Vec3 BasketManager::GetPosition() const {
    // The editor field each BasketSpot names, in BasketSpot order.
    static constexpr eng::Vec3 BasketManager::*kSpots[kBasketSpotCount] = {
        &BasketManager::normalPos,
        &BasketManager::dooredFridgePos,
        &BasketManager::doubleDoorFridgePos,
        &BasketManager::makeUpPos,
        &BasketManager::makeUpPos2,
        &BasketManager::bathroomPos1,
        &BasketManager::bathroomPos2,
        &BasketManager::closetPosition,
        &BasketManager::toolboxPosition,
        &BasketManager::laundry1Position,
        &BasketManager::m_PetroomBasketPosition,
        &BasketManager::pantry1Position,
        &BasketManager::toyroom1Position,
        &BasketManager::newBathroom1Position,
        &BasketManager::summerHouse1Position,
        &BasketManager::newMakeUp1Position,
    };
    // The challenge check comes before the room lookup because a challenge level has one position
    // of its own whatever its room. The enum value indexes the table directly, so a new BasketSpot
    // needs its entry at the same place in the table.
    const LevelData* level = CurrentLevel();
    if (!level) return normalPos;
    if (level->gameLevelType == GameLevelType::CHALLENGE) return m_ChallengeLevelBasketPrefabPosition;
    return this->*kSpots[int(RoomOf(level->GetLevelType()).basketSpot)];
}

eng::Vec3 BasketManager::GetBaseScale() const {
    const LevelData* level = CurrentLevel();
    // Without a level the first fridge room supplies the scale, as it does for the slide factor
    // below.
    return RoomOf(level ? level->GetLevelType() : LevelType::Fridge1).basketScale;
}

float BasketManager::GetSlideConstant() const {
    const LevelData* level = CurrentLevel();
    return RoomOf(level ? level->GetLevelType() : LevelType::Fridge1).basketSlide;
}

void BasketManager::SetNewPosition(const eng::Vec3& position) {
    transform()->SetPosition(position);
}

// ---- picks ----

void BasketManager::BasketPick(BasketController* basket) {
    if (isBasketInputLocked || !basket) return;
    for (auto& h : BasketControllers) {
        BasketController* other = h.get();
        if (!other || other == basket) continue;
        eng::tween::Kill(other->transform());
        eng::tween::Scale(other->transform(), baseScale, kScaleTime).SetId(basket);
    }
    if (basket->IsRewardedVideoBasket) {
        BasketRewardedView* view = basket->rewardedBasketRenderController();
        // Locked only while a request is really out; with nothing to show it, the
        // strip would otherwise stay locked for the rest of the level.
        if (!basket->CanWatchRewardedVideo || !view) return;
        // Both flags must be set before the view is called, because RewardedVideoBoxClicked can
        // call the failure callback at once. Set afterwards, they would overwrite that answer and
        // leave the strip locked.
        isBasketInputLocked = true;
        basket->CanWatchRewardedVideo = false;
        eng::Handle<BasketManager> self(this);
        eng::Handle<BasketController> target(basket);
        // The strip is unlocked before the basket is checked, so a basket lost during the video
        // does not block the others. The rewarded mark goes next, which makes later picks of this
        // basket ordinary ones.
        auto success = [self, target] {
            BasketManager* m = self.get();
            BasketController* b = target.get();
            if (!m) return;
            m->isBasketInputLocked = false;
            if (!b) return;
            b->SetRewarded(false);
            m->BasketScaleUp(b);
            m->SendPick(b);
            EventManager::Send(BasketPickedEvent::Create(b));
            EventManager::Send(PremiumBasketRwCompletedEvent::Create());
        };
        auto failure = [self, target] {
            // The basket gets its permission back so that the player can try the video again.
            if (BasketManager* m = self.get()) m->isBasketInputLocked = false;
            if (BasketController* b = target.get()) b->CanWatchRewardedVideo = true;
        };
        view->RewardedVideoBoxClicked(success, failure);
        return;
    }
    selectedBasket = basket;
    if (selectedBasketHighlight) ToggleSelection(basket, true);
    if (basket->isTimedBasket) SlideSelectedBasketIntoMiddle();
    if (basket->IsBoxedBasket() && !basket->isBoxedOpened) {
        // The first pick only opens the box and skips PickBasket, so no object is picked yet. The
        // flag lets the next pick of this basket through to the ordinary path.
        basket->isBoxedOpened = true;
        SlideSelectedBasketIntoMiddle();
        EventManager::Send(BoxedBasketPickedEvent::Create(basket));
        return;
    }
    PickBasket(basket);
}

void BasketManager::PickBasket(BasketController* basket) {
    if (!basket) return;
    basket->SetPicked();
    // Raising comes before sending because BasketScaleUp fills objectGridDataContainer, which
    // SendPick puts into the event.
    BasketScaleUp(basket);
    SendPick(basket);
}

// A basket without a prefab or mesh filter still sends its pick, with a null mesh and an empty
// variant list.
void BasketManager::SendPick(BasketController* basket) {
    eng::MeshPtr mesh;
    std::vector<SpawnMeshData> variants;
    if (const eng::GameObject* prefab = basket->BasketObjectData.BasketObjectPrefab)
        if (const auto* filter = prefab->GetComponentInChildren<eng::MeshFilter>(true))
            mesh = filter->sharedMesh();
    // Object types come with one look: the placed object wears the basket copy's mesh.
    if (mesh) variants.push_back({mesh, mesh});
    EventManager::Send(ObjectPickEvent::Create(basket, objectGridDataContainer, mesh, std::move(variants),
                                               basket->GetObjectID()));
}

void BasketManager::BasketScaleUp(BasketController* basket) {
    // A shrink may still be running on this basket; it is stopped so that two scale tweens do not
    // pull against each other.
    eng::tween::Kill(basket->transform());
    eng::tween::Scale(basket->transform(), baseScale * kRaiseFactor, kScaleTime).SetId(basket);
    basket->isOn = true;
    objectGridDataContainer = basket->GetObjectData();
}

void BasketManager::BasketScaleDown(BasketController* basket) {
    eng::tween::Scale(basket->transform(), baseScale, kScaleTime).SetId(basket);
    basket->isOn = false;
    // TouchUp reads the null as nothing picked and treats the next tap as a fresh pick.
    objectGridDataContainer = nullptr;
}

void BasketManager::BasketUnpick(BasketController* basket) {
    // Null is an expected argument: callers pass on the result of FindOnBasket, which may find
    // nothing. selectedBasket is left set, which is what allows OnToggleSpawn to raise the same
    // basket again.
    if (!basket) return;
    if (selectedBasketHighlight) ClearAllSelections();
    BasketScaleDown(basket);
    // Null data, an empty mesh and the ID -1 mark this ObjectPickEvent as an unpick.
    EventManager::Send(
        ObjectPickEvent::Create(basket, nullptr, eng::MeshPtr{}, std::vector<SpawnMeshData>{}, -1));
    EventManager::Send(BasketUnpickedEvent::Create(basket));
}

void BasketManager::UnpickCurrentBasket() {
    if (BasketController* b = selectedBasket.get()) BasketUnpick(b);
}

void BasketManager::SlideSelectedBasketIntoMiddle() {
    BasketController* b = selectedBasket.get();
    eng::Camera* cam = CameraSystem::GameCamera();
    if (!b || !cam) return;
    const eng::Vec3 axis = RowAxis();
    // The whole strip moves, not the single basket, so the spacing is kept. Both places are
    // measured along the row: with the screen middle at 2 and the basket at 5, the shift is -3 and
    // the strip moves back by 3.
    const float m = eng::Vec3::Dot(cam->ViewportToWorldPoint({0.5f, 0, 0}), axis);
    const float shift = m - eng::Vec3::Dot(b->transform()->position(), axis);
    eng::tween::Move(transform(), transform()->position() + axis * shift, 0.5f);
}

eng::Vec3 BasketManager::RowAxis() const {
    // The row runs along the strip's own z; without a turn that is the world's z.
    eng::Vec3 axis = transform()->forward();
    // Dropping the height keeps slides level even when the strip is tilted. If almost nothing
    // remains, as for a strip facing straight up, world forward is used instead of dividing by a
    // length near zero.
    axis.y = 0;
    const float length = axis.Length();
    return length > 1e-4f ? axis * (1.0f / length) : eng::Vec3::Forward();
}

// Gives null only when no live basket is left. On equal distances the earlier basket in the row
// wins, because the comparison is strict.
BasketController* BasketManager::ClosestBasketController(const eng::Vec3& point) const {
    BasketController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& h : BasketControllers) {
        BasketController* b = h.get();
        if (!b) continue;
        const float d = (b->transform()->position() - point).Length();
        if (d < bestDistance) {
            bestDistance = d;
            best = b;
        }
    }
    return best;
}

BasketController* BasketManager::FindOnBasket() const {
    for (const auto& h : BasketControllers)
        if (BasketController* b = h.get(); b && b->isOn) return b;
    return nullptr;
}

void BasketManager::SetMiddleBasket() {
    // The middle is the world origin, so which basket is chosen depends on how far the strip has
    // been slid.
    BasketController* middle = ClosestBasketController(eng::Vec3::Zero());
    BasketController* on = FindOnBasket();
    // Returning when the middle basket is already raised lets Drag call this on every pan step
    // without picking it again each time.
    if (!middle || middle == on) return;
    // The old basket has to be lowered first: unpicking clears objectGridDataContainer and would
    // wipe the new pick's data if it came second.
    BasketUnpick(on);
    BasketPick(middle);
}

// ---- touches ----

std::optional<eng::Vec3> BasketManager::RaycastStrip(eng::Vec2 screen) const {
    eng::Camera* cam = CameraSystem::GameCamera();
    if (!cam) return std::nullopt;
    eng::RaycastHit hit;
    // Only the nearest hit within 100 units counts, so an object in front of the strip hides it
    // from touches. The hit object must carry the BasketManager itself.
    if (!eng::Physics::Raycast(cam->ScreenPointToRay(screen), &hit, 100.0f)) return std::nullopt;
    if (!hit.transform || !hit.transform->gameObject()->GetComponent<BasketManager>()) return std::nullopt;
    return hit.point;
}

void BasketManager::TouchDown(std::optional<eng::Vec3> stripHit) {
    if (isInputBlocked() || newBasketSystem) return;
    // A touch that starts off the strip, or while the game or tutorial holds it, clears the
    // remembered basket, so the matching release cannot pick anything.
    if (!stripHit || isGameEnded || isTutorial) {
        downBasket = nullptr;
        return;
    }
    downBasket = ClosestBasketController(*stripHit);
}

// Completes a tap. The release must land nearest the same live basket as the press, so a finger
// that slid on to another basket picks nothing, and an expired basket is ignored.
void BasketManager::TouchUp(std::optional<eng::Vec3> stripHit) {
    if (isInputBlocked() || newBasketSystem) return;
    BasketController* selected = selectedBasket.get();
    // While a timed basket challenge runs, a raised basket can be neither swapped nor put down by
    // a tap.
    if (TimedBasketChallengeRunning() && selected && selected->isOn) return;
    if (!stripHit || isGameEnded || isTutorial) return;
    BasketController* up = ClosestBasketController(*stripHit);
    upBasket = up;
    if (!up || up->IsExpired() || up != downBasket.get()) return;
    const bool anyTimed = Seams::Get<ITimedContent>().anyTimedChallengeRunning();
    // A timed basket that is selected but not yet picked holds the selection during a timed
    // challenge. The one tap let through is on that same basket while it is lowered, which raises
    // it again.
    if (selected && selected->isTimedBasket && !selected->isPickedTimed && anyTimed &&
        (selected->isOn || up != selected))
        return;
    if (!objectGridDataContainer) {
        BasketPick(up);
    } else if (up->isOn) {
        BasketUnpick(up);
    } else {
        // The container can be set with no basket raised, since OnToggleSpawn lowers them without
        // clearing it. FindOnBasket then returns null, the unpick does nothing and the pick goes
        // ahead.
        BasketUnpick(FindOnBasket());
        BasketPick(up);
    }
}

void BasketManager::Drag(std::optional<eng::Vec3> stripHit) {
    if (isInputBlocked() || TimedBasketChallengeRunning()) return;
    if (auto* box = GetComponent<eng::BoxCollider>()) box->SetEnabled(true);
    if (!stripHit || isGameEnded || isTutorial) return;
    // The first step only records where the finger is, so the strip does not jump to it; its
    // movement is zero.
    if (!touch) {
        pivotPoint = *stripHit;
        touch = true;
    }
    const eng::Vec3 axis = RowAxis();
    // Only movement along the row counts; a sideways finger movement leaves the strip where it is.
    const float d = eng::Vec3::Dot(*stripHit - pivotPoint, axis);
    const float z = eng::Vec3::Dot(transform()->position(), axis);
    // The limit grows with the number of baskets: a slide factor of 1 and 5 baskets allow 5 units
    // either way. At 5, a drag of 0.3 is refused but -0.3 still moves the strip, so it never
    // sticks at an end. rightOffset corrects the measured place while the strip stands aside for a
    // hanging box.
    const float bound = slideConstant * float(BasketControllers.size());
    const bool blocked = (d > 0 && z + rightOffset >= bound) || (d < 0 && z + rightOffset <= -bound);
    if (!blocked) transform()->SetPosition(transform()->position() + axis * (kDragFactor * d));
    // The pivot follows the finger even when the move was refused, so turning back takes effect at
    // once instead of after the refused distance has been made up.
    pivotPoint = *stripHit;
    if (HighestLevelNumber() == 2) EventManager::Send(TutorialEndEvent::Create());
    if (newBasketSystem) SetMiddleBasket();
}

// ---- other handlers ----

void BasketManager::OnToggleSpawn(const ToggleSpawnEvent& e) {
    BasketController* selected = selectedBasket.get();
    if (selectedBasketHighlight) {
        if (e.IsDespawnAvalible)
            ClearAllSelections();
        else if (selected)
            ToggleSelection(selected, true);
    }
    // A box in transition holds back the scaling only; the outline above has already been updated.
    if (isBoxInTransition) return;
    if (e.IsDespawnAvalible) {
        for (auto& h : BasketControllers)
            if (BasketController* b = h.get()) {
                // Lowers the baskets without an unpick event and without clearing the picked data,
                // so the other branch can simply raise the selected basket again.
                eng::tween::Scale(b->transform(), baseScale, kScaleTime);
                b->isOn = false;
            }
    } else if (selected) {
        eng::tween::Kill(selected->transform());
        eng::tween::Scale(selected->transform(), baseScale * kRaiseFactor, kScaleTime).SetId(selected);
        selected->isOn = true;
    }
}

void BasketManager::OnGameFail(const GameFailedEvent&) {
    // The flag makes touches and drags on the strip do nothing while it slides away;
    // OnLevelUnloaded clears it.
    isGameEnded = true;
    eng::tween::Kill(transform());
    eng::tween::LocalMoveX(transform(), transform()->localPosition().x - 20, 2.0f)
        .SetEase(eng::Ease::Linear)
        .SetId(transform());
}

void BasketManager::OnLevelUnloaded(const LevelUnloadedEvent&) {
    isGameEnded = false;
    isBasketInputLocked = false;
    rightOffset = 0;
}

void BasketManager::OnFrozenExpired(const OnFrozenItemExpired& e) {
    BasketController* selected = selectedBasket.get();
    // An expired basket may not stay in hand, but other baskets' expiry leaves the current pick
    // alone.
    if (selected && selected == e.expiredBasket) BasketUnpick(selected);
}

// ---- outline ----

std::vector<eng::Handle<BasketController>>& BasketManager::selectedObjects() {
    // The outlined baskets are shared by all strips, so a selection on one strip also clears an
    // outline made through another.
    return GameWide<State>().selected;
}

void BasketManager::ClearAllSelections() {
    for (auto& h : selectedObjects())
        if (BasketController* b = h.get()) b->SetOutline(false);
    selectedObjects().clear();
}

void BasketManager::ToggleSelection(BasketController* basket, bool forceSelection) {
    if (!basket) return;
    // Without force an outlined basket loses its outline and a plain one gains it. With force the
    // result is always outlined, so a basket that already is returns on the next line without
    // flicker.
    const bool selected = !basket->outlined || forceSelection;
    if (selected == basket->outlined) return;
    // Clearing first keeps a single basket outlined at a time.
    ClearAllSelections();
    basket->SetOutline(selected);
    if (selected) selectedObjects().emplace_back(basket);
}

// ---- BasketMovementManager ----

void BasketMovementManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &BasketMovementManager::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &BasketMovementManager::OnBoxOpenMovement);
    handlers_ += EventManager::RegisterHandler(this, &BasketMovementManager::OnBoxCloseMovement);
    handlers_ += EventManager::RegisterHandler(this, &BasketMovementManager::OnLevelWin);
    handlers_ += EventManager::RegisterHandler(this, &BasketMovementManager::OnLevelEndButton);
}

void BasketMovementManager::OnDisable() {
    handlers_.Clear();
}

BasketManager* BasketMovementManager::Strip() {
    // The strip is looked up on first use and again whenever the remembered one has been
    // destroyed.
    if (!strip_) strip_ = eng::Engine::Current().FindObjectOfType<BasketManager>();
    return strip_.get();
}

void BasketMovementManager::OnLevelLoaded(const LevelLoadedEvent&) {
    isHangingActive = false;
    isGameEnd = false;
    // Takes the place from the level's layout and not from the transform, which may be in the
    // middle of a slide.
    if (BasketManager* s = Strip()) defaultBasketsPosition = s->GetPosition();
}

eng::Vec3 BasketMovementManager::GetTargetPosition(BoxType type) const {
    if (!isHangingActive) return defaultBasketsPosition;
    return type == BoxType::HangerRight ? hangerRightPosition : hangerLeftPosition;
}

float BasketMovementManager::GetTargetOffset(BoxType type) const {
    if (!isHangingActive) return 0;
    // Both sides use half the right hanger's z with opposite signs: a z of 4 gives 2 for the right
    // and -2 for the left.
    return hangerRightPosition.z * (type == BoxType::HangerRight ? 0.5f : -0.5f);
}

void BasketMovementManager::OnBoxOpenMovement(const BoxOpenMovementEvent& e) {
    if (isGameEnd || !e.BoxController) return;
    const bool hanging = e.BoxController->ZoomType() == BoxZoomType::CameraMovement;
    // Acts only when the state changes. Opening a second hanging box leaves the strip where it is,
    // while opening an ordinary box after a hanging one brings it back.
    if (hanging == isHangingActive) return;
    isHangingActive = hanging;
    const BaseBoxGrid* grid = e.BoxController->baseBoxGripd();
    Move(grid ? grid->GetBoxType() : BoxType::Big);
}

void BasketMovementManager::OnBoxCloseMovement(const BoxCloseMovementEvent& e) {
    if (isGameEnd || !isHangingActive || !e.BoxController) return;
    // The flag is lowered before Move because both target getters read it; they then give the
    // default position and an offset of zero whatever the box type.
    isHangingActive = false;
    const BaseBoxGrid* grid = e.BoxController->baseBoxGripd();
    Move(grid ? grid->GetBoxType() : BoxType::Big);
}

void BasketMovementManager::Move(BoxType type) {
    BasketManager* s = Strip();
    if (!s) return;
    eng::Transform* t = s->transform();
    // Ends any other slide of the strip, such as one centring a basket, before starting this one.
    eng::tween::Kill(t);
    s->rightOffset = GetTargetOffset(type);
    eng::Tween move = eng::tween::Move(t, GetTargetPosition(type), kMoveTime);
    // Only the move aside waits; the way back starts at once. The offset above applies straight
    // away in both cases.
    if (isHangingActive) move.SetDelay(kAsideDelay);
}

void BasketMovementManager::EndLevel() {
    // From here on box movements are ignored, so opening or closing a box cannot call the strip
    // back while it leaves; the next level load clears the flag.
    isGameEnd = true;
    BasketManager* s = Strip();
    if (!s) return;
    eng::Transform* t = s->transform();
    eng::tween::Kill(t);
    eng::tween::Move(t, t->position() - eng::Vec3::Right() * 20.0f, 2.0f).SetEase(eng::Ease::Linear);
}

} // namespace game
