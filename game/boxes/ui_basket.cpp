/*
 * Shows the level's baskets as a flat row of UI tiles in place of the 3-D strip. When baskets are
 * spawned the controller has its grid take one pooled tile per basket, then hides the strip, whose
 * BasketManager still carries out the picks made by clicking tiles. Tiles are linked by events:
 * object counts follow the spawn and despawn events, and the highlight follows
 * UIBasketSelectedEvent. On bonus levels, or with the remote flag off, the row is emptied and the
 * 3-D strip is the one shown. CreateUIBasketCanvas builds it all from a JSON asset.
 */
#include "game/boxes/ui_basket.h"

#include <string>

#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/box_events.h"
#include "game/boxes/ui_basket_rules.h"
#include "game/config/remote_configuration_system.h"
#include "game/framework/camera_system.h"
#include "game/framework/constants.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_templates.h"
#include "game/placement/placement_events.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/pool/pool.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_tweens.h"

namespace game {

// ---- tile ----

void Tile::OnCloned(const eng::CloneMap& map) {
    objectImage = map.Remap(objectImage);
    backgroundImage = map.Remap(backgroundImage);
    objectCountText = map.Remap(objectCountText);
}

void Tile::Awake() {
    if (!objectCountText) objectCountText.Reset(GetComponentInChildren<eng::ui::Text>(true));
    // Read before any selection fade has changed the image; unselecting fades back to this colour.
    if (eng::ui::Image* bg = backgroundImage.get()) defaultBackgroundColor = bg->color();
    if (auto* button = GetComponent<eng::ui::Button>())
        button->onClick.AddListener(this, [this] { OnPointerClick(); });
}

void Tile::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &Tile::OnSpawned);
    handlers_ += EventManager::RegisterHandler(this, &Tile::OnDespawned);
    handlers_ += EventManager::RegisterHandler(this, &Tile::OnNotExist);
    handlers_ += EventManager::RegisterHandler(this, &Tile::OnSelected);
    handlers_ += EventManager::RegisterHandler(this, &Tile::OnToggleSpawn);
}

// SetID must have run first, because the count event sent here carries objectID. Tiles come from a
// pool, so selection, shake angle, label and colour are all set again for the new basket.
void Tile::Initialize(BasketController& basketController) {
    basket.Reset(&basketController);
    basketObject = basketController.GetBasketObject();
    objectCount = basketController.InLevelCount();
    // The object image may be any graphic; when it is a text, the object's name is written in
    // place of a picture.
    if (eng::ui::Text* label = objectImage ? dynamic_cast<eng::ui::Text*>(objectImage.get()) : nullptr)
        label->SetText(ObjectName());
    EventManager::Send(InLevelCountEvent::Create(objectID, objectCount, basketObject));
    isSelected = false;
    lastShakeAngle = 0;
    UpdateObjectCountText();
    UpdateBackgroundColor();
}

void Tile::DeInitialize() {
    isSelected = false;
    lastSelectedTile = {};
    if (eng::ui::Graphic* image = objectImage.get()) eng::tween::Kill(image->transform(), true);
}

// Falls back to the object's plain name when it has no display name, and to an empty string
// without a basket object.
std::string Tile::ObjectName() const {
    if (!basketObject) return std::string();
    return basketObject->displayName.empty() ? basketObject->name : basketObject->displayName;
}

void Tile::UpdateObjectCountText() {
    if (eng::ui::Text* t = objectCountText.get()) t->SetText(std::to_string(objectCount));
}

void Tile::UpdateBackgroundColor() {
    eng::ui::Image* bg = backgroundImage.get();
    if (!bg) return;
    // Stops a fade still running, which would otherwise compete with the new one for the same
    // colour.
    eng::tween::Kill(bg);
    eng::tween::ColorTo(bg, isSelected ? selectionBackgroundColor : defaultBackgroundColor, kColorSeconds)
        .SetEase(eng::Ease::OutCubic);
}

