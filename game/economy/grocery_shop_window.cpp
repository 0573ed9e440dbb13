/*
 * Runs the grocery shop: a window offers up to three products for coins or a rewarded ad, records
 * what was shown and bought, and then loads the next level. On appearing, the window asks the shop
 * system for products and fills its slots; each slot picks a price type from the coin balance and
 * sets up a buy or a claim button. A tap travels from button to slot, which settles the purchase
 * and calls back into the window for the status change and the input blocker. A second, simpler
 * family of items does the same work in one component without separate button handlers. Template
 * registration at the end creates the windows, slots and buttons from JSON.
 */
#include "game/economy/grocery_shop_window.h"

#include <cmath>

#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/grocery_level_seam.h"
#include "game/economy/grocery_shop_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/ui_templates.h"
#include "game/publishing/ad_events.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {

CurrencyData* Gold() {
    auto* currencies = Tovan::GetSystem<CurrencySystem>();
    return currencies ? currencies->GetCurrency(CurrencySystem::Gold) : nullptr;
}

// A missing currency counts as 0.0 coins, so a positive price then reads as unaffordable instead
// of failing.
double Balance() {
    const CurrencyData* coins = Gold();
    return coins ? coins->Currency() : 0.0;
}

// Adds a CanvasGroup when the object has none, so callers can use the result without a null check.
// It changes the object, which is why the const query IsInteractable does its own lookup.
eng::ui::CanvasGroup* GroupOf(eng::Component& c) {
    eng::GameObject* go = c.gameObject();
    auto* g = go->GetComponent<eng::ui::CanvasGroup>();
    return g ? g : go->AddComponent<eng::ui::CanvasGroup>();
}

void SetTick(const eng::Handle<eng::GameObject>& tick, bool shown) {
    if (eng::GameObject* t = tick.get()) t->SetActive(shown);
}

void ShowProduct(const GroceryProduct& p, const eng::Handle<eng::ui::Image>& image,
                 const eng::Handle<eng::ui::Text>& name) {
    // The image value is wrapped in a one-key JSON object so that the template colour reader can
    // be reused. The product picture is therefore a tint on the Image, with white as the fallback.
    if (auto* i = image.get()) i->SetColor(UiTemplates::Colour({{"c", p.image}}, "c", eng::Color::White()));
    // A product without a display name shows its id, so the label isn't left blank.
    if (auto* t = name.get()) t->SetText(p.name.empty() ? p.id : p.name);
}

// The purchase reports of a coin buy: the bought event and the money report.
void ReportCoinBuy(const std::string& id, GroceryShopItemPriceType type, int price, double boughtBalance,
                   double balanceAfter) {
    EventManager::Send(GroceryShopItemBoughtEvent::Create(id, type, price, boughtBalance));
    // The spend is reported as a negative amount: a price of 200 goes out as -200, next to the
    // balance that remains after it.
    EventManager::Send(
        MoneyEvent::Create(GroceryShopSystem::kStatusPrefix + id, -double(price), balanceAfter));
}

// Kills the running shake before starting a new one, so quick repeated failures don't stack
// rotations. The tween carries the component as its id, which is what lets Kill(this) in the
// OnDisable methods find it.
void Shake(eng::Component& c) {
    eng::tween::Kill(&c);
    eng::tween::ShakeRotation(c.transform(), 1.0f, eng::Vec3(0, 0, 10), 30, 30, true).SetId(&c);
}

// Looks for a Button on the component's own object, not on its children; without one nothing is
// attached. The component is passed as the listener's owner.
void ListenClick(eng::Component& c, std::function<void()> fn) {
    if (auto* b = c.gameObject()->GetComponent<eng::ui::Button>()) b->onClick.AddListener(&c, std::move(fn));
}

template <class E> void Offered(const std::string& id, const std::string& type) {
    EventManager::Send(E::Create(id, type));
}

} // namespace

// Stops any earlier watch first, so calling this again replaces the connection instead of adding a
// second one. If the gold currency isn't available at this moment, nothing is connected and
// onUpdate won't run until Watch is called again.
void CoinWatch::Watch(eng::Object* owner, std::function<void()> onUpdate) {
    Stop();
    source_ = Gold();
    if (source_)
        id_ = source_->OnVisibleCurrencyUpdate.Connect([fn = std::move(onUpdate)](double, bool) { fn(); },
                                                       owner);
}

// Works without a running watch and when called twice: the fields are reset to null and -1, and
// the check then skips the disconnect.
void CoinWatch::Stop() {
    if (source_ && id_ >= 0) source_->OnVisibleCurrencyUpdate.Disconnect(id_);
    source_ = nullptr;
    id_ = -1;
}

// ---------------------------------------------------------------- buttons

void GroceryShopItemButton::OnCloned(const eng::CloneMap& map) {
    // A cloned component must point at its own parts, not at those of the object it was copied
    // from. A new reference field needs a line in the matching OnCloned as well.
    backgroundImage = map.Remap(backgroundImage);
}

