/*
 * Builds the child objects a basket template needs for its kinds and stores pointers to them in
 * the components that drive them. AddKindViews runs four builders on one root; each hangs its own
 * parts there, adds its view component and switches off pieces that must not show yet. Motion is
 * made of curves joined into a single clip on an animator with speed zero, so a part rests until
 * that speed is raised. Places are worked out from the basket body's size, with y counted from its
 * foot and the front at negative z.
 */
#include "game/flow/template_baskets.h"

#include <memory>
#include <string>
#include <vector>

#include "game/boxes/basket_kinds.h"
#include "game/boxes/boxed_basket.h"
#include "game/flow/template_builders_rig.h"
#include "game/framework/constants.h"
#include "game/levels/template_mesh.h"
#include "platform/anim/animator.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"

namespace game::template_baskets {

namespace {

const eng::Color kIce{0.72f, 0.9f, 1.0f, 1};
const eng::Color kCardboard{0.78f, 0.6f, 0.4f, 1};
const eng::Color kTape{0.55f, 0.36f, 0.18f, 1};
const eng::Color kCoin{1.0f, 0.82f, 0.25f, 1};
const eng::Color kVideo{0.12f, 0.44f, 0.92f, 1};

eng::GameObject* Pivot(eng::Engine& engine, eng::Transform* parent, const std::string& name,
                       const eng::Vec3& at = {}) {
    eng::GameObject* g = engine.CreateGameObject(name, parent);
    g->transform()->SetLocalPosition(at);
    return g;
}

// A shape centred on `at` in its parent.
eng::GameObject* Part(eng::Engine& engine, eng::Transform* parent, const std::string& name, MeshKind kind,
                      const eng::Vec3& size, const eng::Vec3& at, const eng::Color& color) {
    eng::GameObject* g =
        template_mesh::AddShape(engine, parent, name, kind, size, eng::MakeMaterial(name + " look", color));
    // AddShape leaves a shape standing on its parent's origin, so half the height comes off to
    // bring the middle to `at`. The offset is added to the position AddShape set, not written over
    // it. A padlock body 0.16 high at {} moves down by 0.08.
    g->transform()->SetLocalPosition(g->transform()->localPosition() + at - eng::Vec3(0, size.y * 0.5f, 0));
    return g;
}

eng::TextMesh* Text(eng::Engine& engine, eng::Transform* parent, const std::string& name, const eng::Vec3& at,
                    float height, const eng::Color& color) {
    eng::GameObject* g = Pivot(engine, parent, name, at);
    auto* text = g->AddComponent<eng::TextMesh>();
    text->SetFontSize(10);
    text->SetCharacterSize(height);
    text->SetColor(color);
    text->SetFaceCamera(true);
    return text;
}

// An empty `path` means the object that carries the animator; otherwise it names a child of that
// object, so a renamed child must be renamed in its curve too.
eng::TransformCurve Curve(std::string path, eng::CurveProperty property,
                          std::vector<eng::TransformKeyframe> keys) {
    eng::TransformCurve c;
    c.path = std::move(path);
    c.property = property;
    c.keys = std::move(keys);
    return c;
}

eng::Animator* OneClip(eng::GameObject& on, const std::string& name, float length,
                       std::vector<eng::TransformCurve> curves) {
    auto* animator = on.AddComponent<eng::Animator>(
        template_rig::OneClipController(name, name, length, std::move(curves)));
    // Speed zero holds the clip at its start even while the object is active. Whoever plays it has
    // to set a speed first.
    animator->SetSpeed(0);
    return animator;
}

// The padlock on the front; its one clip wobbles it, then drops and shrinks it away.
void AddVideoLock(eng::Engine& engine, eng::GameObject& root, const eng::Vec3& size, const KindLooks& looks) {
    eng::GameObject* lock =
        Pivot(engine, root.transform(), "BasketLock", {0, size.y * 0.6f, -size.z * 0.5f - 0.05f});
    Part(engine, lock->transform(), "Padlock", MeshKind::RoundedBox, {0.2f, 0.16f, 0.06f}, {}, looks.padlock);
    Part(engine, lock->transform(), "Shackle", MeshKind::Cylinder, {0.04f, 0.12f, 0.04f}, {-0.05f, 0.12f, 0},
         looks.shackle);
    Part(engine, lock->transform(), "Shackle", MeshKind::Cylinder, {0.04f, 0.12f, 0.04f}, {0.05f, 0.12f, 0},
         looks.shackle);
    eng::GameObject* mark = Pivot(engine, lock->transform(), "PlayMark", {0, 0, -0.035f});
    mark->transform()->SetLocalScale({0.07f, 0.07f, 0.07f});
    mark->AddComponent<eng::MeshFilter>(template_mesh::PlayMark());
    mark->AddComponent<eng::MeshRenderer>(eng::MakeMaterial("Basket lock mark", eng::Color::White()));
    eng::GameObject* point = Pivot(engine, lock->transform(), "LockParticlePoint", {0, 0.1f, -0.05f});
    const float l = 0.6f;
    // With l = 0.6 the lock swings to 18 degrees at 0.12 s, to -18 at 0.24 s and is upright at
    // 0.33 s. The scale curve starts at that same moment and ends at 0.05 at 0.6 s, so swing and
    // shrink do not overlap.
    eng::Animator* animator = OneClip(
        *lock, "BasketLockOpen", l,
        {Curve("", eng::CurveProperty::Rotation,
               {{0, {0, 0, 0}}, {l * 0.2f, {0, 0, 18}}, {l * 0.4f, {0, 0, -18}}, {l * 0.55f, {0, 0, 0}}}),
         Curve("", eng::CurveProperty::Scale, {{l * 0.55f, {1, 1, 1}}, {l, {0.05f, 0.05f, 0.05f}}})});
    // The view sits on the root, not on the lock, so it is not switched off together with the lock
    // below.
    auto* view = root.AddComponent<RewardedBasketRenderController>();
    view->lockAnimator = animator;
    view->particleSpawn = point;
    lock->SetActive(false);
}

// A clock face over the basket's corner that pulses while its animator plays.
void AddTimedBadge(eng::Engine& engine, eng::GameObject& root, const eng::Vec3& size) {
    eng::GameObject* badge =
        Pivot(engine, root.transform(), "TimedBadge", {size.x * 0.4f, size.y + 0.12f, -size.z * 0.5f});
    // The clip scales this inner object, which leaves the badge's own transform free for placing.
    // It grows to 1.2 at 0.3 s and shrinks to nothing at 1 s.
    eng::GameObject* face = Pivot(engine, badge->transform(), "Face");
    eng::GameObject* disc = Part(engine, face->transform(), "Dial", MeshKind::Cylinder, {0.2f, 0.04f, 0.2f},
                                 {}, {1.0f, 0.55f, 0.15f, 1});
    disc->transform()->SetLocalEulerAngles({90, 0, 0});
    Part(engine, face->transform(), "Hand", MeshKind::Box, {0.02f, 0.07f, 0.02f}, {0, 0.035f, -0.03f},
         eng::Color::White());
    OneClip(*face, "TimedBadgeClose", 1.0f,
            {Curve("", eng::CurveProperty::Scale,
                   {{0, {1, 1, 1}}, {0.3f, {1.2f, 1.2f, 1.2f}}, {1.0f, {0, 0, 0}}})});
    badge->AddComponent<TimedBasketRenderController>();
    badge->SetActive(false);
}

// The frost: the freeze-again buttons (hidden until the basket thaws), the countdown above
// the basket, frost sparkles and the icy body material that fades to the basket's own colour.
void AddFrost(eng::Engine& engine, eng::GameObject& root, const eng::Vec3& size, const KindLooks& looks) {
    eng::GameObject* holder = Pivot(engine, root.transform(), "FrozenBasket");
    // The holder stays active while its buttons, sparkles and timer are switched off one by one,
    // so each of them can be shown on its own.
    auto* frozen = holder->AddComponent<FrozenBasketController>();
    eng::GameObject* ui =
        Pivot(engine, holder->transform(), "FrozenUI", {0, size.y + 0.32f, -size.z * 0.5f - 0.1f});
    const eng::Vec3 button{0.42f, 0.18f, 0.05f};
    // Both buttons are built on the same spot of the UI pivot, so showing the two at once would
    // draw one inside the other. The collider is 0.04 larger than the plate on each axis, 0.46 by
    // 0.22 by 0.09, which makes the small plate easier to hit.
    auto addButton = [&](const char* name, const eng::Color& color) {
        eng::GameObject* b = Pivot(engine, ui->transform(), name);
        Part(engine, b->transform(), std::string(name) + "Plate", MeshKind::RoundedBox, button, {}, color);
        auto* hit = b->AddComponent<eng::BoxCollider>();
        hit->SetSize(button + eng::Vec3(0.04f, 0.04f, 0.04f));
        b->SetActive(false);
        return b;
    };
    eng::GameObject* coins = addButton("FreezeItCoinButton", kCoin);
    eng::TextMesh* cost =
        Text(engine, coins->transform(), "FreezeItCost", {0, 0, -0.04f}, 0.1f, {0.3f, 0.2f, 0, 1});
    eng::GameObject* video = addButton("FreezeItVideoButton", kVideo);
    eng::GameObject* mark = Pivot(engine, video->transform(), "PlayMark", {0, 0, -0.035f});
    mark->transform()->SetLocalScale({0.1f, 0.1f, 0.1f});
    mark->AddComponent<eng::MeshFilter>(template_mesh::PlayMark());
    mark->AddComponent<eng::MeshRenderer>(eng::MakeMaterial("Freeze video mark", eng::Color::White()));
    frozen->FrozenUI = ui;
    frozen->CurrencyFreezeIt = coins;
    frozen->RewardedFreezeIt = video;
    frozen->CostText = cost;

    eng::GameObject* vfx = Pivot(engine, holder->transform(), "FreezeVfx", {0, size.y * 0.6f, 0});
    template_rig::Sparks(*vfx, {0.9f, 0.97f, 1.0f, 0.9f}, true, 0)->shape().radius = size.x * 0.5f;
    vfx->SetActive(false);
    frozen->FreezeVfx = vfx;

    eng::GameObject* timerObject =
        Pivot(engine, holder->transform(), "FrozenTimer", {0, size.y + 0.14f, -size.z * 0.5f});
    auto* timer = timerObject->AddComponent<FrozenBasketTimer>();
    eng::GameObject* display = Pivot(engine, timerObject->transform(), "Timer");
    Part(engine, display->transform(), "TimerPlate", MeshKind::RoundedBox, {0.3f, 0.13f, 0.03f}, {},
         {0.1f, 0.3f, 0.5f, 1});
    timer->Timer = display;
    timer->timerText =
        Text(engine, display->transform(), "TimerText", {0, 0, -0.03f}, 0.09f, eng::Color::White());
    timerObject->SetActive(false);
    frozen->FrozenBasketTimer = timer;

    // Both ends of the fade live in this one material: the ice colour and the body colour of this
    // basket. As the body colour comes from the caller, the material is made per call and not
    // shared.
    auto ice = eng::MakeMaterial("Frozen basket", kIce);
    ice->SetColor(FrozenBasketController::kFrostColor, kIce);
    ice->SetColor(FrozenBasketController::kThawColor, looks.body);
    ice->SetFloat(Constants::FREEZE_BLEND_ID, 1);
    frozen->FreezeMaterial = ice;
}

// The taped cardboard box over the basket; its clip cuts the tape along the top, then opens
// the flaps and lifts the box away.
void AddCardboard(eng::Engine& engine, eng::GameObject& root, const eng::Vec3& size) {
    eng::GameObject* holder = Pivot(engine, root.transform(), "Boxed");
    auto* view = holder->AddComponent<BoxedBasketController>();
    // Big enough to hide what lies in the basket.
    const eng::Vec3 box{size.x * 1.15f, size.y * 2.8f, size.z * 1.2f};
    // For a body of 0.8 by 0.22 by 0.56 the carton comes to 0.92 by 0.616 by 0.672. The clip moves
    // this object and not the holder, so the item base and the hints keep their places while the
    // carton lifts and shrinks.
    eng::GameObject* cardboard = Pivot(engine, holder->transform(), "Cardboard");
    Part(engine, cardboard->transform(), "Carton", MeshKind::Box, box, {0, box.y * 0.5f, 0}, kCardboard);
    // The seal across the front; its pivot is its left end, so the cut shrinks it left to right.
    eng::GameObject* tape =
        Pivot(engine, cardboard->transform(), "Tape", {-box.x * 0.5f, box.y * 0.82f, -box.z * 0.5f - 0.008f});
    // The strip is shifted by half its length, so it runs from 0 to box.x in the pivot, and a
    // scale along x leaves the end at the pivot in place.
    Part(engine, tape->transform(), "TapeStrip", MeshKind::Box, {box.x, 0.08f, 0.012f}, {box.x * 0.5f, 0, 0},
         kTape);
    // Each flap hinges on a side edge and reaches to the middle. With a width of 0.92 the left
    // hinge is at -0.46 and the flap, 0.46 wide, has its centre 0.23 further in, so it ends at 0.
    // The names are the paths the clip looks up.
    for (int side = -1; side <= 1; side += 2) {
        eng::GameObject* flap = Pivot(engine, cardboard->transform(), side < 0 ? "FlapLeft" : "FlapRight",
                                      {side * box.x * 0.5f, box.y, 0});
        Part(engine, flap->transform(), "Flap", MeshKind::Box, {box.x * 0.5f, 0.01f, box.z},
             {-side * box.x * 0.25f, 0.005f, 0}, kCardboard);
    }
    eng::TextMesh* name = Text(engine, cardboard->transform(), "ItemName",
                               {0, box.y * 0.45f, -box.z * 0.5f - 0.02f}, 0.14f, eng::Color::White());
    const float l = 2.0f;
    // With l = 2 the tape shrinks from 0 to 1 s, the flaps swing outward from 1 to 1.5 s, and the
    // carton rises 0.6 while shrinking from 1.5 to 2 s. The flaps take opposite signs because they
    // hinge on opposite sides.
    eng::Animator* cut = OneClip(
        *cardboard, "CutOpen", l,
        {Curve("Tape", eng::CurveProperty::Scale, {{0, {1, 1, 1}}, {l * 0.5f, {0.02f, 1, 1}}}),
         Curve("FlapLeft", eng::CurveProperty::Rotation, {{l * 0.5f, {0, 0, 0}}, {l * 0.75f, {0, 0, 120}}}),
         Curve("FlapRight", eng::CurveProperty::Rotation, {{l * 0.5f, {0, 0, 0}}, {l * 0.75f, {0, 0, -120}}}),
         Curve("", eng::CurveProperty::Position, {{l * 0.75f, {0, 0, 0}}, {l, {0, 0.6f, 0}}}),
         Curve("", eng::CurveProperty::Scale, {{l * 0.75f, {1, 1, 1}}, {l, {0.02f, 0.02f, 0.02f}}})});
    eng::GameObject* itemBase = Pivot(engine, holder->transform(), "ItemBase", {0, box.y + 0.1f, 0});
    // A finger mark that shows where to swipe, and a smaller one that asks for a tap.
    eng::GameObject* swipe =
        Pivot(engine, holder->transform(), "SwipeHint", {0, box.y + 0.2f, -box.z * 0.5f});
    Part(engine, swipe->transform(), "Arrow", MeshKind::Capsule, {0.06f, 0.4f, 0.06f}, {},
         eng::Color::White());
    swipe->SetActive(false);
    eng::GameObject* tap =
        Pivot(engine, holder->transform(), "TapHint", {size.x * 0.3f, box.y + 0.1f, -box.z * 0.5f});
    Part(engine, tap->transform(), "Finger", MeshKind::Capsule, {0.06f, 0.16f, 0.06f}, {},
         eng::Color::White());
    tap->SetActive(false);
    cardboard->SetActive(false);
    view->boxedBase = cardboard;
    view->animator = cut;
    view->itemBase = itemBase->transform();
    view->itemName = name;
    view->tutorialHand = swipe;
    view->tapTutorialHand = tap;
}

} // namespace

void AddKindViews(eng::Engine& engine, eng::GameObject& root, const eng::Vec3& size, const KindLooks& looks) {
    AddVideoLock(engine, root, size, looks);
    AddTimedBadge(engine, root, size);
    AddFrost(engine, root, size, looks);
    AddCardboard(engine, root, size);
}

eng::GameObject* BuildUnlockParticles(eng::Engine& engine, const eng::Color& color) {
    eng::GameObject* root = engine.CreateTemplate("RewardedBasketFX");
    root->AddComponent<RewardedBasketParticleController>();
    template_rig::Sparks(*root, color, false, 24);
    return root;
}

eng::GameObject* BuildBoxedBackdrop(eng::Engine& engine, eng::Transform* camera, int layer) {
    eng::GameObject* backdrop = Pivot(engine, camera, "BoxedBackdrop", {0, 0, 30});
    auto sheet = eng::MakeMaterial("Boxed backdrop", {0.08f, 0.06f, 0.05f, 0});
    sheet->SetTransparent(true);
    sheet->SetLit(false);
    // Part gives the sheet a plain material of its own, so the transparent, unlit one made above
    // has to replace it. Its alpha starts at 0, so the sheet is clear until something raises it.
    Part(engine, backdrop->transform(), "Sheet", MeshKind::Box, {120, 120, 0.1f}, {}, sheet->color())
        ->GetComponent<eng::MeshRenderer>()
        ->SetSharedMaterial(sheet);
    // The layer belongs to each object and is not passed down to children, so it is set on them
    // one by one.
    for (eng::Transform* t : backdrop->GetComponentsInChildren<eng::Transform>(true))
        t->gameObject()->SetLayer(layer);
    backdrop->SetActive(false);
    return backdrop;
}

} // namespace game::template_baskets
