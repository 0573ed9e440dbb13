/*
 * Takes a picked basket from carton to finished pick in two routines. OnPicked starts
 * PickedRoutine, which blocks input, opens the manager's close-up, moves the basket's parts to the
 * close-up layer and then allows swiping. When the manager has counted enough cutting it starts
 * Reveal, which swaps the carton for the object, fades the close-up, has the strip pick the basket
 * and unblocks input last. oldLayers links the two, holding what PickedRoutine changed until
 * RestoreLayers undoes it.
 */
#include "game/boxes/boxed_basket.h"

#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_kinds.h"
#include "game/boxes/basket_manager.h"
#include "game/framework/animator_calls.h"
#include "game/placement/input_manager_flags.h"
#include "game/placement/object_data.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/pool/pool.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"

namespace game {

namespace {
void SetShown(const eng::Handle<eng::GameObject>& go, bool shown) {
    if (eng::GameObject* g = go.get()) g->SetActive(shown);
}
} // namespace

void BoxedBasketInputBlocked(bool blocked) {
    BasketManager::isInputBlocked() = blocked;
    InputManagerFlags::isInputManagerBlocked() = blocked;
}

// ---------------------------------------------------------------- the basket's view

BoxedBasketController::BoxedBasketController(const BoxedBasketController& o)
    : eng::Component(o), boxedBase(o.boxedBase), tutorialHand(o.tutorialHand),
      tapTutorialHand(o.tapTutorialHand), animator(o.animator), itemBase(o.itemBase), itemName(o.itemName) {}

// Copied handles point into the source's hierarchy until they are remapped to the clone's own
// parts. The basket and the saved layers are not copied: Initialize sets the one and a pick fills
// the other.
void BoxedBasketController::OnCloned(const eng::CloneMap& map) {
    boxedBase = map.Remap(boxedBase);
    tutorialHand = map.Remap(tutorialHand);
    tapTutorialHand = map.Remap(tapTutorialHand);
    animator = map.Remap(animator);
    itemBase = map.Remap(itemBase);
    itemName = map.Remap(itemName);
}

void BoxedBasketController::OnEnable() {
    // isOpened is cleared nowhere else, so a view can be opened once per enable.
    isOpened = false;
    isCut = false;
    handlers_ += EventManager::RegisterHandler(this, &BoxedBasketController::OnPicked);
}

void BoxedBasketController::OnDisable() {
    handlers_.Clear();
    eng::StopAllRoutines(this);
}

// A missing or plain basket only loses the carton and the tap hand, and its body is left as it is.
// A boxed one has its body hidden until Reveal enables it again.
void BoxedBasketController::Initialize(BasketController* basket) {
    basketController = basket;
    if (!basket || !basket->IsBoxedBasket()) {
        SetShown(boxedBase, false);
        SetShown(tapTutorialHand, false);
        return;
    }
    SetShown(tutorialHand, false);
    if (const ObjectTypeTemplate* type = basket->GetBasketObject())
        if (eng::TextMesh* name = itemName.get()) name->SetText(type->displayName);
    if (eng::Renderer* body = basket->MeshRenderer()) body->SetEnabled(false);
    SetShown(boxedBase, true);
    SetShown(tapTutorialHand, true);
}

void BoxedBasketController::SetSwipeHint(bool shown) {
    SetShown(tutorialHand, shown);
}

void BoxedBasketController::OnPicked(const BoxedBasketPickedEvent& e) {
    // The first test keeps a view without a basket from matching an event without one; isOpened
    // keeps a second pick from starting the routine twice.
    if (!e.basketController || e.basketController != basketController.get() || isOpened) return;
    isOpened = true;
    eng::StartRoutine(this, PickedRoutine());
}

eng::Routine BoxedBasketController::PickedRoutine() {
    SetShown(tapTutorialHand, false);
    BoxedBasketInputBlocked(true);
    if (BoxedBasketManager* m = BoxedBasketManager::instance()) m->Open(this);
    co_await eng::WaitSeconds(0.2f);
    oldLayers.clear();
    if (BasketController* basket = basketController.get())
        for (eng::Transform* t : basket->GetComponentsInChildren<eng::Transform>(true)) {
            eng::GameObject* go = t->gameObject();
            if (go->layer() == kKeptLayer) continue;
            // Saved as handles, because a part may be gone by the time RestoreLayers runs.
            oldLayers.emplace_back(eng::Handle<eng::GameObject>(go), go->layer());
            go->SetLayer(kCloseUpLayer);
        }
    // Speed 0 holds the cutting animation until the first valid pan. Swiping is allowed last, once
    // layers and hint are in place.
    SetAnimatorSpeed(animator.get(), 0);
    SetSwipeHint(true);
    BoxedBasketManager::swipeInputEnabled() = true;
}

void BoxedBasketController::RestoreLayers() {
    for (auto& [go, layer] : oldLayers)
        if (eng::GameObject* g = go.get()) g->SetLayer(layer);
    // Emptied so that a second call, from an unload after a finished reveal, has no old layers to
    // put back.
    oldLayers.clear();
    if (BasketController* basket = basketController.get()) basket->gameObject()->SetLayer(0);
}

eng::Routine BoxedBasketController::Reveal() {
    SetSwipeHint(false);
    if (eng::Renderer* body = basketController ? basketController->MeshRenderer() : nullptr)
        body->SetEnabled(true);
    SetShown(boxedBase, false);
    // A handle, since the object may be destroyed during the long wait below.
    eng::Handle<eng::GameObject> shown;
    const BasketController* basket = basketController.get();
    const eng::GameObject* prefab = basket ? basket->BasketObjectData.BasketObjectPrefab : nullptr;
    if (prefab && itemBase) {
        if (eng::GameObject* go = eng::PoolManager::Instance().Spawn(prefab, itemBase.get(), false)) {
            go->transform()->SetLocalRotation(eng::Quat::Identity());
            go->transform()->SetLocalPosition({0, 0.15f, 0});
            go->transform()->SetLocalScale(eng::Vec3::One() * 0.5f);
            go->SetLayer(kCloseUpLayer);
            shown = go;
        }
    }
    co_await eng::WaitSeconds(3.5f);
    if (eng::GameObject* go = shown.get()) {
        // Back on layer 0 before it returns to the pool, so its next user does not get it on the
        // close-up layer.
        go->SetLayer(0);
        eng::PoolManager::Instance().Despawn(go);
    }
    if (BoxedBasketManager* m = BoxedBasketManager::instance()) m->Close(0.75f);
    // As long as the fade, so layers and pick change only when the close-up is gone, 4.25 s after
    // the reveal began.
    co_await eng::WaitSeconds(0.75f);
    RestoreLayers();
    // The pick comes while input is still blocked, so no tap on the strip can get in before it.
    if (BasketController* b = basketController.get())
        if (auto* strip = gameObject()->engine().FindObjectOfType<BasketManager>()) strip->PickBasket(b);
    BoxedBasketInputBlocked(false);
}

} // namespace game
