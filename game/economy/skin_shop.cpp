/*
 * Builds the skin shop window from the category layout and runs it: category buttons lead to tabs,
 * tabs to menus, menus to pages of items. A click travels down that chain through the window,
 * which keeps the current category, tab, menu and page, and the page's owned items decide which
 * unlock buttons show. Items send events when selected or bought; the window answers the selection
 * to redraw marks and keep the magnet list, while equipping and owning are left to the listeners
 * of the preview and bought events. Build must have run before a category is picked, and the
 * window registers its own handlers last when it opens.
 */
#include "game/economy/skin_shop.h"

#include <algorithm>

#include "game/config/remote_configuration_system.h"
#include "game/economy/category_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/economy_events.h"
#include "game/economy/inventory_system.h"
#include "game/economy/shop_button.h"
#include "game/economy/shop_preview.h"
#include "game/economy/skin_level_seam.h"
#include "game/economy/skin_shop_seam.h"
#include "game/framework/game_state_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/framework/window_system.h"
#include "game/publishing/ad_events.h"
#include "game/publishing/shop_offer_events.h"
#include "game/ui/toast_seam.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/enum_name.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {

constexpr const char* kNotEnoughMoney = "Not enough coins!";
constexpr const char* kAdNotReady = "Ad is not ready!";

// The pointer is dereferenced as it comes, so the inventory system has to exist before shop code
// runs. The same holds for the category system below.
InventorySystem& Inventory() {
    return *Tovan::GetSystem<InventorySystem>();
}
CategorySystem& Categories() {
    return *Tovan::GetSystem<CategorySystem>();
}
// Null when the remote system or its shop record is absent. The price methods then fall back on
// their own numbers, so a caller has to test the result.
const game::SkinShop* ShopRecord() {
    const RemoteConfigurationSystem* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    return remote && remote->SkinShop ? remote->SkinShop.get() : nullptr;
}

// Text that does not parse gives the light grey fallback. A parsed colour keeps its red, green and
// blue and is made fully opaque.
eng::Color ColourOf(const std::string& text, eng::Color fallback = {0.85f, 0.85f, 0.85f, 1}) {
    auto c = ParseSkinColor(text);
    return c ? eng::Color(c->r, c->g, c->b, 1) : fallback;
}

// Makes a child under the parent and swaps its plain transform for a rect before placing it.
// Callers pass equal anchors for a node pinned to one point, and anchors from 0 to 1 for a node
// that spans its parent.
eng::GameObject* Ui(eng::GameObject* parent, const std::string& name, eng::Vec2 aMin, eng::Vec2 aMax,
                    eng::Vec2 size, eng::Vec2 pos) {
    eng::GameObject* go = eng::Engine::Current().CreateGameObject(name, parent->transform());
    auto* rt = go->ReplaceTransform<eng::ui::RectTransform>();
    rt->Place(aMin, aMax, size, pos);
    return go;
}
eng::ui::Image* AddImage(eng::GameObject* go, eng::Color c, bool raycast = true) {
    auto* img = go->AddComponent<eng::ui::Image>();
    img->SetColor(c);
    img->SetRaycastTarget(raycast);
    return img;
}
// Labels take no raycasts, so a press on the words reaches the button image beneath them.
eng::ui::Text* AddText(eng::GameObject* go, const std::string& text, int size, eng::Color c) {
    auto* t = go->AddComponent<eng::ui::Text>();
    t->SetColor(c);
    t->SetRaycastTarget(false);
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(eng::ui::TextAnchor::MiddleCenter);
    return t;
}
// The image has to be on the object already: the target graphic is looked up here once, and a
// graphic added later would not be tied to the button.
eng::ui::Button* AddButton(eng::GameObject* go) {
    auto* b = go->AddComponent<eng::ui::Button>();
    if (auto* g = go->GetComponent<eng::ui::Graphic>()) b->SetTargetGraphic(g);
    return b;
}

// The label of a category on its button.
std::string CategoryLabel(ShopCategory c) {
    switch (c) {
    case ShopCategory::Fridges:
        return "Fridge";
    case ShopCategory::Magnets:
        return "Magnets";
    case ShopCategory::MakeUpDesk:
    case ShopCategory::BathRoomDesk:
        return "Desk";
    case ShopCategory::ClosetSkin:
        return "Closet";
    default:
        break;
    }
    // The remaining kinds are told apart by the enum's name: ClosetBox contains "Box" and gives
    // "Boxes", while BathRoomBasket does not and gives "Baskets". A new category that is neither
    // would also read "Baskets" unless it gets its own case above.
    const std::string n = eng::services::NameOf(c);
    return n.find("Box") != std::string::npos ? "Boxes" : "Baskets";
}

} // namespace

// ================================================================ items

void ShopItem::Awake() {
    // The click goes to OnClick, which normal and rewarded items each define in their own way. An
    // item without a button can still be selected from code.
    if (auto* b = gameObject()->GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { OnClick(); });
}

// Copies the three flags onto the picture. The setters below write their flag and then call this,
// so flag and picture stay in step; a part that was not assigned is passed over.
void ShopItem::UpdateVisual() {
    if (auto* i = SelectedImage.get()) i->SetEnabled(IsSelected);
    if (auto* i = HighlightedImage.get()) i->SetEnabled(IsHighlighted);
    if (auto* p = LockedPanel.get()) p->SetActive(IsLocked);
}
void ShopItem::SetLocked(bool b) {
    IsLocked = b;
    UpdateVisual();
}
void ShopItem::SetSelectedState(bool b) {
    IsSelected = b;
    UpdateVisual();
}
void ShopItem::SetHighlightedState(bool b) {
    IsHighlighted = b;
    UpdateVisual();
}

// Brings the item back to the stored state: owned as the inventory says, locked as its opposite,
// selected when its key is among the equipped ones. The highlight is cleared, so one left from a
// random draw does not survive a refresh.
void ShopItem::InitializeData(InventorySystem& inventory, CategorySystem& categories) {
    const bool owned = inventory.IsItemUnlocked(ItemID());
    SetOwnedState(owned);
    SetLocked(!owned);
    SetSelectedState(categories.IsKeyMatchingCurrents(ItemID()));
    SetHighlightedState(false);
}

// The selection event goes first so that the window can update its marks. Magnets stop there,
// because the window sends their preview itself with the whole chosen list; other items send their
// own preview, with an empty list. An item without data sends no preview.
void ShopItem::Select() {
    EventManager::Send(ShopItemSelectedEvent::Create(this));
    if (GetItemType() != ShopItemType::Magnet && shopItemData)
        EventManager::Send(
            ShopItemPreviewedEvent::Create(ItemID(), std::vector<std::string>{}, shopItemData->BoxSkinType));
}

// The flags change before Select, because the window's selection handler counts the owned items
// again. If the page had one unowned item left, that count is already 0 and the unlock buttons can
// react to it. The bought event follows the preview.
void ShopItem::Buy() {
    SetOwnedState(true);
    SetLocked(false);
    HideHighlight();
    const std::string id = ItemID();
    Select();
    EventManager::Send(ShopItemBoughtEvent::Create(id));
}

// Clicking an owned item again selects it again. For a magnet that means a toggle, since the
// window's handler takes a selected magnet off.
void NormalShopItem::OnClick() {
    // An unowned item comes only from the random unlock.
    if (IsOwned) Select();
}

// How many videos unlock an item: the remote number, or 3 without the remote system.
int RewardedVideoShopItem::MaxRewardedVideoCount() {
    const RemoteConfigurationSystem* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    return remote ? remote->ShopItemRewardedVideoCount : 3;
}

// The base sets the owned and locked state first; the video counter is then added from the
// inventory's count.
void RewardedVideoShopItem::InitializeData(InventorySystem& inventory, CategorySystem& categories) {
    ShopItem::InitializeData(inventory, categories);
    UpdateRewardedVideoStack();
}