// Answers whether objects are left and, when none are, tilts the image by a random angle as a
// refusal. OnSpawned and OnNotExist call it for the tilt alone and ignore the answer.
bool Tile::CheckForObjectCount() {
    if (objectCount > 0) return true;
    const float draw = eng::Random::Global().Range(0.0f, 1.0f);
    const int side = eng::Random::Global().Range(0, 6);
    lastShakeAngle = ShakeAngle(draw, side);
    if (eng::ui::Graphic* image = objectImage.get()) {
        eng::Transform* t = image->transform();
        eng::tween::Kill(t, true);
        eng::tween::LocalRotate(t, eng::Vec3(0, 0, lastShakeAngle), kShakeSeconds)
            .SetEase(eng::Ease::OutBack);
    }
    return false;
}

// A click toggles. A selected tile clears itself and puts its basket down without an event, since
// no other tile changes. An unselected one sends the event, through which OnSelected highlights
// this tile and clears the rest.
void Tile::OnPointerClick() {
    EventManager::Send(TutorialEndEvent::Create());
    BasketManager* manager = strip.get();
    if (isSelected) {
        isSelected = false;
        UpdateBackgroundColor();
        // The isOn test keeps the strip from being asked to put down a basket it does not hold as
        // picked.
        if (manager && basket && basket->isOn) manager->BasketUnpick(basket.get());
        eng::Log::Info(ObjectName() + " is unselected!");
        return;
    }
    EventManager::Send(UIBasketSelectedEvent::Create(this));
    // The flat strip's selection is the 3-D strip's pick: placing follows from it. A basket
    // the strip holds picked already (its first, at the start) is not tapped again, which
    // would put it down.
    if (manager && basket && !basket->isOn) manager->BasketPick(basket.get());
    eng::Log::Info(ObjectName() + " is selected!");
}

void Tile::OnDrag() {
    EventManager::Send(TutorialEndEvent::Create());
}

// Tiles match on object ID. Placing the last object takes the label from 1 to 0 and tilts the
// image at once, without waiting for another try.
void Tile::OnSpawned(const SpawnedObjectsGridEvent& e) {
    if (e.ObjectID != objectID || !basket) return;
    --objectCount;
    UpdateObjectCountText();
    if (objectCount <= 0) CheckForObjectCount();
}

void Tile::OnDespawned(const DespawnedObjectsGridEvent& e) {
    if (e.ObjectID != objectID || !basket) return;
    ++objectCount;
    UpdateObjectCountText();
}

void Tile::OnNotExist(const ObjectNotExistEvent& e) {
    if (e.ObjectID == objectID && basket) CheckForObjectCount();
}

// Each tile with a basket compares itself with the sender's tile, so one selection also clears the
// others. The selected tile is remembered in all of them for OnToggleSpawn.
void Tile::OnSelected(const UIBasketSelectedEvent& e) {
    if (!basket) return;
    lastSelectedTile.Reset(e.SelectedTile);
    isSelected = e.SelectedTile == this;
    UpdateBackgroundColor();
}

// While despawning is available the last selected tile loses its highlight, and it gets it back
// afterwards. Each tile may write the flag on that same tile; they all write the same value, and
// each then repaints only itself.
void Tile::OnToggleSpawn(const ToggleSpawnEvent& e) {
    if (Tile* last = lastSelectedTile.get()) last->isSelected = !e.IsDespawnAvalible;
    if (basket) UpdateBackgroundColor();
}

// ---- row ----

void UIBasketGridController::Initialize(const std::vector<BasketController*>& baskets, BasketManager* strip) {
    // Returns the old tiles to the pool first, so a second call rebuilds the row and does not add
    // to it.
    DeInitialize();
    Tile* prefab = tilePrefab.get();
    if (!prefab) {
        eng::Log::Warning("The basket tiles have no tile template; the flat strip stays empty");
        return;
    }
    // Counted over the whole list, null entries included. If the middle entry is null or gets no
    // tile, middleTile_ stays empty.
    const int middle = MiddleTileIndex(static_cast<int>(baskets.size()));
    for (size_t i = 0; i < baskets.size(); ++i) {
        BasketController* b = baskets[i];
        if (!b) continue;
        Tile* tile = eng::PoolManager::Instance().Spawn(prefab, transform(), false);
        if (!tile) continue;
        // A pooled tile may come back at any place among its siblings; moving each to the end
        // makes the row follow the basket order.
        tile->transform()->SetAsLastSibling();
        tile->gameObject()->SetName("Tile_" + std::to_string(b->GetObjectID()));
        tiles.emplace_back(tile);
        // The strip and the ID go in before Initialize, which sends an event with the ID.
        tile->strip.Reset(strip);
        tile->SetID(b->GetObjectID());
        tile->Initialize(*b);
        if (static_cast<int>(i) == middle) middleTile_.Reset(tile->transform());
    }
}

