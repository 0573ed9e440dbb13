#pragma once
// The grocery shop's windows after a won level: three offer slots (rewarded, expensive,
// cheap) filled from GroceryShopSystem as the window appears, each slot shown marks its
// product Shown and no product shows twice; the title names the next level's shop; a
// continue control loads the next level once. A slot buys with coins (balance at least the
// price) or, for the rewarded slot and a slot turned rewarded because its price was out of
// reach (remote "grocery_shop_rewarded_offer_active"), by a rewarded video. A bought product
// becomes Bought and joins the forced list of the next levels.
//
// GroceryShopUiItem and its rewarded kind run the same purchases for a layout that places
// one product with SetItem; the two windows do not use them.
//
// Template parts are paths from the window's root (see GroceryShopWindow.json).

#include <functional>
#include <optional>
#include <string>

#include "game/economy/grocery_shop_rules.h"
#include "game/framework/window_base.h"
#include "game/levels/level_data.h"
#include "game/publishing/shop_offer_events.h"
#include "platform/core/math.h"
#include "platform/routine/routine.h"

namespace eng::ui {
class Button;
class Image;
class Text;
class CanvasGroup;
} // namespace eng::ui

namespace game {

class CurrencyData;

// A subscription to the coins' visible updates; a copy starts unsubscribed.
class CoinWatch {
public:
    CoinWatch() = default;
    CoinWatch(const CoinWatch&) {}
    CoinWatch& operator=(const CoinWatch&) { return *this; }
    ~CoinWatch() { Stop(); }
    void Watch(eng::Object* owner, std::function<void()> onUpdate);
    void Stop();

private:
    CurrencyData* source_ = nullptr;
    int id_ = -1;
};

// What a slot's two buttons share: the slot's callbacks, the product and its price type, and
// the one-tap flag.
class GroceryShopItemButton : public eng::Component {
public:
    eng::Handle<eng::ui::Image> backgroundImage;
    eng::Color buttonActiveSprite{0.3f, 0.69f, 0.31f, 1};
    eng::Color boughtColor{0.55f, 0.8f, 0.55f, 1};

    std::function<void()> ClickedCallback, SuccessfulBuyCallback, FailedBuyCallback;
    bool isClickable = false;
    std::string itemID;
    GroceryShopItemPriceType priceType = GroceryShopItemPriceType::Cheap;

    void OnCloned(const eng::CloneMap& map) override;
    void SetActive(bool isActive);
    virtual void OnClick() = 0;

protected:
    // Keeps the callbacks and the product; clickable and shown exactly when active.
    void Bind(bool isActive, GroceryShopItemPriceType type, const std::string& id,
              std::function<void()> clicked, std::function<void()> successfulBuy,
              std::function<void()> failedBuy);
    void Start() override;
};

// The coin button of a slot.
class GroceryShopItemBuyButtonHandler : public GroceryShopItemButton {
public:
    ENG_CLONEABLE(GroceryShopItemBuyButtonHandler)
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::ui::Text> priceText;
    eng::Color buttonDeactiveSprite{0.62f, 0.62f, 0.62f, 1};
    bool DisableWithColor = false;
    eng::Color DisabledColor{0.8f, 0.8f, 0.8f, 1};

    void Initialize(bool isActive, bool isAffordable, int itemPrice, GroceryShopItemPriceType type,
                    const std::string& id, std::function<void()> clicked, std::function<void()> successfulBuy,
                    std::function<void()> failedBuy);
    void SetPrice(int price);
    void SetBackground(bool isBought, bool isAffordable);
    void SetBought();
    void OnClick() override;
    // Whether the button shows its active look (for the driver and tests).
    bool ShowsActive() const { return showsActive_; }

private:
    bool showsActive_ = false;
};

// The video button of a slot.
class GroceryShopItemClaimButtonHandler : public GroceryShopItemButton {
public:
    ENG_CLONEABLE(GroceryShopItemClaimButtonHandler)
    GroceryShopItemClaimButtonHandler() { buttonActiveSprite = {0.95f, 0.6f, 0.1f, 1}; }

