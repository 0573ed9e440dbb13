/*
 * Runs the supply baskets of a level and the small copies that lie in them. A basket takes its
 * object type, ID and count in InitializeOnSpawn, which has to come before BasketsReadyEvent,
 * because SpawnOn then asks for one copy per counted object by SpawnOnBasketEvent. The pool
 * manager answers each request by taking a pooled copy, adding it to the basket's BasketObjects
 * and letting it settle. From then on the basket's stock is the number of active copies in that
 * list: placements switch copies off, take-backs switch them on again, and baskets and events are
 * matched by ObjectID.
 */
#include "game/boxes/basket_controller.h"

#include <sstream>

#include "game/boxes/basket_kinds.h"
#include "game/framework/constants.h"
#include "game/framework/event_manager.h"
#include "game/levels/level_data.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"

namespace game {

// Run on each spawn, so a reused copy takes the type of its new basket. The mesh fields and
// templateColliderHeight are left as they were.
void BasketObject::CopyFrom(const ObjectTypeTemplate& record) {
    objectType = record.name;
    groceryShopID = record.groceryShopID;
    groceryShopName = record.displayName;
    BasketType = record.basketType;
    ItemGroup = record.itemGroup;
}

// ---- BasketController ----

void BasketController::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &BasketController::OnBasketsReady);
    handlers_ += EventManager::RegisterHandler(this, &BasketController::OnSpawn);
    handlers_ += EventManager::RegisterHandler(this, &BasketController::OnObjectNotExist);
    handlers_ += EventManager::RegisterHandler(this, &BasketController::OnDespawn);
    handlers_ += EventManager::RegisterHandler(this, &BasketController::OnExpired);
    handlers_ += EventManager::RegisterHandler(this, &BasketController::OnFreeze);
    handlers_ += EventManager::RegisterHandler(this, &BasketController::OnTimedBasketDoneSuccessfully);
    // Enabling resets only these flags and the label. A basket must therefore be made timed after
    // it is enabled, while the key, rewarded, picked and lost flags carry over.
    if (eng::GameObject* label = Label.get()) label->SetActive(false);
    isOn = false;
    isExpired = false;
    isTimedBasket = false;
}

void BasketController::OnDisable() {
    handlers_.Clear();
}

void BasketController::InitializeOnSpawn(const eng::Quat& localRotation, eng::Transform* parentTransform,
                                         int basketID, int objectCount,
                                         const ObjectTypeTemplate* basketObject,
                                         const eng::GameObject* basketObjectPrefab, const LevelData& data) {
    transform()->SetLocalRotation(localRotation);
    if (parentTransform) transform()->SetParent(parentTransform, false);
    transform()->SetLocalRotation(localRotation);
    BasketObjectData.BasketObject = basketObject;
    BasketObjectData.BasketObjectPrefab = basketObjectPrefab;
    BasketObjectData.ObjectID = basketID;
    // A negative count is stored as 0, so SpawnOn then requests no copies but still announces the
    // count.
    BasketObjectData.InLevelCount = objectCount < 0 ? 0 : objectCount;
    BasketType = basketObject ? basketObject->basketType : ::game::BasketType::Normal;
    // The shake returns to the pose the basket was given, in every level kind.
    baseBasketRotation = transform()->localEulerAngles();
    // The holder's active state is also the test SpawnOn uses later to decide whether to write the
    // weight, so it has to be set before the baskets fill.
    if (eng::TextMesh* text = m_ItemKGValueText.get())
        if (eng::Transform* holder = text->transform()->parent())
            holder->gameObject()->SetActive(data.gameLevelType == GameLevelType::CHALLENGE);
}

// Default stream formatting drops trailing zeros: 2.5 gives "2.5 KG" and 2 gives "2 KG".
std::string BasketController::WeightText(float kilograms) {
    std::ostringstream out;
    out << kilograms << " KG";
    return out.str();
}

void BasketController::SetKey(bool value) {
    isKeyBasket = value;
    if (eng::GameObject* key = keyObject.get()) key->SetActive(value);
}

namespace {
// Null when the basket has no badge below it. Callers check for that and change their flags either
// way, so the timed state doesn't depend on the view.
TimedBasketRenderController* Badge(const BasketController& b) {
    return b.gameObject()->GetComponentInChildren<TimedBasketRenderController>(true);
}
} // namespace

void BasketController::SetAsTimedBasket() {
    isTimedBasket = true;
    if (TimedBasketRenderController* badge = Badge(*this)) badge->Open();
}