void UIBasketGridController::DeInitialize() {
    for (auto& h : tiles) {
        Tile* tile = h.get();
        if (!tile) continue;
        tile->DeInitialize();
        // The tile's event handlers test the basket, so clearing it makes them ignore events for
        // the old object while the tile is pooled.
        tile->basket = {};
        eng::PoolManager::Instance().Despawn(tile->gameObject());
    }
    tiles.clear();
    middleTile_ = {};
}

// ---- controller ----

void UIBasketController::Awake() {
    grid_.Reset(GetComponentInChildren<UIBasketGridController>(true));
    canvasGroup_.Reset(GetComponent<eng::ui::CanvasGroup>());
}

void UIBasketController::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &UIBasketController::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &UIBasketController::OnBasketsSpawned);
    handlers_ += EventManager::RegisterHandler(this, &UIBasketController::OnBasketsReady);
    handlers_ += EventManager::RegisterHandler(this, &UIBasketController::OnBasketsDespawned);
    handlers_ += EventManager::RegisterHandler(this, &UIBasketController::OnLevelUnloaded);
}

// Read from the configuration at each call, so a changed value counts from the next event on.
// Without a registered configuration the 3-D strip is used.
bool UIBasketController::useUIBaskets() const {
    const auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    return remote && remote->UIImage;
}

// Searched for on first use, inactive objects included, and again whenever the handle has become
// empty.
BasketManager* UIBasketController::Strip() {
    if (!strip_) strip_.Reset(gameObject()->engine().FindObjectOfType<BasketManager>(true));
    return strip_.get();
}

// The row must be filled first, because SetActiveBasketType looks at the tiles to decide which
// strip shows.
void UIBasketController::Initialize(const std::vector<BasketController*>& baskets) {
    if (UIBasketGridController* grid = grid_.get()) grid->Initialize(baskets, Strip());
    SetActiveBasketType();
}

void UIBasketController::DeInitialize() {
    if (UIBasketGridController* grid = grid_.get()) grid->DeInitialize();
}

void UIBasketController::OnBasketsSpawned(const BasketsSpawnedEvent& e) {
    // The row is built only when it is used; without it the 3-D strip stays in charge.
    if (useUIBaskets() && !bonusLevel_)
        Initialize(e.SpawnedBasketControllers);
    else
        DeInitialize();
}

void UIBasketController::OnLevelLoaded(const LevelLoadedEvent& e) {
    // Either sign marks a bonus level: the data's class or the controller type it names. An event
    // without level data counts as a normal level.
    bonusLevel_ = e.LevelData && (dynamic_cast<const BonusLevelData*>(e.LevelData.get()) ||
                                  e.LevelData->LevelControllerType() == kBonusLevelController);
    SetCanvasGroupActive(!bonusLevel_ && useUIBaskets());
    SetActiveBasketType();
}

// The 3-D strip also shows when the flat row has no tiles, for example for want of a tile
// template, so that the baskets can still be picked.
void UIBasketController::SetActiveBasketType() {
    const bool tiles = grid_ && !grid_->tiles.empty();
    ShowStrip(bonusLevel_ || !useUIBaskets() || !tiles);
}

void UIBasketController::ShowStrip(bool shown) {
    BasketManager* strip = Strip();
    if (!strip) return;
    // Hidden, the strip keeps running so a tile's pick still goes through it.
    for (eng::Renderer* r : strip->GetComponentsInChildren<eng::Renderer>(true))
        r->SetVisible(shown);
    // Colliders go along with the renderers, as an unseen basket would otherwise still be hit by
    // ray casts.
    for (eng::Collider* c : strip->GetComponentsInChildren<eng::Collider>(true))
        c->SetEnabled(shown);
}

