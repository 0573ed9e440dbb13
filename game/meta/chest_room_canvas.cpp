/*
 * Runs the chest room: a grid of chests, a row of keys, a prize picture and two buttons in one
 * window. The parts talk mostly through events. ChestRoomOpenedEvent, sent once the window has
 * appeared, makes the chests clickable and refills the keys. Each ChestOpenedEvent uses up a key
 * and is counted by the window, which ends the turn with ChestRoomCompletedEvent; that locks the
 * chests and brings up the buttons. A watched video sends ChestRoomGetMoreKeysEvent, which starts
 * another turn. A small adapter at the end lets the level end reach the room.
 */
#include "game/meta/chest_room_canvas.h"

#include <memory>

#include "game/economy/category_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/shop_catalogue.h"
#include "game/economy/skin_shop.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/framework/window_system.h"
#include "game/meta/chest_room_rules.h"
#include "game/meta/chest_room_seam.h"
#include "game/meta/chest_room_system.h"
#include "game/meta/key_bubble.h"
#include "game/meta/rewarded_request.h"
#include "game/publishing/meta_feature_events.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/enum_name.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

// Null passes through, so a lookup by path can be handed in directly.
eng::ui::RectTransform* RectOf(eng::GameObject* go) {
    return go ? go->GetComponent<eng::ui::RectTransform>() : nullptr;
}

eng::GameObject* Child(eng::Component& c, const std::string& path) {
    eng::Transform* t = c.transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Points into the ChestRoomSystem's own data, or null without that system; callers skip their work
// on null.
ChestRoomDataHolder* Holder() {
    ChestRoomSystem* system = Tovan::GetSystem<ChestRoomSystem>();
    return system ? &system->DataHolder() : nullptr;
}

void ListenToClicks(eng::Component& c, std::function<void()> fn) {
    if (auto* b = c.gameObject()->GetComponent<eng::ui::Button>()) b->onClick.AddListener(&c, std::move(fn));
}

} // namespace

// ---- panel ----

void ChestRoomPanelHandler::OnPreAppear() {
    // Scaled to nothing before the window shows, so that AppearProgress grows the panel from zero.
    transform()->SetLocalScale({0, 0, 0});
}

eng::Routine ChestRoomPanelHandler::AppearProgress() {
    co_await eng::WaitSeconds(kAppearWait);
    // A shrink or grow still running would pull on the same scale, so it is ended before the new
    // one starts.
    eng::tween::Kill(transform());
    eng::Tween grow = eng::tween::Scale(transform(), 1.0f, kGrowTime).SetEase(eng::Ease::OutBack);
    co_await grow.WaitForCompletion();
}

eng::Routine ChestRoomPanelHandler::DisappearProgress() {
    eng::tween::Kill(transform());
    eng::Tween shrink = eng::tween::Scale(transform(), 0.0f, kShrinkTime);
    co_await shrink.WaitForCompletion();
}

// ---- closed and opened chest ----

eng::Animator* ChestClosedStateController::animator() {
    // The animator is built on first use and found as a component from then on. Both states have
    // no clip: the visible motion comes from the tweens in Opening, and the animator only records
    // which state the chest is in.
    auto* a = gameObject()->GetComponent<eng::Animator>();
    if (a) return a;
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->name = "Chest";
    controller->AddState("Initial", nullptr).AddState("Open", nullptr);
    controller->AddParameter("Initial", eng::AnimatorParameterType::Bool);
    controller->AddParameter("Open", eng::AnimatorParameterType::Bool);
    controller->AddTransition({"Any", "Open", {{eng::ConditionMode::If, "Open"}}});
    controller->AddTransition({"Any", "Initial", {{eng::ConditionMode::If, "Initial"}}});
    a = gameObject()->AddComponent<eng::Animator>();
    a->SetController(controller);
    return a;
}

// Sets the named state's bool and clears the others in allStates, because a bool left on would
// keep its transition from Any satisfied.
void ChestClosedStateController::SetState(const std::string& state) {
    eng::Animator* a = animator();
    for (const std::string& name : allStates)
        a->SetBool(name, name == state);
}