// The flag is cleared before the event goes out, so repeated picks of the same timed basket send
// TimedBasketPickedEvent once.
void BasketController::SetPicked() {
    if (!isTimedBasket) return;
    isTimedBasket = false;
    isPickedTimed = true;
    if (TimedBasketRenderController* badge = Badge(*this)) badge->Close(true);
    EventManager::Send(TimedBasketPickedEvent::Create(this));
}

void BasketController::SetTimedBasketLost() {
    isTimedBasket = false;
    isTimedBasketLost = true;
    IsRewardedVideoBasket = true;
    CanWatchRewardedVideo = true;
    // The getter returns the general view type, and only the concrete render controller has
    // Initialize. With no view, or one of another class, the basket still becomes rewarded but no
    // lock is set up.
    if (auto* lock = dynamic_cast<RewardedBasketRenderController*>(rewardedBasketRenderController()))
        lock->Initialize(true);
    if (TimedBasketRenderController* badge = Badge(*this)) badge->Close(false);
}

// A basket that was picked has already cleared isTimedBasket and closed its badge in SetPicked, so
// it returns early here.
void BasketController::OnTimedBasketDoneSuccessfully(const TimedContentDoneSuccessfullyEvent& e) {
    if (e.TimedContentType != TimedContentType::Basket || !isTimedBasket) return;
    isTimedBasket = false;
    if (TimedBasketRenderController* badge = Badge(*this)) badge->Close(false);
}

void BasketController::OpenLabel() {
    if (eng::GameObject* label = Label.get()) label->SetActive(true);
}

bool BasketController::IsLabelOpen() const {
    const eng::GameObject* label = Label.get();
    return label && label->activeSelf();
}

ObjectGridDataContainer* BasketController::GetObjectData() const {
    const eng::GameObject* prefab = BasketObjectData.BasketObjectPrefab;
    // Templates are shared and read-only in play; the pick hands their record on.
    return prefab ? const_cast<ObjectGridDataContainer*>(prefab->GetComponent<ObjectGridDataContainer>())
                  : nullptr;
}

// Looks at each copy's own active flag, so hiding the whole basket does not change its stock.
// Handles that no longer resolve are not counted.
int BasketController::ActiveObjectCount() const {
    int n = 0;
    for (const auto& copy : BasketObjects)
        if (const BasketObject* c = copy.get(); c && c->gameObject()->activeSelf()) ++n;
    return n;
}

eng::Renderer* BasketController::MeshRenderer() const {
    return gameObject()->GetComponentInChildren<eng::MeshRenderer>(true);
}

BasketRewardedView* BasketController::rewardedBasketRenderController() const {
    return GetComponent<BasketRewardedView>();
}

void BasketController::SetOutline(bool on) {
    outlined = on;
    if (eng::Renderer* body = MeshRenderer()) body->SetOutline(on);
}

void BasketController::OnBasketsReady(const BasketsReadyEvent& e) {
    SpawnOn(e.spawnOn);
}

// With an InLevelCount of 3 this sends three SpawnOnBasketEvent and then one InLevelCountEvent.
// The list is cleared first because the pool manager appends to it; old entries would otherwise be
// counted as stock.
void BasketController::SpawnOn(bool spawnOn) {
    if (!spawnOn) return;
    BasketObjects.clear();
    const eng::GameObject* prefab = BasketObjectData.BasketObjectPrefab;
    // The basket's own position stands in when it has no renderer. Otherwise the drop point is 0.2
    // below the centre of the body's bounds.
    eng::Vec3 centre = transform()->position();
    if (const eng::Renderer* body = MeshRenderer()) centre = body->bounds().center;
    const eng::Vec3 at = centre - eng::Vec3::Up() * 0.2f;
    const eng::Vec3 scale = prefab ? prefab->transform()->localScale() : eng::Vec3::One();
    for (int i = 0; i < BasketObjectData.InLevelCount; ++i)
        EventManager::Send(SpawnOnBasketEvent::Create(TransformData(at, eng::Quat::Identity(), scale), prefab,
                                                      transform(), this));
    EventManager::Send(InLevelCountEvent::Create(BasketObjectData.ObjectID, BasketObjectData.InLevelCount,
                                                 BasketObjectData.BasketObject));
    eng::TextMesh* text = m_ItemKGValueText.get();
    eng::Transform* holder = text ? text->transform()->parent() : nullptr;
    if (holder && holder->gameObject()->activeSelf()) {
        const ObjectGridDataContainer* record = GetObjectData();
        // A basket without an object record shows "0 KG".
        text->SetText(WeightText(record ? record->weightAmountValue : 0));
        baseBasketRotation = transform()->localEulerAngles();
    }
}

