/*
 * Runs the undo toggle, the box-return button and the level-end button as a small state machine
 * driven by taps and game events. A template is turned into a ButtonManager, InternalInitiaize
 * resets the looks, slides the buttons out and registers the handlers, and from then on box, level
 * and pick events slide them in and out. The toggle's path goes through ToggleSpawn, which gathers
 * inputs, lets DecideUndoTap choose, applies the outcome and sends ToggleSpawnEvent. The handlers
 * share _spawnToggle, _isBoxInTransition and the current price, so each must leave them
 * consistent. The installer adds the buttons when play starts.
 */
#include "game/ui/button_manager.h"

#include <cmath>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/config/undo_button_cost.h"
#include "game/economy/currency_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_state_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/save_system.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/framework/window_system.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/star_system.h"
#include "game/meta/ranking_seam.h"
#include "game/placement/input_events.h"
#include "game/placement/level_grid_manager.h"
#include "game/placement/placement_events.h"
#include "game/placement/touch_grid_seam.h"
#include "game/publishing/ad_events.h"
#include "game/ui/main_windows.h"
#include "game/ui/undo_rules.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/saturate.h"
#include "platform/json/json.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

using eng::Json;

template <class T> T* Fetch() {
    return Tovan::GetSystem<T>();
}

// Accepts null, so a button or label that the template leaves out is skipped instead of needing a
// check at each call.
void SetShown(eng::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
void SetShown(eng::Component* c, bool shown) {
    if (c) SetShown(c->gameObject(), shown);
}

// ---- template values ----

eng::GameObject* PathObject(const Json& v, const char* key, eng::GameObject& root) {
    // A missing key and a value that is not a string both give null, so the matching reference
    // stays empty and the later null checks skip it.
    auto it = v.find(key);
    if (it == v.end() || !it->is_string()) return nullptr;
    return UiTemplates::FindPath(root, it->get<std::string>());
}

eng::Handle<eng::ui::RectTransform> RectAt(const Json& v, const char* key, eng::GameObject& root) {
    eng::GameObject* go = PathObject(v, key, root);
    return eng::Handle<eng::ui::RectTransform>(go ? eng::ui::GetRect(go) : nullptr);
}

// The value must be an array of exactly two numbers. Anything else, such as [3] or [3, "x"], gives
// the whole fallback and not a half-read pair.
eng::Vec2 PairAt(const Json& v, const char* key, eng::Vec2 fallback) {
    auto it = v.find(key);
    if (it == v.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Takes three or four numbers and clamps each to 0..1; with three, alpha stays 1. For example [1,
// 0.5, 2] becomes (1, 0.5, 1, 1). One entry that is not a number rejects the whole colour in
// favour of the fallback.
eng::Color ColourAt(const Json& v, const char* key, eng::Color fallback) {
    auto it = v.find(key);
    if (it == v.end() || !it->is_array() || (it->size() != 3 && it->size() != 4)) return fallback;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) return fallback;
        c[i] = eng::Clamp01((*it)[i].get<float>());
    }
    return {c[0], c[1], c[2], c[3]};
}

eng::Component* MakeButtonManager(eng::GameObject& go, const Json& v, eng::GameObject& root) {
    auto* m = go.AddComponent<ButtonManager>();
    m->levelEndButton = RectAt(v, "levelEndButton", root);
    m->toggleButton = RectAt(v, "toggleButton", root);
    m->boxReturnButton = RectAt(v, "boxReturnButton", root);
    m->toggleMoneyImage = RectAt(v, "toggleMoneyImage", root);
    m->toggleVideoImage = RectAt(v, "toggleVideoImage", root);
    if (eng::GameObject* t = PathObject(v, "toggleTextMesh", root))
        m->toggleTextMesh.Reset(t->GetComponent<eng::ui::Text>());
    m->costText = RectAt(v, "costText", root);
    // The member's own default is passed as the fallback, so a key that is absent or malformed in
    // the template keeps the value set in the header.
    m->costTextSpendColor = ColourAt(v, "costTextSpendColor", m->costTextSpendColor);
    m->costTextGainColor = ColourAt(v, "costTextGainColor", m->costTextGainColor);
    m->toggleButtonTextPosition = PairAt(v, "toggleButtonTextPosition", m->toggleButtonTextPosition);
    m->toggleButtonTextPositionOnMoney =
        PairAt(v, "toggleButtonTextPositionOnMoney", m->toggleButtonTextPositionOnMoney);
    m->nonRewardedUndo.Reset(PathObject(v, "nonRewardedUndo", root));
    m->rewardedUndo.Reset(PathObject(v, "rewardedUndo", root));
    return m;
}

// The fallback record of the undo price while the store holds none.
const UndoButtonCost& FallbackCost() {
    // Static because CostRecord returns a reference to it, which must outlive the call.
    static const UndoButtonCost cost(false, 10, false, 5);
    return cost;
}

} // namespace

// ---------------------------------------------------------------- building

void ButtonManager::RegisterTemplateType() {
    if (!UiTemplates::HasType("ButtonManager")) UiTemplates::RegisterType("ButtonManager", MakeButtonManager);
}

// Returns null if the template does not load. The type has to be registered before
// UiTemplates::Build runs, since the template names it.
ButtonManager* ButtonManager::Build(eng::Transform* parent) {
    RegisterTemplateType();
    auto data = eng::Assets::Load<Json>(kTemplateAddress);
    const Json* json = data.asset();
    if (!json) return nullptr; // logged by the loader
    // Built inactive: the manager starts once its references are set.
    eng::GameObject* go = eng::Engine::Current().CreateGameObject("InLevelButtons", parent);
    go->SetActive(false);
    UiTemplates::Build(*go, *json);
    // The json pointer belongs to this asset handle, so it is released only once the template has
    // been built and must not be read below this line.
    data.Release();
    go->SetActive(true);
    return go->GetComponent<ButtonManager>();
}

// Can be called repeatedly: a manager already found under the window is returned as it is, so a
// second play start does not stack another set of buttons. Without the named slot the buttons go
// directly under the window.
ButtonManager* ButtonManager::AddToGamePlayWindow() {
    auto* windows = Tovan::FindRegistered<WindowSystem>();
    GamePlayWindow* window = windows ? windows->ForceGet<GamePlayWindow>() : nullptr;
    if (!window) return nullptr;
    if (auto* existing = window->GetComponentInChildren<ButtonManager>(true)) return existing;
    eng::Transform* slot = window->transform()->Find(kWindowSlot);
    return Build(slot ? slot : window->transform());
}

// The copied handles still refer to the source's objects, so each one is remapped to its
// counterpart in the clone. The two flags are cleared because the clone has neither registered its
// own handlers nor added its own click listeners; left true, they would make WireButtons and
// InternalInitiaize skip that work. The routine handle belongs to the source and is dropped.
void ButtonManager::OnCloned(const eng::CloneMap& map) {
    levelEndButton = map.Remap(levelEndButton);
    toggleButton = map.Remap(toggleButton);
    boxReturnButton = map.Remap(boxReturnButton);
    toggleMoneyImage = map.Remap(toggleMoneyImage);
    toggleVideoImage = map.Remap(toggleVideoImage);
    toggleTextMesh = map.Remap(toggleTextMesh);
    costText = map.Remap(costText);
    nonRewardedUndo = map.Remap(nonRewardedUndo);
    rewardedUndo = map.Remap(rewardedUndo);
    listening_ = false;
    wired_ = false;
    boxReturnButtonToggleRoutine = {};
}

// InternalInitiaize can run again on the same buttons, and wired_ keeps the listeners from being
// added twice. With two listeners one tap would call ToggleSpawn twice, and the second call could
// undo the first.
void ButtonManager::WireButtons() {
    if (wired_) return;
    wired_ = true;
    auto wire = [this](eng::ui::RectTransform* rt, void (ButtonManager::*action)()) {
        auto* button = rt ? rt->gameObject()->GetComponent<eng::ui::Button>() : nullptr;
        if (button) button->onClick.AddListener(this, [this, action] { (this->*action)(); });
    };
    wire(toggleButton.get(), &ButtonManager::ToggleSpawn);
    wire(boxReturnButton.get(), &ButtonManager::BoxReset);
    wire(levelEndButton.get(), &ButtonManager::OnLevelEndButton);
}

// ---------------------------------------------------------------- properties

CurrencyData* ButtonManager::Coins() {
    return CurrencySystem::GoldCurrency();
}

// Looked up anew on each call, so the cost properties follow a record that arrives later. The
// price being charged does not: _undoButtonCost is copied from here in InternalInitiaize and then
// changes by itself.
const UndoButtonCost& ButtonManager::CostRecord() {
    RemoteConfigurationSystem* remote = remoteConfigurationSystem();
    if (remote && remote->UndoButtonCost) return *remote->UndoButtonCost;
    return FallbackCost();
}

// The configured initial count, or 5 without remote configuration, stands in until a count has
// been saved. A saved 0 is a real value and is not replaced by the initial count.
int ButtonManager::TryCount() {
    RemoteConfigurationSystem* remote = remoteConfigurationSystem();
    const int initial = remote ? remote->InitialUndoCount : 5;
    SaveSystem* save = Fetch<SaveSystem>();
    return save ? save->Get<int>(kUndoCountKey, initial) : initial;
}

void ButtonManager::SetTryCount(int count) {
    if (SaveSystem* save = Fetch<SaveSystem>()) save->Set<int>(kUndoCountKey, count);
}

bool ButtonManager::isCostActive() {
    return CostRecord().IsUndoCostMoney;
}
int ButtonManager::baseUndoCost() {
    return CostRecord().buttonCost;
}
bool ButtonManager::isIncremental() {
    return CostRecord().IsIncrementActive;
}
int ButtonManager::incramentCost() {
    return CostRecord().costIncrement;
}

bool ButtonManager::isBoxReturnInterActive() {
    RemoteConfigurationSystem* remote = remoteConfigurationSystem();
    return remote && remote->IsTickButtonInterActive && remote->IsTickButtonInterActive->TriggerAd();
}

bool ButtonManager::isBoxReturnInterActiveV2() {
    RemoteConfigurationSystem* remote = remoteConfigurationSystem();
    return remote && remote->IsBoxResetButtonInterActiveV2 &&
           remote->IsBoxResetButtonInterActiveV2->TriggerAd();
}

bool ButtonManager::isActiveReturnbuttonUndo() {
    return ConfigVars::Instance().isActiveReturnbuttonUndo();
}

bool ButtonManager::IsBonusLevel() {
    LevelSystem* levels = levelSystem();
    return levels && levels->IsCurrentLevelBonus();
}

// A current level that is missing or is not a LevelData counts as standard, so the level-end
// button is withheld only from levels that state another type.
bool ButtonManager::IsStandardLevel() {
    LevelSystem* levels = levelSystem();
    auto* data = levels ? dynamic_cast<const LevelData*>(levels->currentLevel.get()) : nullptr;
    return !data || data->gameLevelType == GameLevelType::STANDARD;
}

BaseBoxGrid* ButtonManager::OpenBox() const {
    return Seams::Get<ITouchGrid>().CurrentGrid();
}

bool ButtonManager::IsTimedBox(const BaseBoxGrid* grid) {
    const BoxConroller* controller = grid ? grid->BoxController() : nullptr;
    return controller && controller->IsTimedBox();
}

// ---------------------------------------------------------------- life cycle

void ButtonManager::InternalInitiaize() {
    PlayingCanvasButton::InternalInitiaize();
    WireButtons();
    // Puts the price back to the configured base, so increments gathered by earlier payments do
    // not carry over to the next setup.
    _undoButtonCost = baseUndoCost();

    if (isCostActive()) {
        SetShown(rewardedUndo.get(), true);
        SetShown(nonRewardedUndo.get(), false);
        // The icons give way to the number of tries left, which sits at the normal text position
        // and not at the lower one used beside an icon.
        if (TryCount() > 0) {
            ShowIcons(false, false);
            SetText(std::to_string(TryCount()));
            ShowText(true, &toggleButtonTextPosition);
        }
    } else {
        ShowIcons(false, false);
        ShowText(false);
        SetShown(nonRewardedUndo.get(), true);
        SetShown(rewardedUndo.get(), false);
    }

    // OnGameWon switches these objects off, so they have to be switched on again here before they
    // can slide.
    for (eng::ui::RectTransform* b : {levelEndButton.get(), toggleButton.get(), boxReturnButton.get()})
        SetShown(b, true);
    SetShown(costText.get(), false);
    // The buttons start out past the edge. The handlers below bring each one in when its event
    // arrives.
    for (eng::ui::RectTransform* b : {levelEndButton.get(), toggleButton.get(), boxReturnButton.get()})
        Disappear(b);

    EventManager::Send(ButtonsActiveEvent::Create(this));
    // Guards against a second setup without InternalDeinitilize in between. Registering twice
    // would run each handler twice per event, for example sending the undo count to analytics
    // twice for one pick.
    if (listening_) return;
    listening_ = true;
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnLevelWinnable);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnBoxReset);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnBoxReady);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnBoxUnready);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnLevelNotWinnable);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::SpawnButton);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnFirstObjectArrived);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnBoxControl);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnGameWon);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnTimedContentDoneSuccessfully);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnTimedContentLost);
    handlers_ += EventManager::RegisterHandler(this, &ButtonManager::OnToggleDespawn);
}