// Brings the chest back to closed from any point of the opening. A stopped routine does not reach
// its last line, so the flag is cleared by hand; the lid's tweens are ended before its rest pose
// is set, or they would go on moving it.
void ChestClosedStateController::ResetState() {
    opening_.Stop();
    IsChestOpening = false;
    SetState("Initial");
    if (eng::ui::RectTransform* lid = RectOf(Child(*this, "Lid"))) {
        eng::tween::Kill(lid);
        // The rest height is 40 and Opening lifts the lid to 110, a rise of 70.
        lid->SetAnchoredPosition({0, 40});
        lid->SetLocalEulerAngles({0, 0, 0});
    }
}

void ChestClosedStateController::StartOpening() {
    opening_.Stop();
    opening_ = eng::StartRoutine(this, Opening());
}

eng::Routine ChestClosedStateController::Opening() {
    // Chest::Open polls this flag to know when the lid is up, so it is raised before anything else
    // and dropped only after the full wait. The lid tweens and the wait share kOpenTime; changing
    // just one would reveal the content early or late.
    IsChestOpening = true;
    SetState("Open");
    // The lid lifts and tips back over the opening time.
    if (eng::ui::RectTransform* lid = RectOf(Child(*this, "Lid"))) {
        eng::tween::AnchorPosY(lid, 110, kOpenTime).SetEase(eng::Ease::OutBack);
        eng::tween::Rotate(lid, {0, 0, 18}, kOpenTime);
    }
    co_await eng::WaitSeconds(kOpenTime);
    IsChestOpening = false;
}

// Shows what the chest holds and, for coins, pays them at the same moment. Meant to run once per
// opening, since every pass through the coin branch credits gold again. Without the chest room
// system nothing is shown or paid.
void ChestOpenedStateController::SetContent() {
    ChestRoomDataHolder* holder = Holder();
    if (!holder) return;
    const ChestContentContainer content = holder->GetContentContainer();
    auto* item = Child(*this, "Item") ? Child(*this, "Item")->GetComponent<eng::ui::Image>() : nullptr;
    auto* value = Child(*this, "Value") ? Child(*this, "Value")->GetComponent<eng::ui::Text>() : nullptr;
    holdsPrize = content.IsItemContainer;
    if (content.IsItemContainer && content.BestPrize) {
        EventManager::Send(ChestBestPrizeFoundEvent::Create(holder->OpenedChests));
        if (item) {
            item->SetSprite("");
            // ShopVisual is read as a colour; when it does not parse, the prize is drawn light
            // grey.
            auto c = ParseSkinColor(content.BestPrize->ShopVisual);
            item->SetColor(c ? eng::Color(c->r, c->g, c->b, 1) : eng::Color(0.85f, 0.85f, 0.85f, 1));
        }
        if (value) value->gameObject()->SetActive(false);
        // Leaves before the payment, so a chest with the prize pays no coins.
        return;
    }
    coins = content.CurrencyAmount;
    if (item) {
        item->SetSprite("Icon/Coin");
        item->SetColor({1, 1, 1, 1});
    }
    if (value) {
        // Switched on explicitly, since the prize branch may have hidden the text in an earlier
        // showing.
        value->gameObject()->SetActive(true);
        value->SetText(std::to_string(coins));
    }
    CurrencySystem* currencies = Tovan::GetSystem<CurrencySystem>();
    if (CurrencyData* gold = currencies ? currencies->GetCurrency(CurrencySystem::Gold) : nullptr)
        gold->AddCurrency(coins, gameObject()->GetComponent<eng::ui::RectTransform>(), nullptr);
    EventManager::Send(ChestMoneyGainedEvent::Create(coins));
}

// ---- chest ----

ChestClosedStateController* Chest::closedState() {
    // The search takes in inactive children: Open switches the closed part off, and ResetChest
    // must still find it to switch it back on.
    return gameObject()->GetComponentInChildren<ChestClosedStateController>(true);
}

ChestOpenedStateController* Chest::openedState() {
    return gameObject()->GetComponentInChildren<ChestOpenedStateController>(true);
}

eng::ui::Image* Chest::background() {
    return gameObject()->GetComponent<eng::ui::Image>();
}

void Chest::Awake() {
    // Added in Awake, not OnEnable, so that showing the room again does not stack a second
    // listener and open a chest twice on one click.
    ListenToClicks(*this, [this] { OnPointerClick(); });
}