// The listener is attached once here and not in Bind, because Bind runs again on each status
// refresh and would otherwise pile up listeners.
void GroceryShopItemButton::Start() {
    ListenClick(*this, [this] { OnClick(); });
}

// Rearms the button for a product: it replaces the callbacks and sets isClickable from isActive,
// which undoes the lock left by an earlier tap. The object is shown or hidden by the same flag.
void GroceryShopItemButton::Bind(bool isActive, GroceryShopItemPriceType type, const std::string& id,
                                 std::function<void()> clicked, std::function<void()> successfulBuy,
                                 std::function<void()> failedBuy) {
    itemID = id;
    priceType = type;
    ClickedCallback = std::move(clicked);
    SuccessfulBuyCallback = std::move(successfulBuy);
    FailedBuyCallback = std::move(failedBuy);
    isClickable = isActive;
    SetActive(isActive);
}

void GroceryShopItemButton::SetActive(bool isActive) {
    gameObject()->SetActive(isActive);
}

void GroceryShopItemBuyButtonHandler::OnCloned(const eng::CloneMap& map) {
    GroceryShopItemButton::OnCloned(map);
    priceText = map.Remap(priceText);
}

void GroceryShopItemBuyButtonHandler::Initialize(bool isActive, bool isAffordable, int itemPrice,
                                                 GroceryShopItemPriceType type, const std::string& id,
                                                 std::function<void()> clicked,
                                                 std::function<void()> successfulBuy,
                                                 std::function<void()> failedBuy) {
    Bind(isActive, type, id, std::move(clicked), std::move(successfulBuy), std::move(failedBuy));
    SetPrice(itemPrice);
    // Must follow Bind, because SetBackground reads the isClickable value that Bind has just set.
    SetBackground(false, isAffordable);
}

void GroceryShopItemBuyButtonHandler::SetPrice(int price) {
    if (auto* t = priceText.get()) t->SetText(std::to_string(price));
}

// The active colour needs all three conditions: clickable, affordable and not yet bought.
// Otherwise the inactive colour is used, or DisabledColor when DisableWithColor is set. This
// changes the look alone; an unaffordable button still accepts taps.
void GroceryShopItemBuyButtonHandler::SetBackground(bool isBought, bool isAffordable) {
    showsActive_ = isClickable && isAffordable && !isBought;
    eng::Color c = showsActive_ ? buttonActiveSprite : buttonDeactiveSprite;
    if (!showsActive_ && DisableWithColor) c = DisabledColor;
    if (auto* i = backgroundImage.get()) i->SetColor(c);
}

void GroceryShopItemBuyButtonHandler::SetBought() {
    showsActive_ = false;
    if (auto* i = backgroundImage.get()) i->SetColor(boughtColor);
}

// The callback here means that the tap was accepted, not that coins were paid. The slot's TryBuy
// compares the balance afterwards and may still refuse. isClickable drops before the callback so
// that a second tap can't start the purchase twice.
void GroceryShopItemBuyButtonHandler::OnClick() {
    if (!isClickable) return;
    isClickable = false;
    if (SuccessfulBuyCallback) SuccessfulBuyCallback();
}

// The unnamed price parameter is ignored, since a claim is paid for by watching an ad.
// isTurnedToRewarded is kept for the ad events, to tell a slot that switched from coins from one
// that was rewarded from the start.
void GroceryShopItemClaimButtonHandler::Initialize(bool isActive, bool turnedToRewarded, int,
                                                   GroceryShopItemPriceType type, const std::string& id,
                                                   std::function<void()> clicked,
                                                   std::function<void()> successfulBuy,
                                                   std::function<void()> failedBuy) {
    isTurnedToRewarded = turnedToRewarded;
    Bind(isActive, type, id, std::move(clicked), std::move(successfulBuy), std::move(failedBuy));
}

void GroceryShopItemClaimButtonHandler::SetBackground(bool isBought) {
    if (auto* i = backgroundImage.get()) i->SetColor(isBought ? boughtColor : buttonActiveSprite);
}

// Starts the ad flow. ClickedCallback raises the window's blocker first, and the endings lower it
// again: not ready, failed or skipped through FailedBuyCallback, success through
// SuccessfulBuyCallback. A new way out of this flow must call one of the two, or the window stays
// blocked.
void GroceryShopItemClaimButtonHandler::OnClick() {
    if (!isClickable) return;
    if (ClickedCallback) ClickedCallback();
    isClickable = false;
    EventManager::Send(GroceryShopRwTappedEvent::Create(itemID, isTurnedToRewarded));
    ShowRewardedAd();
}

void GroceryShopItemClaimButtonHandler::ShowRewardedAd() {
    // The answer may arrive after the shop object is gone, so the lambda holds a handle and checks
    // it instead of capturing this.
    eng::Handle<GroceryShopItemClaimButtonHandler> self(this);
    AskRewardedReady([self](bool ready) {
        if (self) self->IsRewardedVideoReady(ready);
    });
}