void ButtonManager::InternalDeinitilize() {
    PlayingCanvasButton::InternalDeinitilize();
    if (!listening_) return;
    listening_ = false;
    handlers_.Clear();
}

// ---------------------------------------------------------------- sliding

void ButtonManager::Appear(eng::ui::RectTransform* button) {
    if (!button) return;
    eng::tween::Kill(button);
    const bool isToggle = button == toggleButton.get();
    const bool isReturn = button == boxReturnButton.get();
    // The button is its own tween id, which is what the Kill calls pass. ScaleToggle uses the same
    // id for the toggle, so starting a slide also ends a scale that is still running.
    eng::tween::AnchorPosX(button, 0, kSlideSeconds)
        .SetId(button)
        .OnComplete(
            [this, isToggle, isReturn] {
                if (isToggle) EventManager::Send(ToggleButtonTweenCompleteEvent::Create());
                if (isReturn && !returnButtonOpen) Appear(boxReturnButton.get());
            },
            this);
    returnButtonOpen = true;
    if (isToggle) toggleButtonOpen = true;
}

void ButtonManager::Disappear(eng::ui::RectTransform* button) {
    if (!button) return;
    returnButtonOpen = false;
    if (button == toggleButton.get()) toggleButtonOpen = false;
    eng::tween::Kill(button);
    // The target lies one button width plus 100 units to the right of the resting place: a button
    // 200 wide goes to x = 300. The object stays active, so Appear needs no switching on.
    eng::tween::AnchorPosX(button, button->rect().width + 100, kSlideSeconds).SetId(button);
}