// The counter shows while videos are still missing. With a maximum of 3 it reads 0/3, 1/3 and 2/3,
// and it is hidden at 3/3 or once the item is unlocked by other means. The text is written even
// while hidden.
void RewardedVideoShopItem::UpdateRewardedVideoStack() {
    InventorySystem& inv = Inventory();
    const int n = inv.GetRewardedItemAdCount(ItemID());
    const int max = MaxRewardedVideoCount();
    if (auto* p = stackCountParent.get()) p->SetActive(n != max && !inv.IsItemUnlocked(ItemID()));
    if (auto* t = stackCountText.get()) t->SetText(std::to_string(n) + "/" + std::to_string(max));
}

// An owned item behaves like a normal one. Otherwise the ad's readiness is asked for, and the
// answer comes in a callback that holds a handle, so an answer for a destroyed item does nothing.
void RewardedVideoShopItem::OnClick() {
    if (IsOwned) {
        Select();
        return;
    }
    const std::string tab = shopItemData ? eng::services::NameOf(shopItemData->shopTab) : std::string();
    EventManager::Send(ShopItemRwTappedEvent::Create(tab, ItemID()));
    eng::Handle<RewardedVideoShopItem> self(this);
    EventManager::Send(IsRewardedAdReadyEvent::Create([self](bool ready) {
        if (RewardedVideoShopItem* s = self.get()) s->OnRewardedVideoReady(ready);
    }));
}

// Starts the video, or shows a toast when no ad is ready. The two middle callbacks stay null: the
// window's own video uses them to lower its blocker, and no blocker is raised here.
void RewardedVideoShopItem::OnRewardedVideoReady(bool ready) {
    if (!ready) {
        Seams::Get<IToast>().ShowPanel(kAdNotReady);
        EventManager::Send(AdIsNotReadyEvent::Create("rw_shop_item"));
        return;
    }
    const std::string tab = shopItemData ? eng::services::NameOf(shopItemData->shopTab) : std::string();
    EventManager::Send(ShopItemRwStartedEvent::Create(ItemID(), tab));
    eng::Handle<RewardedVideoShopItem> self(this);
    auto done = [self] {
        if (RewardedVideoShopItem* s = self.get()) s->OnShowRewardedVideoSuccess();
    };
    EventManager::Send(ShowRewardedVideoEvent::Create(RewardedAdType::Cosmetic, RewardedSourceType::Shop_item,
                                                      done, nullptr, nullptr, done));
}

// Counts a finished video and buys the item when the maximum is reached.
void RewardedVideoShopItem::OnShowRewardedVideoSuccess() {
    const std::string id = ItemID();
    const std::string tab = shopItemData ? eng::services::NameOf(shopItemData->shopTab) : std::string();
    EventManager::Send(ShopItemRwCompletedEvent::Create(id, tab));
    // The inventory has not heard of this video yet, as the increase event is sent further down,
    // so 1 is added by hand. With a stored count of 2 and a maximum of 3 this gives 3 and the item
    // is bought.
    RewardedVideoStackCount = Inventory().GetRewardedItemAdCount(id) + 1;
    EventManager::Send(RewardedShopEvent::Create(id, eng::services::NameOf(GetItemType())));
    if (RewardedVideoStackCount >= MaxRewardedVideoCount()) {
        EventManager::Send(ShopRwItemUnlockedEvent::Create(id, tab));
        Buy();
    }
    // Sent before the counter is redrawn, because UpdateRewardedVideoStack reads the count back
    // from the inventory.
    EventManager::Send(ShopRewardedVideoIncreaseEvent::Create(id));
    UpdateRewardedVideoStack();
}

// ================================================================ menus

const std::vector<ShopItem*>& ShopItemContainer::Items() {
    // The children are gathered once, on the first call, so the page must be complete by then;
    // items added afterwards would not appear. Inactive children are included, since a hidden
    // menu's items count too.
    if (!collected_) {
        collected_ = true;
        for (ShopItem* i : gameObject()->GetComponentsInChildren<ShopItem>(true))
            items_.emplace_back(i);
    }
    // The live list is refilled on each call, leaving out destroyed items, and handed out by
    // reference. A caller that keeps the items across other calls or waits has to copy it, as the
    // random unlock does.
    live_.clear();
    for (auto& h : items_)
        if (ShopItem* i = h.get()) live_.push_back(i);
    return live_;
}

// The remote cost, or 1000 without a record, times the menu's multiplier. With no record and a
// multiplier of 2 the price is 2000.
int SkinShopMenu::UnlockRandomPrice() const {
    const game::SkinShop* r = ShopRecord();
    return (r ? r->SkinShopCost : 1000) * UnlockRandomMultiplier;
}

int SkinShopMenu::RewardedPrice() const {
    const game::SkinShop* r = ShopRecord();
    return r ? r->SkinShopRwEarn : 500;
}

// Makes a page current and works out what it offers. The page is judged by its first item, which
// is enough because Build gives the items of one menu the same kind and the same chest flag. An
// empty or null container counts as neither chest nor rewarded.
void SkinShopMenu::ChangeContainer(ShopItemContainer* container) {
    CurrentContainer.Reset(container);
    const auto& items = container ? container->Items() : std::vector<ShopItem*>{};
    const bool chest = !items.empty() && items.front()->isChest;
    const bool rewarded = !items.empty() && dynamic_cast<RewardedVideoShopItem*>(items.front()) != nullptr;
    const PageOffers offers = PageAllows(items.size(), chest, rewarded);
    IsGemEnabled = offers.gem;
    IsRewardedVideoEnabled = offers.rewarded;
    // The lower text is shown for empty and chest pages and hidden for normal ones. Rewarded pages
    // that are not chests leave it as it was.
    if (eng::GameObject* lower = lowerText.get()) {
        if (items.empty() || chest)
            lower->SetActive(true);
        else if (!rewarded)
            lower->SetActive(false);
    }
    // Sent last, since the window's handler reads the container and the offers set above.
    EventManager::Send(ShopItemContainerChangedEvent::Create());
}

void OnePageShopMenu::InitializeShopItems(InventorySystem& inventory, CategorySystem& categories) {
    if (ShopItemContainer* c = CurrentContainer.get())
        for (ShopItem* i : c->Items())
            i->InitializeData(inventory, categories);
    leftPadding = PageLeftPadding(canvasWidth, 730);
}

// Acts as a click on the item. True means the item was found, not that something was selected: a
// normal item that is not owned ignores the click.
bool OnePageShopMenu::GoToShopItem(const std::string& itemID) {
    if (ShopItem* i = GetItem(itemID)) {
        i->OnClick();
        return true;
    }
    return false;
}

ShopItem* OnePageShopMenu::GetItem(const std::string& itemID) {
    if (ShopItemContainer* c = CurrentContainer.get())
        for (ShopItem* i : c->Items())
            if (i->IsEqual(itemID)) return i;
    return nullptr;
}

// The current page's dot is white and scaled to targetScale; Deselect puts back the grey and a
// scale of 1.
void ScrollDot::Select() {
    if (auto* i = dotImage.get()) i->SetColor(eng::Color::White());
    transform()->SetLocalScale(targetScale);
}

void ScrollDot::Deselect() {
    if (auto* i = dotImage.get()) i->SetColor({0.6f, 0.6f, 0.6f, 1});
    transform()->SetLocalScale({1, 1, 1});
}

// Gives 0 when the content or its rect is absent, which is the position of content that has not
// been moved.
float MorePageShopMenu::ContentX() const {
    const eng::GameObject* c = scrollRectContent.get();
    const auto* rt = c ? eng::ui::GetRect(c) : nullptr;
    return rt ? rt->anchoredPosition().x : 0;
}