void Chest::Initialize() {
    isSelectable = false;
    IsOpeningCompleted = false;
}

void Chest::DeInitialize() {
    open_.Stop();
}

// Puts the chest back to closed and not clickable. The opening routine is stopped first, because
// it would otherwise carry on and reveal the content over the reset chest.
void Chest::ResetChest() {
    open_.Stop();
    isSelectable = false;
    IsOpeningCompleted = false;
    if (eng::ui::Image* bg = background()) {
        // A colour tween still running would repaint the background after the reset.
        eng::tween::Kill(bg);
        bg->SetColor(closedBackgroundColor);
    }
    if (ChestClosedStateController* closed = closedState()) {
        closed->gameObject()->SetActive(true);
        closed->ResetState();
    }
    if (ChestOpenedStateController* opened = openedState()) opened->gameObject()->SetActive(false);
}

void Chest::OnEnable() {
    // Every showing starts from a closed, unclickable chest; it becomes clickable only with
    // ChestRoomOpenedEvent, after the window's appearing motion.
    ResetChest();
    handlers_ += EventManager::RegisterHandler<ChestRoomOpenedEvent>(
        this, [this](const ChestRoomOpenedEvent&) { isSelectable = !IsOpeningCompleted; });
    // The end of a turn locks every chest, opened or not; only more keys make the unopened ones
    // clickable again.
    handlers_ += EventManager::RegisterHandler<ChestRoomCompletedEvent>(
        this, [this](const ChestRoomCompletedEvent&) { isSelectable = false; });
    handlers_ += EventManager::RegisterHandler<ChestRoomGetMoreKeysEvent>(
        this, [this](const ChestRoomGetMoreKeysEvent&) {
            // A chest still lifting its lid is not opened again.
            ChestClosedStateController* closed = closedState();
            isSelectable = !IsOpeningCompleted && !(closed && closed->IsChestOpening);
        });
}

void Chest::OnDisable() {
    handlers_.Clear();
    // A chest disabled before its lid is up does not go on to SetContent.
    open_.Stop();
}

void Chest::OnPointerClick() {
    // The same answer is given whatever the reason: the turn is over, the chest is already open,
    // or the room is still appearing.
    if (!isSelectable) {
        EventManager::Send(ChestLackOfKeysEvent::Create());
        return;
    }
    open_ = eng::StartRoutine(this, Open());
}

// Opens the chest in two stages: the events and the lid's motion at the click, the content after
// the lid is up. The click is blocked before anything else, so a second tap cannot start another
// opening.
eng::Routine Chest::Open() {
    isSelectable = false;
    // Sent before the lid moves, so the key row and the turn count follow the click and not the
    // end of the animation.
    EventManager::Send(ChestOpenedEvent::Create(static_cast<BaseChest*>(this)));
    EventManager::Send(ChestTappedEvent::Create());
    eng::Log::Info("Chest Opened");
    ChestClosedStateController* closed = closedState();
    if (closed) closed->StartOpening();
    if (eng::ui::Image* bg = background()) eng::tween::ColorTo(bg, openedBackgroundColor, kColourTime);
    // The condition holds a handle, not the raw pointer, so the wait also ends when the closed
    // part is gone.
    auto opening = eng::WaitWhile([closed = eng::Handle<ChestClosedStateController>(closed)] {
        return closed && closed->IsChestOpening;
    });
    co_await std::move(opening);
    // From here the handlers in OnEnable keep this chest unclickable when more keys arrive, until
    // ResetChest clears the mark.
    IsOpeningCompleted = true;
    if (closed) closed->gameObject()->SetActive(false);
    if (ChestOpenedStateController* opened = openedState()) {
        opened->gameObject()->SetActive(true);
        opened->SetContent();
    }
}

// ---- grid ----

