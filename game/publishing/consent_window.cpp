/*
 * Runs a consent dialog from its template to the reward. RegisterType builds the component from
 * JSON, Initialize wires the two buttons, and OnEnable shows the reward and starts the delayed
 * fade of the maybe-later control. Both buttons go through Close, which parks the request in
 * pendingClose_ while the window is appearing and leaves OnAppearingComplete to carry it out. OK
 * only announces the request; the coins are paid by a separate call to OnConsentAccepted.
 */
#include "game/publishing/consent_window.h"

#include <algorithm>
#include <string>

#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/framework/ui_templates.h"
#include "game/publishing/ad_events.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_tweens.h"

namespace game {

// Copies the template values but not the running state: the dispersed flag, reward, fade tween and
// pending close start at their defaults. The copied handles are the source's until OnCloned remaps
// them.
ConsentWindow::ConsentWindow(const ConsentWindow& o)
    : IWindow(o), FadingWindow(o), light(o.light), lightRotationSpeed(o.lightRotationSpeed),
      currencyData(o.currencyData), maybeLater(o.maybeLater),
      maybeLaterAppearingDelay(o.maybeLaterAppearingDelay), moneyDisplay(o.moneyDisplay),
      okButton(o.okButton), maybeLaterButton(o.maybeLaterButton) {}

void ConsentWindow::OnCloned(const eng::CloneMap& map) {
    FadingWindow::OnCloned(map);
    light = map.Remap(light);
    maybeLater = map.Remap(maybeLater);
    moneyDisplay = map.Remap(moneyDisplay);
    okButton = map.Remap(okButton);
    maybeLaterButton = map.Remap(maybeLaterButton);
}

void ConsentWindow::RegisterType() {
    if (UiTemplates::HasType("ConsentWindow")) return;
    UiTemplates::RegisterType("ConsentWindow", [](eng::GameObject& go, const eng::Json& v,
                                                  eng::GameObject& root) {
        auto* w = go.AddComponent<ConsentWindow>();
        UiTemplates::ApplyWindowValues(*w, v, root);
        // Negative times are raised to 0, so -1 gives 0. lightRotationSpeed below is not clamped;
        // a negative value turns the light the other way.
        w->fadeInSeconds = std::max(0.0f, UiTemplates::Number(v, "fadeInSeconds", w->fadeInSeconds));
        w->fadeOutSeconds = std::max(0.0f, UiTemplates::Number(v, "fadeOutSeconds", w->fadeOutSeconds));
        w->light = UiTemplates::Ref<eng::ui::RectTransform>(v, "light", root);
        w->lightRotationSpeed = UiTemplates::Number(v, "lightRotationSpeed", w->lightRotationSpeed);
        w->maybeLater = UiTemplates::Ref<eng::ui::CanvasGroup>(v, "maybeLater", root);
        w->maybeLaterAppearingDelay =
            std::max(0.0f, UiTemplates::Number(v, "maybeLaterAppearingDelay", w->maybeLaterAppearingDelay));
        w->moneyDisplay = UiTemplates::Ref<eng::ui::Text>(v, "moneyDisplay", root);
        w->okButton = UiTemplates::Ref<eng::ui::Button>(v, "okButton", root);
        w->maybeLaterButton = UiTemplates::Ref<eng::ui::Button>(v, "maybeLaterButton", root);
        return static_cast<eng::Component*>(w);
    });
}

void ConsentWindow::Initialize() {
    FadingWindow::Initialize();
    if (okButton) okButton->onClick.AddListener(this, [this] { OnOkClicked(); });
    if (maybeLaterButton) maybeLaterButton->onClick.AddListener(this, [this] { OnMaybeLaterClicked(); });
}

void ConsentWindow::OnEnable() {
    FadingWindow::OnEnable();
    // Read at each enable, so a changed reward is picked up; without the store the last value
    // stays, 0 at first.
    if (const auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>())
        _moneyReward = remote->ConsentMoneyReward;
    if (eng::ui::Text* text = moneyDisplay.get()) text->SetText(std::to_string(_moneyReward));
    StartMaybeLater();
}

void ConsentWindow::StartMaybeLater() {
    eng::ui::CanvasGroup* group = maybeLater.get();
    if (!group) return;
    // A fade left from an earlier enable could otherwise finish during the new delay and open the
    // control to taps too early.
    maybeLaterFade_.Kill();
    group->SetAlpha(0);
    group->SetInteractable(false);
    // The callback runs seconds later, so it finds the group again through a handle. With the
    // default delay of 2 s and the 1 s fade, taps are taken about 3 s after enabling.
    eng::Handle<eng::ui::CanvasGroup> target(group);
    maybeLaterFade_ = eng::tween::Fade(group, 1, kMaybeLaterFadeSeconds)
                          .SetDelay(maybeLaterAppearingDelay)
                          .OnComplete(
                              [target] {
                                  if (eng::ui::CanvasGroup* g = target.get()) g->SetInteractable(true);
                              },
                              this);
}

void ConsentWindow::Update() {
    // Scaled by frame time to keep the speed independent of frame rate: 45 degrees a second over a
    // 0.02 s frame is 0.9 degrees.
    if (eng::ui::RectTransform* spin = light.get())
        spin->Rotate({0, 0, lightRotationSpeed * gameObject()->engine().time().deltaTime});
}

void ConsentWindow::OnOkClicked() {
    eng::Log::Error("On ok");
    Close(0.0f, kOkCloseSeconds, true);
    eng::Log::Error("Disappear ok");
    // Sent at once, even when Close has only stored the request because the window is still
    // appearing.
    EventManager::Send(OnConsentRequested::Create());
}

void ConsentWindow::OnMaybeLaterClicked() {
    // The waiter reads this flag, so it holds from its next poll and does not wait for the window
    // to vanish.
    _hasDispersed = true;
    eng::Log::Error("Dispersed");
    Close({}, {}, false);
    eng::Log::Error("Disappear maybe");
}

void ConsentWindow::Close(std::optional<float> delay, std::optional<float> duration, bool deactivate) {
    // A close asked for mid-appear would be dropped; it follows the appear instead.
    if (IsAppearing()) {
        // There is one slot: a second press during the appear replaces the first, so OK followed
        // by maybe-later closes with maybe-later's values.
        pendingClose_ = PendingClose{delay, duration, deactivate};
        return;
    }
    Disappear(delay, duration, deactivate);
}

void ConsentWindow::OnAppearingComplete() {
    FadingWindow::OnAppearingComplete();
    if (!pendingClose_) return;
    // Copied and cleared before Disappear runs, so the request is used once and a new one stored
    // during that call is not wiped.
    const PendingClose close = *pendingClose_;
    pendingClose_.reset();
    Disappear(close.delay, close.duration, close.deactivate);
}

void ConsentWindow::OnConsentAccepted() {
    // With no currency found, nothing is paid and no event is sent. Each call pays again, so call
    // this once per acceptance.
    CurrencyData* coins = currencyData ? currencyData : CurrencySystem::GoldCurrency();
    if (!coins) return;
    const double balance = coins->AddCurrency(_moneyReward, false);
    EventManager::Send(MoneyEvent::Create(std::string(kMoneySource), double(_moneyReward), balance));
}

std::function<bool()> ConsentWindow::GetWaiter() {
    // A handle instead of a bare this lets the returned function outlive the window; it then
    // returns false.
    eng::Handle<ConsentWindow> self(this);
    return [self] {
        const ConsentWindow* w = self.get();
        return w && w->_hasDispersed;
    };
}

} // namespace game