// A paged menu starts on its first page each time it is enabled. The handler lives until
// OnDisable, so a menu that is switched off does not hear the chest event.
void MorePageShopMenu::OnEnable() {
    SelectShopMenu(0);
    handlers_ += EventManager::RegisterHandler<ChestItemShopTabEvent>(
        this, [this](const auto&) { SelectShopMenu(0); });
}

// The content goes back to 0 here because OnEnable selects page 0 without starting a swipe, and so
// would not move content that had been left on another page.
void MorePageShopMenu::OnDisable() {
    isSwiping = false;
    if (eng::GameObject* c = scrollRectContent.get())
        if (auto* rt = eng::ui::GetRect(c)) rt->SetAnchoredPosition({0, 0});
    handlers_.Clear();
}

// Makes a page current and sets where the content should go. It does not move the content itself:
// that happens in Update while isSwiping is set, so callers that want the glide set the flag.
void MorePageShopMenu::SelectShopMenu(int index) {
    // With no pages the clamp below would get an upper bound of -1 under its lower bound of 0,
    // which std::clamp does not allow.
    if (shopContainers.empty()) return;
    index = std::clamp(index, 0, int(shopContainers.size()) - 1);
    currentIndex = index;
    ChangeContainer(shopContainers[size_t(index)].get());
    leftPadding = PageLeftPadding(canvasWidth, itemWidth);
    ShopItemContainer* first = shopContainers.front().get();
    // The target is reckoned from the first page's item count, the item width and the page index.
    // When PageTargetX gives no value the earlier target x stays.
    if (auto x = PageTargetX(first ? first->Items().size() : 0, itemWidth, index)) targetPosition.x = *x;
    targetPosition.y = 0;
    UpdateDots(index);
}

void MorePageShopMenu::UpdateDots(int index) {
    for (size_t i = 0; i < scrollDots.size(); ++i)
        if (ScrollDot* d = scrollDots[i].get()) int(i) == index ? d->Select() : d->Deselect();
}

// Moves the content towards the target one step per frame. The swipe ends on exact equality, so
// SwipeStep has to land on the target itself and not just come near it.
void MorePageShopMenu::Update() {
    if (!isSwiping) return;
    eng::GameObject* c = scrollRectContent.get();
    auto* rt = c ? eng::ui::GetRect(c) : nullptr;
    if (!rt) return;
    const float x = SwipeStep(rt->anchoredPosition().x, targetPosition.x, eng::Time().deltaTime);
    rt->SetAnchoredPosition({x, targetPosition.y});
    if (x == targetPosition.x) isSwiping = false;
}

// On the last page the clamp picks the same page again: with three pages, index 2 asks for 3 and
// gets 2. The swipe flag still matters then, because it brings content that was dragged past the
// end back into place. The menu needs at least one page.
void MorePageShopMenu::GoNext() {
    isSwiping = true;
    SelectShopMenu(std::clamp(currentIndex + 1, 0, PageCount() - 1));
    EventManager::Send(ShopTabScrolledRightEvent::Create());
}

// The mirror of GoNext: from page 0 the clamp turns -1 into 0, and the content glides back to the
// first page.
void MorePageShopMenu::GoPrevious() {
    isSwiping = true;
    SelectShopMenu(std::clamp(currentIndex - 1, 0, PageCount() - 1));
    EventManager::Send(ShopTabScrolledLeftEvent::Create());
}

// Used when a drag ends without a page turn. It lists the target x of each page and picks the one
// nearest to where the content stands now; a negative answer selects nothing.
void MorePageShopMenu::GoToClosestPosition() {
    isSwiping = true;
    std::vector<float> pages;
    ShopItemContainer* first = shopContainers.empty() ? nullptr : shopContainers.front().get();
    const size_t n = first ? first->Items().size() : 0;
    for (int i = 0; i < PageCount(); ++i)
        pages.push_back(PageTargetX(n, itemWidth, i).value_or(0));
    const int closest = ClosestPage(pages, ContentX());
    if (closest >= 0) SelectShopMenu(closest);
}

// The finger takes over from a running swipe, otherwise Update would pull the content away during
// the drag. The vertical part of the movement is dropped.
void MorePageShopMenu::UpdateScroll(eng::Vec2 delta) {
    isSwiping = false;
    if (eng::GameObject* c = scrollRectContent.get())
        if (auto* rt = eng::ui::GetRect(c))
            rt->SetAnchoredPosition(rt->anchoredPosition() + eng::Vec2(delta.x, 0));
}

// Looks through all pages, not just the current one. The tab is written on a hit and left
// untouched when nothing is found, and callers may pass null for it.
ShopItem* MorePageShopMenu::FindItem(const std::string& itemID, ShopTabs* tab) {
    for (auto& h : shopContainers)
        if (ShopItemContainer* c = h.get())
            for (ShopItem* i : c->Items())
                if (i->IsEqual(itemID)) {
                    if (tab) *tab = shopTab;
                    return i;
                }
    return nullptr;
}

void MorePageShopMenu::InitializeShopItems(InventorySystem& inventory, CategorySystem& categories) {
    for (auto& h : shopContainers)
        if (ShopItemContainer* c = h.get())
            for (ShopItem* i : c->Items())
                i->InitializeData(inventory, categories);
}

// The page is selected before the click. Selecting it sends the container event, on which the
// window takes over this page and sets its marks from the equipped items; with the click first,
// those marks would be reset after it.
bool MorePageShopMenu::GoToShopItem(const std::string& itemID) {
    for (size_t p = 0; p < shopContainers.size(); ++p)
        if (ShopItemContainer* c = shopContainers[p].get())
            for (ShopItem* i : c->Items())
                if (i->IsEqual(itemID)) {
                    SelectShopMenu(int(p));
                    i->OnClick();
                    return true;
                }
    return false;
}

// Drag time is taken from the unscaled clock, so a slowed or paused game does not turn a slow drag
// into a quick swipe.
void DragableContent::OnBeginDrag(eng::ui::PointerEventData& e) {
    start_ = e.position;
    startTime_ = eng::Time().unscaledTime;
}

void DragableContent::OnDrag(eng::ui::PointerEventData& e) {
    if (MorePageShopMenu* m = connectedShopMenu.get()) m->UpdateScroll(e.delta);
}

// The drag's duration and its start and end x decide the outcome. The three handled here turn the
// swipe flag on, so content left between two pages glides to one of them.
void DragableContent::OnEndDrag(eng::ui::PointerEventData& e) {
    end_ = e.position;
    MorePageShopMenu* m = connectedShopMenu.get();
    if (!m) return;
    switch (DecideDrag(float(eng::Time().unscaledTime - startTime_), start_.x, end_.x, MaxSwipeTime)) {
    case DragOutcome::Next:
        m->GoNext();
        break;
    case DragOutcome::Previous:
        m->GoPrevious();
        break;
    case DragOutcome::Settle:
        m->GoToClosestPosition();
        break;
    }
}

// The object is switched on before its canvas group is looked up and opened to input. Disappear
// goes the other way: it closes the group first and switches the object off last.
void StorePanel::Appear(float) {
    gameObject()->SetActive(true);
    if (auto* g = gameObject()->GetComponent<eng::ui::CanvasGroup>()) {
        g->SetBlocksRaycasts(true);
        g->SetInteractable(true);
        g->SetAlpha(1);
    }
}

void StorePanel::Disappear(float) {
    if (auto* g = gameObject()->GetComponent<eng::ui::CanvasGroup>()) {
        g->SetAlpha(0);
        g->SetBlocksRaycasts(false);
        g->SetInteractable(false);
    }
    gameObject()->SetActive(false);
}

