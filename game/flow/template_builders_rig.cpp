/*
 * Turns plain built objects into working box and object templates by adding the game's components
 * to them and filling in their fields. Each function takes parts the caller has already made, and
 * several return at once when the main part is null. AddBoxRig comes first for a box: it puts the
 * grid on the root and the box controller on the controller object, and the ice, separator,
 * dirty-floor, bowl and item-slot functions look those up to link themselves in. Motions are clips
 * built in code through OneClipController, and most effects come from Sparks.
 */
#include "game/flow/template_builders_rig.h"

#include <algorithm>
#include <memory>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_ice_layer.h"
#include "game/boxes/box_lock_visuals.h"
#include "game/boxes/dirty_floor.h"
#include "game/boxes/separator_controller.h"
#include "game/flow/dirt_textures.h"
#include "game/placement/custom_shape_grid.h"
#include "game/placement/object_data.h"
#include "game/placement/side_controller.h"
#include "platform/anim/animator.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"

namespace game::template_rig {

// Reuses a record that is already on the root, so a second call overwrites the values instead of
// adding a second record. The scale is read at the time of the call, so the root must have its
// final scale by then.
void AddObjectRecord(eng::GameObject& root, const ObjectCells& cells) {
    auto* record = root.GetComponent<ObjectGridDataContainer>();
    if (!record) record = root.AddComponent<ObjectGridDataContainer>();
    record->ObjectData.Width = cells.width;
    record->ObjectData.Height = cells.height;
    record->ObjectData.Length = cells.length;
    record->SetBoxType(cells.hanger ? ObjectBoxType::Hanger : ObjectBoxType::Default);
    record->weightAmountValue = cells.weightKg;
    record->isCustomBoxObject = cells.customBoxObject;
    // Templates get no Awake, so the scale a pooled copy returns to is set here.
    record->originalScale = root.transform()->localScale();
}

namespace {
// Makes one side as a child of the root, so `centre` is in the root's local space. The collider
// sits on the child itself, and the side controller keeps a pointer to it.
template <class Side>
void AddSide(eng::GameObject& root, const char* name, const eng::Vec3& centre, const eng::Vec3& size) {
    eng::GameObject* go = root.engine().CreateGameObject(name, root.transform());
    go->transform()->SetLocalPosition(centre);
    auto* collider = go->AddComponent<eng::BoxCollider>();
    collider->SetSize(size);
    auto* side = go->AddComponent<Side>();
    side->boxColldier = collider;
}
} // namespace

// The centres assume a root whose origin is the middle of the object's base. With a span of {0.62,
// 0.31, 0.93} the left side is centred at z = 0.465 + 0.01 = 0.475, so it reaches from 0.465 to
// 0.485 and its inner face just meets the object's own. The underside gets no collider.
void AddSideColliders(eng::GameObject& root, const eng::Vec3& span) {
    constexpr float t = 0.02f; // thickness, outside the object's own collider
    const eng::Vec3 h = span * 0.5f;
    // Rows run along +z, columns along +x (see the cell positions of a box).
    AddSide<LeftSideController>(root, "SideLeft", {0, h.y, h.z + t * 0.5f}, {span.x, span.y, t});
    AddSide<RightSideController>(root, "SideRight", {0, h.y, -h.z - t * 0.5f}, {span.x, span.y, t});
    AddSide<BackSideController>(root, "SideBack", {h.x + t * 0.5f, h.y, 0}, {t, span.y, span.z});
    AddSide<FrontSideController>(root, "SideFront", {-h.x - t * 0.5f, h.y, 0}, {t, span.y, span.z});
    // Height is measured from the base, so the top uses the full span.y where the other sides use
    // half of x or z.
    AddSide<TopSideController>(root, "SideTop", {0, span.y + t * 0.5f, 0}, {span.x, t, span.z});
}

// Must run before the other box functions here, which find the grid and the controller by
// component lookup.
void AddBoxRig(eng::GameObject& root, eng::GameObject& controllerObject, const BoxCells& cells) {
    // A bowl's grid is a BaseBoxGrid too, so the fields below are filled alike for both kinds.
    // AddBowlRig looks for the derived type and leaves a plain grid alone.
    BaseBoxGrid* grid = cells.bowl ? root.AddComponent<CustomShapeGrid>() : root.AddComponent<BaseBoxGrid>();
    // BoxCells carries the type as a plain int, so the caller has to pass a number that is a
    // BoxType value. The same goes for zoomType and BoxZoomType below.
    grid->boxType = static_cast<BoxType>(cells.boxType);
    // The grid's own axes differ from the world's: its Y counts rows (world z), its X counts
    // columns (world x) and its Z counts floors (world y). Swapping two of these turns the box's
    // cells without any compile error.
    grid->_sizeY = cells.rows;
    grid->_sizeX = cells.columns;
    grid->_sizeZ = cells.floors;
    grid->gridSize = cells.gridSize;
    grid->sideOffset = cells.sideOffset;
    grid->yOffset = cells.yOffset;
    grid->zOffset = cells.zOffset;
    grid->shake = cells.shake;
    grid->isDirtyBox = cells.isDirtyBox;
    grid->isFilledWithCustomBoxes = cells.isFilledWithCustomBoxes;
    grid->isExludedTimedBoxFeature = cells.isExludedTimedBoxFeature;
    // The search also covers inactive children. The box's mesh must already hang under the root
    // when this runs.
    grid->meshRenderer = root.GetComponentInChildren<eng::MeshRenderer>(true);
    // The item-group label on the front edge, shown only for a labelled box.
    eng::GameObject* label = root.engine().CreateGameObject("Label", root.transform());
    // Half the depth of the rows plus a small gap puts the label just in front of the box. With 4
    // rows, a grid size of 0.31 and no z offset, z is -0.62 - 0.05 = -0.67.
    label->transform()->SetLocalPosition({cells.sideOffset, cells.yOffset + 0.06f,
                                          cells.zOffset - float(cells.rows) * cells.gridSize * 0.5f - 0.05f});
    auto* sprite = label->AddComponent<eng::SpriteRenderer>();
    sprite->SetSize({0.32f, 0.14f});
    label->SetActive(false);
    grid->Label = sprite;

    auto* controller = controllerObject.AddComponent<BoxConroller>();
    controller->parentTransform = root.transform();
    controller->zoomType = static_cast<BoxZoomType>(cells.zoomType);
    // Any zoom kind other than BoxMovement takes the second branch, so a new kind gets the
    // door-shelf view until it has a case of its own.
    if (controller->zoomType == BoxZoomType::BoxMovement) {
        // Up to the front, tipped towards the camera so the cells show.
        controller->position = {0, 1.6f, -3.2f};
        controller->angle = {-32, 0, 0};
    } else {
        // The camera leans in over the door shelves.
        controller->position = {0, 2.4f, -4.4f};
        controller->angle = {18, 0, 0};
    }
    controller->travelDuration = 0.5f;
}

namespace {

// Each key is a time in seconds and a value. The list is taken by value and moved into the curve.
eng::TransformCurve Curve(eng::CurveProperty property, std::vector<eng::TransformKeyframe> keys) {
    eng::TransformCurve c;
    c.property = property;
    c.keys = std::move(keys);
    return c;
}

// Names the single state "Open". AddItemSlotRig starts its transition from that name, so the two
// must change together.
eng::AnimatorControllerPtr OneClip(const std::string& name, float length,
                                   std::vector<eng::TransformCurve> curves) {
    return OneClipController(name, "Open", length, std::move(curves));
}

} // namespace

void AddLockRig(const LockParts& parts) {
    if (!parts.holder) return;
    // The lower bound keeps the key times apart, since a length of 0 would put every key at time
    // 0. With 0.6 seconds the wobble keys fall at 0, 0.12, 0.24 and 0.33, and the drop and shrink
    // run from 0.33 to 0.6.
    const float l = std::max(parts.lockOpenSeconds, 0.05f);
    const float c = std::max(parts.chainDropSeconds, 0.05f);
    // The lock wobbles, then drops and shrinks away.
    auto lockClip = OneClip(
        "LockOpen", l,
        {Curve(eng::CurveProperty::Rotation,
               {{0, {0, 0, 0}}, {l * 0.2f, {0, 0, 16}}, {l * 0.4f, {0, 0, -16}}, {l * 0.55f, {0, 0, 0}}}),
         Curve(eng::CurveProperty::Position, {{l * 0.55f, {0, 0, 0}}, {l, {0, -0.35f, 0}}}),
         Curve(eng::CurveProperty::Scale, {{l * 0.55f, {1, 1, 1}}, {l, {0.05f, 0.05f, 0.05f}}})});
    // A chain slides down and fades to nothing.
    auto chainClip =
        OneClip("ChainDrop", c,
                {Curve(eng::CurveProperty::Position, {{0, {0, 0, 0}}, {c, {0, -0.3f, 0}}}),
                 Curve(eng::CurveProperty::Scale, {{0, {1, 1, 1}}, {c, {0.05f, 0.05f, 0.05f}}})});
    auto* visuals = parts.holder->AddComponent<RewardedBoxRenderController>();
    // A missing part yields an empty handle, so a box may have, say, only one chain. Speed 0 keeps
    // the clip from advancing, and the unlock motion runs once something raises the speed.
    auto animate = [](eng::GameObject* part, const std::shared_ptr<const eng::AnimatorController>& clip) {
        if (!part) return eng::Handle<eng::Animator>();
        auto* a = part->AddComponent<eng::Animator>(clip);
        a->SetSpeed(0);
        return eng::Handle<eng::Animator>(a);
    };
    // The padlock and the key lock share one controller object, and the two chains share the
    // other, so a change to a clip affects both of its parts.
    visuals->lockAnimator = animate(parts.padlock, lockClip);
    visuals->lockKeyAnimator = animate(parts.keyLock, lockClip);
    visuals->chainAnimator = animate(parts.chain, chainClip);
    visuals->otherChainAnimator = animate(parts.otherChain, chainClip);
}

// Adds a new particle system on each call, so the functions here give it a fresh child object
// every time. The looping form keeps about 14 sparks alive (12 a second, each living 1.2 seconds).
// The other form throws its sparks out at 1.4 units a second for 0.45 seconds, about 0.6 units
// before gravity bends them.
eng::ParticleSystem* Sparks(eng::GameObject& host, const eng::Color& color, bool loop, int burst) {
    auto* sparks = host.AddComponent<eng::ParticleSystem>();
    eng::ParticleMain& m = sparks->main();
    m.duration = loop ? 2.0f : 0.4f;
    m.loop = loop;
    m.startLifetime = loop ? 1.2f : 0.45f;
    m.startSpeed = loop ? 0.15f : 1.4f;
    m.startSize = loop ? 0.05f : 0.07f;
    m.startColor = color;
    m.gravityModifier = loop ? 0 : 0.3f;
    // Without `loop` the steady rate is 0, so all sparks come from the burst at time 0, and a
    // burst of 0 then shows nothing.
    sparks->emission().rateOverTime = loop ? 12.0f : 0;
    if (burst > 0) sparks->emission().bursts = {{0, burst}};
    sparks->shape().type = eng::ParticleShapeType::Sphere;
    sparks->shape().radius = loop ? 0.4f : 0.1f;
    return sparks;
}

void AddIceRig(const IceParts& parts, eng::GameObject& controllerObject) {
    if (!parts.holder) return;
    auto* layer = parts.holder->AddComponent<IceBoxController>();
    // Each picture adds an entry, so an entry's position in the list matches its place in
    // parts.pictures. The pointers are used unchecked and must not be null.
    for (eng::GameObject* picture : parts.pictures)
        layer->IceStateImages.emplace_back(picture->GetComponentInChildren<eng::Renderer>(true));
    for (eng::GameObject* crack : parts.crackStates)
        layer->IceCrackStateImages.emplace_back(crack);
    layer->spriteRendererIceCrack = parts.cracks;
    // A wall without a renderer is left out, so this list can be shorter than parts.walls and its
    // positions need not match.
    for (eng::GameObject* wall : parts.walls)
        if (auto* r = wall->GetComponent<eng::Renderer>()) layer->boxMeshRenderers.emplace_back(r);
    layer->ice = parts.ice;
    eng::Engine& engine = parts.holder->engine();
    eng::GameObject* frost = engine.CreateGameObject("IceParticle", parts.holder->transform());
    layer->iceParticle = Sparks(*frost, parts.frostColor, true, 0);
    // Both effects start inactive, so a newly built box shows neither frost nor blast.
    frost->SetActive(false);
    eng::GameObject* blast = engine.CreateGameObject("BlastParticle", parts.holder->transform());
    layer->blastParticle = Sparks(*blast, parts.frostColor, false, 16);
    blast->SetActive(false);
    // Without a box controller on this object the ice is still built, but nothing links the box to
    // it.
    if (auto* controller = controllerObject.GetComponent<BoxConroller>())
        controller->iceBoxController = layer;
}

void AddSeparatorRig(const SeparatorParts& parts, eng::GameObject& root, eng::GameObject& controllerObject) {
    if (!parts.divider) return;
    auto* divider = parts.divider->AddComponent<SeparatorController>();
    // Taken from the root, so AddBoxRig must have run for the divider to know its grid.
    divider->m_BoxGridScript = root.GetComponent<BaseBoxGrid>();
    if (parts.model) divider->m_SeparatorModel = parts.model->transform();
    // Here x holds rows, unlike the world axes, where rows run along z.
    divider->m_XYZSize = {float(parts.rows), float(parts.floors), float(parts.columns)};
    // This is the row count of the whole box, while parts.rows above is the divider's own extent.
    divider->m_BoxWidth = parts.boxRows;
    if (parts.decoy) {
        auto* decoy = parts.decoy->AddComponent<SeparatorDecoyController>();
        decoy->m_DecoyMeshRenderer = parts.decoy->GetComponentInChildren<eng::Renderer>(true);
        decoy->m_TriggerMaterials = parts.decoyMaterials;
        divider->decoyTemplate = parts.decoy;
    }
    parts.divider->SetActive(false); // the box controller shows it on a separated level
    // The controller gets both the component and its object, so it can switch the object on
    // although the divider has just been made inactive.
    if (auto* controller = controllerObject.GetComponent<BoxConroller>()) {
        controller->separatorController = divider;
        controller->m_SeparatorObject = parts.divider;
    }
}

void AddDirtyRig(const DirtyParts& parts, eng::GameObject& root) {
    if (!parts.floor) return;
    auto* floor = parts.floor->AddComponent<DirtyObjectController>();
    // The grid comes from AddBoxRig. The renderer and collider below must sit on the floor object
    // itself, while the sponge's renderer may be on a child.
    floor->m_BaseBoxGrid = root.GetComponent<BaseBoxGrid>();
    floor->m_Renderer = parts.floor->GetComponent<eng::Renderer>();
    floor->m_Collider = parts.floor->GetComponent<eng::Collider>();
    floor->m_DirtMaskTextureBase = dirt_textures::Mask(parts.maskSize);
    floor->m_DirtBrush = dirt_textures::Brush(parts.brushSize);
    floor->m_CleanTexture = dirt_textures::CleanFloor();
    floor->m_MaxPaintDistance = parts.paintDistance;
    // Crumbs must not be null. They are listed in the caller's order, the same order the caller
    // used for the vector.
    for (eng::GameObject* crumb : parts.crumbs)
        floor->m_DirtyObjects.emplace_back(crumb->AddComponent<DirtyPartObject>());
    floor->m_DirtyObjectPositionLimits = parts.crumbLimits;
    floor->m_BoxInputCollider = parts.cellInput;
    if (parts.sponge) {
        auto* sponge = parts.sponge->AddComponent<CleaningSpongeController>();
        sponge->m_Renderer = parts.sponge->GetComponentInChildren<eng::Renderer>(true);
        // The trail hangs under the sponge, so it moves with the sponge. Unlike the burst below,
        // it is not switched off here.
        eng::GameObject* trail = parts.floor->engine().CreateGameObject("Trail", parts.sponge->transform());
        sponge->m_SpongeTrailParticle = Sparks(*trail, {1, 1, 1, 0.8f}, true, 0);
        floor->spongeTemplate = parts.sponge;
    }
    eng::GameObject* burst =
        parts.floor->engine().CreateGameObject("CleanedParticle", parts.floor->transform());
    floor->m_CleanedParticle = Sparks(*burst, {1, 1, 1, 0.9f}, false, 24);
    burst->SetActive(false);
}

// The sparks sit on the root itself and not on a child, so they follow the root's own active
// state. With no steady rate, one play gives 24 sparks at time 0 and no more.
void AddUnlockEffect(eng::GameObject& root, const eng::Color& color) {
    root.AddComponent<RewardedBoxParticleController>();
    auto* sparks = root.AddComponent<eng::ParticleSystem>();
    eng::ParticleMain& m = sparks->main();
    m.duration = 0.6f;
    m.loop = false;
    m.startLifetime = 0.6f;
    m.startSpeed = 1.6f;
    m.startSize = 0.09f;
    m.startColor = color;
    m.gravityModifier = 0.2f;
    sparks->emission().rateOverTime = 0;
    sparks->emission().bursts = {{0, 24}};
    sparks->shape().type = eng::ParticleShapeType::Sphere;
    sparks->shape().radius = 0.08f;
    sparks->look().endSize = 0.3f;
}

// Works only on a root that AddBoxRig gave a bowl grid, and returns without changes on any other.
void AddBowlRig(const BowlParts& parts, eng::GameObject& root) {
    auto* bowl = root.GetComponent<CustomShapeGrid>();
    if (!bowl) return;
    if (parts.base) bowl->baseTransform = parts.base->transform();
    // The index runs on across layers and does not restart: layers of 3 and 4 slots get 0 to 2 and
    // 3 to 6. Each index is therefore unique within the bowl, and reordering the layers renumbers
    // the slots.
    int index = 0;
    for (const BowlParts::Layer& layer : parts.layers) {
        CustomShapes shapes;
        shapes.layer = layer.layer;
        shapes.animDuration = layer.animDuration;
        for (eng::GameObject* slot : layer.slots) {
            auto* c = slot->AddComponent<CustomShapeCollider>();
            c->layer = layer.layer;
            c->index = index++;
            shapes.customShapeColliders.emplace_back(c);
        }
        // Moved in only after its colliders are complete, since `shapes` must not be used
        // afterwards.
        bowl->customShapes.push_back(std::move(shapes));
    }
    if (parts.holdArea) {
        // The touch input finds the area by this tag, and the collider must already be on the
        // object.
        parts.holdArea->SetTag(Constants::CUSTOM_SHAPE_INPUT_COLLIDER_TAG);
        bowl->inputCollider = parts.holdArea->GetComponent<eng::Collider>();
    }
    bowl->tutorialAreaObj = parts.indicator;
}

void AddItemSlotRig(eng::GameObject& slot, eng::GameObject& boxRoot, int volume) {
    // The list takes the slot's parent, so the slot must already hang under its holder. Without a
    // grid the slot still gets its component and animator but joins no list.
    if (auto* grid = boxRoot.GetComponent<BaseBoxGrid>())
        grid->customSlots.push_back({slot.transform()->parent(), volume});
    auto* item = slot.AddComponent<CustomItemBox>();
    item->m_CustomItemCollider = slot.GetComponent<eng::Collider>();
    // The slot's plate sinks a little as its object settles in.
    auto controller = OneClip("SlotIdle", 0.01f, {});
    // The plate squashes to 0.6 of its height while widening to 1.08, then ends at 0.4 of its
    // height and its normal width, so a filled slot stays sunk.
    auto settle = std::make_shared<eng::AnimationClip>();
    settle->name = "SlotFilled";
    settle->length = 0.25f;
    settle->curves = {Curve(eng::CurveProperty::Scale,
                            {{0, {1, 1, 1}}, {0.12f, {1.08f, 0.6f, 1.08f}}, {0.25f, {1, 0.4f, 1}}})};
    // The idle controller is copied so that the second state, the trigger and the transition can
    // be added to the copy.
    auto full = std::make_shared<eng::AnimatorController>(*controller);
    full->AddState("Filled", settle);
    // The trigger's name is read from the component, so both use the same string.
    full->AddParameter(item->m_FilledTriggerString, eng::AnimatorParameterType::Trigger);
    eng::AnimatorTransition t;
    // This is the state name OneClip gives. No transition leads back from "Filled", so the trigger
    // moves the animator one way.
    t.from = "Open";
    t.to = "Filled";
    t.conditions.push_back({eng::ConditionMode::If, item->m_FilledTriggerString, 0});
    full->AddTransition(t);
    item->m_CustomItemAnimator = slot.AddComponent<eng::Animator>(full);
}

// The curve list may be empty, as for the slot's idle state, which then moves nothing.
eng::AnimatorControllerPtr OneClipController(const std::string& name, const std::string& state, float length,
                                             std::vector<eng::TransformCurve> curves) {
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->curves = std::move(curves);
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->name = name;
    controller->AddState(state, clip);
    return controller;
}

} // namespace game::template_rig