void ChestRoomGridController::Initialize() {
    // The copies are made once and reused by later showings; each resets itself when enabled.
    if (!spawnedChests.empty()) return;
    eng::GameObject* chestTemplate = Child(*this, "ChestTemplate");
    if (!chestTemplate) {
        eng::Log::Error("ChestRoomCanvas: no chest template");
        return;
    }
    // Switched off before copying, so that the copies start inactive and are named, placed and
    // initialized before line-up is complete and they are enabled.
    chestTemplate->SetActive(false);
    for (int i = 0; i < kChestCount; ++i) {
        eng::GameObject* copy = gameObject()->engine().Instantiate(chestTemplate, transform());
        copy->SetName("Chest" + std::to_string(i + 1));
        copy->transform()->SetLocalScale({1, 1, 1});
        // Columns run left to right and rows top to bottom around the centre. Chest 0 sits at (-1,
        // 1) cells, chest 4 at (0, 0), and chest 5 at (5 % 3 - 1, 1 - 5 / 3) = (1, 0), the right
        // end of the middle row.
        if (eng::ui::RectTransform* rt = RectOf(copy))
            rt->SetAnchoredPosition({(i % 3 - 1) * kCellSize, (1 - i / 3) * kCellSize});
        auto* chest = copy->GetComponent<Chest>();
        if (chest) chest->Initialize();
        copy->SetActive(true);
        spawnedChests.emplace_back(chest);
    }
}

// ---- keys ----

eng::ui::Image* ChestKey::keyImage() {
    return gameObject()->GetComponent<eng::ui::Image>();
}

eng::ui::Image* ChestKey::keyOutlineImage() {
    eng::GameObject* o = Child(*this, "Outline");
    return o ? o->GetComponent<eng::ui::Image>() : nullptr;
}

// Shows the key in full and hides its outline at once, without a fade.
void ChestKey::SetUsable() {
    used_ = false;
    if (eng::ui::Image* key = keyImage()) {
        eng::tween::Kill(key);
        key->SetAlpha(1);
    }
    if (eng::ui::Image* outline = keyOutlineImage()) {
        eng::tween::Kill(outline);
        // The outline's visible alpha is remembered as the level SetUsed fades to. After an
        // earlier reset it is 0, and that must not overwrite the remembered value.
        if (outline->alpha() > 0) outlineAlpha = outline->alpha();
        outline->SetAlpha(0);
    }
}

// Fades the key out and its outline in over the same time, leaving an empty key shape. If no
// outline alpha was remembered, 0.4 is used.
void ChestKey::SetUsed() {
    used_ = true;
    if (eng::ui::Image* key = keyImage()) eng::tween::Fade(key, 0, kUseTime);
    if (eng::ui::Image* outline = keyOutlineImage())
        eng::tween::Fade(outline, outlineAlpha > 0 ? outlineAlpha : 0.4f, kUseTime);
}

void ChestRoomKeyPanelController::ResetKeys() {
    // The keys are looked up by name, counting from Key1, while the list is empty. A name that is
    // not found is left out, so the list can be shorter than a turn.
    if (chestKeys.empty())
        for (int i = 1; i <= kChestsPerTurn; ++i)
            if (eng::GameObject* k = Child(*this, "Key" + std::to_string(i)))
                chestKeys.emplace_back(k->GetComponent<ChestKey>());
    currentOpenedChestCount = 0;
    for (auto& k : chestKeys)
        if (ChestKey* key = k.get()) key->SetUsable();
}

void ChestRoomKeyPanelController::OnEnable() {
    handlers_ += EventManager::RegisterHandler<ChestRoomOpenedEvent>(
        this, [this](const ChestRoomOpenedEvent&) { ResetKeys(); });
    handlers_ += EventManager::RegisterHandler<ChestRoomGetMoreKeysEvent>(
        this, [this](const ChestRoomGetMoreKeysEvent&) { ResetKeys(); });
    handlers_ += EventManager::RegisterHandler<ChestOpenedEvent>(this, [this](const ChestOpenedEvent&) {
        // The count before the increment is the index of the key to use: the first chest uses
        // index 0, which is Key1 when all are found. The bound covers more openings than there are
        // keys in the list.
        if (currentOpenedChestCount < int(chestKeys.size()))
            if (ChestKey* key = chestKeys[size_t(currentOpenedChestCount)].get()) key->SetUsed();
        ++currentOpenedChestCount;
    });
}

void ChestRoomKeyPanelController::OnDisable() {
    handlers_.Clear();
}

// ---- buttons ----

