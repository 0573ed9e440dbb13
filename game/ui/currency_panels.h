#pragma once
// The HUD's currency panels. They only show: every change to a balance is made by the
// currency system, once, however many panels are enabled.
//
// - CurrencyPanelHandler, the coin counter: a change counts from the old number to the new
//   over one second (a second change first completes the first); coins earned with a
//   sender fly in from it and the counter moves when they arrive. It fades in at the start
//   of play, out when the level unloads, and follows the shop and the social app.
// - KeyPanelHandler: three key slots that slide in from the right while a key flies in,
//   and out again 1.5 s after it arrives.
// - CurrencyPanelGetMoneyButtonHandler: the plus button, which asks for free coins for a
//   rewarded video while the remote offer is on.
// Each subscribes to its currency's callbacks while enabled.

#include <optional>
#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/ui/currency_particle_flow.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/routine/routine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace game {

class CurrencyData;
struct GamePlayingEvent;
struct GamePlayingEndEvent;
struct LevelLoadedEvent;
struct LevelUnloadedEvent;
struct ShopWindowOpenedEvent;
struct ShopWindowClosedEvent;
struct GroceryShopOpenedEvent;
struct GroceryShopClosedEvent;
struct SocialMediaWindowOpenedEvent;
struct SocialMediaWindowClosedEvent;
struct TimedContentStartedEvent;
struct TimedContentLostEvent;
struct TimedContentDoneSuccessfullyEvent;
struct GetMoneyPopUpClosedEvent;

// The plus button was tapped (analytics "getfreemoney_tapped").
struct GetMoneyButtonTappedEvent : Event<GetMoneyButtonTappedEvent> {};

// The counter's text of a number: abbreviated, "N0" or "#" (a blank becomes "0"), then put
// into the special format's one placeholder when there is one.
std::string CurrencyNumberText(double value, bool abbreviate, bool format, const std::string& specialFormat);

// The key slot a flying key aims at, and the last one showing a key: -1 below one key,
// 2 above three, else keys - 1.
int KeySlotIndex(double keys);

// What a panel does with a visible change: count it, or jump to it.
class CountingPanel : public eng::Component {
public:
    CountingPanel() = default;
    CountingPanel(const CountingPanel& o) : eng::Component(o), currencyData(o.currencyData), sound(o.sound) {}

    // The number the panel treats as shown, and the change being counted.
    double shownCurrency = 0;
    double animatingCurrency = 0;
    bool isInitialized = false;

    // Editor values.
    CurrencyData* currencyData = nullptr;
    std::string sound;

    void OnVisibleCurrencyUpdate(double delta, bool isInstant);
    bool IsCounting() const { return currentRoutine.IsRunning(); }

protected:
    virtual void Show(double value) = 0;
    // A running count ends now: its change is taken as shown.
    void FinishCount();
    void Subscribe();
    void Unsubscribe();
    virtual void OnFlow(double delta, eng::Vec2 senderPos, std::function<void()> onComplete) = 0;
    virtual void OnFlowRect(double delta, eng::ui::RectTransform* from, std::function<void()> onComplete) = 0;

    eng::RoutineHandle currentRoutine;

private:
    eng::Routine CountRoutine(double from, double to);
    int visibleId_ = 0, flowId_ = 0, flowRectId_ = 0;
    CurrencyData* subscribed_ = nullptr;
};

class CurrencyPanelHandler : public CountingPanel {
public:
    ENG_CLONEABLE(CurrencyPanelHandler)
    static constexpr int kFlyingCoins = 10;
    static constexpr float kFadeSeconds = 0.5f;

    CurrencyPanelHandler() = default;
    CurrencyPanelHandler(const CurrencyPanelHandler& o);
    void OnCloned(const eng::CloneMap& map) override;

    // Every enabled coin panel listens to these.
    static eng::Signal<int>& OnSetCurrencyPanelVisible();
    static eng::Signal<eng::Vec2>& OnSetCurrencyPanelPosition();
    static eng::Signal<float>& OnSetCurrencyPanelScale();

    // Visible: alpha 1; else 1 while a level is played and 0 otherwise.
    void SetVisibleCurrencyPanel(bool isVisible);
    void SetVisibleCurrencyPanel(int alpha) { SetCanvasGroup(alpha); }
    void SetCurrencyPanelPosition(eng::Vec2 position);
    void SetCurrencyPanelScale(float scale);
    void SetCanvasGroup(int alpha);
    // Where the in-level buttons fly their cost.
    eng::ui::RectTransform* GetTextTransform() const;