// Shows the content of one tab and raises or lowers the tab heads by changing their y alone. An
// index that matches no tab, such as -1, turns them all off.
void StorePanel::SetTab(int index) {
    for (size_t k = 0; k < Tabs.size(); ++k) {
        const bool on = int(k) == index;
        if (auto* c = Tabs[k].ConnectedTab.get()) c->SetActive(on);
        if (auto* b = Tabs[k].TabBackground.get()) b->SetColor(on ? activeTabColor : passiveTabColor);
        if (auto* t = Tabs[k].Tab.get())
            if (auto* rt = eng::ui::GetRect(t))
                rt->SetAnchoredPosition({rt->anchoredPosition().x, on ? activeTabY : passiveTabY});
    }
}

// ================================================================ buttons

void ShopCategoryButton::Awake() {
    if (auto* b = gameObject()->GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { OnClick(); });
}

void ShopCategoryButton::OnClick() {
    if (SkinShopWindow* w = skinShopWindow.get()) w->ChangeCategory(shopCategory);
}

void ShopCategoryButton::OnSelected() {
    if (auto* i = categoryImage.get()) i->SetColor({1.0f, 0.78f, 0.3f, 1});
}

void ShopCategoryButton::OnDeselected() {
    if (auto* i = categoryImage.get()) i->SetColor({0.93f, 0.9f, 0.85f, 1});
}

// Gives the button the category it stands for in this setup, so it has to run before the first
// click on opening. The second button, for example, stands for Boxes on a fridge level and for
// MakeUpBox in the make-up setup.
void ShopCategoryButton::SetActivenessBySetupType(SetupType setup) {
    gameObject()->SetActive(CategoryButtonVisible(roles, setup));
    shopCategory = CategoryForSetup(roles, setup);
    // The search takes inactive children as well, since the button may just have been switched off
    // two lines above.
    if (auto* t = gameObject()->GetComponentInChildren<eng::ui::Text>(true))
        t->SetText(CategoryLabel(shopCategory));
}

void ShopTabButton::Awake() {
    if (auto* b = gameObject()->GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { OnClick(); });
}

void ShopTabButton::OnClick() {
    if (SkinShopWindow* w = skinShopWindow.get()) w->ChangeShopTab(shopTab);
}

// Also reports the tab as tapped, whether the player pressed it or the window chose it on opening.
// The report reads the window's current tab and category, so the window sets both before it calls
// this.
void ShopTabButton::OnSelected() {
    if (auto* b = background.get()) b->SetColor({1.0f, 0.78f, 0.3f, 1});
    if (auto* s = stroke.get()) s->SetActive(false);
    SendShopTabTappedEvent();
}

void ShopTabButton::OnDeselected() {
    if (auto* b = background.get()) b->SetColor({0.93f, 0.9f, 0.85f, 1});
    if (auto* s = stroke.get()) s->SetActive(true);
}

void ShopTabButton::SendShopTabTappedEvent() {
    if (SkinShopWindow* w = skinShopWindow.get())
        EventManager::Send(ShopTabTappedEvent::Create(w->CurrentShopTab(), w->CurrentCategory));
}

// ================================================================ the window

SkinShopWindow::SkinShopWindow(const SkinShopWindow& o)
    : BaseWindow(o), categoryRow(o.categoryRow), tabRow(o.tabRow), menuArea(o.menuArea),
      gemPriceText(o.gemPriceText), rewardedText(o.rewardedText),
      openRandomWithGemButton(o.openRandomWithGemButton),
      openRandomWithRewardedVideo(o.openRandomWithRewardedVideo), closeButton(o.closeButton),
      randomSelectionTime(o.randomSelectionTime), randomSelectionStepCount(o.randomSelectionStepCount),
      justAppearedDuration(o.justAppearedDuration) {}

// The copied handles still point into the template. Remap turns them into the clone's own objects,
// so a new handle field needs a line here and one in the copy constructor. The built buttons and
// menus are not copied: a clone makes its own.
void SkinShopWindow::OnCloned(const eng::CloneMap& map) {
    BaseWindow::OnCloned(map);
    categoryRow = map.Remap(categoryRow);
    tabRow = map.Remap(tabRow);
    menuArea = map.Remap(menuArea);
    gemPriceText = map.Remap(gemPriceText);
    rewardedText = map.Remap(rewardedText);
    openRandomWithGemButton = map.Remap(openRandomWithGemButton);
    openRandomWithRewardedVideo = map.Remap(openRandomWithRewardedVideo);
    closeButton = map.Remap(closeButton);
}

// A second call does nothing. The maker adds the window to the object and fills its references
// from the template's JSON.
void SkinShopWindow::RegisterType() {
    if (UiTemplates::HasType("SkinShopWindow")) return;
    UiTemplates::RegisterType("SkinShopWindow", [](eng::GameObject& go, const eng::Json& v,
                                                   eng::GameObject& root) {
        auto* w = go.AddComponent<SkinShopWindow>();
        UiTemplates::ApplyWindowValues(*w, v, root);
        // A key that is missing or is no string gives a null handle. For the two rows and the menu
        // area, Build reports that and stops.
        auto node = [&](const char* key) {
            auto it = v.find(key);
            return eng::Handle<eng::GameObject>(it != v.end() && it->is_string()
                                                    ? UiTemplates::FindPath(root, it->get<std::string>())
                                                    : nullptr);
        };
        w->categoryRow = node("categoryRow");
        w->tabRow = node("tabRow");
        w->menuArea = node("menuArea");
        w->gemPriceText = UiTemplates::Ref<eng::ui::Text>(v, "gemPriceText", root);
        w->rewardedText = UiTemplates::Ref<eng::ui::Text>(v, "rewardedText", root);
        w->openRandomWithGemButton = UiTemplates::Ref<eng::ui::Button>(v, "openRandomWithGemButton", root);
        w->openRandomWithRewardedVideo =
            UiTemplates::Ref<eng::ui::Button>(v, "openRandomWithRewardedVideo", root);
        w->closeButton = UiTemplates::Ref<eng::ui::Button>(v, "closeButton", root);
        return static_cast<eng::Component*>(w);
    });
}

// Connects the two claim buttons and the close button. A template may leave one out; its action
// then has no button.
void SkinShopWindow::Initialize() {
    if (auto* b = openRandomWithGemButton.get())
        b->onClick.AddListener(this, [this] { OnClaimWithGemButtonClicked(); });
    if (auto* b = openRandomWithRewardedVideo.get())
        b->onClick.AddListener(this, [this] { OnClaimWithRewardedVideoButtonClicked(); });
    if (auto* b = closeButton.get()) b->onClick.AddListener(this, [this] { CloseShop(); });
}

