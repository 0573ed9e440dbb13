/*
 * Keeps a row of icons in step with the objects placed in the level, driven entirely by events.
 * Spawn and despawn events change an icon's count, and when that count reaches or leaves zero the
 * icon sends an event that makes the strip take it out or put it back. Build has to run before the
 * rest has an effect: it sets imageSize and fills IconGrid, which the drag, tap and slot handlers
 * read. Slots are rearranged as plain ids by the functions of ui_grid_rules.h and then written
 * back as handles, after which tweens move the icons.
 */
#include "game/ui/ui_grid.h"

#include <cmath>
#include <string>

#include "game/boxes/basket_events.h"
#include "game/levels/level_events.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "game/ui/ui_grid_rules.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

// The name of the game object stands for its kind, so the icon's container and a placed one must
// have exactly the same name to be counted together.
std::string KindOf(const eng::Component* c) {
    return c && c->gameObject() ? c->gameObject()->name() : std::string();
}

} // namespace

// ---------------------------------------------------------------- icon

void UIGridObject::OnCloned(const eng::CloneMap& map) {
    GridRect = map.Remap(GridRect);
    TextMesh = map.Remap(TextMesh);
    Image = map.Remap(Image);
}

void UIGridObject::Awake() {
    if (!GridRect) GridRect = eng::ui::GetRect(this);
}

// Registrations pile up in handlers_ and OnDisable clears them, so a disabled icon no longer
// counts.
void UIGridObject::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &UIGridObject::OnSpawn);
    handlers_ += EventManager::RegisterHandler(this, &UIGridObject::OnDespawn);
}

bool UIGridObject::Counts(const ObjectGridDataContainer* placed) const {
    const ObjectGridDataContainer* kind = objectGridDataContainer.get();
    return kind && placed && KindOf(placed) == KindOf(kind);
}

void UIGridObject::ShowCount() {
    if (eng::ui::Text* t = TextMesh.get()) t->SetText(std::to_string(InLevelCount));
}

// The event goes out at exactly zero, after the text is updated: with a count of 2, the first
// spawn shows 1 and the second shows 0 and sends the removal.
void UIGridObject::OnSpawn(const SpawnObjectPoolableEvent& e) {
    if (!Counts(e.ObjectGridDataContainer)) return;
    --InLevelCount;
    ShowCount();
    if (InLevelCount == 0) EventManager::Send(UIGridRemovelEvent::Create(this));
}

void UIGridObject::OnDespawn(const DespawnObjectPoolableEvent& e) {
    if (!Counts(e.ObjectGridDataContainer)) return;
    // Tested before the increment, so the event goes out just on the step from 0 to 1; a step from
    // 1 to 2 only changes the text.
    if (InLevelCount == 0) EventManager::Send(UIGridAddEvent::Create(this));
    ++InLevelCount;
    ShowCount();
}

void UIGridObject::OnToggle() {
    EventManager::Send(ToggleClickedEvent::Create(this));
}

// ---------------------------------------------------------------- strip

void UIGridManager::OnCloned(const eng::CloneMap& map) {
    gridRectTransform = map.Remap(gridRectTransform);
    canvasRectTransform = map.Remap(canvasRectTransform);
    for (auto& h : gridableObjects)
        h = map.Remap(h);
    // The slots are dropped, not remapped; the clone has none until its own Build runs.
    IconGrid.clear();
}

void UIGridManager::Awake() {
    if (!gridRectTransform) gridRectTransform = eng::ui::GetRect(this);
}

void UIGridManager::OnEnable() {
    // Build takes no event, so a lambda drops the argument; the others register their methods
    // directly.
    handlers_ += EventManager::RegisterHandler<BasketsSpawnedEvent>(
        this, [this](const BasketsSpawnedEvent&) { Build(); });
    handlers_ += EventManager::RegisterHandler(this, &UIGridManager::OnLevelUnloaded);
    handlers_ += EventManager::RegisterHandler(this, &UIGridManager::OnDrag);
    handlers_ += EventManager::RegisterHandler(this, &UIGridManager::OnDragEnd);
    handlers_ += EventManager::RegisterHandler(this, &UIGridManager::OnToggleClicked);
    handlers_ += EventManager::RegisterHandler(this, &UIGridManager::OnAdd);
    handlers_ += EventManager::RegisterHandler(this, &UIGridManager::OnRemove);
}