    bool isTurnedToRewarded = false;

    void Initialize(bool isActive, bool turnedToRewarded, int itemPrice, GroceryShopItemPriceType type,
                    const std::string& id, std::function<void()> clicked, std::function<void()> successfulBuy,
                    std::function<void()> failedBuy);
    void SetBackground(bool isBought);
    void SetBought() { SetBackground(true); }
    void OnClick() override;
    void ShowRewardedAd();
    void IsRewardedVideoReady(bool isReady);
    void OnRewardedVideoSucess();
    void OnRewardedVideoFailOrSkipped();
};

// One offer slot.
class BaseGroceryShopItemController : public eng::Component {
public:
    void OnCloned(const eng::CloneMap& map) override;
    eng::Handle<eng::ui::Image> backgroundImage;
    eng::Color normalBackground{1, 1, 1, 1};
    eng::Color rewardedBackground{1.0f, 0.86f, 0.55f, 1};
    GroceryShopItemPriceType defaultPriceType = GroceryShopItemPriceType::Cheap;
    eng::Handle<eng::ui::Image> itemImage;
    eng::Handle<eng::ui::Text> itemNameText;
    eng::Handle<eng::GameObject> itemBoughtTick;
    eng::Handle<GroceryShopItemBuyButtonHandler> buyButtonHandler;
    eng::Handle<GroceryShopItemClaimButtonHandler> claimButtonHandler;
    // The buttons' paths under the slot: their components are built after the slot's.
    std::string buyButtonPath, claimButtonPath;

    GroceryShopItemPriceType DefaultPriceType() const { return defaultPriceType; }
    GroceryShopItemPriceType CurrentPriceType() const { return currentPriceType; }
    const std::optional<GroceryProduct>& Product() const { return correspondingItem; }
    bool IsBought() const { return isBought; }

    virtual void Initialize(const GroceryProduct& product, int itemPrice,
                            std::function<void(const GroceryProduct&)> onBoughtCallback,
                            std::function<void(bool)> setActiveBlockerCallback,
                            bool turnUnaffordableToRewarded) = 0;
    virtual void DeInitialize() = 0;
    virtual void SetActive(bool isActive) = 0;

protected:
    int priceAmount = 0;
    std::optional<GroceryProduct> correspondingItem;
    GroceryShopItemPriceType currentPriceType = GroceryShopItemPriceType::Cheap;
    bool isBought = false;
    bool turnUnaffordableToRewarded = false;
    std::function<void(const GroceryProduct&)> OnBoughtCallback;
    std::function<void(bool)> SetActiveBlockerCallback;
};

class GroceryShopItemController : public BaseGroceryShopItemController {
public:
    ENG_CLONEABLE(GroceryShopItemController)

    void Initialize(const GroceryProduct& product, int itemPrice,
                    std::function<void(const GroceryProduct&)> onBoughtCallback,
                    std::function<void(bool)> setActiveBlockerCallback,
                    bool turnUnaffordableToRewarded) override;
    void DeInitialize() override {}
    void SetActive(bool isActive) override;
    virtual void TryBuy();
    virtual void SetAsBought();

    void UpdateStatus();
    void SetButtons(bool isRewarded, bool isAffordable);
    void SetBackground(bool isRewarded);
    bool IsTurnedToRewarded() const;

    void OnBuyButtonClicked();
    void OnSuccessfulBuy();
    void OnFailedBuy();
    void OnVisibleCurrencyUpdate(double delta, bool flag);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    CurrencyData* Coins() const;
    CoinWatch coins_;
};

// The grocery window; the seasonal window is the same with its own titles and continue.
class GroceryShopWindowBase : public BaseWindow {
public:
    GroceryShopWindowBase() = default;
    GroceryShopWindowBase(const GroceryShopWindowBase& o)
        : IWindow(o), BaseWindow(o), cheapShopItem(o.cheapShopItem), expensiveShopItem(o.expensiveShopItem),
          rewardedShopItem(o.rewardedShopItem), titleText(o.titleText), continueButton(o.continueButton) {}
    void OnCloned(const eng::CloneMap& map) override;