// ---------------------------------------------------------------- the undo toggle's looks

void ButtonManager::SetText(const std::string& text) {
    if (eng::ui::Text* t = toggleTextMesh.get()) t->SetText(text);
}

std::string ButtonManager::Text() const {
    const eng::ui::Text* t = toggleTextMesh.get();
    return t ? t->text() : std::string();
}

// A null position leaves the label where it is, which lets ShowUndoIdle and OnToggleDespawn bring
// the text back without knowing whether a count or a price was placed last.
void ButtonManager::ShowText(bool shown, const eng::Vec2* at) {
    eng::ui::Text* t = toggleTextMesh.get();
    if (!t) return;
    SetShown(t, shown);
    if (at)
        if (auto* rt = eng::ui::GetRect(t)) rt->SetAnchoredPosition(*at);
}

void ButtonManager::ShowIcons(bool money, bool video) {
    SetShown(toggleMoneyImage.get(), money);
    SetShown(toggleVideoImage.get(), video);
}

// The target scale also tells the state: above 1, as with kToggleOnScale, the plate gets its on
// look, and at 1 it gets the off look back.
void ButtonManager::ScaleToggle(float to) {
    eng::ui::RectTransform* toggle = toggleButton.get();
    if (toggle) eng::tween::Scale(toggle, to, kScaleSeconds).SetId(toggle);
    ShowToggleOn(to > 1);
}