void GroceryShopItemClaimButtonHandler::IsRewardedVideoReady(bool isReady) {
    if (!isReady) {
        EventManager::Send(AdIsNotReadyEvent::Create(std::string("rw_grocery")));
        // Unlocks the button before reporting the failure, so the player can try the same offer
        // again.
        isClickable = true;
        if (FailedBuyCallback) FailedBuyCallback();
        return;
    }
    EventManager::Send(GroceryShopRwStartedEvent::Create(itemID, isTurnedToRewarded));
    eng::Handle<GroceryShopItemClaimButtonHandler> self(this);
    auto success = [self] {
        if (self) self->OnRewardedVideoSucess();
    };
    auto fail = [self] {
        if (self) self->OnRewardedVideoFailOrSkipped();
    };
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(
        RewardedAdType::Cosmetic, RewardedSourceType::Grocery_shop_item_claim, success, fail, fail, success));
}

void GroceryShopItemClaimButtonHandler::OnRewardedVideoSucess() {
    // Price and balance are reported as zero because no coins change hands. The events go out
    // before the callback, which marks the slot as bought and can lead to other code changing it.
    EventManager::Send(GroceryShopItemBoughtEvent::Create(itemID, priceType, 0, 0.0));
    EventManager::Send(GroceryShopRewardedCompletedEvent::Create(itemID, isTurnedToRewarded));
    if (SuccessfulBuyCallback) SuccessfulBuyCallback();
}

void GroceryShopItemClaimButtonHandler::OnRewardedVideoFailOrSkipped() {
    EventManager::Send(GroceryShopItemBoughtFailEvent::Create(itemID, priceType));
    isClickable = true;
    if (FailedBuyCallback) FailedBuyCallback();
}

// ---------------------------------------------------------------- slot

void BaseGroceryShopItemController::OnCloned(const eng::CloneMap& map) {
    backgroundImage = map.Remap(backgroundImage);
    itemImage = map.Remap(itemImage);
    itemNameText = map.Remap(itemNameText);
    itemBoughtTick = map.Remap(itemBoughtTick);
    buyButtonHandler = map.Remap(buyButtonHandler);
    claimButtonHandler = map.Remap(claimButtonHandler);
}

CurrencyData* GroceryShopItemController::Coins() const {
    return Gold();
}

// Coin updates are followed while the slot is enabled. This may start before a product is
// assigned; UpdateStatus returns early in that case.
void GroceryShopItemController::OnEnable() {
    eng::Handle<GroceryShopItemController> self(this);
    coins_.Watch(this, [self] {
        if (self) self->OnVisibleCurrencyUpdate(0, false);
    });
}

void GroceryShopItemController::OnDisable() {
    coins_.Stop();
    eng::tween::Kill(this);
}

void GroceryShopItemController::Initialize(const GroceryProduct& product, int itemPrice,
                                           std::function<void(const GroceryProduct&)> onBoughtCallback,
                                           std::function<void(bool)> setActiveBlockerCallback,
                                           bool turnToRewarded) {
    // Has to be cleared before UpdateStatus at the end, which does nothing for a bought slot. This
    // is how a slot used for an earlier purchase can carry a new product.
    isBought = false;
    correspondingItem = product;
    priceAmount = itemPrice;
    turnUnaffordableToRewarded = turnToRewarded;
    OnBoughtCallback = std::move(onBoughtCallback);
    SetActiveBlockerCallback = std::move(setActiveBlockerCallback);
    // Each new product starts from the configured price type, undoing a switch to rewarded that
    // was made for the previous product.
    currentPriceType = defaultPriceType;
    // The template stores just paths to the two buttons. They are looked up at the first
    // Initialize that finds no handler, and the handles are then reused.
    if (!buyButtonHandler && !buyButtonPath.empty())
        buyButtonHandler.Reset(
            UiTemplates::Part<GroceryShopItemBuyButtonHandler>(transform(), buyButtonPath));
    if (!claimButtonHandler && !claimButtonPath.empty())
        claimButtonHandler.Reset(
            UiTemplates::Part<GroceryShopItemClaimButtonHandler>(transform(), claimButtonPath));
    ShowProduct(product, itemImage, itemNameText);
    SetTick(itemBoughtTick, false);
    UpdateStatus();
}

// Chooses between coins and ad from the current balance. With an Expensive slot at 400, a balance
// of 250 and turnUnaffordableToRewarded set, affordable is false and the type becomes Rewarded, so
// the claim button replaces the buy button. The switch goes one way: later coins don't turn the
// slot back, and Initialize is what resets the type.
void GroceryShopItemController::UpdateStatus() {
    if (isBought || !correspondingItem) return;
    const bool affordable = Balance() >= priceAmount;
    if (defaultPriceType != GroceryShopItemPriceType::Rewarded && !affordable && turnUnaffordableToRewarded)
        currentPriceType = GroceryShopItemPriceType::Rewarded;
    const bool rewarded = currentPriceType == GroceryShopItemPriceType::Rewarded;
    SetButtons(rewarded, affordable);
    SetBackground(rewarded);
}

