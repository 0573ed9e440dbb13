/*
 * Shows the coin and key balances, counts them to new values and flies icons into them.
 * CountingPanel connects to a CurrencyData: a plain change goes straight to the counter, while a
 * flow first sends icons across the screen and touches the counter only when its arrival callback
 * brings an amount. The coin panel also follows game, shop and social events to set its alpha, and
 * shares game-wide signals for visibility, place and size. The key panel slides in for a flow and
 * out again afterwards. The plus button turns a tap into events while it is clickable.
 */
#include "game/ui/currency_panels.h"

#include <cmath>

#include "game/boxes/box_events.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/economy_events.h"
#include "game/framework/extensions.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_state_system.h"
#include "game/framework/game_wide.h"
#include "game/framework/sound_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/social/social_events.h"
#include "game/ui/game_won_window.h"
#include "platform/core/format.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"

namespace game {

// ---------------------------------------------------------------- rules

std::string CurrencyNumberText(double value, bool abbreviate, bool format, const std::string& specialFormat) {
    // Abbreviation wins over grouping when both are asked for. With neither, 2.5 rounds to "3",
    // while 0.4 rounds to zero and gives an empty text that becomes "0" below.
    std::string text;
    if (abbreviate) {
        text = DoubleExtentions::AbbrivateNum(value);
    } else if (format) {
        text = eng::FormatN0(value);
    } else {
        // "#": the whole number, nothing for zero.
        const double whole = std::round(value);
        // Infinity and NaN take the empty path too, so they also end up as "0".
        text = whole == 0 || !std::isfinite(whole) ? std::string() : eng::FormatFixed(whole, 0);
    }
    if (text.find_first_not_of(" \t") == std::string::npos) text = "0";
    if (specialFormat.find_first_not_of(" \t") == std::string::npos) return text;
    std::string out = specialFormat;
    // Only the first "{0}" is replaced: "x{0}" with 12 gives "x12". A format without the mark is
    // returned as it stands, without the number.
    if (size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, text);
    return out;
}

// Gives the index of the last filled key slot, or -1 for none: 0.5 gives -1, 2.7 gives 1, 3 gives
// 2 and 7 also gives 2. The negated test sends NaN to -1, and the cap comes before the cast so
// that a huge balance never reaches the int conversion.
int KeySlotIndex(double keys) {
    if (!(keys >= 1)) return -1;
    if (keys > 3) return 2;
    return int(std::floor(keys)) - 1;
}

// ---------------------------------------------------------------- counting

void CountingPanel::FinishCount() {
    // Without a running count there is nothing pending, so calling this twice adds nothing twice.
    if (!currentRoutine.IsRunning()) return;
    currentRoutine.Stop();
    currentRoutine = {};
    // Books the whole pending change at once, without redrawing. With 100 shown and +50 still
    // counting, a new +20 finds 150 here and counts from 150 to 170.
    shownCurrency += animatingCurrency;
    animatingCurrency = 0;
}

void CountingPanel::OnVisibleCurrencyUpdate(double delta, bool isInstant) {
    // Must run before animatingCurrency is overwritten, or the rest of the earlier change would be
    // lost from the total.
    FinishCount();
    if (!sound.empty())
        if (auto* sounds = Tovan::FindRegistered<SoundSystem>()) sounds->PlayUI(nullptr, sound);
    animatingCurrency = delta;
    // A hidden or disabled panel takes the new value at once, as does a caller that asks for an
    // instant change; otherwise the routine books the change when it ends.
    if (gameObject()->activeInHierarchy() && enabled() && !isInstant) {
        currentRoutine = eng::StartRoutine(this, CountRoutine(shownCurrency, shownCurrency + delta));
        return;
    }
    Show(shownCurrency + delta);
    shownCurrency += delta;
    animatingCurrency = 0;
}

// Draws in-between values for about a second of frame time. shownCurrency keeps the old total
// until the loop ends, which is why FinishCount can add the full change at whatever point it
// interrupts.
eng::Routine CountingPanel::CountRoutine(double from, double to) {
    float elapsed = 0;
    while (elapsed < 1.0f) {
        elapsed += eng::Time().deltaTime;
        Show(FloatExtentions::Lerp(elapsed, from, to));
        co_await eng::NextFrame();
    }
    shownCurrency += animatingCurrency;
    animatingCurrency = 0;
    // The last step of the loop can overshoot one second, so the exact total is drawn once more.
    Show(shownCurrency);
    currentRoutine = {};
}

void CountingPanel::Subscribe() {
    // subscribed_ guards against connecting twice, and remembers which currency was connected in
    // case currencyData is changed before Unsubscribe.
    if (!currencyData || subscribed_) return;
    subscribed_ = currencyData;
    // The callbacks hold a handle and look the panel up when called, so a panel that has gone is
    // skipped.
    eng::Handle<CountingPanel> self(this);
    visibleId_ = currencyData->OnVisibleCurrencyUpdate.Connect(
        [self](double delta, bool instant) {
            if (auto* p = self.get()) p->OnVisibleCurrencyUpdate(delta, instant);
        },
        this);
    // Only a currency that tracks flows gets the two flying-icon connections; the others just
    // count.
    if (!currencyData->WillTrackFlow()) return;
    flowId_ = currencyData->OnCurrencyUpdateFlow.Connect(
        [self](double delta, eng::Vec2 from, std::function<void()> done) {
            if (auto* p = self.get()) p->OnFlow(delta, from, std::move(done));
        },
        this);
    flowRectId_ = currencyData->OnCurrencyUpdateFlowRect.Connect(
        [self](double delta, eng::ui::RectTransform* from, std::function<void()> done) {
            if (auto* p = self.get()) p->OnFlowRect(delta, from, std::move(done));
        },
        this);
}

void CountingPanel::Unsubscribe() {
    if (CurrencyData* c = subscribed_) {
        c->OnVisibleCurrencyUpdate.Disconnect(visibleId_);
        c->OnCurrencyUpdateFlow.Disconnect(flowId_);
        c->OnCurrencyUpdateFlowRect.Disconnect(flowRectId_);
    }
    subscribed_ = nullptr;
    visibleId_ = flowId_ = flowRectId_ = 0;
}

namespace {

CurrencyData* CurrencyOf(const char* key) {
    auto* currencies = Tovan::FindRegistered<CurrencySystem>();
    return currencies ? currencies->GetCurrency(key) : nullptr;
}

eng::ui::RectTransform* RectOf(eng::ui::Image* img) {
    return img ? img->rectTransform() : nullptr;
}

// One set is shared by the coin panels, so a single Emit reaches every one that is connected.
struct PanelSignals {
    eng::Signal<int> visible;
    eng::Signal<eng::Vec2> position;
    eng::Signal<float> scale;
};

} // namespace

// ---------------------------------------------------------------- coin panel

CurrencyPanelHandler::CurrencyPanelHandler(const CurrencyPanelHandler& o)
    : CountingPanel(o), m_CurrencyPanelRectTransform(o.m_CurrencyPanelRectTransform),
      currencyText(o.currencyText), currencyImage(o.currencyImage), barfillImage(o.barfillImage) {}

// Points the copied handles at the clone's own parts; otherwise the clone would write its numbers
// into the source's text.
void CurrencyPanelHandler::OnCloned(const eng::CloneMap& map) {
    m_CurrencyPanelRectTransform = map.Remap(m_CurrencyPanelRectTransform);
    currencyText = map.Remap(currencyText);
    currencyImage = map.Remap(currencyImage);
    barfillImage = map.Remap(barfillImage);
}

eng::Signal<int>& CurrencyPanelHandler::OnSetCurrencyPanelVisible() {
    return GameWide<PanelSignals>().visible;
}
eng::Signal<eng::Vec2>& CurrencyPanelHandler::OnSetCurrencyPanelPosition() {
    return GameWide<PanelSignals>().position;
}
eng::Signal<float>& CurrencyPanelHandler::OnSetCurrencyPanelScale() {
    return GameWide<PanelSignals>().scale;
}

eng::ui::CanvasGroup* CurrencyPanelHandler::canvasGroup() {
    auto* g = GetComponent<eng::ui::CanvasGroup>();
    // The group is added on first need, so callers can use the result without a null test.
    return g ? g : gameObject()->AddComponent<eng::ui::CanvasGroup>();
}

// Remembers the authored place and size, which OnGamePlaying later restores. Only the x scale is
// kept, because SetCurrencyPanelScale applies one number to all axes.
void CurrencyPanelHandler::Awake() {
    if (!m_CurrencyPanelRectTransform) m_CurrencyPanelRectTransform.Reset(eng::ui::GetRect(this));
    if (eng::ui::RectTransform* rt = m_CurrencyPanelRectTransform.get()) {
        _defaultPosition = rt->anchoredPosition();
        _defaultScale = rt->localScale().x;
    }
}

bool CurrencyPanelHandler::IsPlaying() const {
    auto* states = Tovan::FindRegistered<GameStateSystem>();
    return states && states->IsGamePlaying();
}

void CurrencyPanelHandler::StopFades() {
    eng::tween::Kill(canvasGroup());
}

void CurrencyPanelHandler::Fade(float to) {
    // The running fade goes first, or two tweens would write the same alpha.
    StopFades();
    eng::tween::Fade(canvasGroup(), to, kFadeSeconds);
}

void CurrencyPanelHandler::SetCanvasGroup(int alpha) {
    canvasGroup()->SetAlpha(float(alpha));
}

// A request to hide has no effect during play: 0 sent while a game is playing still sets the alpha
// to 1.
void CurrencyPanelHandler::SetVisibleCurrencyPanel(bool isVisible) {
    SetCanvasGroup(isVisible || IsPlaying() ? 1 : 0);
}

void CurrencyPanelHandler::SetCurrencyPanelPosition(eng::Vec2 position) {
    if (eng::ui::RectTransform* rt = m_CurrencyPanelRectTransform.get()) rt->SetAnchoredPosition(position);
}

void CurrencyPanelHandler::SetCurrencyPanelScale(float scale) {
    transform()->SetLocalScale(eng::Vec3::One() * scale);
}

eng::ui::RectTransform* CurrencyPanelHandler::GetTextTransform() const {
    return RectOf(barfillImage.get());
}

const std::string& CurrencyPanelHandler::shownText() const {
    static const std::string kNone;
    return currencyText ? currencyText->text() : kNone;
}

// The number's form comes from the currency's own settings, so nothing is drawn until both the
// text and the currency are there.
void CurrencyPanelHandler::Show(double value) {
    if (!currencyText || !currencyData) return;
    currencyText->SetText(CurrencyNumberText(value, currencyData->WillAbbrivate(), currencyData->WillFormat(),
                                             currencyData->SpecialFormat()));
}

void CurrencyPanelHandler::OnEnable() {
    if (!currencyData) currencyData = CurrencyOf(CurrencySystem::Gold);
    isInitialized = true;
    StopFades();
    SetCanvasGroup(IsPlaying() ? 1 : 0);
    if (currencyData) {
        // Starts from the real balance, without a count, and before Subscribe, so that later
        // changes are added to the right base.
        shownCurrency = currencyData->Currency();
        Show(shownCurrency);
        if (!currencyData->Sound().empty()) sound = currencyData->Sound();
    }
    Subscribe();
    handlers_ += EventManager::RegisterHandler(this, &CurrencyPanelHandler::OnGamePlaying);
    handlers_ += EventManager::RegisterHandler(this, &CurrencyPanelHandler::OnShopOpened);
    handlers_ += EventManager::RegisterHandler(this, &CurrencyPanelHandler::OnShopClosed);
    handlers_ += EventManager::RegisterHandler(this, &CurrencyPanelHandler::OnLevelUnloaded);
    handlers_ += EventManager::RegisterHandler(this, &CurrencyPanelHandler::OnSocialOpened);
    handlers_ += EventManager::RegisterHandler(this, &CurrencyPanelHandler::OnSocialClosed);
    eng::Handle<CurrencyPanelHandler> self(this);
    visible_ = OnSetCurrencyPanelVisible().Connect([self](int a) {
        if (auto* p = self.get()) p->SetVisibleCurrencyPanel(a);
    });
    position_ = OnSetCurrencyPanelPosition().Connect([self](eng::Vec2 v) {
        if (auto* p = self.get()) p->SetCurrencyPanelPosition(v);
    });
    scale_ = OnSetCurrencyPanelScale().Connect([self](float s) {
        if (auto* p = self.get()) p->SetCurrencyPanelScale(s);
    });
}

// Undoes the connections made in OnEnable, so that enabling again does not double them. An
// interrupted count is booked last, once no new change can arrive from the currency.
void CurrencyPanelHandler::OnDisable() {
    Unsubscribe();
    handlers_.Clear();
    visible_.Disconnect();
    position_.Disconnect();
    scale_.Disconnect();
    FinishCount();
}

void CurrencyPanelHandler::OnGamePlaying(const GamePlayingEvent&) {
    auto* levels = Tovan::FindRegistered<LevelSystem>();
    std::shared_ptr<LevelData> level = levels ? levels->GetCurrentBaseLevelData() : nullptr;
    // Levels of another type leave the panel as it is. When no level data is found, the panel is
    // shown as for a standard level.
    if (level && level->gameLevelType != GameLevelType::STANDARD) return;
    StopFades();
    // Every enabled coin panel goes back to this one's place and size.
    OnSetCurrencyPanelScale().Emit(_defaultScale);
    OnSetCurrencyPanelPosition().Emit(_defaultPosition);
    Fade(1);
}

void CurrencyPanelHandler::OnShopOpened(const ShopWindowOpenedEvent&) {
    Fade(1);
}

void CurrencyPanelHandler::OnShopClosed(const ShopWindowClosedEvent&) {
    auto* windows = Tovan::FindRegistered<WindowSystem>();
    const GameWonWindow* won = windows ? windows->Get<GameWonWindow>() : nullptr;
    // The win window keeps the coins in view after the shop closes; without it they are hidden at
    // once, with no fade.
    SetCanvasGroup(won && won->IsVisible() ? 1 : 0);
}

void CurrencyPanelHandler::OnLevelUnloaded(const LevelUnloadedEvent&) {
    // A fade still running would write over the 0 set next, so it is stopped first.
    StopFades();
    SetCanvasGroup(0);
}

void CurrencyPanelHandler::OnSocialOpened(const SocialMediaWindowOpenedEvent&) {
    StopFades();
    SetCanvasGroup(0);
}

void CurrencyPanelHandler::OnSocialClosed(const SocialMediaWindowClosedEvent&) {
    Fade(IsPlaying() ? 1.0f : 0.0f);
}

// The currency's own icon comes before the image's sprite. A text child supplies the glyph and its
// size, and its colour replaces the image's.
FlyingIconLook CurrencyPanelHandler::Look() const {
    // The coins that fly look like the panel's coin: its image, or the glyph drawn on it.
    FlyingIconLook look;
    if (currencyData) look.sprite = currencyData->IconSprite();
    if (const eng::ui::Image* icon = currencyImage.get()) {
        if (look.sprite.empty()) look.sprite = icon->sprite();
        look.color = icon->color();
        if (const auto* glyph = icon->GetComponentInChildren<eng::ui::Text>()) {
            look.glyph = glyph->text();
            look.glyphSize = glyph->fontSize();
            look.color = glyph->color();
        }
    }
    return look;
}

CurrencyParticleFlow::Done CurrencyPanelHandler::Arrival(std::function<void()> onComplete) {
    eng::Handle<CurrencyPanelHandler> self(this);
    return [self, onComplete = std::move(onComplete)](std::optional<double> amount) {
        // The caller's callback runs even if the panel has gone. An arrival without an amount
        // leaves the counter alone.
        if (onComplete) onComplete();
        // The counter of the panel the coins flew into takes the change now.
        if (auto* p = self.get(); p && amount) p->OnVisibleCurrencyUpdate(*amount, false);
    };
}

// The counter does not move here: the change travels with the flow and is applied in Arrival. The
// twin below differs only in starting from a rect, not a point.
void CurrencyPanelHandler::OnFlow(double delta, eng::Vec2 senderPos, std::function<void()> onComplete) {
    CurrencyParticleFlow(0.7f, 1.2f, 0.05f, kFlyingCoins, delta)
        .MoveFromTo(Look(), eng::Vec3(senderPos.x, senderPos.y, 0), RectOf(currencyImage.get()), transform(),
                    Arrival(std::move(onComplete)));
}

void CurrencyPanelHandler::OnFlowRect(double delta, eng::ui::RectTransform* from,
                                      std::function<void()> onComplete) {
    CurrencyParticleFlow(0.7f, 1.2f, 0.05f, kFlyingCoins, delta)
        .MoveFromTo(Look(), from, RectOf(currencyImage.get()), transform(), Arrival(std::move(onComplete)));
}

// ---------------------------------------------------------------- key panel

KeyPanelHandler::KeyPanelHandler(const KeyPanelHandler& o)
    : CountingPanel(o), empthySprite(o.empthySprite), keyImage1(o.keyImage1), keyImage2(o.keyImage2),
      keyImage3(o.keyImage3), keyLook(o.keyLook) {}

void KeyPanelHandler::OnCloned(const eng::CloneMap& map) {
    keyImage1 = map.Remap(keyImage1);
    keyImage2 = map.Remap(keyImage2);
    keyImage3 = map.Remap(keyImage3);
}

eng::Routine KeyPanelHandler::Hide(float delay) {
    // Even with no delay the slide waits one frame. The earlier tween on the rect is killed before
    // the new one so that they do not pull the panel two ways.
    if (delay > 0)
        co_await eng::WaitSeconds(delay);
    else
        co_await eng::NextFrame();
    if (eng::ui::RectTransform* rt = eng::ui::GetRect(this)) {
        eng::tween::Kill(rt);
        eng::tween::AnchorPosX(rt, kHiddenX, kSlideSeconds);
    }
}

void KeyPanelHandler::OnEnable() {
    if (!currencyData) currencyData = CurrencyOf(CurrencySystem::Key);
    isInitialized = true;
    hideRoutine_ = eng::StartRoutine(this, Hide(0));
    // Filled on enable, after a clone's handles have been remapped, and before RefreshImages,
    // which walks this list.
    keyImageList = {keyImage1, keyImage2, keyImage3};
    if (currencyData) {
        shownCurrency = currencyData->Currency();
        if (!currencyData->Sound().empty()) sound = currencyData->Sound();
    }
    Subscribe();
    RefreshImages();
}

void KeyPanelHandler::OnDisable() {
    Unsubscribe();
    FinishCount();
}

void KeyPanelHandler::RefreshImages() {
    const int index = KeySlotIndex(currencyData ? currencyData->Currency() : 0);
    FlyingIconLook key = keyLook;
    if (currencyData && !currencyData->IconSprite().empty()) key.sprite = currencyData->IconSprite();
    for (int i = 0; i < int(keyImageList.size()); ++i) {
        eng::ui::Image* img = keyImageList[size_t(i)].get();
        if (!img) continue;
        // Slots up to the index are filled: 2 keys give index 1, so slots 0 and 1 show the key and
        // slot 2 the empty look. With no keys the index is -1 and all are empty.
        const FlyingIconLook& look = index < i ? empthySprite : key;
        img->SetSprite(look.sprite);
        img->SetColor(look.color);
    }
}

int KeyPanelHandler::ShownKeys() const {
    int n = 0;
    for (const auto& h : keyImageList)
        if (const eng::ui::Image* img = h.get(); img && img->color() == keyLook.color) ++n;
    return n;
}

// The icon flies to the slot of the last key in the balance: the second slot for 2 keys, the third
// for 3 or more. An empty balance aims at the first slot.
eng::ui::RectTransform* KeyPanelHandler::Target() {
    const int index = KeySlotIndex(currencyData ? currencyData->Currency() : 0);
    const size_t i = size_t(index < 0 ? 0 : index);
    return i < keyImageList.size() ? RectOf(keyImageList[i].get()) : nullptr;
}

// Brings the panel to x 0 and then runs the callback; with no rect to move, the callback runs
// straight away so the flow still goes on.
void KeyPanelHandler::SlideIn(std::function<void()> then) {
    eng::ui::RectTransform* rt = eng::ui::GetRect(this);
    if (!rt) {
        then();
        return;
    }
    // A hide still waiting from an earlier flow would otherwise push the panel out while the new
    // key is flying.
    hideRoutine_.Stop();
    eng::tween::Kill(rt);
    eng::tween::AnchorPosX(rt, 0, kSlideSeconds).OnComplete(std::move(then), this);
}

CurrencyParticleFlow::Done KeyPanelHandler::Arrival(double, std::function<void()> onComplete) {
    eng::Handle<KeyPanelHandler> self(this);
    return [self, onComplete = std::move(onComplete)](std::optional<double> amount) {
        if (onComplete) onComplete();
        KeyPanelHandler* p = self.get();
        if (!p) return;
        // The slots are redrawn from the balance after the caller's callback, so a change made
        // there is already seen. An arrival without an amount still refreshes them.
        p->RefreshImages();
        if (amount) p->OnVisibleCurrencyUpdate(*amount, false);
        // Each arrival starts the delayed hide again; an inactive panel starts no routine.
        if (p->gameObject()->activeInHierarchy()) p->hideRoutine_ = eng::StartRoutine(p, p->Hide(kHideDelay));
    };
}

void KeyPanelHandler::OnFlow(double delta, eng::Vec2 senderPos, std::function<void()> onComplete) {
    eng::Handle<KeyPanelHandler> self(this);
    auto done = Arrival(delta, std::move(onComplete));
    SlideIn([self, delta, senderPos, done] {
        KeyPanelHandler* p = self.get();
        // If the panel goes during the slide, no icon flies, but the caller's callback still runs
        // through done.
        if (!p) return done(delta);
        FlyingIconLook look = p->keyLook;
        CurrencyParticleFlow(1.0f, 5.0f, 0.0f, 1, delta)
            .MoveFromToKey(look, eng::Vec3(senderPos.x, senderPos.y, 0), p->Target(), p->transform(), done);
    });
}

void KeyPanelHandler::OnFlowRect(double delta, eng::ui::RectTransform* from,
                                 std::function<void()> onComplete) {
    eng::Handle<KeyPanelHandler> self(this);
    // The slide takes time and the sender may be destroyed meanwhile, so it is held by handle and
    // looked up only when the flight starts.
    eng::Handle<eng::ui::RectTransform> start(from);
    auto done = Arrival(delta, std::move(onComplete));
    SlideIn([self, delta, start, done] {
        KeyPanelHandler* p = self.get();
        if (!p) return done(delta);
        CurrencyParticleFlow(0.7f, 5.0f, 0.05f, 1, delta)
            .MoveFromToKey(p->keyLook, start.get(), p->Target(), p->transform(), done);
    });
}

// ---------------------------------------------------------------- plus button

CurrencyPanelGetMoneyButtonHandler::CurrencyPanelGetMoneyButtonHandler(
    const CurrencyPanelGetMoneyButtonHandler& o)
    : eng::Component(o), currencyImage(o.currencyImage), defaultMoneySprite(o.defaultMoneySprite),
      getMoneyPlusSprite(o.getMoneyPlusSprite) {}

void CurrencyPanelGetMoneyButtonHandler::OnCloned(const eng::CloneMap& map) {
    currencyImage = map.Remap(currencyImage);
}

eng::ui::Button* CurrencyPanelGetMoneyButtonHandler::button() {
    // Looked up once and kept. The copy constructor leaves this handle out, so a clone finds its
    // own button.
    if (!_button) _button.Reset(GetComponent<eng::ui::Button>());
    return _button.get();
}

void CurrencyPanelGetMoneyButtonHandler::Awake() {
    if (eng::ui::Button* b = button()) b->onClick.AddListener(this, [this] { OnPointerClick(); });
}

bool CurrencyPanelGetMoneyButtonHandler::OfferOn() const {
    return offerOn_;
}

void CurrencyPanelGetMoneyButtonHandler::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &CurrencyPanelGetMoneyButtonHandler::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &CurrencyPanelGetMoneyButtonHandler::OnSocialOpened);
    handlers_ += EventManager::RegisterHandler(this, &CurrencyPanelGetMoneyButtonHandler::OnSocialClosed);
    // The button becomes usable with the offer on these, and is put away on the others.
    auto on = [this](auto tag) {
        using E = typename decltype(tag)::type;
        handlers_ += EventManager::RegisterHandler<E>(this, [this](const E&) { SetClickableFromRecord(); });
    };
    auto off = [this](auto tag) {
        using E = typename decltype(tag)::type;
        handlers_ += EventManager::RegisterHandler<E>(this, [this](const E&) { isClickable = false; });
    };
    on(std::type_identity<GamePlayingEvent>{});
    on(std::type_identity<ShopWindowOpenedEvent>{});
    on(std::type_identity<GroceryShopOpenedEvent>{});
    on(std::type_identity<TimedContentLostEvent>{});
    on(std::type_identity<TimedContentDoneSuccessfullyEvent>{});
    on(std::type_identity<GetMoneyPopUpClosedEvent>{});
    off(std::type_identity<GamePlayingEndEvent>{});
    off(std::type_identity<ShopWindowClosedEvent>{});
    off(std::type_identity<GroceryShopClosedEvent>{});
    off(std::type_identity<TimedContentStartedEvent>{});
}