// Fills the empty window once with category buttons, tabs, menus, pages and items. The flag is set
// before the check of the three parents, so a template that lacks one is reported once and not
// tried again at each opening.
void SkinShopWindow::Build() {
    if (built_) return;
    built_ = true;
    eng::GameObject* cats = categoryRow.get();
    eng::GameObject* tabs = tabRow.get();
    eng::GameObject* area = menuArea.get();
    if (!cats || !tabs || !area) {
        eng::Log::Error("The skin shop window lacks its category row, tab row or menu area");
        return;
    }
    // Four category buttons, each with a role per setup.
    const CategoryButtonRoles roles[] = {
        {ShopCategory::Fridges, ShopCategory::MakeUpDesk, ShopCategory::BathRoomDesk,
         ShopCategory::ClosetSkin},
        {ShopCategory::Boxes, ShopCategory::MakeUpBox, ShopCategory::BathRoomBox, ShopCategory::ClosetBox},
        {ShopCategory::Baskets, ShopCategory::MakeUpBasket, ShopCategory::BathRoomBasket,
         ShopCategory::ClosetBasket},
        {ShopCategory::Magnets, ShopCategory::MakeUpBasket, ShopCategory::BathRoomBasket,
         ShopCategory::ClosetBasket},
    };
    // The buttons stand at the centres of four equal columns: 0.125, 0.375, 0.625 and 0.875 of the
    // row's width. They start with their fridge role; OnEnable gives them the role for the setup.
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Category" + eng::services::NameOf(roles[i].fridgeLevel);
        eng::GameObject* b = Ui(cats, name, {0.125f + 0.25f * float(i), 0.5f},
                                {0.125f + 0.25f * float(i), 0.5f}, {240, 110}, {0, 0});
        auto* image = AddImage(b, {0.93f, 0.9f, 0.85f, 1});
        AddButton(b);
        AddText(Ui(b, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}), CategoryLabel(roles[i].fridgeLevel), 40,
                {0.35f, 0.24f, 0.17f, 1});
        auto* button = b->AddComponent<ShopCategoryButton>();
        button->roles = roles[i];
        button->shopCategory = roles[i].fridgeLevel;
        button->categoryImage.Reset(image);
        shopCategoryButtons_.emplace_back(button);
    }

    const SkinShopDataContainerSO& layout = Categories().Layout();
    const AllShopItemsData& items = Categories().AllItems();
    for (const auto& menuData : layout.AllCategoryDatas()) {
        // The tab button, under its category's row.
        auto parent = std::find_if(tabParents_.begin(), tabParents_.end(),
                                   [&](const auto& p) { return p.first == menuData.category; });
        // The first tab of a category creates its row and its entry in the tab list together, so
        // the search in categoryTabs_ below finds one for each category that has a row.
        if (parent == tabParents_.end()) {
            eng::GameObject* row =
                Ui(tabs, "Tabs" + eng::services::NameOf(menuData.category), {0, 0}, {1, 1}, {0, 0}, {0, 0});
            tabParents_.emplace_back(menuData.category, eng::Handle<eng::GameObject>(row));
            categoryTabs_.emplace_back(menuData.category, std::vector<ShopTabs>{});
            // Adding to the vector may have moved its elements, so the iterator is taken anew and
            // points at the row just added.
            parent = tabParents_.end() - 1;
        }
        auto& tabList = std::find_if(categoryTabs_.begin(), categoryTabs_.end(), [&](const auto& p) {
                            return p.first == menuData.category;
                        })->second;
        // The place comes from the number of tabs already in the row, so it is read before this
        // one is added: 0.2 for the first, 0.5 for the second, 0.8 for the third.
        const float tx = 0.2f + 0.3f * float(tabList.size());
        // The order in the layout counts: the first tab listed is the one that opens when its
        // category is picked.
        tabList.push_back(menuData.tab);
        const std::string tabName = eng::services::NameOf(menuData.tab);
        eng::GameObject* tb =
            Ui(parent->second.get(), "ShopTab_" + tabName, {tx, 0.5f}, {tx, 0.5f}, {280, 90}, {0, 0});
        auto* tabImage = AddImage(tb, {0.93f, 0.9f, 0.85f, 1});
        AddButton(tb);
        AddText(Ui(tb, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}), tabName, 34, {0.35f, 0.24f, 0.17f, 1});
        auto* tabButton = tb->AddComponent<ShopTabButton>();
        tabButton->shopTab = menuData.tab;
        tabButton->background.Reset(tabImage);
        shopTabButtons_.emplace_back(tabButton);

        // The menu: its pages side by side, items in rows of three.
        const bool paged = menuData.allItemDataContainers.size() > 1;
        eng::GameObject* menuGo = Ui(area, "Menu_" + tabName, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        SkinShopMenu* menu = paged ? static_cast<SkinShopMenu*>(menuGo->AddComponent<MorePageShopMenu>())
                                   : static_cast<SkinShopMenu*>(menuGo->AddComponent<OnePageShopMenu>());
        menu->shopCategory = menuData.category;
        menu->shopTab = menuData.tab;
        menu->UnlockRandomMultiplier = menuData.unlockRandomMultiplier;
        AddImage(menuGo, {0.99f, 0.96f, 0.92f, 1}); // the swipe area takes the drags
        eng::GameObject* content = Ui(menuGo, "Content", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // Null for a menu with a single page. The code below uses it to tell whether there is
        // content to swipe, dots to add and a list of pages to fill.
        auto* more = dynamic_cast<MorePageShopMenu*>(menu);
        if (more) {
            more->scrollRectContent.Reset(content);
            menuGo->AddComponent<DragableContent>()->connectedShopMenu.Reset(more);
        }
        const size_t firstPage = menuData.allItemDataContainers.empty()
                                     ? 0
                                     : menuData.allItemDataContainers.front().shopItemDatas.size();
        for (size_t p = 0; p < menuData.allItemDataContainers.size(); ++p) {
            // A page stands at the negative of its target, so that moving the content to the
            // target brings the page to 0. If the target of page 1 is -900, the page stands at 900
            // and 900 - 900 gives 0. Both sides must use the same item width.
            const float pageX = more ? -PageTargetX(firstPage, more->itemWidth, int(p)).value_or(0) : 0;
            eng::GameObject* page =
                Ui(content, "Page_" + std::to_string(p), {0, 0}, {1, 1}, {0, 0}, {pageX, 0});
            auto* container = page->AddComponent<ShopItemContainer>();
            const auto& ids = menuData.allItemDataContainers[p].shopItemDatas;
            for (size_t k = 0; k < ids.size(); ++k) {
                const ShopItemDataSO* data = items.GetData(ids[k]);
                // An unknown ID is logged and skipped, but k still moves on, so its cell stays
                // empty and the later items keep their places.
                if (!data) {
                    eng::Log::Error("The shop page " + tabName + " names \"" + ids[k] +
                                    "\", which is no item");
                    continue;
                }
                // Pages of four stand in two columns, others in three.
                const size_t columns = ids.size() == 4 ? 2 : 3;
                // The index gives column and row. On a page of four, k = 3 is column 1 of row 1: x
                // = 0.32 + 0.36 = 0.68 and y = 0.72 - 0.44 = 0.28. On a page of six, k = 4 is the
                // middle of the second row: x = 0.5, y = 0.28.
                const float cx = columns == 2 ? 0.32f + 0.36f * float(k % 2) : 0.2f + 0.3f * float(k % 3);
                const float cy = 0.72f - 0.44f * float(k / columns);
                eng::GameObject* slot =
                    Ui(page, "ShopItem_" + data->ItemID, {cx, cy}, {cx, cy}, {280, 280}, {0, 0});
                AddImage(slot, {1, 1, 1, 1});
                AddButton(slot);
                // The kind is chosen for the whole menu, never for a single item. ChangeContainer
                // relies on that when it looks at the first item alone.
                ShopItem* item = menuData.rewarded
                                     ? static_cast<ShopItem*>(slot->AddComponent<RewardedVideoShopItem>())
                                     : static_cast<ShopItem*>(slot->AddComponent<NormalShopItem>());
                item->shopItemData = data;
                item->isChest = menuData.chest;
                // The layers over the slot are made without raycasts, so a press on the icon, the
                // lock or the counter still reaches the slot's own image and its button.
                eng::GameObject* selected = Ui(slot, "Selected", {0, 0}, {1, 1}, {16, 16}, {0, 0});
                item->SelectedImage.Reset(AddImage(selected, {0.3f, 0.75f, 0.35f, 1}, false));
                eng::GameObject* icon = Ui(slot, "Icon", {0, 0}, {1, 1}, {-40, -40}, {0, 0});
                item->ShopImage.Reset(AddImage(icon, ColourOf(data->ShopVisual), false));
                eng::GameObject* highlight = Ui(slot, "Highlight", {0, 0}, {1, 1}, {-120, -120}, {0, 0});
                item->HighlightedImage.Reset(AddImage(highlight, {1, 0.85f, 0.2f, 0.9f}, false));
                eng::GameObject* locked = Ui(slot, "Locked", {0, 0}, {1, 1}, {-40, -40}, {0, 0});
                AddImage(locked, {0.2f, 0.2f, 0.25f, 0.55f}, false);
                AddText(Ui(locked, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}), menuData.chest ? "Chest" : "?",
                        60, {1, 1, 1, 1});
                item->LockedPanel.Reset(locked);
                if (auto* rewarded = dynamic_cast<RewardedVideoShopItem*>(item)) {
                    eng::GameObject* counter = Ui(slot, "Counter", {0.5f, 0}, {0.5f, 0}, {200, 60}, {0, 40});
                    AddImage(counter, {0.2f, 0.2f, 0.25f, 0.8f}, false);
                    rewarded->stackCountParent.Reset(counter);
                    // The "0/3" is a first text; InitializeData replaces it with the inventory's
                    // count and the remote maximum.
                    rewarded->stackCountText.Reset(AddText(
                        Ui(counter, "Count", {0, 0}, {1, 1}, {0, 0}, {0, 0}), "0/3", 40, {1, 1, 1, 1}));
                }
                // The parts exist only now, so the flags are applied once here to hide those that
                // do not fit the starting state.
                item->UpdateVisual();
            }
            if (more) {
                more->shopContainers.emplace_back(container);
                // Centres the row of dots on 0.5 with steps of 0.06. Three pages give 0.44, 0.5
                // and 0.56; two give 0.47 and 0.53.
                const float dx =
                    0.5f + 0.06f * (float(p) - float(menuData.allItemDataContainers.size() - 1) / 2);
                eng::GameObject* dot =
                    Ui(menuGo, "Dot_" + std::to_string(p), {dx, 0.03f}, {dx, 0.03f}, {24, 24}, {0, 0});
                auto* d = dot->AddComponent<ScrollDot>();
                d->dotImage.Reset(AddImage(dot, {0.6f, 0.6f, 0.6f, 1}, false));
                more->scrollDots.emplace_back(d);
            } else {
                menu->CurrentContainer.Reset(container);
            }
        }
        // Set directly, without the container event. The page's offers follow when the menu is
        // enabled and selects page 0 through ChangeContainer.
        if (more && !more->shopContainers.empty()) more->CurrentContainer = more->shopContainers.front();
        // Menus start switched off; UpdateShopMenus turns on the one that belongs to the current
        // tab.
        menuGo->SetActive(false);
        skinShopMenus_.emplace_back(menu);
    }
}

