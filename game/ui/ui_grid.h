#pragma once
// A sideways strip of icons, one per object kind, each counting the objects of its kind still
// to place. Built when the level's baskets are spawned: icons are sized to fit the visible
// count (at most the largest size) and laid out one a slot. The strip is dragged within its
// limits and snaps to an icon boundary when let go; an icon whose count reaches zero slides
// out and the later ones close the gap; a taken-back object brings its icon back to its slot;
// a tapped icon grows. At level unload the icons are destroyed and forgotten, so a later
// build without icons does nothing. Numbers come from ui_grid_rules.h; no shipped scene
// uses the strip yet.

#include <vector>

#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

struct BasketsSpawnedEvent;
struct LevelUnloadedEvent;
struct SpawnObjectPoolableEvent;
struct DespawnObjectPoolableEvent;
class ObjectGridDataContainer;
class UIGridObject;

struct UIGridAddEvent : Event<UIGridAddEvent> {
    ::game::UIGridObject* UIGridObject = nullptr;
};
struct UIGridRemovelEvent : Event<UIGridRemovelEvent> {
    ::game::UIGridObject* UIGridObject = nullptr;
};
struct ToggleClickedEvent : Event<ToggleClickedEvent> {
    ::game::UIGridObject* UIGridObject = nullptr;
};
struct DragEvent : Event<DragEvent> {
    eng::Vec2 Delta;
};
struct DragEndEvent : Event<DragEndEvent> {
    eng::Vec2 Delta;
};

class UIGridObject : public eng::Component {
public:
    ENG_CLONEABLE(UIGridObject)
    void OnCloned(const eng::CloneMap& map) override;

    int GridIndex = 0;
    eng::Handle<eng::ui::RectTransform> GridRect;
    int InLevelCount = 0;
    eng::Handle<ObjectGridDataContainer> objectGridDataContainer;
    eng::Handle<eng::ui::Text> TextMesh;
    eng::Handle<eng::ui::Image> Image;

    void OnToggle();
    void OnSpawn(const SpawnObjectPoolableEvent& e);
    void OnDespawn(const DespawnObjectPoolableEvent& e);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    bool Counts(const ObjectGridDataContainer* placed) const;
    void ShowCount();
    EventTokens handlers_;
};

struct UIGridData {
    eng::Vec2 UIPosition;
    eng::Handle<UIGridObject> GridObject;
    UIGridData() = default;
    UIGridData(eng::Vec2 position, UIGridObject* gridObject) : UIPosition(position), GridObject(gridObject) {}
};

class UIGridManager : public eng::Component {
public:
    ENG_CLONEABLE(UIGridManager)
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr float kStripY = 200;

    std::vector<UIGridData> IconGrid;
    float imageSize = 0;
    eng::Handle<eng::ui::RectTransform> gridRectTransform;
    bool IsDragged = false;
    std::vector<eng::Handle<UIGridObject>> gridableObjects;
    eng::Handle<eng::ui::RectTransform> canvasRectTransform;
    int gridSize = 0;
    int visibleGridCount = 5;
    float maxImageSize = 150;

    void Build();
    void OnLevelUnloaded(const LevelUnloadedEvent&);
    void OnDrag(const DragEvent& e);
    void OnDragEnd(const DragEndEvent& e);
    void OnToggleClicked(const ToggleClickedEvent& e);
    void OnAdd(const UIGridAddEvent& e);
    void OnRemove(const UIGridRemovelEvent& e);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    float CanvasWidth() const;
    std::vector<int> SlotIds() const;
    void SetSlots(const std::vector<int>& ids);
    void SettleIcons();
    EventTokens handlers_;
};

// The strip's swipe area.
class UISwiperHandler : public eng::Component, public eng::ui::IDragHandler, public eng::ui::IEndDragHandler {
public:
    ENG_CLONEABLE(UISwiperHandler)
    void OnDrag(eng::ui::PointerEventData& e) override;
    void OnEndDrag(eng::ui::PointerEventData& e) override;
};

} // namespace game