// Sets up both buttons on each call with opposite active flags, so at most one of them is visible.
// The callbacks hold a handle to the slot because an ad can end after the slot is destroyed.
void GroceryShopItemController::SetButtons(bool isRewarded, bool isAffordable) {
    if (!correspondingItem) return;
    eng::Handle<GroceryShopItemController> self(this);
    auto clicked = [self] {
        if (self) self->OnBuyButtonClicked();
    };
    auto success = [self] {
        if (self) self->OnSuccessfulBuy();
    };
    auto failed = [self] {
        if (self) self->OnFailedBuy();
    };
    const std::string& id = correspondingItem->id;
    if (auto* buy = buyButtonHandler.get())
        buy->Initialize(!isRewarded, isAffordable, priceAmount, currentPriceType, id, clicked, success,
                        failed);
    if (auto* claim = claimButtonHandler.get()) {
        claim->Initialize(isRewarded, IsTurnedToRewarded(), priceAmount, currentPriceType, id, clicked,
                          success, failed);
        claim->SetBackground(false);
    }
}

void GroceryShopItemController::SetBackground(bool isRewarded) {
    if (auto* i = backgroundImage.get()) i->SetColor(isRewarded ? rewardedBackground : normalBackground);
}

// True just for slots configured for coins that UpdateStatus switched to an ad. A slot configured
// as Rewarded gives false.
bool GroceryShopItemController::IsTurnedToRewarded() const {
    return currentPriceType == GroceryShopItemPriceType::Rewarded &&
           defaultPriceType != GroceryShopItemPriceType::Rewarded;
}

// Also restores interactability, which SetAsBought turns off. A reused slot depends on this call
// after Initialize to accept input again.
void GroceryShopItemController::SetActive(bool isActive) {
    gameObject()->SetActive(isActive);
    GroupOf(*this)->SetInteractable(isActive);
}

void GroceryShopItemController::OnBuyButtonClicked() {
    if (SetActiveBlockerCallback) SetActiveBlockerCallback(true);
}

// TryBuy runs outside callbacks that may destroy this slot, so the handle is taken first and
// tested before a member is touched again.
void GroceryShopItemController::OnSuccessfulBuy() {
    eng::Handle<GroceryShopItemController> self(this);
    TryBuy();
    if (self && SetActiveBlockerCallback) SetActiveBlockerCallback(false);
}

void GroceryShopItemController::OnFailedBuy() {
    if (SetActiveBlockerCallback) SetActiveBlockerCallback(false);
}

void GroceryShopItemController::OnVisibleCurrencyUpdate(double, bool) {
    UpdateStatus();
}

// Settles the purchase for both price types. A rewarded slot is marked bought at once, as the ad
// has already been watched; a coin slot checks the balance at this moment instead of relying on
// the affordability worked out at the last refresh. Too few coins give a fail event and a shake,
// and the slot stays unbought.
void GroceryShopItemController::TryBuy() {
    if (isBought || !correspondingItem) return;
    // Copied because SetAsBought runs the bought callback before the id is used for the report,
    // and the stored product could be replaced in between.
    const std::string id = correspondingItem->id;
    if (currentPriceType == GroceryShopItemPriceType::Rewarded) {
        SetAsBought();
        return;
    }
    CurrencyData* coins = Coins();
    if (coins && coins->Currency() >= priceAmount) {
        // Marked as bought before the coins are taken. If the balance change triggers a currency
        // update, UpdateStatus sees isBought and leaves the bought look alone.
        SetAsBought();
        const double after = coins->AddCurrency(-double(priceAmount), false);
        ReportCoinBuy(id, currentPriceType, priceAmount, after, after);
        return;
    }
    EventManager::Send(GroceryShopItemBoughtFailEvent::Create(id, currentPriceType));
    Shake(*this);
}

// Locks the slot and shows the bought look before the owner is told, so the callback meets a slot
// in its final state. UpdateStatus then skips it until Initialize clears isBought.
void GroceryShopItemController::SetAsBought() {
    isBought = true;
    GroupOf(*this)->SetInteractable(false);
    SetTick(itemBoughtTick, true);
    if (auto* buy = buyButtonHandler.get()) buy->SetBought();
    if (auto* claim = claimButtonHandler.get()) claim->SetBought();
    if (OnBoughtCallback && correspondingItem) OnBoughtCallback(*correspondingItem);
}

// ---------------------------------------------------------------- windows

void GroceryShopWindowBase::OnCloned(const eng::CloneMap& map) {
    BaseWindow::OnCloned(map);
    titleText = map.Remap(titleText);
    continueButton = map.Remap(continueButton);
}

// An empty path means that the window's template has no such slot. The result is null then, which
// SetShopUiItem accepts.
BaseGroceryShopItemController* GroceryShopWindowBase::Slot(const std::string& path) const {
    return path.empty() ? nullptr : UiTemplates::Part<BaseGroceryShopItemController>(transform(), path);
}

void GroceryShopWindowBase::Start() {
    BaseWindow::Start();
    if (auto* b = continueButton.get()) b->onClick.AddListener(this, [this] { LoadNextLevel(); });
}