// Prepares the shop in a fixed order. The buttons must know the window before the first click,
// because without it their OnClick does nothing, and the magnet list must be loaded before a
// magnet can be toggled.
void SkinShopWindow::OnEnable() {
    BaseWindow::OnEnable();
    Build();
    const SetupType setup = Seams::Get<ISkinLevel>().CurrentSetupType();
    // 1-2. The category buttons for the setup; every button knows the window.
    for (auto& b : shopCategoryButtons_)
        if (ShopCategoryButton* c = b.get()) {
            c->SetActivenessBySetupType(setup);
            c->SetShop(this);
        }
    for (auto& b : shopTabButtons_)
        if (ShopTabButton* t = b.get()) t->SetShop(this);
    // 3. The magnets being chosen start as the equipped ones.
    magnetList = Categories().GetInventoryData<std::vector<std::string>>(SetupType::Fridge, ItemType::magnet);
    // 4. The first category button picks its category, tab and menu.
    if (!shopCategoryButtons_.empty())
        if (ShopCategoryButton* first = shopCategoryButtons_.front().get()) first->OnClick();
    // 5-7. Item states, the page's buttons and the remote-chosen box pair.
    for (auto& m : skinShopMenus_)
        if (SkinShopMenu* menu = m.get()) menu->InitializeShopItems(Inventory(), Categories());
    // Done by hand because the container handler is not registered yet, and because the owned
    // flags, from which the unlock buttons are reckoned, have just been loaded.
    UpdateItemContainer();
    SetDefaultMakeUpBoxItem();
    // 8-9.
    SetBlocker(false);
    GameStateSystem* states = Tovan::FindRegistered<GameStateSystem>();
    // Without a state system, or when the game is not in the won state, the opening counts as made
    // from the main menu.
    EventManager::Send(ShopWindowOpenedEvent::Create(
        states && states->IsGameWon() ? ShopOpenPoint::GameEnd : ShopOpenPoint::MainMenu));
    // 10. Only now: the selections above are the window's own.
    handlers_ += EventManager::RegisterHandler(this, &SkinShopWindow::OnItemSelected);
    handlers_ += EventManager::RegisterHandler(this, &SkinShopWindow::OnContainerChanged);
}

void SkinShopWindow::OnDisable() {
    handlers_.Clear();
    // A draw that did not reach its end would leave the flag set, and the coin button would then
    // ignore presses at the next opening.
    unlocking_ = false;
    BaseWindow::OnDisable();
}

void SkinShopWindow::OnDisappearingComplete() {
    justAppeared_ = false;
    // The callback is taken out before it runs, so it fires once, and a new one set from inside it
    // is kept for the next closing.
    if (auto cb = std::exchange(closeCallback_, nullptr)) cb();
}

void SkinShopWindow::MarkJustAppeared() {
    eng::StartRoutine(this, JustAppeared());
}

// Holds the flag up for justAppearedDuration seconds. A window that finishes disappearing clears
// it too.
eng::Routine SkinShopWindow::JustAppeared() {
    justAppeared_ = true;
    co_await eng::WaitSeconds(justAppearedDuration);
    justAppeared_ = false;
}

void SkinShopWindow::SetBlocker(bool on) {
    SetActiveBlocker(on);
}

// Both events go out before the window starts to disappear, so their listeners still find the shop
// open.
void SkinShopWindow::CloseShop() {
    EventManager::Send(ShopClosedByButtonEvent::Create());
    EventManager::Send(ShopWindowClosedEvent::Create());
    Disappear(std::nullopt, std::nullopt, true);
}

// The category is stored first, since the button marks, the tab rows and the tab report read it.
void SkinShopWindow::ChangeCategory(game::ShopCategory category) {
    CurrentCategory = category;
    EventManager::Send(ShopCategoryChangedEvent::Create(category));
    UpdateCategoryButtons();
}

// Marks the category's button and shows its tab row, then clicks its first tab. That click runs
// ChangeShopTab, so picking a category also replaces the tab and the menu, even when the same
// category is picked again.
void SkinShopWindow::UpdateCategoryButtons() {
    for (auto& b : shopCategoryButtons_)
        if (ShopCategoryButton* c = b.get())
            c->shopCategory == CurrentCategory ? c->OnSelected() : c->OnDeselected();
    for (auto& [cat, parent] : tabParents_)
        if (eng::GameObject* p = parent.get()) p->SetActive(cat == CurrentCategory);
    for (auto& [cat, tabs] : categoryTabs_) {
        // A category without tabs is passed over, which leaves the former tab and menu in place.
        if (cat != CurrentCategory || tabs.empty()) continue;
        for (auto& b : shopTabButtons_)
            if (ShopTabButton* t = b.get(); t && t->shopTab == tabs.front()) {
                t->OnClick();
                break;
            }
    }
}

// The current tab is stored before the buttons and menus are updated, as both compare themselves
// with it. The event goes last, when the new menu is already in place.
void SkinShopWindow::ChangeShopTab(ShopTabs tab) {
    currentShopTab = tab;
    UpdateShopTabButtons();
    UpdateShopMenus();
    EventManager::Send(ShopTabChangedEvent::Create(tab));
}

void SkinShopWindow::UpdateShopTabButtons() {
    for (auto& b : shopTabButtons_)
        if (ShopTabButton* t = b.get()) t->shopTab == currentShopTab ? t->OnSelected() : t->OnDeselected();
}

void SkinShopWindow::UpdateShopMenus() {
    for (auto& m : skinShopMenus_) {
        SkinShopMenu* menu = m.get();
        if (!menu) continue;
        const bool current = menu->shopTab == currentShopTab;
        // The menu becomes current before it is switched on. Enabling a paged menu selects its
        // first page and sends the container event, whose handler has to find the new menu here
        // and not the one before it.
        if (current) {
            currentSkinShopMenu_.Reset(menu);
            UpdateItemContainer();
        }
        menu->ChangeActivation(current);
    }
}