// Hides the first copy still shown. The copy stays in BasketObjects, which is what lets OnDespawn
// show it again. With 3 copies shown, a placement leaves 2, sends that count and stops there; the
// shake and the key belong to the placement that takes the last one.
void BasketController::OnSpawn(const SpawnObjectPoolableEvent& e) {
    if (e.ObjectID != GetObjectID()) return;
    BasketObject* hidden = nullptr;
    for (auto& copy : BasketObjects)
        if (BasketObject* c = copy.get(); c && c->gameObject()->activeSelf()) {
            hidden = c;
            break;
        }
    if (!hidden) return;
    hidden->gameObject()->SetActive(false);
    const int left = ActiveObjectCount();
    EventManager::Send(BasketItemCountEvent::Create(GetObjectID(), left));
    if (left > 0) return;
    NoObjectShake();
    // Clearing the flag makes the key come out once, even if a take-back refills the basket and it
    // is emptied again.
    if (isKeyBasket) {
        isKeyBasket = false;
        Constants::isKeyHasBox() = false;
        EventManager::Send(LockedBasketKeyFound::Create(keyObject.get()));
    }
}

// The reverse of OnSpawn: the first hidden copy is shown again. When no copy is hidden, nothing
// changes and no event is sent, so the count can't rise above the number of copies made.
void BasketController::OnDespawn(const DespawnObjectPoolableEvent& e) {
    if (!e.ObjectGridDataContainer || e.ObjectGridDataContainer->ObjectID != GetObjectID()) return;
    BasketObject* shown = nullptr;
    for (auto& copy : BasketObjects)
        if (BasketObject* c = copy.get(); c && !c->gameObject()->activeSelf()) {
            shown = c;
            break;
        }
    if (!shown) return;
    shown->gameObject()->SetActive(true);
    EventManager::Send(BasketItemCountEvent::Create(GetObjectID(), ActiveObjectCount()));
    EventManager::Send(UndoObjectDespawnEvent::Create(shown->groceryShopID));
}

void BasketController::OnObjectNotExist(const ObjectNotExistEvent& e) {
    if (e.ObjectID == GetObjectID()) NoObjectShake();
}

void BasketController::OnFreeze(const OnFreezeIt& e) {
    if (e.freezedBasket == this) isExpired = false;
}

void BasketController::OnExpired(const OnFrozenItemExpired& e) {
    if (e.expiredBasket == this) isExpired = true;
}

// Tilts around the stored rest pose, not the current one, so a shake that interrupts another does
// not drift. With a rest pose of (0, 0, -15) one pass goes to (4, 0, -15), then (-4, 0, -15), then
// back, in 0.11 seconds. The transform serves as the tween ID, so the Kill above ends a running
// shake first.
void BasketController::NoObjectShake() {
    eng::Transform* t = transform();
    eng::tween::Kill(t);
    const eng::Vec3 tilt{kShakeAngle, 0, 0};
    eng::Sequence s = eng::tween::NewSequence().SetId(t);
    s.Append(eng::tween::LocalRotate(t, baseBasketRotation + tilt, 0.05f).SetEase(eng::Ease::Linear));
    s.Append(eng::tween::LocalRotate(t, baseBasketRotation - tilt, 0.05f).SetEase(eng::Ease::Linear));
    s.Append(eng::tween::LocalRotate(t, baseBasketRotation, 0.01f).SetEase(eng::Ease::Linear));
    s.SetLoops(4);
}

// Stops only routines started on the basket itself. Settle runs on the pool manager and is not
// affected.
void BasketController::DeInitializeOnDespawn() {
    eng::StopAllRoutines(this);
}

// ---- BasketPoolManager ----

void BasketPoolManager::Initialize() {
    BaseInGamePoolController<ObjectGridDataContainer>::Initialize();
    handlers_ += EventManager::RegisterHandler(this, &BasketPoolManager::OnSpawnOnBasket);
    handlers_ += EventManager::RegisterHandler(this, &BasketPoolManager::OnDespawnOnBasket);
}

void BasketPoolManager::DeInitialize() {
    BaseInGamePoolController<ObjectGridDataContainer>::DeInitialize();
    handlers_.Clear();
}

void BasketPoolManager::OnSpawnOnBasket(const SpawnOnBasketEvent& e) {
    SpawnObjectPoolData(e.TransformData, e.BasketObject, e.ParentTransform, e.BasketController);
}

void BasketPoolManager::OnDespawnOnBasket(const DespawnOnBasketEvent& e) {
    eng::GameObject* go = e.BasketObject;
    if (!go) return;
    // Settle leaves a copy kinematic, so this is undone before the object goes back to the pool.
    if (auto* body = go->GetComponent<eng::Rigidbody>()) body->SetKinematic(false);
    if (auto* record = go->GetComponent<ObjectGridDataContainer>()) Despawn(record);
}