// Fills the slots anew on each appearance and clears loading_, so the continue button works again.
// Without a shop system it stops there and leaves the slots and title untouched.
void GroceryShopWindowBase::OnPreAppear() {
    loading_ = false;
    auto* shop = Tovan::GetSystem<GroceryShopSystem>();
    if (!shop) return;
    std::vector<std::string> taken;
    // Fills one slot and records its product id in taken. As the next pick is made after that, the
    // expensive pick is passed the rewarded id, and the cheap pick both earlier ids.
    auto fill = [&](BaseGroceryShopItemController* slot, std::optional<GroceryProduct> p, const char* type) {
        SetShopUiItem(slot, p);
        if (!p) return;
        taken.push_back(p->id);
        // Read after SetShopUiItem, because the slot decides there whether it turns to an ad. A
        // coin offer that switched is reported as "rewarded2" instead of "expensive" or "cheap".
        const bool turned = slot && slot->CurrentPriceType() == GroceryShopItemPriceType::Rewarded &&
                            slot->DefaultPriceType() != GroceryShopItemPriceType::Rewarded;
        SendProperGroceryItemOfferedEvent(*p, turned ? "rewarded2" : type);
    };
    fill(RewardedSlot(), shop->ForceGetRewardedItemByCurrentLevel(taken), "rewarded");
    fill(ExpensiveSlot(), shop->ForceGetExpensiveItemByCurrentLevel(taken), "expensive");
    fill(CheapSlot(), shop->ForceGetCheapItemByCurrentLevel(taken), "cheap");
    shop->CheckAllItemsOffered();
    SetProperTitle();
}

// Hides the slot when there is no product for it. Otherwise it hands over the price and callbacks,
// records the product as shown, and activates the slot last, once its content is in place.
void GroceryShopWindowBase::SetShopUiItem(BaseGroceryShopItemController* slot,
                                          const std::optional<GroceryProduct>& product) {
    if (!slot) return;
    if (!product) {
        slot->SetActive(false);
        return;
    }
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    eng::Handle<GroceryShopWindowBase> self(this);
    // The price follows the configured type, not the current one, so a slot that may switch to an
    // ad still compares the balance with its real coin price.
    slot->Initialize(
        *product, GetItemPriceByPriceType(slot->DefaultPriceType()),
        [self](const GroceryProduct& p) {
            if (self) self->OnItemBought(p);
        },
        [self](bool on) {
            if (self) self->SetActiveBlockerCallback(on);
        },
        remote && remote->IsUnaffordableGroceryItemsTurnRewarded);
    if (auto* shop = Tovan::GetSystem<GroceryShopSystem>())
        shop->SetShopStatus(product->id, GroceryShopStatus::Shown);
    slot->SetActive(true);
}

// The event type is chosen by the current setup, while the title uses the next one. Closet has no
// case of its own and goes out through the default, as does any setup type not listed.
void GroceryShopWindowBase::SendProperGroceryItemOfferedEvent(const GroceryProduct& product,
                                                              const std::string& offerType) {
    switch (Seams::Get<IGroceryLevel>().CurrentSetupType()) {
    case SetupType::Fridge:
        return Offered<GroceryShopOfferedEvent>(product.id, offerType);
    case SetupType::MakeUp:
        return Offered<GroceryMakeUpShopOfferedEvent>(product.id, offerType);
    case SetupType::Bathroom:
        return Offered<GroceryBathRoomShopOfferedEvent>(product.id, offerType);
    case SetupType::Laundry:
        return Offered<GroceryLaundryShopOfferedEvent>(product.id, offerType);
    case SetupType::New_MakeUp:
        return Offered<GroceryNewMakeupShopOfferedEvent>(product.id, offerType);
    default:
        return Offered<GroceryClosetShopOfferedEvent>(product.id, offerType);
    }
}

std::string GroceryShopWindowBase::TitleFor(SetupType next) const {
    switch (next) {
    case SetupType::MakeUp:
        return "MAKE-UP SHOP";
    case SetupType::Bathroom:
        return "BATHROOM SHOP";
    case SetupType::Closet:
        return "CLOSET SHOP";
    case SetupType::Laundry:
        return "LAUNDRY SHOP";
    case SetupType::New_MakeUp:
        return "BEAUTY SHOP";
    default:
        return "GROCERY SHOP";
    }
}

// Passes on three setup types to the base titles. The others, including Laundry and New_MakeUp,
// which the base class names separately, show the general grocery title here.
std::string HalloweenGroceryShopWindow::TitleFor(SetupType next) const {
    switch (next) {
    case SetupType::MakeUp:
    case SetupType::Bathroom:
    case SetupType::Closet:
        return GroceryShopWindowBase::TitleFor(next);
    default:
        return "GROCERY SHOP";
    }
}

void GroceryShopWindowBase::SetProperTitle() {
    if (auto* t = titleText.get()) t->SetText(TitleFor(Seams::Get<IGroceryLevel>().NextSetupType()));
}