void ChestRoomButtonHandler::Awake() {
    ListenToClicks(*this, [this] {
        // Checked at the click, so one listener serves the button's whole life while Show and Hide
        // switch it on and off.
        if (isSelectable) OnClick();
    });
}

// Grows the button from nothing and lets it take clicks only when it has reached full size;
// OnShown then gives subclasses their turn.
void ChestRoomButtonHandler::Show() {
    gameObject()->SetActive(true);
    // A Hide still shrinking would switch the button off on completing, so it is ended first.
    eng::tween::Kill(transform());
    transform()->SetLocalScale({0, 0, 0});
    eng::Handle<ChestRoomButtonHandler> self(this);
    eng::tween::Scale(transform(), 1.0f, kShowTime).SetEase(eng::Ease::OutBack).OnComplete([self] {
        if (!self) return;
        self->isSelectable = true;
        self->OnShown();
    });
}

// Refuses clicks at once but deactivates the object only when the shrink is done. An inactive
// button has nothing to shrink and is left as it is.
void ChestRoomButtonHandler::Hide() {
    isSelectable = false;
    if (!gameObject()->activeSelf()) return;
    // This also ends the pulse of the more-keys button, which would otherwise fight the shrink.
    eng::tween::Kill(transform());
    eng::Handle<ChestRoomButtonHandler> self(this);
    eng::tween::Scale(transform(), 0.0f, kHideTime).SetEase(eng::Ease::InOutBack).OnComplete([self] {
        if (self) self->gameObject()->SetActive(false);
    });
}

void ChestRoomContinueButtonHandler::OnClick() {
    isSelectable = false;
    EventManager::Send(ChestContinueTappedEvent::Create());
    // The window is found by climbing the parents, and the nearest one is closed. Clicks were
    // turned off above, so a second tap does not ask for the close again.
    for (eng::Transform* t = transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject()->GetComponent<ChestRoomCanvas>()) {
            canvas->Close();
            return;
        }
}

void ChestRoomGetMoreButtonHandler::OnEnable() {
    ChestRoomButtonHandler::OnEnable();
    // Show activates the object again after a Hide, which brings it through here; so each turn's
    // offer can ask for a video of its own.
    isRewardedWatched = false;
}

// Breathes between scale 1 and 1.1, 2.5 seconds a round, without end.
void ChestRoomGetMoreButtonHandler::OnShown() {
    auto pulse = eng::tween::NewSequence();
    pulse.Append(eng::tween::Scale(transform(), 1.1f, 1.25f).SetEase(eng::Ease::Linear));
    pulse.Append(eng::tween::Scale(transform(), 1.0f, 1.25f).SetEase(eng::Ease::Linear));
    // The transform serves as the id, so that the kills by transform in Hide and SwitchBothOff
    // also reach this sequence.
    pulse.SetLoops(-1).SetId(transform());
}

void ChestRoomGetMoreButtonHandler::OnClick() {
    isSelectable = false;
    EventManager::Send(ChestMoreKeysRwTappedEvent::Create());
    if (isRewardedWatched) return;
    // Set when the video is asked for, not when it is paid, so no second request goes out while
    // the first is open. The not-ready and failed answers clear it again.
    isRewardedWatched = true;
    RequestRewardedVideo(
        this, RewardedAdType::Income, RewardedSourceType::Chest_room,
        &ChestRoomGetMoreButtonHandler::OnVideoStarted, &ChestRoomGetMoreButtonHandler::OnVideoNotReady,
        &ChestRoomGetMoreButtonHandler::OnVideoDone, &ChestRoomGetMoreButtonHandler::OnVideoFailed);
}

void ChestRoomGetMoreButtonHandler::OnVideoStarted() {
    EventManager::Send(ChestMoreKeysRwStartedEvent::Create());
}

void ChestRoomGetMoreButtonHandler::OnVideoNotReady() {
    // Both flags come back together: with only isSelectable restored, OnClick would still stop at
    // isRewardedWatched.
    isRewardedWatched = false;
    isSelectable = true;
    EventManager::Send(AdIsNotReadyEvent::Create(std::string("rw_chestroom")));
}