void ButtonManager::ShowToggleOn(bool on) {
    eng::ui::RectTransform* toggle = toggleButton.get();
    auto* plate = toggle ? toggle->gameObject()->GetComponent<eng::ui::Image>() : nullptr;
    if (!plate) return;
    // The off look is read before the first overwrite below. Read any later, it could pick up the
    // on colour and sprite, and the toggle would then look armed for good.
    if (!toggleOffKept_) {
        toggleOffKept_ = true;
        toggleOffColor_ = plate->color();
        toggleOffSprite_ = plate->sprite();
    }
    plate->SetColor(on ? toggleOnColor : toggleOffColor_);
    plate->SetSprite(on ? toggleOnSprite : toggleOffSprite_);
}

// Shows the number of tries a video grants, 5 without remote configuration. It also sends the
// event that reports the offer as shown, so calling it just to refresh the label reports the offer
// again.
void ButtonManager::UndoCostSetRewarded() {
    ShowIcons(false, true);
    ShowText(true, &toggleButtonTextPositionOnMoney);
    RemoteConfigurationSystem* remote = remoteConfigurationSystem();
    SetText(std::to_string(remote ? remote->RewardedUndoCount : 5));
    EventManager::Send(UndoButtonRwAppearedEvent::Create());
}

void ButtonManager::UndoCostSetNonrewarded() {
    ShowIcons(true, false);
    ShowText(true, &toggleButtonTextPositionOnMoney);
    SetText(std::to_string(_undoButtonCost));
}

// A balance equal to the price is enough: 10 coins at a price of 10 show the price, 9 show the
// video offer. Without a wallet the offer is shown.
void ButtonManager::ShowPriceOrOffer() {
    CurrencyData* coins = Coins();
    if (coins && coins->Currency() >= _undoButtonCost)
        UndoCostSetNonrewarded();
    else
        UndoCostSetRewarded();
}