// Alpha alone would leave an invisible row that still takes presses, so interaction and ray casts
// are switched with it.
void UIBasketController::SetCanvasGroupActive(bool active) {
    eng::ui::CanvasGroup* group = canvasGroup_.get();
    if (!group) return;
    group->SetAlpha(active ? 1 : 0);
    group->SetInteractable(active);
    group->SetBlocksRaycasts(active);
}

bool UIBasketController::canvasActive() const {
    const eng::ui::CanvasGroup* group = canvasGroup_.get();
    return group && group->alpha() > 0 && group->blocksRaycasts();
}

// ---- the canvas ----

namespace {

// Ties the type names used in the JSON to functions that add the matching components. It must run
// before UiTemplates::Build meets those names.
void RegisterTileTypes() {
    using eng::Json;
    UiTemplates::RegisterType(
        "UIBasketGridController", [](eng::GameObject& go, const Json&, eng::GameObject&) {
            auto* row = go.AddComponent<eng::ui::HorizontalLayoutGroup>();
            row->SetSpacing(16);
            row->SetChildForceExpandWidth(false);
            row->SetChildForceExpandHeight(false);
            return static_cast<eng::Component*>(go.AddComponent<UIBasketGridController>());
        });
    UiTemplates::RegisterType("Tile", [](eng::GameObject& go, const Json& v, eng::GameObject& root) {
        auto* tile = go.AddComponent<Tile>();
        tile->objectImage = UiTemplates::Ref<eng::ui::Graphic>(v, "objectImage", root);
        tile->backgroundImage = UiTemplates::Ref<eng::ui::Image>(v, "backgroundImage", root);
        tile->objectCountText = UiTemplates::Ref<eng::ui::Text>(v, "objectCountText", root);
        // The colour is optional: when it is missing or not a string, the tile keeps its built-in
        // selection colour.
        if (auto it = v.find("selectionBackgroundColor"); it != v.end() && it->is_string())
            tile->selectionBackgroundColor = Constants::ParseHtmlString(it->get<std::string>());
        if (eng::ui::Image* bg = tile->backgroundImage.get()) tile->defaultBackgroundColor = bg->color();
        return static_cast<eng::Component*>(tile);
    });
}

} // namespace

// Returns null, after logging, when the asset is unusable. Otherwise it makes a tile template and
// a canvas and hands the template to the canvas's grid, which spawns its tiles from it.
UIBasketController* CreateUIBasketCanvas(eng::Engine& engine) {
    RegisterTileTypes();
    auto data = eng::Assets::Load<eng::Json>(kUIBasketStripAddress);
    const eng::Json* json = data.asset();
    const auto canvasData = json && json->is_object() ? json->find("canvas") : eng::Json::const_iterator();
    const auto tileData = json && json->is_object() ? json->find("tile") : eng::Json::const_iterator();
    // The order of the tests matters: the iterators are compared with end() only once the JSON is
    // known to be an object, because otherwise they are default-made and belong to no container.
    if (!json || !json->is_object() || canvasData == json->end() || tileData == json->end()) {
        eng::Log::ErrorF("'{0}' is missing or lacks its canvas and tile; no flat basket strip",
                         kUIBasketStripAddress);
        data.Release();
        return nullptr;
    }
    eng::GameObject* tile = engine.CreateTemplate("UIBasketTile");
    UiTemplates::Build(*tile, *tileData);
    eng::GameObject* canvas = engine.CreateGameObject("UIBasketCanvas");
    UiTemplates::Build(*canvas, *canvasData);
    if (auto* c = canvas->GetComponent<eng::ui::Canvas>()) {
        c->SetRenderMode(eng::ui::RenderMode::ScreenSpaceCamera);
        if (auto* cameras = Tovan::GetSystem<CameraSystem>()) c->SetWorldCamera(cameras->UICamera());
        c->SetPlaneDistance(WindowSystem::PLANE_DISTANCE);
    }
    // Released only after both Build calls, since canvasData and tileData point into this asset.
    data.Release();
    // Added after the canvas is built, because the controller's Awake looks for the grid among the
    // children and for the canvas group on the object itself.
    auto* controller = canvas->AddComponent<UIBasketController>();
    // Without this template the grid's Initialize only logs a warning and leaves the row empty.
    if (UIBasketGridController* grid = controller->gridController())
        grid->tilePrefab.Reset(tile->GetComponent<Tile>());
    return controller;
}

} // namespace game