// Follows the menu's current page and then refreshes prices and buttons. With no menu chosen the
// former container stays and the refresh returns early.
void SkinShopWindow::UpdateItemContainer() {
    if (SkinShopMenu* menu = currentSkinShopMenu_.get()) currentItemContainer_ = menu->CurrentContainer;
    UpdateCurrentContainer();
}

void SkinShopWindow::UpdateCurrentContainer() {
    SkinShopMenu* menu = currentSkinShopMenu_.get();
    if (!menu) return;
    if (auto* t = gemPriceText.get()) t->SetText(std::to_string(menu->UnlockRandomPrice()));
    if (auto* t = rewardedText.get()) t->SetText(std::to_string(menu->RewardedPrice()));
    // Counts from the items' own flags, not from the inventory, so those must be up to date. A
    // page of nine with six owned gives 3. The count and the page's offers decide together which
    // of the two buttons show.
    int unowned = 0;
    if (ShopItemContainer* c = currentItemContainer_.get())
        for (ShopItem* i : c->Items())
            unowned += i->IsOwned ? 0 : 1;
    const PageOffers shown = UnlockButtons({menu->IsGemEnabled, menu->IsRewardedVideoEnabled}, unowned);
    if (auto* b = openRandomWithGemButton.get()) b->gameObject()->SetActive(shown.gem);
    if (auto* b = openRandomWithRewardedVideo.get()) b->gameObject()->SetActive(shown.rewarded);
}

// Loads the items' states again without building anything. Marks that were changed but not stored
// are replaced by what the category system holds as equipped.
void SkinShopWindow::UpdateAllShop() {
    for (auto& b : shopCategoryButtons_)
        if (ShopCategoryButton* c = b.get()) c->SetShop(this);
    for (auto& b : shopTabButtons_)
        if (ShopTabButton* t = b.get()) t->SetShop(this);
    for (auto& m : skinShopMenus_)
        if (SkinShopMenu* menu = m.get()) menu->InitializeShopItems(Inventory(), Categories());
    UpdateItemContainer();
    SetBlocker(false);
}

// Magnets may be chosen several at a time and toggle; for other kinds the clicked item becomes the
// one selected item of the page.
void SkinShopWindow::OnItemSelected(const ShopItemSelectedEvent& e) {
    ShopItem* s = e.SelectedShopItem;
    ShopItemContainer* c = currentItemContainer_.get();
    if (!s) return;
    if (s->GetItemType() == ShopItemType::Magnet) {
        // Magnets marked on the page but absent from the list are added before the toggle. With
        // the list [A], A and B marked and a click on A, the list grows to [A, B] and then loses
        // A, so the preview carries [B]. The searches keep an ID from being added twice.
        if (c)
            for (ShopItem* i : c->Items())
                if (i->IsSelected &&
                    std::find(magnetList.begin(), magnetList.end(), i->ItemID()) == magnetList.end())
                    magnetList.push_back(i->ItemID());
        if (s->IsSelected) {
            s->Deselect();
            magnetList.erase(std::remove(magnetList.begin(), magnetList.end(), s->ItemID()),
                             magnetList.end());
        } else {
            s->SetSelectedState(true);
            if (std::find(magnetList.begin(), magnetList.end(), s->ItemID()) == magnetList.end())
                magnetList.push_back(s->ItemID());
        }
        EventManager::Send(ShopItemPreviewedEvent::Create(s->ItemID(), magnetList, BoxSkinType::Default));
    } else if (c) {
        // This touches the current page alone. Marks on other pages are set right when they become
        // current, in OnContainerChanged.
        for (ShopItem* i : c->Items())
            i == s ? i->SetSelectedState(true) : i->Deselect();
    }
    // Buy comes through here as well, so a newly owned item is counted at once.
    UpdateCurrentContainer();
}

// Selecting an item changes marks on its own page only, so a page that comes into view may show an
// old choice. Its marks are read again from the equipped items before the container is taken over.
void SkinShopWindow::OnContainerChanged(const ShopItemContainerChangedEvent&) {
    SkinShopMenu* menu = currentSkinShopMenu_.get();
    if (ShopItemContainer* c = menu ? menu->CurrentContainer.get() : nullptr)
        for (ShopItem* i : c->Items())
            i->SetSelectedState(Categories().IsKeyMatchingCurrents(i->ItemID()));
    UpdateItemContainer();
}

// Asks whether the price can be paid and, if so, starts the random draw on the current page. A
// press during a running draw is ignored.
void SkinShopWindow::OnClaimWithGemButtonClicked() {
    SkinShopMenu* menu = currentSkinShopMenu_.get();
    if (!menu || unlocking_) return;
    // Fixed at the press and captured, so the amount checked and the amount spent are the same
    // even if the menu changes in between.
    const int price = menu->UnlockRandomPrice();
    eng::Handle<SkinShopWindow> self(this);
    EventManager::Send(shop::IsCurrencyEnoughEvent::Create(
        float(price),
        [self, price] {
            SkinShopWindow* w = self.get();
            ShopItemContainer* c = w ? w->currentItemContainer_.get() : nullptr;
            if (!c) return;
            // A copy, because the container refills its list on the next call to Items().
            std::vector<ShopItem*> items = c->Items();
            // Nothing left to win: no unlock and no charge.
            if (std::none_of(items.begin(), items.end(), [](ShopItem* i) { return !i->IsOwned; })) return;
            // Blocker and flag go up before the routine starts. With one item left the routine
            // finishes without waiting and lowers both itself; raised afterwards, they would stay
            // up.
            w->SetBlocker(true);
            w->unlocking_ = true;
            eng::StartRoutine(w, w->UnlockRoutine(std::move(items)));
            EventManager::Send(CurrencySpentEvent::Create(float(price)));
        },
        [] { Seams::Get<IToast>().ShowPanel(kNotEnoughMoney); }));
    EventManager::Send(ShopUnlockRandomButtonTappedEvent::Create());
}

// Runs the highlight over unowned items and buys the one it stops on. It keeps handles instead of
// pointers, because items may be destroyed during the waits.
eng::Routine SkinShopWindow::UnlockRoutine(std::vector<ShopItem*> items) {
    std::vector<eng::Handle<ShopItem>> handles(items.begin(), items.end());
    auto owned = [&] {
        std::vector<bool> o;
        // A destroyed item counts as owned, so the draw does not land on it and the indexes still
        // match the handles.
        for (auto& h : handles)
            o.push_back(!h || h->IsOwned);
        return o;
    };
    const auto start = owned();
    // With a single item left there is nothing to choose between, so it is bought at once without
    // the highlight run.
    if (std::count(start.begin(), start.end(), false) == 1) {
        const int only = DrawUnlockPick(start, -1, random_);
        if (ShopItem* i = handles[size_t(only)].get()) i->Buy();
        SetBlocker(false);
        unlocking_ = false;
        co_return;
    }
    int pick = -1;
    // Each step moves the highlight and waits; the item lit in the last step is the prize. With 10
    // steps of 0.2 seconds the run would take 2 seconds. Ownership is read again each time, as it
    // may change during a wait, and the former pick is passed along to the draw.
    for (int step = 0; step < randomSelectionStepCount; ++step) {
        if (pick >= 0)
            if (ShopItem* i = handles[size_t(pick)].get()) i->HideHighlight();
        pick = DrawUnlockPick(owned(), pick, random_);
        // No unowned item is left to draw, so the run ends and nothing is bought below.
        if (pick < 0) break;
        if (ShopItem* i = handles[size_t(pick)].get()) i->ShowHighlight();
        auto wait = eng::WaitSeconds(randomSelectionTime);
        co_await std::move(wait);
    }
    if (pick >= 0)
        if (ShopItem* i = handles[size_t(pick)].get()) {
            // Read before Buy, so that the report does not need the item after its events have run
            // other code.
            const std::string id = i->ItemID();
            const std::string type = eng::services::NameOf(i->GetItemType());
            i->Buy();
            EventManager::Send(ShopUnlockRandomEvent::Create(id, type));
        }
    // Reached after a full run and after an early break alike, so the window does not stay
    // blocked.
    SetBlocker(false);
    unlocking_ = false;
}