void ButtonManager::CostSequence(const std::string& text, const eng::Color& colour) {
    eng::ui::RectTransform* rt = costText.get();
    if (!rt) return;
    // The resting position is kept on first use and each run starts from it. Reading it anew each
    // time would let a run that was cut short shift the next one further down.
    if (!costTextBaseKept_) {
        costTextBaseKept_ = true;
        costTextBase_ = rt->anchoredPosition();
    }
    // The previous run is stopped before the position is reset; otherwise its move would go on and
    // overwrite the new starting point.
    eng::tween::Kill(rt);
    rt->SetAnchoredPosition(costTextBase_);
    SetShown(rt, true);
    if (auto* label = rt->gameObject()->GetComponentInChildren<eng::ui::Text>(true)) {
        label->SetText(text);
        label->SetColor(colour);
    }
    rt->SetLocalScale({0.5f, 0.5f, 1});
    // The text grows during the first 0.25 s while it drifts 20 units down over 1 s. The shrink is
    // appended after the longer of the two, so it runs from 1 s to 1.25 s, and then the object is
    // hidden.
    eng::tween::NewSequence()
        .Append(eng::tween::Scale(rt, 1.0f, 0.25f))
        .Join(eng::tween::AnchorPosY(rt, costTextBase_.y - 20, 1.0f))
        .Append(eng::tween::Scale(rt, 0.5f, 0.25f))
        .AppendCallback([this] { SetShown(costText.get(), false); }, this)
        .SetId(rt);
}

void ButtonManager::SendTotalUndoCount(int count) {
    LevelSystem* levels = levelSystem();
    eng::services::AnalyticsParams params;
    params.Add("undo_count", count);
    eng::services::AnalyticsService::GetInstance().Event("total_undo_count",
                                                         levels ? levels->highestLevelNumber : 0, params);
}

// ---------------------------------------------------------------- the undo toggle

void ButtonManager::ToggleSpawn() {
    // Taps are ignored while a box is on its way in or out, since the toggle acts on the open box.
    // Bonus levels are exempt.
    if (_isBoxInTransition && !IsBonusLevel()) return;
    eng::ui::RectTransform* toggle = toggleButton.get();
    if (toggle) eng::tween::Kill(toggle);

    // Tries, wallet and price are filled in only when the toggle is off and undo costs something,
    // and the wallet only when no tries are left. Turning off therefore needs no balance, and
    // DecideUndoTap sees the defaults for whatever was not read.
    UndoInputs in{.toggleOn = _spawnToggle, .costActive = isCostActive()};
    CurrencyData* coins = nullptr;
    if (!in.toggleOn && in.costActive) {
        in.freeTries = TryCount();
        if (in.freeTries <= 0) {
            coins = Coins();
            in.coins = coins ? coins->Currency() : -1; // no wallet: never enough
            in.price = _undoButtonCost;
            in.incremental = isIncremental();
            if (in.incremental && coins && in.coins >= in.price) in.increment = incramentCost();
        }
    }
    const UndoDecision d = DecideUndoTap(in);

    // Each case updates _spawnToggle and the label, and the shared code after the switch then
    // reports the result. Turning off charges nothing and gives nothing back.
    switch (d.action) {
    case UndoAction::TurnOff:
        _spawnToggle = false;
        ScaleToggle(1);
        SendTotalUndoCount(TryCount());
        ShowUndoIdle();
        break;
    case UndoAction::Free:
        _spawnToggle = true;
        ScaleToggle(kToggleOnScale);
        EventManager::Send(UndoButtonClickEvent::Create("free", 0));
        break;
    case UndoAction::UseFreeTry: {
        SetTryCount(d.freeTriesLeft);
        SaveSystem* save = Fetch<SaveSystem>();
        const bool initial = save && save->Get<bool>(SaveKeys::IsInitialUndo, false);
        // The text is set although it is hidden a few lines down, because ShowUndoIdle merely
        // shows the label again while tries remain and relies on it holding the current count.
        SetText(std::to_string(TryCount()) + (initial ? " left" : ""));
        _spawnToggle = true;
        ScaleToggle(kToggleOnScale);
        ShowText(false);
        EventManager::Send(UndoButtonClickEvent::Create("free", 0));
        // The last try is gone, so the price or the offer is prepared for when the toggle returns
        // to rest. Icons and text are then hidden again, because the toggle is on at this moment.
        if (TryCount() <= 0) {
            if (save) save->Set<bool>(SaveKeys::IsInitialUndo, false);
            ShowPriceOrOffer();
            ShowIcons(false, false);
            ShowText(false);
        }
        break;
    }
    // This case dereferences coins, so it must be chosen only when the block above found a wallet.
    // With no wallet the balance is passed as -1, which cannot cover a price of 0 or more.
    case UndoAction::Pay: {
        UndoCostSetNonrewarded();
        // Uses the amount charged and not _undoButtonCost, which may move on to the next price
        // below. A charge of 10 shows "-10" and adds -10 to the wallet.
        CostSequence("-" + std::to_string(d.charged), costTextSpendColor);
        const double balance = coins->AddCurrency(-d.charged, false);
        EventManager::Send(MoneyEvent::Create("UndoButtonCost", double(-d.charged), balance));
        _spawnToggle = true;
        ScaleToggle(kToggleOnScale);
        if (in.incremental) {
            eng::Log::Info("Incr");
            _undoButtonCost = d.nextPrice;
        }
        EventManager::Send(UndoButtonClickEvent::Create("currency", _undoButtonCost));
        SetText(std::to_string(_undoButtonCost));
        // When the balance no longer covers the next price, the label switches to the video offer
        // now. Its icon is hidden again at once because the toggle is on.
        if (d.priceOutOfReach) {
            UndoCostSetRewarded();
            SetShown(toggleVideoImage.get(), false);
        }
        SetShown(toggleMoneyImage.get(), false);
        ShowText(false);
        break;
    }
    // The toggle is not switched on here. That is left to OnRewardedVideoSucess, while
    // OnRewardedVideoFailOrSkipped puts the resting look back.
    case UndoAction::AskForVideo:
        UndoCostSetRewarded();
        SetShown(toggleVideoImage.get(), false);
        ShowText(false);
        _ShowRewardedAd();
        EventManager::Send(UndoButtonClickEvent::Create("rewarded", 0));
        EventManager::Send(UndoButtonRwTappedEvent::Create());
        break;
    }
    // Take-backs cost rank points every k-th time, counted from the mode's switching on.
    if (_spawnToggle && ConfigVars::Instance().isUndoAffectRankingIndex() == 2)
        Seams::Get<IRankingManager>().OnResetUndoCounter();
    // Sent last because OnToggleDespawn in this class handles the same event and saves the current
    // label text, which must already be the new count or price.
    EventManager::Send(ToggleSpawnEvent::Create(OpenBox(), _spawnToggle));
}