// Rewarded costs 0 whatever the configuration says. Without remote prices, Cheap costs 200 and any
// other type 400; with them, the same split picks CheapItemPrice or ExpensiveItemPrice.
int GroceryShopWindowBase::GetItemPriceByPriceType(GroceryShopItemPriceType type) const {
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    const auto& prices = remote ? remote->GroceryShopPriceValues : nullptr;
    if (type == GroceryShopItemPriceType::Rewarded) return 0;
    if (!prices) return type == GroceryShopItemPriceType::Cheap ? 200 : 400;
    return type == GroceryShopItemPriceType::Cheap ? prices->CheapItemPrice : prices->ExpensiveItemPrice;
}

// Reached from a slot's SetAsBought for coin and ad purchases alike, so both are recorded in one
// place.
void GroceryShopWindowBase::OnItemBought(const GroceryProduct& product) {
    if (auto* shop = Tovan::GetSystem<GroceryShopSystem>()) {
        shop->SetShopStatus(product.id, GroceryShopStatus::Bought);
        shop->AddForceShownObject(product.id);
    }
}

void GroceryShopWindowBase::SetActiveBlockerCallback(bool isActive) {
    SetActiveBlocker(isActive);
}

void GroceryShopWindowBase::OnAppearingComplete() {
    BaseWindow::OnAppearingComplete();
    EventManager::Send(GroceryShopOpenedEvent::Create());
}

void GroceryShopWindowBase::OnPreDisappear() {
    EventManager::Send(GroceryShopClosedEvent::Create());
}

// Once set, loading_ holds until OnPreAppear clears it, so one appearance of the window starts at
// most one level load.
void GroceryShopWindowBase::LoadNextLevel() {
    // The blocker goes on at the tap: a second tap must not load a second level.
    if (loading_) return;
    loading_ = true;
    SetActiveBlocker(true);
    load_.Stop();
    load_ = eng::StartRoutine(this, CR_LoadLevel());
}

// Starts the level load, then makes the window disappear both before and after waiting a frame.
// The blocker is lifted last, so no tap gets through during that frame.
eng::Routine GroceryShopWindowBase::CR_LoadLevel() {
    Seams::Get<IGroceryLevel>().LoadNextLevel();
    ForceDisappear(0.0f, 0.0f, true);
    co_await eng::NextFrame();
    ForceDisappear(0.0f, 0.0f, true);
    SetActiveBlocker(false);
}

// Unlike the base version, this makes no ForceDisappear call; it loads the level, waits a frame
// and lifts the blocker.
eng::Routine HalloweenGroceryShopWindow::CR_LoadLevel() {
    Seams::Get<IGroceryLevel>().LoadNextLevel();
    co_await eng::NextFrame();
    SetActiveBlocker(false);
}

// ---------------------------------------------------------------- simpler items

void GroceryShopUiItem::OnCloned(const eng::CloneMap& map) {
    itemImage = map.Remap(itemImage);
    buttonBackground = map.Remap(buttonBackground);
    boughtTick = map.Remap(boughtTick);
    nameText = map.Remap(nameText);
    priceText = map.Remap(priceText);
}

CurrencyData* GroceryShopUiItem::Coins() const {
    return Gold();
}

eng::ui::CanvasGroup* GroceryShopUiItem::Group() {
    return GroupOf(*this);
}

// An item without a CanvasGroup counts as interactable. The group is not created here, unlike in
// Group().
bool GroceryShopUiItem::IsInteractable() const {
    const auto* g = gameObject()->GetComponent<eng::ui::CanvasGroup>();
    return !g || g->interactable();
}

void GroceryShopUiItem::Start() {
    ListenClick(*this, [this] { OnClicked(); });
}

void GroceryShopUiItem::OnDisable() {
    coins_.Stop();
    eng::tween::Kill(this);
}

// SetPriceText comes before UpdateStatu because it may replace price, which the affordability
// check then uses. The coin watch starts here and not in OnEnable, and OnDisable ends it.
void GroceryShopUiItem::SetItem(const GroceryProduct& product) {
    rewardObject = product;
    ShowProduct(product, itemImage, nameText);
    SetPriceText();
    UpdateStatu();
    auto* shop = Tovan::GetSystem<GroceryShopSystem>();
    if (shop) shop->SetShopStatus(product.id, GroceryShopStatus::Shown);
    eng::Handle<GroceryShopUiItem> self(this);
    coins_.Watch(this, [self] {
        // A bought item must be skipped: UpdateStatu would clear its tick and, with enough coins
        // left, make it tappable again.
        auto* s = Tovan::GetSystem<GroceryShopSystem>();
        if (self && self->rewardObject && s &&
            s->GetShopStatus(self->rewardObject->id) != GroceryShopStatus::Bought)
            self->UpdateStatu();
    });
}

void GroceryShopUiItem::Show() {
    gameObject()->SetActive(true);
    Group()->SetInteractable(true);
}

void GroceryShopUiItem::Hide() {
    gameObject()->SetActive(false);
    Group()->SetInteractable(false);
}