    // The slots' paths under the window: their components are built after the window's.
    std::string cheapShopItem, expensiveShopItem, rewardedShopItem;
    BaseGroceryShopItemController* CheapSlot() const { return Slot(cheapShopItem); }
    BaseGroceryShopItemController* ExpensiveSlot() const { return Slot(expensiveShopItem); }
    BaseGroceryShopItemController* RewardedSlot() const { return Slot(rewardedShopItem); }
    eng::Handle<eng::ui::Text> titleText;
    eng::Handle<eng::ui::Button> continueButton;

    void SetShopUiItem(BaseGroceryShopItemController* slot, const std::optional<GroceryProduct>& product);
    void SendProperGroceryItemOfferedEvent(const GroceryProduct& product, const std::string& offerType);
    void SetProperTitle();
    int GetItemPriceByPriceType(GroceryShopItemPriceType type) const;
    void OnItemBought(const GroceryProduct& product);
    void SetActiveBlockerCallback(bool isActive);
    // The continue control; acts once a showing.
    void LoadNextLevel();
    // The title text for the next level's setup.
    virtual std::string TitleFor(SetupType next) const;

protected:
    void Start() override;
    void OnPreAppear() override;
    void OnAppearingComplete() override;
    void OnPreDisappear() override;
    virtual eng::Routine CR_LoadLevel();

    bool loading_ = false;
    eng::RoutineHandle load_;

private:
    BaseGroceryShopItemController* Slot(const std::string& path) const;
};

class GroceryShopWindow : public GroceryShopWindowBase {
public:
    ENG_CLONEABLE(GroceryShopWindow)
    GroceryShopWindow() = default;
    GroceryShopWindow(const GroceryShopWindow& o) : IWindow(o), GroceryShopWindowBase(o) {}
};

class HalloweenGroceryShopWindow : public GroceryShopWindowBase {
public:
    ENG_CLONEABLE(HalloweenGroceryShopWindow)
    HalloweenGroceryShopWindow() = default;
    HalloweenGroceryShopWindow(const HalloweenGroceryShopWindow& o) : IWindow(o), GroceryShopWindowBase(o) {}
    std::string TitleFor(SetupType next) const override;

protected:
    eng::Routine CR_LoadLevel() override;
};

// The simpler item of a layout that places one product.
class GroceryShopUiItem : public eng::Component {
public:
    ENG_CLONEABLE(GroceryShopUiItem)
    void OnCloned(const eng::CloneMap& map) override;

    GroceryShopItemPriceType priceType = GroceryShopItemPriceType::Cheap;
    int price = 0;
    eng::Handle<eng::ui::Image> itemImage, buttonBackground;
    eng::Handle<eng::GameObject> boughtTick;
    eng::Handle<eng::ui::Text> nameText, priceText;
    eng::Color buttonActiveSprite{0.3f, 0.69f, 0.31f, 1};
    eng::Color buttonDeactiveSprite{0.62f, 0.62f, 0.62f, 1};
    std::optional<GroceryProduct> rewardObject;

    void SetItem(const GroceryProduct& product);
    void Show();
    void Hide();
    bool IsInteractable() const;

    virtual void SetPriceText();
    virtual void UpdateStatu();
    virtual void OnClicked();
    virtual void TryBuy();
    virtual void SetAsBought();
    virtual void SetAsDisable();
    virtual void SetAsAvailable();

protected:
    void Start() override;
    void OnDisable() override;
    eng::ui::CanvasGroup* Group();
    CurrencyData* Coins() const;

private:
    CoinWatch coins_;
};

class GroceryShopUiRewardedItem : public GroceryShopUiItem {
public:
    ENG_CLONEABLE(GroceryShopUiRewardedItem)

    void SetPriceText() override {}
    void UpdateStatu() override;
    void OnClicked() override;
    void OnRewardedVideoSucess();
    void OnRewardedVideoFailOrSkipped();

private:
    void Blocker(bool on);
};

// The template types of the windows and their parts; safe to call again.
void RegisterGroceryShopTypes();

} // namespace game