void ChestRoomGetMoreButtonHandler::OnVideoDone() {
    EventManager::Send(ChestMoreKeysRwCompletedEvent::Create());
    // Starts the next turn: chests become clickable, all keys are refilled and the buttons hide.
    // The handlers here do not read the amount; they reset the whole row.
    EventManager::Send(ChestRoomGetMoreKeysEvent::Create(kKeysPerVideo));
    EventManager::Send(RewardedMoreKeysEvent::Create());
}

void ChestRoomGetMoreButtonHandler::OnVideoFailed() {
    isRewardedWatched = false;
    isSelectable = true;
}

ChestRoomContinueButtonHandler* ChestRoomButtonsController::continueButton() {
    return gameObject()->GetComponentInChildren<ChestRoomContinueButtonHandler>(true);
}

ChestRoomGetMoreButtonHandler* ChestRoomButtonsController::getMoreButton() {
    return gameObject()->GetComponentInChildren<ChestRoomGetMoreButtonHandler>(true);
}

// Removes both buttons at once, with no shrinking. Ending the tweens first keeps a running Show
// from making a hidden button clickable when it completes.
void ChestRoomButtonsController::SwitchBothOff() {
    // The casts give both pointers the common base type that the braced list needs.
    for (ChestRoomButtonHandler* b : {static_cast<ChestRoomButtonHandler*>(continueButton()),
                                      static_cast<ChestRoomButtonHandler*>(getMoreButton())})
        if (b) {
            eng::tween::Kill(b->transform());
            b->isSelectable = false;
            b->gameObject()->SetActive(false);
        }
}

void ChestRoomButtonsController::OnEnable() {
    // Counts the chests over the whole showing and is not reset by more keys, unlike the window's
    // own count, which starts again each turn. OffersMoreKeys decides on this total.
    openedChestCount = 0;
    SwitchBothOff();
    handlers_ += EventManager::RegisterHandler<ChestOpenedEvent>(
        this, [this](const ChestOpenedEvent&) { ++openedChestCount; });
    handlers_ +=
        EventManager::RegisterHandler<ChestRoomCompletedEvent>(this, [this](const ChestRoomCompletedEvent&) {
            routine_.Stop();
            routine_ = eng::StartRoutine(this, ButtonRoutine());
        });
    handlers_ += EventManager::RegisterHandler<ChestRoomGetMoreKeysEvent>(
        this, [this](const ChestRoomGetMoreKeysEvent&) {
            // The routine may still be waiting to show the continue button; left running, it would
            // bring it up in the middle of the new turn.
            routine_.Stop();
            if (auto* b = getMoreButton()) b->Hide();
            if (auto* b = continueButton()) b->Hide();
        });
}

void ChestRoomButtonsController::OnDisable() {
    handlers_.Clear();
    routine_.Stop();
}

// When more keys can be offered, that button comes first and the continue button follows
// kContinueWait later; otherwise the continue button comes right after the first wait.
eng::Routine ChestRoomButtonsController::ButtonRoutine() {
    co_await eng::WaitSeconds(kFirstWait);
    if (OffersMoreKeys(openedChestCount)) {
        if (auto* b = getMoreButton()) b->Show();
        co_await eng::WaitSeconds(kContinueWait);
    }
    if (auto* b = continueButton()) b->Show();
}

// ---- prize picture ----

void ChestRoomBestPrizeHandler::SetBestPrize(const ShopItemDataSO* item) {
    eng::Log::Info("Best Prize Set");
    eng::GameObject* go = Child(*this, "Item");
    auto* image = go ? go->GetComponent<eng::ui::Image>() : nullptr;
    if (!image) return;
    // Without a prize the picture falls back to the coin icon.
    if (!item) {
        image->SetSprite("Icon/Coin");
        image->SetColor({1, 1, 1, 1});
        return;
    }
    image->SetSprite("");
    // Same colour rule as ChestOpenedStateController::SetContent, so the picture matches what the
    // prize chest shows.
    auto c = ParseSkinColor(item->ShopVisual);
    image->SetColor(c ? eng::Color(c->r, c->g, c->b, 1) : eng::Color(0.85f, 0.85f, 0.85f, 1));
}

// ---- window ----

ChestRoomGridController* ChestRoomCanvas::grid() {
    return gameObject()->GetComponentInChildren<ChestRoomGridController>(true);
}

