#pragma once
// The flat basket strip, behind the remote switch "basket_ui": a row of screen tiles, one
// per basket, with the object's name and the count still to place. When a level's baskets
// are built the controller lays out one tile per basket (from the pool, the middle one at
// n / 2) and, once the row stands, hides the 3-D strip (it still runs, drawn nothing and
// touched by nothing, so picks go through it) except on bonus levels, which keep it and
// leave the tiles invisible. A tile counts down on each placement of its type and up on a
// take-back, shakes when its type is used up, and on a click picks its basket through
// the strip (a second click puts it down); take-back mode shows it unselected. The row is
// torn down when the level unloads.

#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace eng {
class Engine;
}
namespace eng::ui {
class CanvasGroup;
}

namespace game {

class BasketController;
class BasketManager;
class Tile;
struct ObjectTypeTemplate;
struct BasketsSpawnedEvent;
struct BasketsReadyEvent;
struct BasketsDespawnedEvent;
struct LevelLoadedEvent;
struct LevelUnloadedEvent;
struct SpawnedObjectsGridEvent;
struct DespawnedObjectsGridEvent;
struct ObjectNotExistEvent;
struct ToggleSpawnEvent;

struct UIBasketSelectedEvent : Event<UIBasketSelectedEvent> {
    Tile* SelectedTile = nullptr;
};

class Tile : public eng::Component {
public:
    ENG_CLONEABLE(Tile)
    Tile() = default;
    Tile(const Tile& o)
        : eng::Component(o), objectImage(o.objectImage), backgroundImage(o.backgroundImage),
          selectionBackgroundColor(o.selectionBackgroundColor), objectCountText(o.objectCountText) {}
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr float kColorSeconds = 0.5f;
    static constexpr float kShakeSeconds = 0.5f;

    eng::Handle<eng::ui::Graphic> objectImage;
    eng::Handle<eng::ui::Image> backgroundImage;
    eng::Color selectionBackgroundColor{1, 0.85f, 0.4f, 1};
    int objectCount = 0;
    eng::Handle<eng::ui::Text> objectCountText;
    const ObjectTypeTemplate* basketObject = nullptr;
    bool isSelected = false;
    eng::Color defaultBackgroundColor = eng::Color::White();
    int objectID = 0;
    eng::Handle<Tile> lastSelectedTile;
    eng::Handle<BasketController> basket;
    eng::Handle<BasketManager> strip;
    float lastShakeAngle = 0; // 0 until it shook

    void Initialize(BasketController& basketController);
    void DeInitialize();
    void SetID(int id) { objectID = id; }
    void SetSelected(bool selected) { isSelected = selected; }
    void UpdateObjectCountText();
    void UpdateBackgroundColor();
    // True while objects are left; otherwise shakes the image and says false.
    bool CheckForObjectCount();
    void OnPointerClick();
    void OnDrag();
    std::string ObjectName() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    void OnSpawned(const SpawnedObjectsGridEvent& e);
    void OnDespawned(const DespawnedObjectsGridEvent& e);
    void OnNotExist(const ObjectNotExistEvent& e);
    void OnSelected(const UIBasketSelectedEvent& e);
    void OnToggleSpawn(const ToggleSpawnEvent& e);
    EventTokens handlers_;
};

class UIBasketGridController : public eng::Component {
public:
    ENG_CLONEABLE(UIBasketGridController)
    UIBasketGridController() = default;
    UIBasketGridController(const UIBasketGridController& o) : eng::Component(o), tilePrefab(o.tilePrefab) {}

    eng::Handle<Tile> tilePrefab;
    std::vector<eng::Handle<Tile>> tiles;
    eng::Transform* middleTile() const { return middleTile_.get(); }

    void Initialize(const std::vector<BasketController*>& baskets, BasketManager* strip);
    void DeInitialize();

private:
    eng::Handle<eng::Transform> middleTile_;
};

class UIBasketController : public eng::Component {
public:
    ENG_CLONEABLE(UIBasketController)

    bool useUIBaskets() const;
    bool isBonusLevel() const { return bonusLevel_; }
    UIBasketGridController* gridController() const { return grid_.get(); }
    bool canvasActive() const;

    void Initialize(const std::vector<BasketController*>& baskets);
    void DeInitialize();
    void SetActiveBasketType();
    void SetCanvasGroupActive(bool active);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    BasketManager* Strip();
    void ShowStrip(bool shown);
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnBasketsSpawned(const BasketsSpawnedEvent& e);
    void OnBasketsReady(const BasketsReadyEvent&) { SetActiveBasketType(); }
    void OnBasketsDespawned(const BasketsDespawnedEvent&) { DeInitialize(); }
    void OnLevelUnloaded(const LevelUnloadedEvent&) { DeInitialize(); }

    eng::Handle<UIBasketGridController> grid_;
    eng::Handle<eng::ui::CanvasGroup> canvasGroup_;
    eng::Handle<BasketManager> strip_;
    bool bonusLevel_ = false;
    EventTokens handlers_;
};

inline constexpr const char* kUIBasketStripAddress = "Windows/UIBasketStrip";

// The tile canvas and its tile template from "Windows/UIBasketStrip" ({"canvas", "tile"});
// a missing file is logged and gives none.
UIBasketController* CreateUIBasketCanvas(eng::Engine& engine);

} // namespace game