float UIGridManager::CanvasWidth() const {
    const eng::ui::RectTransform* canvas = canvasRectTransform.get();
    return canvas ? canvas->rect().width : 0;
}

// Slot i gets the i-th live icon, so dead handles have to be erased before indexing. With a canvas
// 1080 wide, 5 visible, a largest size of 150 and 8 slots, 1080 / 5 = 216 is cut to 150, the strip
// becomes 1200 wide and slot 3 lies at x 450.
void UIGridManager::Build() {
    eng::Log::Info("sTART");
    // Icons destroyed since the last build are no longer in the strip.
    std::erase_if(gridableObjects, [](const eng::Handle<UIGridObject>& h) { return !h; });
    // Cleared ahead of the null check, so without a strip rect no slots from an earlier build
    // remain.
    IconGrid.clear();
    eng::ui::RectTransform* strip = gridRectTransform.get();
    if (!strip) return;
    const int n = gridSize;
    imageSize = GridIconSize(CanvasWidth(), visibleGridCount, maxImageSize);
    strip->SetSizeDelta({imageSize * float(n), imageSize});
    strip->SetAnchoredPosition({0, kStripY});
    for (int i = 0; i < n; ++i) {
        UIGridObject* icon = size_t(i) < gridableObjects.size() ? gridableObjects[size_t(i)].get() : nullptr;
        // A slot is made even when there is no icon for it, which keeps IconGrid at gridSize
        // entries.
        IconGrid.emplace_back(eng::Vec2(imageSize * float(i), kStripY), icon);
        if (!icon) continue;
        icon->GridIndex = i;
        if (eng::ui::RectTransform* rt = icon->GridRect.get()) {
            rt->SetSizeDelta({imageSize, imageSize});
            rt->SetAnchoredPosition(IconGrid.back().UIPosition);
        }
    }
}

void UIGridManager::OnLevelUnloaded(const LevelUnloadedEvent&) {
    eng::Engine& engine = gameObject()->engine();
    // Goes through gridableObjects, not IconGrid, because an icon that has slid out holds no slot
    // but must be destroyed too.
    for (const auto& h : gridableObjects)
        if (UIGridObject* icon = h.get()) engine.Destroy(icon->gameObject());
    // Forgotten at once: a later build must not reach the destroyed icons.
    gridableObjects.clear();
    IconGrid.clear();
}

void UIGridManager::OnDrag(const DragEvent& e) {
    eng::ui::RectTransform* strip = gridRectTransform.get();
    if (!strip) return;
    const GridLimits limits = GridDragLimits(CanvasWidth(), imageSize, gridSize, visibleGridCount);
    const eng::Vec2 at = strip->anchoredPosition();
    strip->SetAnchoredPosition({GridDragTo(at.x, e.Delta.x, limits), at.y});
}

void UIGridManager::OnDragEnd(const DragEndEvent&) {
    eng::ui::RectTransform* strip = gridRectTransform.get();
    if (!strip) return;
    const GridLimits limits = GridDragLimits(CanvasWidth(), imageSize, gridSize, visibleGridCount);
    // k is zero or negative, as the strip moves left to show later slots. For example, with 150
    // wide icons, 8 slots, 5 visible and the strip at -200, k is -1 and the strip glides to -150.
    const int k = GridSnapIndex(strip->anchoredPosition().x, imageSize, limits, gridSize, visibleGridCount);
    eng::tween::AnchorPos(strip, {imageSize * float(k), kStripY}, 0.1f);
}