// Remote prices replace the stored price for Cheap and Expensive. For Rewarded, or when no prices
// are loaded, price keeps its present value and is shown as it is.
void GroceryShopUiItem::SetPriceText() {
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    const auto& prices = remote ? remote->GroceryShopPriceValues : nullptr;
    if (prices && priceType == GroceryShopItemPriceType::Cheap) price = prices->CheapItemPrice;
    if (prices && priceType == GroceryShopItemPriceType::Expensive) price = prices->ExpensiveItemPrice;
    if (auto* t = priceText.get()) t->SetText(std::to_string(price));
}

void GroceryShopUiItem::UpdateStatu() {
    if (Balance() >= price)
        SetAsAvailable();
    else
        SetAsDisable();
}

void GroceryShopUiItem::SetAsAvailable() {
    Group()->SetInteractable(true);
    SetTick(boughtTick, false);
    if (auto* b = buttonBackground.get()) b->SetColor(buttonActiveSprite);
}

void GroceryShopUiItem::SetAsDisable() {
    Group()->SetInteractable(false);
    SetTick(boughtTick, false);
    if (auto* b = buttonBackground.get()) b->SetColor(buttonDeactiveSprite);
}

// Interaction is switched off before TryBuy, so a second tap fails the check above and can't pay
// twice.
void GroceryShopUiItem::OnClicked() {
    if (!IsInteractable()) return;
    Group()->SetInteractable(false);
    TryBuy();
}

void GroceryShopUiItem::TryBuy() {
    if (!rewardObject) return;
    CurrencyData* coins = Coins();
    if (coins && coins->Currency() >= price) {
        const double before = coins->Currency();
        const double after = coins->AddCurrency(-double(price), false);
        ReportCoinBuy(rewardObject->id, priceType, price, before, after);
        // Comes after the coins are taken, so the bought look is applied last. A currency update
        // raised by the payment may still run UpdateStatu, as the status isn't Bought until this
        // call.
        SetAsBought();
        return;
    }
    EventManager::Send(GroceryShopItemBoughtFailEvent::Create(rewardObject->id, priceType));
    Shake(*this);
}

void GroceryShopUiItem::SetAsBought() {
    Group()->SetInteractable(false);
    SetTick(boughtTick, true);
    if (auto* b = buttonBackground.get()) b->SetColor(buttonDeactiveSprite);
    if (!rewardObject) return;
    if (auto* shop = Tovan::GetSystem<GroceryShopSystem>()) {
        shop->SetShopStatus(rewardObject->id, GroceryShopStatus::Bought);
        shop->AddForceShownObject(rewardObject->id);
    }
}

// Replaces the balance check, since an ad costs no coins: the item is available unless its product
// has already been bought.
void GroceryShopUiRewardedItem::UpdateStatu() {
    auto* shop = Tovan::GetSystem<GroceryShopSystem>();
    if (rewardObject && shop && shop->GetShopStatus(rewardObject->id) != GroceryShopStatus::Bought)
        SetAsAvailable();
}

// The item holds no reference to its window, so this climbs from its own transform to the nearest
// parent with a BaseWindow. Without one, nothing is blocked.
void GroceryShopUiRewardedItem::Blocker(bool on) {
    for (eng::Transform* t = transform(); t; t = t->parent())
        if (auto* w = t->gameObject()->GetComponent<BaseWindow>()) return w->SetActiveBlocker(on);
}

// Runs the ad flow that slots split between button and controller. The blocker goes up before
// readiness is asked and comes down when the ad is not ready, fails, is skipped or succeeds. The
// events carry false because this item has no switch from coins to an ad.
void GroceryShopUiRewardedItem::OnClicked() {
    if (!rewardObject || !IsInteractable()) return;
    EventManager::Send(GroceryShopRwTappedEvent::Create(rewardObject->id, false));
    Blocker(true);
    eng::Handle<GroceryShopUiRewardedItem> self(this);
    AskRewardedReady([self](bool ready) {
        if (!self) return;
        if (!ready) {
            EventManager::Send(AdIsNotReadyEvent::Create(std::string("rw_grocery")));
            self->Blocker(false);
            return;
        }
        EventManager::Send(GroceryShopRwStartedEvent::Create(self->rewardObject->id, false));
        auto success = [self] {
            if (self) self->OnRewardedVideoSucess();
        };
        auto fail = [self] {
            if (self) self->OnRewardedVideoFailOrSkipped();
        };
        ShowRewardedVideo(ShowRewardedVideoEvent::Create(RewardedAdType::Cosmetic,
                                                         RewardedSourceType::Grocery_shop_ui_claim, success,
                                                         fail, fail, success));
    });
}

void GroceryShopUiRewardedItem::OnRewardedVideoSucess() {
    if (!rewardObject) return;
    EventManager::Send(GroceryShopItemBoughtEvent::Create(rewardObject->id, priceType, 0, 0.0));
    EventManager::Send(GroceryShopRewardedCompletedEvent::Create(rewardObject->id, false));
    SetAsBought();
    Blocker(false);
}

