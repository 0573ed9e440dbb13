#pragma once
// The skin shop window with its items, menus and buttons.
//
// The window's frame (rows, buttons, labels) is its template, assets/Windows/SkinShopWindow.json;
// its menus, pages, items, tab buttons and category buttons are made from the shop layout
// the first time it opens. Every opening then, in order: sets the category buttons up for
// the level's setup, reads the equipped magnets, clicks the first category (which picks its
// first tab and menu), re-reads every item's state, refreshes the buttons of the current
// page and the remote-chosen box pair, and announces ShopWindowOpenedEvent; only then does
// it listen to item taps. A tapped owned item equips itself (magnets are toggled into a list
// that the window equips whole); the coin unlock draws among the page's unowned items in
// eight steps of 0.2 s and buys the last pick. The rules behind all of it are shop_rules.h.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/economy/shop_catalogue.h"
#include "game/economy/shop_rules.h"
#include "game/economy/skin_events.h"
#include "game/economy/skin_shop_window_view.h"
#include "game/framework/event_manager.h"
#include "game/framework/window_base.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/ui/event_system.h"

namespace eng::ui {
class Button;
class Image;
class Text;
} // namespace eng::ui

namespace game {

class InventorySystem;
class CategorySystem;
class ShopItem;
class SkinShopWindow;

struct ShopItemSelectedEvent : Event<ShopItemSelectedEvent> {
    ShopItem* SelectedShopItem = nullptr;
};

// ---- items
class ShopItem : public eng::Component {
public:
    const ShopItemDataSO* shopItemData = nullptr;
    eng::Handle<eng::ui::Image> SelectedImage, ShopImage, HighlightedImage;
    eng::Handle<eng::GameObject> LockedPanel;
    bool isChest = false;

    bool IsOwned = false, IsSelected = false, IsHighlighted = false, IsLocked = false;
    std::string ItemID() const { return shopItemData ? shopItemData->ItemID : std::string(); }
    ShopItemType GetItemType() const { return shopItemData ? shopItemData->ItemType : ShopItemType::Fridge; }
    bool IsEqual(const std::string& id) const { return ItemID() == id; }

    void Select();
    void Deselect() { SetSelectedState(false); }
    void ShowHighlight() { SetHighlightedState(true); }
    void HideHighlight() { SetHighlightedState(false); }
    void SetOwnedState(bool b) { IsOwned = b; }
    void SetLocked(bool b);
    void SetSelectedState(bool b);
    void SetHighlightedState(bool b);
    void UpdateVisual();

    virtual void InitializeData(InventorySystem& inventory, CategorySystem& categories);
    virtual void Buy();
    virtual void OnClick() = 0;

protected:
    void Awake() override;
};

class NormalShopItem : public ShopItem {
public:
    void OnClick() override;
    void ChangeItem(const ShopItemDataSO* data) { shopItemData = data; }
};

class RewardedVideoShopItem : public ShopItem {
public:
    eng::Handle<eng::ui::Text> stackCountText;
    eng::Handle<eng::GameObject> stackCountParent;
    int RewardedVideoStackCount = 0;
    static int MaxRewardedVideoCount();

    void InitializeData(InventorySystem& inventory, CategorySystem& categories) override;
    void OnClick() override;
    void OnRewardedVideoReady(bool ready);
    void OnShowRewardedVideoSuccess();
    void UpdateRewardedVideoStack();
};

// ---- menus
class ShopItemContainer : public eng::Component {
public:
    // The child items in hierarchy order, collected once.
    const std::vector<ShopItem*>& Items();

private:
    std::vector<eng::Handle<ShopItem>> items_;
    std::vector<ShopItem*> live_;
    bool collected_ = false;
};

class SkinShopMenu : public eng::Component {
public:
    game::ShopCategory shopCategory = game::ShopCategory::Fridges;
    ShopTabs shopTab = ShopTabs::Fridge1;
    int UnlockRandomMultiplier = 1;
    eng::Handle<ShopItemContainer> CurrentContainer;
    eng::Handle<eng::GameObject> lowerText;
    bool IsGemEnabled = false;
    bool IsRewardedVideoEnabled = false;