void CurrencyPanelGetMoneyButtonHandler::OnDisable() {
    handlers_.Clear();
    // A disabled button starts unusable when enabled again, until one of the events above makes it
    // clickable.
    isClickable = false;
}

void CurrencyPanelGetMoneyButtonHandler::OnLevelLoaded(const LevelLoadedEvent&) {
    auto* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    // The offer and its amount are read at level load and kept until the next one. With no
    // configuration the offer is off, the amount is 0 and the plain coin look is used.
    offerOn_ = remote && remote->CurrencyPanelValues && remote->CurrencyPanelValues->IsEarnRVCurrencyActive;
    earnAmount_ =
        remote && remote->CurrencyPanelValues ? remote->CurrencyPanelValues->EarnRVCurrencyAmount : 0;
    if (eng::ui::Image* img = currencyImage.get()) {
        const FlyingIconLook& look = offerOn_ ? getMoneyPlusSprite : defaultMoneySprite;
        img->SetSprite(look.sprite);
        img->SetColor(look.color);
    }
}

void CurrencyPanelGetMoneyButtonHandler::OnSocialOpened(const SocialMediaWindowOpenedEvent&) {
    if (eng::ui::Button* b = button()) {
        b->SetInteractable(false);
        // A button that is not interactable can still catch taps through its graphic, so that is
        // switched off as well; OnSocialClosed restores both.
        if (eng::ui::Graphic* area = b->targetGraphic()) area->SetRaycastTarget(false);
    }
    isClickable = false;
}

void CurrencyPanelGetMoneyButtonHandler::OnSocialClosed(const SocialMediaWindowClosedEvent&) {
    if (eng::ui::Button* b = button()) {
        b->SetInteractable(true);
        if (eng::ui::Graphic* area = b->targetGraphic()) area->SetRaycastTarget(true);
    }
    SetClickableFromRecord();
}

void CurrencyPanelGetMoneyButtonHandler::OnPointerClick() {
    if (!isClickable) return;
    // Cleared before the events go out, so a second tap sends nothing until an event such as the
    // pop-up's closing makes the button usable again.
    isClickable = false;
    EventManager::Send(CurrencyPanelGetMoneyButtonClickedEvent::Create(earnAmount_));
    EventManager::Send(GetMoneyButtonTappedEvent::Create());
}

} // namespace game