// The granted tries are added to what is left, and the toggle is switched on without using one up:
// with 0 left and a grant of 5, the count is 5 and the first take-back is already armed.
void ButtonManager::OnRewardedVideoSucess() {
    PlayingCanvasButton::OnRewardedVideoSucess();
    ActivateButton(true);
    ShowIcons(false, false);
    ShowText(true, &toggleButtonTextPosition);
    RemoteConfigurationSystem* remote = remoteConfigurationSystem();
    SetTryCount(TryCount() + (remote ? remote->RewardedUndoCount : 5));
    SetText(std::to_string(TryCount()));
    eng::ui::RectTransform* toggle = toggleButton.get();
    if (toggle) eng::tween::Kill(toggle);
    _spawnToggle = true;
    ScaleToggle(kToggleOnScale);
    EventManager::Send(UndoButtonRewardedVideoSuccessEvent::Create());
    EventManager::Send(UndoButtonRwCompletedEvent::Create());
}

// The running tween is stopped before the scale is set to one directly; otherwise it would carry
// on and enlarge the toggle again.
void ButtonManager::OnRewardedVideoFailOrSkipped() {
    PlayingCanvasButton::OnRewardedVideoFailOrSkipped();
    eng::ui::RectTransform* toggle = toggleButton.get();
    if (toggle) {
        eng::tween::Kill(toggle);
        toggle->SetLocalScale(eng::Vec3::One());
    }
    ShowToggleOn(false);
    _spawnToggle = false;
    ActivateButton(true);
    UndoCostSetRewarded();
    eng::Log::Info("rewarded video fail");
}

// A pick ends take-back mode. The steps depend on their order: the saved text replaces "DONE"
// before ShowUndoIdle shows the label, and the undo count is sent while _spawnToggle still tells
// whether the pick was a take-back. No ToggleSpawnEvent is sent from here, which is why the return
// button is brought back directly.
void ButtonManager::SpawnButton(const ObjectPickEvent&) {
    if (isActiveReturnbuttonUndo()) AppearReturnButton();
    if (_spawnToggle) SendTotalUndoCount(TryCount());
    ScaleToggle(1);
    _spawnToggle = false;
    ShowUndoIdle();
}

void ButtonManager::ShowUndoIdle() {
    if (!isCostActive()) return;
    if (TryCount() > 0)
        ShowText(true);
    else
        ShowPriceOrOffer();
}

// While taking back is on, the toggle doubles as a "DONE" button and the return button slides
// away. With 4 tries left, the label "4" is saved in oldText, "DONE" is shown, and
// AppearReturnButton later writes "4" back.
void ButtonManager::OnToggleDespawn(const ToggleSpawnEvent& e) {
    if (!isActiveReturnbuttonUndo()) return;
    if (!e.IsDespawnAvalible) {
        AppearReturnButton();
        return;
    }
    eng::ui::RectTransform* back = boxReturnButton.get();
    // Remembers whether the return button was in use before it slides out, so AppearReturnButton
    // does not bring in one that was switched off.
    buttonActive = back && back->gameObject()->activeSelf();
    Disappear(back);
    oldText = Text();
    ShowText(true);
    SetText(kDoneText);
}