    int UnlockRandomPrice() const;
    int RewardedPrice() const;
    void ChangeContainer(ShopItemContainer* container);
    void ChangeActivation(bool active) { gameObject()->SetActive(active); }
    virtual void InitializeShopItems(InventorySystem& inventory, CategorySystem& categories) = 0;
    virtual bool GoToShopItem(const std::string& itemID) = 0;
    virtual ShopItem* GetItem(const std::string& itemID) = 0;
    virtual int PageCount() const { return 1; }
    virtual int CurrentPage() const { return 0; }
};

class OnePageShopMenu : public SkinShopMenu {
public:
    float canvasWidth = 1080;
    int leftPadding = 0;
    void InitializeShopItems(InventorySystem& inventory, CategorySystem& categories) override;
    bool GoToShopItem(const std::string& itemID) override;
    ShopItem* GetItem(const std::string& itemID) override;

protected:
    void OnEnable() override { ChangeContainer(CurrentContainer.get()); }
};

class ScrollDot : public eng::Component {
public:
    eng::Handle<eng::ui::Image> dotImage;
    eng::Vec3 targetScale{1.4f, 1.4f, 1};
    float time = 0.2f;
    void Select();
    void Deselect();
};

class MorePageShopMenu : public SkinShopMenu {
public:
    float canvasWidth = 1080;
    float itemWidth = 730;
    std::vector<eng::Handle<ShopItemContainer>> shopContainers;
    std::vector<eng::Handle<ScrollDot>> scrollDots;
    eng::Handle<eng::GameObject> scrollRectContent;
    int currentIndex = 0;
    eng::Vec2 targetPosition{0, 0};
    bool isSwiping = false;
    int leftPadding = 0;

    void SelectShopMenu(int index);
    void GoNext();
    void GoPrevious();
    void GoToClosestPosition();
    void UpdateScroll(eng::Vec2 delta);
    void UpdateDots(int index);
    ShopItem* FindItem(const std::string& itemID, ShopTabs* tab = nullptr);
    void InitializeShopItems(InventorySystem& inventory, CategorySystem& categories) override;
    bool GoToShopItem(const std::string& itemID) override;
    ShopItem* GetItem(const std::string& itemID) override { return FindItem(itemID); }
    int PageCount() const override { return int(shopContainers.size()); }
    int CurrentPage() const override { return currentIndex; }
    float ContentX() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    EventTokens handlers_;
};

// The swipe area of a paged menu.
class DragableContent : public eng::Component,
                        public eng::ui::IBeginDragHandler,
                        public eng::ui::IDragHandler,
                        public eng::ui::IEndDragHandler {
public:
    eng::Handle<MorePageShopMenu> connectedShopMenu;
    float MaxSwipeTime = 0.5f;
    void OnBeginDrag(eng::ui::PointerEventData& e) override;
    void OnDrag(eng::ui::PointerEventData& e) override;
    void OnEndDrag(eng::ui::PointerEventData& e) override;

private:
    double startTime_ = 0;
    eng::Vec2 start_, end_;
};

// A tabbed sub-panel with a fading canvas group.
class StorePanel : public eng::Component {
public:
    struct RectPair {
        eng::Handle<eng::GameObject> Tab;
        eng::Handle<eng::ui::Image> TabBackground;
        eng::Handle<eng::GameObject> ConnectedTab;
    };
    std::vector<RectPair> Tabs;
    eng::Color activeTabColor{1, 1, 1, 1}, passiveTabColor{0.8f, 0.8f, 0.8f, 1};
    float activeTabY = 0, passiveTabY = -10;
    void Appear(float time);
    void Disappear(float time);
    void SetTab(int index);
};

// ---- buttons
class ShopCategoryButton : public eng::Component {
public:
    CategoryButtonRoles roles;
    game::ShopCategory shopCategory = game::ShopCategory::Fridges;
    eng::Handle<eng::ui::Image> categoryImage;
    eng::Handle<SkinShopWindow> skinShopWindow;

    void OnClick();
    void SetShop(SkinShopWindow* window) { skinShopWindow.Reset(window); }
    void OnSelected();
    void OnDeselected();
    // Visibility by the button's role, then its category and label for the setup.
    void SetActivenessBySetupType(SetupType setup);
    game::ShopCategory ShopCategory() const { return shopCategory; }

protected:
    void Awake() override;
};

class ShopTabButton : public eng::Component {
public:
    ShopTabs shopTab = ShopTabs::Fridge1;
    eng::Handle<eng::ui::Image> background;
    eng::Handle<eng::GameObject> stroke;
    eng::Handle<SkinShopWindow> skinShopWindow;