namespace {

// Returns -1 when there is no template or no capsule; callers take a negative height as "leave the
// collider alone".
float TemplateCapsuleHeight(const eng::GameObject* prefab) {
    const auto* capsule = prefab ? prefab->GetComponent<eng::CapsuleCollider>() : nullptr;
    return capsule ? capsule->height() : -1;
}

// The copy falls into the basket for half a second, then lies still. The height
// it ends with is its template's, so a copy reused many times keeps its size.
eng::Routine Settle(eng::Handle<BasketObject> copy, float templateHeight) {
    // The handle is resolved again after each wait, since the copy may be gone by then.
    if (BasketObject* c = copy.get()) {
        if (auto* body = c->GetComponent<eng::Rigidbody>()) {
            body->SetKinematic(false);
            body->SetCollisionDetectionMode(eng::CollisionDetectionMode::Continuous);
        }
        if (auto* col = c->GetComponent<eng::Collider>()) col->SetEnabled(true);
    }
    co_await eng::WaitSeconds(0.3f);
    // The capsule was shrunk at spawn to give the falling copies room; it gets its full height
    // back at 0.3 seconds, while the body still moves.
    if (BasketObject* c = copy.get())
        if (auto* capsule = c->GetComponent<eng::CapsuleCollider>(); capsule && templateHeight >= 0)
            capsule->SetHeight(templateHeight);
    co_await eng::WaitSeconds(0.2f);
    if (BasketObject* c = copy.get()) {
        if (auto* body = c->GetComponent<eng::Rigidbody>()) {
            body->SetCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousSpeculative);
            // At 0.5 seconds the copy stops taking part in physics, so later copies do not push it
            // about.
            body->SetKinematic(true);
        }
        if (auto* col = c->GetComponent<eng::Collider>()) col->SetEnabled(false);
    }
}

} // namespace

BasketObject* BasketPoolManager::SpawnObjectPoolData(const TransformData& data, const eng::GameObject* prefab,
                                                     eng::Transform* parent, BasketController* basket) {
    const ObjectGridDataContainer* record =
        prefab ? prefab->GetComponent<ObjectGridDataContainer>() : nullptr;
    if (!record || !basket) {
        eng::Log::Error("Basket copy without an object template or basket");
        return nullptr;
    }
    // A few draws always find a spot near the drop point; a basket without a body has
    // bounds that no draw fits, so the drop point itself is taken then.
    eng::Vec3 at = data.position;
    for (int attempt = 0; attempt < 32; ++attempt) {
        // One draw shifts all three axes alike, so candidates lie on a diagonal through the drop
        // point. With that point 0.2 below the centre, r = 0.1 ends about 0.17 from the centre and
        // passes the distance test, while r = -0.15 ends about 0.41 away and is drawn again.
        // Height is limited only by that 0.38 distance. If all 32 draws fail, the drop point is
        // used.
        const float r = random.Range(-0.15f, 0.1f);
        const eng::Vec3 candidate = data.position + eng::Vec3(r, r, r);
        const eng::Renderer* body = basket->MeshRenderer();
        if (!body) break;
        const eng::Bounds b = body->bounds();
        if (candidate.x > b.max().x || candidate.x < b.min().x || candidate.z < b.min().z ||
            candidate.z > b.max().z || (candidate - b.center).Length() > 0.38f)
            continue;
        at = candidate;
        break;
    }
    ObjectGridDataContainer* spawned = Spawn(record, at, eng::Quat::Identity());
    if (!spawned) return nullptr;
    eng::GameObject* go = spawned->gameObject();
    BasketObject* copy = go->GetComponent<BasketObject>();
    // A reused pool object may already carry the component, so it is added only when missing.
    if (!copy) copy = go->AddComponent<BasketObject>();
    if (const ObjectTypeTemplate* type = basket->GetBasketObject()) copy->CopyFrom(*type);
    spawned->ObjectID = basket->GetObjectID();
    go->transform()->SetLocalScale(data.scale);
    basket->AddToBasketObejctList(copy);
    // Read from the template, not the copy. A template height of 1.0 gives 0.9 during the fall;
    // shrinking a copy still at 0.9 would give 0.81.
    const float height = TemplateCapsuleHeight(prefab);
    if (auto* capsule = go->GetComponent<eng::CapsuleCollider>(); capsule && height >= 0)
        capsule->SetHeight(height * kColliderShrink);
    eng::StartRoutine(this, Settle(eng::Handle<BasketObject>(copy), height));
    go->transform()->SetParent(parent ? parent : basket->transform(), true);
    return copy;
}

} // namespace game