void ButtonManager::AppearReturnButton() {
    if (!oldText.empty()) SetText(oldText);
    LevelSystem* levels = levelSystem();
    // While the highest level is 1, the remembered state is overridden and the return button comes
    // back whenever the toggle is open.
    if (levels && levels->highestLevelNumber == 1) buttonActive = true;
    if (buttonActive && toggleButtonOpen) Appear(boxReturnButton.get());
}

// ---------------------------------------------------------------- box return

void ButtonManager::BoxReset() {
    const double now = eng::Engine::Current().time().time;
    // clickedTime is set when a box is opened in OnBoxControl, not by this button. With an
    // interval of 1 s, a box opened at 10.0 ignores return taps until 11.0.
    if (now - clickedTime < double(ConfigVars::Instance().BoxResetTimeInterval())) return;
    // Take-back mode ends before the box is sent back, so ToggleSpawnEvent still goes out for the
    // box that is open.
    if (_spawnToggle) ToggleSpawn();
    if (!IAPSystem::IsNoAds()) {
        // At most one ad is requested per tap, and the second setting is asked only when the first
        // says no. The reset event below is sent whether or not an ad was requested.
        if (isBoxReturnInterActiveV2())
            EventManager::Send(ShowInterstitialAdEvent::Create(
                InterstitialAdType::Level, InterstitialType::BoxReturnButtonv2, "tick_button_inter"));
        else if (isBoxReturnInterActive())
            EventManager::Send(ShowInterstitialAdEvent::Create(
                InterstitialAdType::Level, InterstitialType::Tick_button_inter, "tick_button_inter"));
    }
    EventManager::Send(BoxControlResetEvent::Create(OpenBox()));
}

// ---------------------------------------------------------------- box movement

void ButtonManager::OnBoxControl(const BoxControlInputEvent& e) {
    // The grid and the timed state come from the event where it carries them, otherwise from the
    // open box. A timed box outside bonus levels just loses its return button: the toggle,
    // clickedTime and _isBoxInTransition stay as they were.
    LevelSystem* levels = levelSystem();
    const ILevel* level = levels ? levels->currentLevel.get() : nullptr;
    eng::Log::Info("CURRENT LEVEL: " + (level ? std::to_string(level->ID()) : std::string("none")));
    const bool bonus = IsBonusLevel();
    BaseBoxGrid* grid = e.BaseBoxGrid ? e.BaseBoxGrid : OpenBox();
    const bool timed = e.BoxController ? e.BoxController->IsTimedBox() : IsTimedBox(grid);
    if (!bonus && timed) {
        Disappear(boxReturnButton.get());
        return;
    }
    // Opening a box soon after another went back can find HideAfterToggleTween still waiting. Left
    // running, it would slide out the buttons that are brought in here.
    eng::StopRoutine(boxReturnButtonToggleRoutine);
    boxReturnButtonToggleRoutine = {};
    if (auto* t = toggleButton.get()) eng::tween::Kill(t);
    if (auto* b = boxReturnButton.get()) eng::tween::Kill(b);
    Appear(boxReturnButton.get());
    clickedTime = eng::Engine::Current().time().time;
    _isBoxInTransition = true;
    // The toggle appears only if there may be something to take back: filled cells, objects in
    // child grids, or a box of type Egg, which counts even with no filled cells.
    const bool hasObjects = grid && (grid->FilledGridCount() > 0 || grid->GetBoxType() == BoxType::Egg ||
                                     grid->IsChildGridsHasObject());
    if (hasObjects)
        Appear(toggleButton.get());
    else
        Disappear(toggleButton.get());
}

// Waits for the toggle's own tween because Disappear kills it. When BoxReset has just turned the
// toggle off, the shrink from 1.25 to 1 is still running, and cutting it short would leave the
// toggle enlarged. An empty handle ends the wait.
eng::Routine ButtonManager::HideAfterToggleTween() {
    eng::Handle<eng::ui::RectTransform> toggle = toggleButton;
    auto w = eng::WaitWhile([toggle] { return toggle && eng::tween::IsTweening(toggle.get()); });
    co_await std::move(w);
    Disappear(toggleButton.get());
    Disappear(boxReturnButton.get());
}

void ButtonManager::OnBoxReset(const BoxControlResetEvent&) {
    // A pending hide is stopped before the new one starts, so a single routine is held and
    // OnBoxControl can cancel it through the handle.
    eng::StopRoutine(boxReturnButtonToggleRoutine);
    boxReturnButtonToggleRoutine = eng::StartRoutine(this, HideAfterToggleTween());
    _isBoxInTransition = true;
}