ChestRoomKeyPanelController* ChestRoomCanvas::keyPanel() {
    return gameObject()->GetComponentInChildren<ChestRoomKeyPanelController>(true);
}

ChestRoomButtonsController* ChestRoomCanvas::buttons() {
    return gameObject()->GetComponentInChildren<ChestRoomButtonsController>(true);
}

void ChestRoomCanvas::Initialize() {
    if (ChestRoomGridController* g = grid()) g->Initialize();
    if (ChestRoomButtonsController* b = buttons()) b->SwitchBothOff();
    if (ChestRoomKeyPanelController* k = keyPanel()) k->ResetKeys();
    currentOpenedChestsCount = 0;
}

void ChestRoomCanvas::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &ChestRoomCanvas::OnBestPrizeSet);
    handlers_ += EventManager::RegisterHandler(this, &ChestRoomCanvas::OnChestOpened);
}

void ChestRoomCanvas::OnDisable() {
    handlers_.Clear();
    BaseWindow::OnDisable();
}

ChestRoomPanelHandler* ChestRoomCanvas::panel() {
    return gameObject()->GetComponentInChildren<ChestRoomPanelHandler>(true);
}

// The window counts as appeared only after the panel has finished growing and one more frame has
// passed, which holds back OnAppearingComplete.
eng::Routine ChestRoomCanvas::AppearProgress() {
    if (ChestRoomPanelHandler* p = panel()) co_await p->AppearProgress();
    co_await eng::NextFrame();
}

eng::Routine ChestRoomCanvas::DisappearProgress() {
    if (ChestRoomPanelHandler* p = panel()) co_await p->DisappearProgress();
    co_await eng::NextFrame();
}

// Prepares a new round while the panel is still invisible. The data holder is made ready here,
// before OnAppearingComplete lets chests be opened and ask it for their content.
void ChestRoomCanvas::OnPreAppear() {
    if (ChestRoomPanelHandler* p = panel()) p->OnPreAppear();
    open_ = true;
    currentOpenedChestsCount = 0;
    if (ChestRoomDataHolder* holder = Holder())
        holder->PrepareForChestRoom(Tovan::GetSystem<CategorySystem>());
}

void ChestRoomCanvas::OnAppearingComplete() {
    BaseWindow::OnAppearingComplete();
    SetActiveBlocker(true);
    // Sent only now, so that no chest can be opened while the panel is still growing.
    EventManager::Send(ChestRoomOpenedEvent::Create());
    ChestRoomDataHolder* holder = Holder();
    // Without a prize there is nothing to report.
    if (holder && holder->BestPrize)
        EventManager::Send(ChestPanelAppearedEvent::Create(
            holder->BestPrize->ItemID, eng::services::NameOf(holder->BestPrize->shopTab)));
}

void ChestRoomCanvas::Close() {
    Disappear(0.0f, kCloseTime, true);
}

void ChestRoomCanvas::OnDisappearingComplete() {
    open_ = false;
    SetActiveBlocker(false);
    EventManager::Send(ChestRoomClosedEvent::Create());
}

void ChestRoomCanvas::OnBestPrizeSet(const BestPrizeSetEvent& e) {
    // Inactive children are searched too, so the prize can be set while the picture is hidden.
    if (auto* prize = gameObject()->GetComponentInChildren<ChestRoomBestPrizeHandler>(true))
        prize->SetBestPrize(e.BestPrizeItem);
}

void ChestRoomCanvas::OnChestOpened(const ChestOpenedEvent&) {
    // With three chests to a turn, the third click takes the count from 2 to 3 and ends the turn.
    // The count is cleared before the event goes out, so whatever follows from it starts a fresh
    // turn at 0.
    if (++currentOpenedChestsCount >= kChestsPerTurn) {
        currentOpenedChestsCount = 0;
        EventManager::Send(ChestRoomCompletedEvent::Create());
    }
}