void UIGridManager::OnToggleClicked(const ToggleClickedEvent& e) {
    for (const UIGridData& slot : IconGrid)
        if (UIGridObject* icon = slot.GridObject.get())
            if (eng::ui::RectTransform* rt = icon->GridRect.get()) {
                // Every other icon in a slot is sent back to normal size, so a new tap also
                // shrinks the icon tapped before.
                const float size = icon == e.UIGridObject ? imageSize * 1.25f : imageSize;
                eng::tween::SizeDelta(rt, {size, size}, 0.25f);
            }
}

// An id is the icon's index in gridableObjects, and -1 marks an empty slot. The ids hold only
// while that list is unchanged, so the handlers fetch, edit and write them back in one go.
std::vector<int> UIGridManager::SlotIds() const {
    std::vector<int> ids;
    for (const UIGridData& slot : IconGrid) {
        int id = -1;
        // The slot is tested as well, since an empty slot would otherwise match the handle of a
        // destroyed icon: both give null.
        for (size_t i = 0; i < gridableObjects.size() && slot.GridObject; ++i)
            if (gridableObjects[i].get() == slot.GridObject.get()) id = int(i);
        ids.push_back(id);
    }
    return ids;
}

void UIGridManager::SetSlots(const std::vector<int>& ids) {
    for (size_t i = 0; i < IconGrid.size() && i < ids.size(); ++i) {
        UIGridObject* icon = ids[i] >= 0 && size_t(ids[i]) < gridableObjects.size()
                                 ? gridableObjects[size_t(ids[i])].get()
                                 : nullptr;
        IconGrid[i].GridObject = icon;
        // Keeps the icon's own index equal to its slot, which OnRemove relies on to know which
        // slot to close.
        if (icon) icon->GridIndex = int(i);
    }
}

// Icons within 20 units of their slot are left alone, so only those whose slot really changed get
// a tween.
void UIGridManager::SettleIcons() {
    for (const UIGridData& slot : IconGrid)
        if (UIGridObject* icon = slot.GridObject.get())
            if (eng::ui::RectTransform* rt = icon->GridRect.get();
                rt && eng::Vec2::Distance(rt->anchoredPosition(), slot.UIPosition) > 20)
                eng::tween::AnchorPos(rt, slot.UIPosition, 0.2f);
}

void UIGridManager::OnRemove(const UIGridRemovelEvent& e) {
    UIGridObject* icon = e.UIGridObject;
    if (!icon) return;
    if (eng::ui::RectTransform* rt = icon->GridRect.get())
        eng::tween::AnchorPosY(rt, -(imageSize + 250), 0.1f);
    const int leaving = icon->GridIndex;
    std::vector<int> ids = SlotIds();
    // With ids 0, 1, 2, 3 and slot 1 leaving, the slots become 0, 2, 3, -1. The leaving icon then
    // has no slot, so SettleIcons does not pull it back up.
    GridRemoveAt(ids, leaving);
    SetSlots(ids);
    icon->GridIndex = leaving; // it comes back to the slot it left
    SettleIcons();
}

void UIGridManager::OnAdd(const UIGridAddEvent& e) {
    UIGridObject* icon = e.UIGridObject;
    if (!icon) return;
    int id = -1;
    for (size_t i = 0; i < gridableObjects.size(); ++i)
        if (gridableObjects[i].get() == icon) id = int(i);
    if (id < 0) return;
    std::vector<int> ids = SlotIds();
    // Undoes the removal: 0, 2, 3, -1 with id 1 put into slot 1 gives 0, 1, 2, 3. SettleIcons then
    // brings the icon up from below the strip and moves the later ones aside.
    GridInsertAt(ids, icon->GridIndex, id);
    SetSlots(ids);
    SettleIcons();
}

// The swipe area knows nothing of the strip: it only sends events, which UIGridManager turns into
// movement.
void UISwiperHandler::OnDrag(eng::ui::PointerEventData& e) {
    EventManager::Send(DragEvent::Create(e.delta));
}

void UISwiperHandler::OnEndDrag(eng::ui::PointerEventData& e) {
    EventManager::Send(DragEndEvent::Create(e.delta));
}

} // namespace game