void ButtonManager::OnBoxReady(const BoxReadyEvent&) {
    _isBoxInTransition = false;
}

void ButtonManager::OnBoxUnready(const BoxUnreadyEvent&) {
    _isBoxInTransition = false;
}

void ButtonManager::OnLevelLoaded(const LevelLoadedEvent&) {
    if (IsBonusLevel()) _isBoxInTransition = false;
}

// Objects landing make the toggle useful, so it slides in, except for a grid filled with custom
// boxes. Outside bonus levels, an object not marked as filled that lands in a timed box also
// removes the return button.
void ButtonManager::OnFirstObjectArrived(const SpawnObjectPoolableEvent& e) {
    if (!IsBonusLevel() && !e.isFilledObj && IsTimedBox(OpenBox())) Disappear(boxReturnButton.get());
    const BaseBoxGrid* grid = e.BaseBoxGrid ? e.BaseBoxGrid : OpenBox();
    if (grid && grid->isFilledWithCustomBoxes) return;
    Appear(toggleButton.get());
}

// ---------------------------------------------------------------- level end

void ButtonManager::OnLevelWinnable(const LevelWinnableEvent&) {
    // The timed challenge's running flag is not part of the game yet: none is running.
    if (IsStandardLevel()) Appear(levelEndButton.get());
}

void ButtonManager::OnLevelNotWinnable(const LevelIsNotWinnableEvent&) {
    Disappear(levelEndButton.get());
}

// Asks the grid manager whether the level can be ended now, so the button can come in after the
// challenge without a new LevelWinnableEvent.
void ButtonManager::SlideInLevelEndAfterChallenge() {
    LevelGridManager* grids = Fetch<LevelGridManager>();
    if (grids && grids->IsFillConditionSatisfied() && IsStandardLevel()) Appear(levelEndButton.get());
}

void ButtonManager::OnTimedContentLost(const TimedContentLostEvent&) {
    SlideInLevelEndAfterChallenge();
}

void ButtonManager::OnTimedContentDoneSuccessfully(const TimedContentDoneSuccessfullyEvent& e) {
    RemoteConfigurationSystem* remote = remoteConfigurationSystem();
    // The null branch makes the outer expression a temporary, and binding it to a const reference
    // keeps it alive to the end of the function. With no configuration the reward is 0 and the
    // text reads "+0".
    const auto& values = !remote                                       ? nullptr
                         : e.TimedContentType == TimedContentType::Box ? remote->TimedBoxValues
                                                                       : remote->TimedBasketValues;
    const double reward = values ? values->CurrencyReward : 0;
    // This shows the reward and does not touch the wallet. Halves round away from zero, so 12.5
    // shows "+13".
    CostSequence("+" + std::to_string(eng::SaturatingCast<long long>(std::round(reward))), costTextGainColor);
    SlideInLevelEndAfterChallenge();
}

void ButtonManager::OnLevelEndButton() {
    StarSystem* stars = Fetch<StarSystem>();
    // Read before WinGame, so both events report the progress at the moment of the tap. It is a
    // fraction: 0.87 is sent as 87 percent, and 0 is used without a star system.
    const float progress = stars ? stars->CurrentProgressInLevel() : 0.0f;
    EventManager::Send(LevelEndButtonEvent::Create(progress));
    EventManager::Send(
        NextLevelTappedEvent::Create(eng::SaturatingCast<int>(std::nearbyint(double(progress) * 100.0))));
    // Cleared before WinGame, so code that reacts to the win finds the flag already false.
    if (LevelSystem* levels = levelSystem()) levels->IsLevelEndedFully = false;
    if (GameStateSystem* states = Fetch<GameStateSystem>()) states->WinGame();
    Disappear(levelEndButton.get());
}

// Switches the objects off at once instead of sliding them out. InternalInitiaize switches them on
// again at the next setup.
void ButtonManager::OnGameWon(const GameWonEvent&) {
    for (eng::ui::RectTransform* b : {levelEndButton.get(), toggleButton.get(), boxReturnButton.get()})
        SetShown(b, false);
}

// ---------------------------------------------------------------- installer

void InLevelButtonsInstaller::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &InLevelButtonsInstaller::OnGamePlaying);
}

void InLevelButtonsInstaller::OnDisable() {
    handlers_.Clear();
}

// May run at each start of play; AddToGamePlayWindow returns the existing manager after the first
// time, and its result is not needed here.
void InLevelButtonsInstaller::OnGamePlaying(const GamePlayingEvent&) {
    ButtonManager::AddToGamePlayWindow();
}

} // namespace game