void ChestRoomCanvas::RegisterType() {
    // The window's type stands for the whole set, so later calls register nothing again.
    if (UiTemplates::HasType("ChestRoomCanvas")) return;
    UiTemplates::RegisterType<ChestRoomCanvas>("ChestRoomCanvas");
    // Makes the factory for a component that needs no settings from the template. The type travels
    // as an empty type_identity value, since a lambda's type parameter cannot be named easily at
    // the call; the inner lambda captures nothing and can outlive this function.
    auto plain = [](auto tag) {
        using T = typename decltype(tag)::type;
        return [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<T>());
        };
    };
    UiTemplates::RegisterType("ChestRoomPanelHandler", plain(std::type_identity<ChestRoomPanelHandler>{}));
    UiTemplates::RegisterType("Chest", plain(std::type_identity<Chest>{}));
    UiTemplates::RegisterType("ChestClosedStateController",
                              plain(std::type_identity<ChestClosedStateController>{}));
    UiTemplates::RegisterType("ChestOpenedStateController",
                              plain(std::type_identity<ChestOpenedStateController>{}));
    UiTemplates::RegisterType("ChestRoomGridController",
                              plain(std::type_identity<ChestRoomGridController>{}));
    UiTemplates::RegisterType("ChestKey", plain(std::type_identity<ChestKey>{}));
    UiTemplates::RegisterType("ChestRoomKeyPanelController",
                              plain(std::type_identity<ChestRoomKeyPanelController>{}));
    UiTemplates::RegisterType("ChestRoomButtonsController",
                              plain(std::type_identity<ChestRoomButtonsController>{}));
    UiTemplates::RegisterType("ChestRoomContinueButtonHandler",
                              plain(std::type_identity<ChestRoomContinueButtonHandler>{}));
    UiTemplates::RegisterType("ChestRoomGetMoreButtonHandler",
                              plain(std::type_identity<ChestRoomGetMoreButtonHandler>{}));
    UiTemplates::RegisterType("ChestRoomBestPrizeHandler",
                              plain(std::type_identity<ChestRoomBestPrizeHandler>{}));
}

// ---- the level end's chest room ----

namespace {

// Answers the level end's questions about the chest room by looking up the systems on every call,
// so it holds no state or pointers of its own. Where a system or window is not found, the
// questions give false and the show calls do nothing.
class ChestRoomSeam : public IChestRoom {
public:
    bool isKeyActive() const override {
        const ChestRoomSystem* s = Tovan::FindRegistered<ChestRoomSystem>();
        return s && s->IsKeyActive();
    }
    bool isEnoughKeyCollected() const override {
        ChestRoomSystem* s = Tovan::GetSystem<ChestRoomSystem>();
        return s && s->IsEnoughKeyCollected();
    }
    bool CanShowChestRoom() const override {
        WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
        // Tells only whether the window can be had; whether enough keys were collected is asked
        // separately.
        return windows && windows->ForceGet<ChestRoomCanvas>();
    }
    void ShowChestRoom(float appearDuration) override {
        WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
        if (ChestRoomCanvas* room = windows ? windows->ForceGet<ChestRoomCanvas>() : nullptr)
            room->Appear(0.0f, appearDuration);
    }
    bool bestPrizeOwned() const override {
        ChestRoomSystem* s = Tovan::FindRegistered<ChestRoomSystem>();
        // The owned mark alone is not enough: ShowBestPrizeInSkinShop needs the prize itself to
        // find its category.
        return s && s->DataHolder().BestPrizeOwned && s->DataHolder().BestPrize;
    }
    void ShowBestPrizeInSkinShop() override {
        ChestRoomSystem* s = Tovan::FindRegistered<ChestRoomSystem>();
        const ShopItemDataSO* prize = s ? s->DataHolder().BestPrize : nullptr;
        WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
        // The shop is fetched only when there is a prize to show in it.
        SkinShopWindow* shop = prize && windows ? windows->ForceGet<SkinShopWindow>() : nullptr;
        if (!shop) return;
        // Appear first: a closed shop is inactive and could start no routine.
        shop->Appear();
        shop->ShowCorrespondingCategory(*prize);
    }
};

} // namespace

// Registers the window types before providing the seam, since a call through it asks the window
// system for the room, whose template names those types.
void ProvideChestRoomSeams() {
    ChestRoomCanvas::RegisterType();
    KeyBubbleCanvas::RegisterType();
    Seams::Provide<IChestRoom>(std::make_unique<ChestRoomSeam>());
}

} // namespace game
