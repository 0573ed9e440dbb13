/*
 * Runs the bonus-level offer window and its buttons. The play and decline buttons find their
 * window by climbing the hierarchy, so neither needs a wired reference; each sends its own event
 * and closes the window. The play button then follows the video's answer through its overridden
 * callbacks, and a paid video loads the bonus level. RegisterType has to run before a UI template
 * naming these types is built.
 */
#include "game/meta/bonus_level_window.h"

#include "game/config/remote_configuration_system.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/levels/level_system.h"
#include "game/meta/gashapon_seam.h"
#include "game/publishing/meta_feature_events.h"
#include "platform/ui/canvas.h"

namespace game {

namespace {

eng::ui::Button* OwnButton(eng::Component& c) {
    return c.gameObject()->GetComponent<eng::ui::Button>();
}

// Climbs from the component's own object to the root and gives the nearest window, or null when
// there is none.
IWindow* EnclosingWindow(eng::Component& c) {
    for (eng::Transform* t = c.transform(); t; t = t->parent())
        if (auto* w = t->gameObject()->GetComponent<BaseWindow>()) return w;
    return nullptr;
}

} // namespace

// ---- window ----

void BonusLevelWindow::OnEnable() {
    BaseWindow::OnEnable();
    eng::Handle<BonusLevelWindow> self(this);
    // The handle goes empty once the window is destroyed, so a late signal does nothing.
    gashapon_ = Seams::Get<IGashaponController>().OnGashaponSetVisible.Connect([self](bool open) {
        if (self) self->BonusLevelPopupCanvasSetVisible(open);
    });
}

void BonusLevelWindow::OnDisable() {
    // Drops the connection made in OnEnable, so a disabled window no longer follows the capsule
    // machine.
    gashapon_.Disconnect();
    BaseWindow::OnDisable();
}

void BonusLevelWindow::OnPreAppear() {
    EventManager::Send(BonusLevelRwOfferedEvent::Create());
}

void BonusLevelWindow::OnAppearingComplete() {
    BaseWindow::OnAppearingComplete();
    // The blocker stays on while the offer shows: only its two buttons take touches.
    SetActiveBlocker(false);
    SetActiveBlocker(true);
}

void BonusLevelWindow::BonusLevelPopupCanvasSetVisible(bool isPassive) {
    // Only the alpha changes; the window stays active and is back at full alpha when the machine
    // closes.
    if (eng::ui::CanvasGroup* g = CanvasGroup()) g->SetAlpha(isPassive ? 0.0f : 1.0f);
}

void BonusLevelWindow::RegisterType() {
    // The window's own type stands for all four: once it is known, nothing is registered twice.
    if (UiTemplates::HasType("BonusLevelWindow")) return;
    UiTemplates::RegisterType<BonusLevelWindow>("BonusLevelWindow");
    UiTemplates::RegisterType("PlayButtonRewarded",
                              [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
                                  return static_cast<eng::Component*>(go.AddComponent<PlayButtonRewarded>());
                              });
    UiTemplates::RegisterType("NoButton", [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
        return static_cast<eng::Component*>(go.AddComponent<NoButton>());
    });
    UiTemplates::RegisterType("BonusLevelButton",
                              [](eng::GameObject& go, const eng::Json& v, eng::GameObject& root) {
                                  auto* b = go.AddComponent<BonusLevelButton>();
                                  // The optional noButton entry is a path from the template root;
                                  // without it the handle stays empty and the delay reveals
                                  // nothing.
                                  if (auto it = v.find("noButton"); it != v.end() && it->is_string())
                                      b->noButton.Reset(UiTemplates::FindPath(root, it->get<std::string>()));
                                  return static_cast<eng::Component*>(b);
                              });
}

// ---- play ----

void PlayButtonRewarded::Start() {
    if (eng::ui::Button* b = OwnButton(*this))
        click_ = b->onClick.AddListener(this, [this] { OnPlayButton(); });
}

void PlayButtonRewarded::InternalInitiaize() {
    ActivateButton(true);
}

void PlayButtonRewarded::OnPlayButton() {
    EventManager::Send(BonusLevelRwTappedEvent::Create());
    // The window is looked up before the video is asked for, and the handle is checked afterwards,
    // in case that call destroys this button.
    IWindow* window = EnclosingWindow(*this);
    eng::Handle<PlayButtonRewarded> self(this);
    _ShowRewardedAd();
    // Closed at once, whatever the answer.
    if (self && window) window->Disappear(0.0f, 0.0f, true);
}

void PlayButtonRewarded::IsRewardedVideoReady(bool isReady) {
    // ShowRw gets the answer in both cases; only the event sent after it differs.
    ShowRw(RewardedAdType::Level, RewardedSourceType::Bonus_level_entry, isReady);
    if (isReady)
        EventManager::Send(BonusLevelRwStartedEvent::Create());
    else
        EventManager::Send(AdIsNotReadyEvent::Create(std::string("rw_play_bonus_level")));
}

void PlayButtonRewarded::OnRewardedVideoSucess() {
    EventManager::Send(BonusLevelRwCompletedEvent::Create());
    PlayingCanvasButton::OnRewardedVideoSucess();
    // The base class handles the paid video first, then the level is loaded, and
    // BonusRewardedEvent goes out last, so its listeners run after the load was requested.
    if (LevelSystem* levels = levelSystem()) levels->ConfigureAndLoadBonusLevel();
    EventManager::Send(BonusRewardedEvent::Create());
}

void PlayButtonRewarded::OnRewardedVideoFailOrSkipped() {
    PlayingCanvasButton::OnRewardedVideoFailOrSkipped();
}

// ---- decline ----

void NoButton::Start() {
    if (eng::ui::Button* b = OwnButton(*this))
        click_ = b->onClick.AddListener(this, [this] { OnNoButton(); });
}

void NoButton::OnNoButton() {
    EventManager::Send(BonusLevelRwRejectedEvent::Create());
    if (IWindow* window = EnclosingWindow(*this)) {
        window->Disappear(0.0f, 0.0f, true);
        window->SetActiveBlocker(true);
    }
}

// ---- delayed decline ----

float BonusLevelButton::appearTime() const {
    RemoteConfigurationSystem* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    // Two seconds stand in when no remote configuration is registered.
    return remote ? remote->NoThanksAppearDuration : 2.0f;
}

void BonusLevelButton::OnEnable() {
    // Hidden again on each showing; a wait left from an earlier one is stopped, so it cannot
    // reveal the button too soon.
    NoDissappear();
    delay_.Stop();
    delay_ = eng::StartRoutine(this, AppearLater(appearTime()));
}

eng::Routine BonusLevelButton::AppearLater(float seconds) {
    co_await eng::WaitSeconds(seconds);
    NoAppear();
}

void BonusLevelButton::NoDissappear() {
    if (eng::GameObject* b = noButton.get()) b->SetActive(false);
}

void BonusLevelButton::NoAppear() {
    if (eng::GameObject* b = noButton.get()) b->SetActive(true);
}

} // namespace game