    const std::string& shownText() const;
    eng::ui::CanvasGroup* canvasGroup();

    // Editor values.
    eng::Handle<eng::ui::RectTransform> m_CurrencyPanelRectTransform;
    eng::Handle<eng::ui::Text> currencyText;
    eng::Handle<eng::ui::Image> currencyImage;
    eng::Handle<eng::ui::Image> barfillImage;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Show(double value) override;
    void OnFlow(double delta, eng::Vec2 senderPos, std::function<void()> onComplete) override;
    void OnFlowRect(double delta, eng::ui::RectTransform* from, std::function<void()> onComplete) override;

private:
    void Fade(float to);
    void StopFades();
    bool IsPlaying() const;
    // The arrival of flown coins: the caller's completion, then the counter.
    CurrencyParticleFlow::Done Arrival(std::function<void()> onComplete);
    FlyingIconLook Look() const;
    void OnGamePlaying(const GamePlayingEvent& e);
    void OnShopOpened(const ShopWindowOpenedEvent& e);
    void OnShopClosed(const ShopWindowClosedEvent& e);
    void OnLevelUnloaded(const LevelUnloadedEvent& e);
    void OnSocialOpened(const SocialMediaWindowOpenedEvent& e);
    void OnSocialClosed(const SocialMediaWindowClosedEvent& e);

    eng::Vec2 _defaultPosition;
    float _defaultScale = 1;
    eng::Connection visible_, position_, scale_;
    EventTokens handlers_;
};

class KeyPanelHandler : public CountingPanel {
public:
    ENG_CLONEABLE(KeyPanelHandler)
    static constexpr float kHiddenX = 300;
    static constexpr float kSlideSeconds = 0.1f;
    static constexpr float kHideDelay = 1.5f;

    KeyPanelHandler() = default;
    KeyPanelHandler(const KeyPanelHandler& o);
    void OnCloned(const eng::CloneMap& map) override;

    // Slots showing a key.
    int ShownKeys() const;
    void RefreshImages();

    // Editor values: the empty slot's look and the three slots in order.
    FlyingIconLook empthySprite{"Icon/Key", {1, 1, 1, 0.35f}, "", 0};
    eng::Handle<eng::ui::Image> keyImage1, keyImage2, keyImage3;
    // The key's look where the currency has no icon of its own.
    FlyingIconLook keyLook{"Icon/Key", {1.0f, 0.78f, 0.2f, 1}, "", 0};

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Show(double) override {}
    void OnFlow(double delta, eng::Vec2 senderPos, std::function<void()> onComplete) override;
    void OnFlowRect(double delta, eng::ui::RectTransform* from, std::function<void()> onComplete) override;

private:
    eng::Routine Hide(float delay);
    void SlideIn(std::function<void()> then);
    eng::ui::RectTransform* Target();
    CurrencyParticleFlow::Done Arrival(double delta, std::function<void()> onComplete);

    std::vector<eng::Handle<eng::ui::Image>> keyImageList;
    eng::RoutineHandle hideRoutine_;
};

class CurrencyPanelGetMoneyButtonHandler : public eng::Component {
public:
    ENG_CLONEABLE(CurrencyPanelGetMoneyButtonHandler)
    CurrencyPanelGetMoneyButtonHandler() = default;
    CurrencyPanelGetMoneyButtonHandler(const CurrencyPanelGetMoneyButtonHandler& o);
    void OnCloned(const eng::CloneMap& map) override;

    void OnPointerClick();
    bool isClickable = false;

    // Editor values: the button's image and its two looks.
    eng::Handle<eng::ui::Image> currencyImage;
    FlyingIconLook defaultMoneySprite{"", {0.55f, 0.55f, 0.55f, 1}, "", 0};
    FlyingIconLook getMoneyPlusSprite{"", {0.3f, 0.75f, 0.35f, 1}, "", 0};

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool OfferOn() const;
    void SetClickableFromRecord() { isClickable = OfferOn(); }
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnSocialOpened(const SocialMediaWindowOpenedEvent& e);
    void OnSocialClosed(const SocialMediaWindowClosedEvent& e);
    eng::ui::Button* button();

    bool offerOn_ = false;
    int earnAmount_ = 0;
    eng::Handle<eng::ui::Button> _button;
    EventTokens handlers_;
};

} // namespace game