void GroceryShopUiRewardedItem::OnRewardedVideoFailOrSkipped() {
    if (rewardObject) EventManager::Send(GroceryShopItemBoughtFailEvent::Create(rewardObject->id, priceType));
    Blocker(false);
}

// ---------------------------------------------------------------- template types

namespace {

// A missing, non-string or unknown value falls back to Cheap. The match is exact and
// case-sensitive, so "expensive" also gives Cheap.
GroceryShopItemPriceType PriceTypeOf(const eng::Json& v) {
    auto it = v.find("defaultPriceType");
    const std::string s = it != v.end() && it->is_string() ? it->get<std::string>() : std::string("Cheap");
    if (s == "Expensive") return GroceryShopItemPriceType::Expensive;
    if (s == "Rewarded") return GroceryShopItemPriceType::Rewarded;
    return GroceryShopItemPriceType::Cheap;
}

// Gives an empty string for a missing or non-string key, which Slot and the slot's Initialize read
// as "no such part".
std::string Text(const eng::Json& v, const char* key) {
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Both window classes share the same template fields, so one factory serves them. Slots stay as
// text paths that Slot resolves when needed, while the title and continue button are resolved
// here. The cast gives the lambda the common Component pointer as its return type.
template <class W> void RegisterWindow(const char* name) {
    UiTemplates::RegisterType(name, [](eng::GameObject& go, const eng::Json& v, eng::GameObject& root) {
        auto* w = go.AddComponent<W>();
        UiTemplates::ApplyWindowValues(*w, v, root);
        w->cheapShopItem = Text(v, "cheapShopItem");
        w->expensiveShopItem = Text(v, "expensiveShopItem");
        w->rewardedShopItem = Text(v, "rewardedShopItem");
        w->titleText = UiTemplates::Ref<eng::ui::Text>(v, "titleText", root);
        w->continueButton = UiTemplates::Ref<eng::ui::Button>(v, "continueButton", root);
        return static_cast<eng::Component*>(w);
    });
}

} // namespace

void RegisterGroceryShopTypes() {
    // One name stands for the whole group, so repeated calls do nothing. New types belong below
    // this check.
    if (UiTemplates::HasType("GroceryShopWindow")) return;
    RegisterWindow<GroceryShopWindow>("GroceryShopWindow");
    RegisterWindow<HalloweenGroceryShopWindow>("HalloweenGroceryShopWindow");
    UiTemplates::RegisterType(
        "GroceryShopItemController", [](eng::GameObject& go, const eng::Json& v, eng::GameObject& root) {
            auto* s = go.AddComponent<GroceryShopItemController>();
            s->backgroundImage = UiTemplates::Ref<eng::ui::Image>(v, "backgroundImage", root);
            // The component's own colour is passed as the fallback, so a template that omits the
            // key keeps the class default.
            s->normalBackground = UiTemplates::Colour(v, "normalBackground", s->normalBackground);
            s->rewardedBackground = UiTemplates::Colour(v, "rewardedBackground", s->rewardedBackground);
            s->defaultPriceType = PriceTypeOf(v);
            s->itemImage = UiTemplates::Ref<eng::ui::Image>(v, "itemImage", root);
            s->itemNameText = UiTemplates::Ref<eng::ui::Text>(v, "itemNameText", root);
            // The tick is a whole game object and not a component, so it is found by path. Without
            // the key the handle stays empty, and SetTick then does nothing.
            if (auto it = v.find("itemBoughtTick"); it != v.end() && it->is_string())
                s->itemBoughtTick.Reset(UiTemplates::FindPath(root, it->get<std::string>()));
            s->buyButtonPath = Text(v, "buyButtonHandler");
            s->claimButtonPath = Text(v, "claimButtonHandler");
            return static_cast<eng::Component*>(s);
        });
    UiTemplates::RegisterType("GroceryShopItemBuyButtonHandler", [](eng::GameObject& go, const eng::Json& v,
                                                                    eng::GameObject& root) {
        auto* b = go.AddComponent<GroceryShopItemBuyButtonHandler>();
        b->priceText = UiTemplates::Ref<eng::ui::Text>(v, "priceText", root);
        b->backgroundImage = UiTemplates::Ref<eng::ui::Image>(v, "backgroundImage", root);
        b->buttonActiveSprite = UiTemplates::Colour(v, "buttonActiveSprite", b->buttonActiveSprite);
        b->buttonDeactiveSprite = UiTemplates::Colour(v, "buttonDeactiveSprite", b->buttonDeactiveSprite);
        return static_cast<eng::Component*>(b);
    });
    UiTemplates::RegisterType("GroceryShopItemClaimButtonHandler", [](eng::GameObject& go, const eng::Json& v,
                                                                      eng::GameObject& root) {
        auto* b = go.AddComponent<GroceryShopItemClaimButtonHandler>();
        b->backgroundImage = UiTemplates::Ref<eng::ui::Image>(v, "backgroundImage", root);
        b->buttonActiveSprite = UiTemplates::Colour(v, "buttonActiveSprite", b->buttonActiveSprite);
        return static_cast<eng::Component*>(b);
    });
}

} // namespace game