// Offers coins for a video. The tab's name is taken at the press, so the reports name the tab
// where the offer was made.
void SkinShopWindow::OnClaimWithRewardedVideoButtonClicked() {
    const std::string tab = eng::services::NameOf(currentShopTab);
    eng::Handle<SkinShopWindow> self(this);
    EventManager::Send(IsRewardedAdReadyEvent::Create([self, tab](bool ready) {
        SkinShopWindow* w = self.get();
        if (!w) return;
        if (!ready) {
            Seams::Get<IToast>().ShowPanel(kAdNotReady);
            EventManager::Send(AdIsNotReadyEvent::Create("rw_shop_money"));
            return;
        }
        w->SetBlocker(true);
        // The reward is fixed before the video starts, so the reports and the payment agree.
        // Without a current menu it is 0.
        const int reward = w->currentSkinShopMenu_ ? w->currentSkinShopMenu_->RewardedPrice() : 0;
        auto done = [self, tab, reward] {
            SkinShopWindow* s = self.get();
            if (!s) return;
            // Lowered first, so the window is usable again even when there is no gold currency to
            // pay into.
            s->SetBlocker(false);
            CurrencyData* gold = CurrencySystem::GoldCurrency();
            if (!gold) return;
            eng::ui::RectTransform* from = s->openRandomWithRewardedVideo
                                               ? eng::ui::GetRect(s->openRandomWithRewardedVideo.get())
                                               : nullptr;
            const double balance = gold->AddCurrency(double(reward), from, nullptr);
            EventManager::Send(ShopMoneyRwCompletedEvent::Create(tab, double(reward), balance));
        };
        // Without this the blocker raised above would stay up after a video that did not finish.
        auto failed = [self] {
            if (SkinShopWindow* s = self.get()) s->SetBlocker(false);
        };
        EventManager::Send(ShowRewardedVideoEvent::Create(
            RewardedAdType::Income, RewardedSourceType::ShopFreeMoney, done, failed, failed, done));
        EventManager::Send(ShopMoneyRwStartedEvent::Create(tab, std::to_string(reward)));
    }));
    EventManager::Send(RewardedShopMoneyEvent::Create(tab));
}

// Opens the shop at the menu that holds the item. The category is changed before the tab, because
// changing it clicks the category's first tab; the other way round, the wanted tab would be
// replaced. If several menus hold the item, the last one stays shown.
void SkinShopWindow::RedirectToItem(const std::string& itemId) {
    for (auto& m : skinShopMenus_) {
        SkinShopMenu* menu = m.get();
        if (!menu || !menu->GetItem(itemId)) continue;
        UpdateAllShop();
        ChangeCategory(menu->shopCategory);
        ChangeShopTab(menu->shopTab);
    }
}

void SkinShopWindow::ShowCorrespondingCategory(const ShopItemDataSO& bestPrizeItem) {
    RedirectToItem(bestPrizeItem.ItemID);
    // The redirect comes first: paged menus listen for this event only while enabled, so the right
    // menu has to be on before it is sent.
    if (Seams::Get<ISkinLevel>().CurrentSetupType() == SetupType::MakeUp)
        EventManager::Send(ChestItemShopTabEvent::Create(bestPrizeItem.ItemID));
}

// Puts the pair chosen by remote data into the first box page of the make-up and fridge setups. A
// setup without data, or without a first item, keeps the page from the layout.
void SkinShopWindow::SetDefaultMakeUpBoxItem() {
    for (SetupType setup : {SetupType::MakeUp, SetupType::Fridge}) {
        auto data = Categories().GetShopData(setup, ItemType::box);
        if (!data || !(*data)[0]) continue;
        // The remote-chosen pair sits in the first two slots of the setup's first box page.
        const ShopTabs tab = setup == SetupType::MakeUp ? ShopTabs::MakeUpBox1 : ShopTabs::Box1;
        for (auto& m : skinShopMenus_) {
            SkinShopMenu* menu = m.get();
            ShopItemContainer* c = menu && menu->shopTab == tab ? menu->CurrentContainer.get() : nullptr;
            // The pair needs two places, and both must be normal items; a page that does not fit
            // is left alone.
            if (!c || c->Items().size() < 2) continue;
            auto* first = dynamic_cast<NormalShopItem*>(c->Items()[0]);
            auto* second = dynamic_cast<NormalShopItem*>(c->Items()[1]);
            if (!first || !second) continue;
            // The item is swapped before its state is set, since Select sends the ID of the data
            // it then holds. The first of the pair counts as owned without asking the inventory.
            first->ChangeItem((*data)[0]);
            first->SetOwnedState(true);
            first->SetLocked(false);
            first->HideHighlight();
            first->Select();
            // The second may be absent, and its slot then keeps the item from the layout. When
            // present, its ownership is looked up after the swap, so the answer is about the new
            // item.
            if ((*data)[1]) {
                second->ChangeItem((*data)[1]);
                second->HideHighlight();
                second->Deselect();
                const bool owned = Inventory().IsItemUnlocked(second->ItemID());
                second->SetOwnedState(owned);
                second->SetLocked(!owned);
            }
        }
    }
}

} // namespace game

namespace game {

namespace {

// Lets code that knows only the seam open the shop. Without a window system or a shop window, Open
// does nothing.
class SkinShopOpener : public ISkinShopOpener {
public:
    void Open() override {
        WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
        if (SkinShopWindow* shop = windows ? windows->ForceGet<SkinShopWindow>() : nullptr) shop->Appear();
    }
};

} // namespace

// Registers the window, the opener and the parts of the shop button with the templates. The opener
// is provided on each call. The four types below are registered together, so finding one of them
// is enough to skip the rest.
void RegisterSkinShopTypes() {
    SkinShopWindow::RegisterType();
    Seams::Provide<ISkinShopOpener>(std::make_unique<SkinShopOpener>());
    if (UiTemplates::HasType("ShopButtonController")) return;
    using M = UiTemplates::ComponentMaker;
    UiTemplates::RegisterType(
        "PreviewBackgroundColorHandler", M([](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<PreviewBackgroundColorHandler>());
        }));
    UiTemplates::RegisterType(
        "ShopButtonController", M([](eng::GameObject& go, const eng::Json& v, eng::GameObject& root) {
            auto* c = go.AddComponent<ShopButtonController>();
            // A key that is missing or is no string gives null. The button is then left unset and
            // the notification is set to null.
            auto path = [&](const char* key) {
                auto it = v.find(key);
                return it != v.end() && it->is_string() ? UiTemplates::FindPath(root, it->get<std::string>())
                                                        : nullptr;
            };
            if (eng::GameObject* b = path("shopButton")) c->shopButton.Reset(b->GetComponent<ShopButton>());
            c->notification.Reset(path("notification"));
            return static_cast<eng::Component*>(c);
        }));
    UiTemplates::RegisterType(
        "ShopButton", M([](eng::GameObject& go, const eng::Json& v, eng::GameObject& root) {
            auto* b = go.AddComponent<ShopButton>();
            b->backgroundImage = UiTemplates::Ref<eng::ui::Image>(v, "backgroundImage", root);
            b->shadeImage = UiTemplates::Ref<eng::ui::Image>(v, "shadeImage", root);
            return static_cast<eng::Component*>(b);
        }));
    UiTemplates::RegisterType(
        "NotificationController", M([](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<NotificationController>());
        }));
}

} // namespace game