    void OnClick();
    void SetShop(SkinShopWindow* window) { skinShopWindow.Reset(window); }
    void OnSelected();
    void OnDeselected();
    void SendShopTabTappedEvent();

protected:
    void Awake() override;
};

// ---- the window
class SkinShopWindow : public BaseWindow, public ISkinShopWindowView {
public:
    ENG_CLONEABLE(SkinShopWindow)
    SkinShopWindow() = default;
    SkinShopWindow(const SkinShopWindow& o);
    void OnCloned(const eng::CloneMap& map) override;
    static void RegisterType();

    // ---- editor values
    eng::Handle<eng::GameObject> categoryRow, tabRow, menuArea;
    eng::Handle<eng::ui::Text> gemPriceText, rewardedText;
    eng::Handle<eng::ui::Button> openRandomWithGemButton, openRandomWithRewardedVideo, closeButton;
    float randomSelectionTime = 0.2f;
    int randomSelectionStepCount = 8;
    float justAppearedDuration = 0.5f;

    // ---- state
    game::ShopCategory CurrentCategory = game::ShopCategory::Fridges;
    ShopTabs currentShopTab = ShopTabs::Fridge1;
    std::vector<std::string> magnetList;

    bool IsJustAppeared() const override { return justAppeared_; }
    bool IsAppearing() const override { return BaseWindow::IsAppearing(); }
    ShopTabs CurrentShopTab() const override { return currentShopTab; }
    SkinShopMenu* CurrentMenu() const { return currentSkinShopMenu_.get(); }
    ShopItemContainer* CurrentContainer() const { return currentItemContainer_.get(); }
    const std::vector<eng::Handle<ShopCategoryButton>>& CategoryButtons() const {
        return shopCategoryButtons_;
    }

    void ChangeCategory(game::ShopCategory category);
    void ChangeShopTab(ShopTabs tab);
    void RedirectToItem(const std::string& itemId);
    void ShowCorrespondingCategory(const ShopItemDataSO& bestPrizeItem);
    void SetCloseCallback(std::function<void()> callback) { closeCallback_ = std::move(callback); }
    void UpdateAllShop();
    void UpdateItemContainer();
    void UpdateCurrentContainer();
    void UpdateCategoryButtons();
    void UpdateShopTabButtons();
    void UpdateShopMenus();
    void OnClaimWithGemButtonClicked();
    void OnClaimWithRewardedVideoButtonClicked();
    // The just-appeared window of the shop button: true for its duration.
    void MarkJustAppeared();
    void CloseShop();
    eng::Random& random() { return random_; }

protected:
    void Initialize() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDisappearingComplete() override;

private:
    void Build();
    void SetDefaultMakeUpBoxItem();
    void OnItemSelected(const ShopItemSelectedEvent& e);
    void OnContainerChanged(const ShopItemContainerChangedEvent& e);
    eng::Routine UnlockRoutine(std::vector<ShopItem*> items);
    eng::Routine JustAppeared();
    void SetBlocker(bool on);

    std::vector<eng::Handle<ShopCategoryButton>> shopCategoryButtons_;
    std::vector<eng::Handle<ShopTabButton>> shopTabButtons_;
    std::vector<std::pair<game::ShopCategory, eng::Handle<eng::GameObject>>> tabParents_;
    std::vector<std::pair<game::ShopCategory, std::vector<ShopTabs>>> categoryTabs_;
    std::vector<eng::Handle<SkinShopMenu>> skinShopMenus_;
    eng::Handle<SkinShopMenu> currentSkinShopMenu_;
    eng::Handle<ShopItemContainer> currentItemContainer_;
    std::function<void()> closeCallback_;
    bool justAppeared_ = false;
    bool built_ = false;
    bool unlocking_ = false;
    eng::Random random_;
    EventTokens handlers_;
};

// The shop's template types (the window and the HUD button's parts); safe to call again.
void RegisterSkinShopTypes();

} // namespace game
