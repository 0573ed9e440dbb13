/*
 * Joins the widgets of the settings pop-up to the systems behind them. Initialize copies the
 * current state into the widgets and then attaches listeners; after that a toggle's new value goes
 * to its Change method, which compares it with the system, flips the system and reports the
 * result. The systems' change calls take no target value, so that comparison is what keeps toggle
 * and system from drifting apart. The components at the end each attach themselves to the button
 * or toggle on their own object.
 */
#include "game/ui/settings_popup.h"

#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_events.h"
#include "game/economy/iap_system.h"
#include "game/framework/music_system.h"
#include "game/framework/popup_system.h"
#include "game/framework/sound_system.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "game/publishing/analytics_events.h"
#include "platform/core/log.h"
#include "platform/net/device.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"

namespace game {

namespace {
const char* OnOff(bool on) {
    return on ? "on" : "off";
}
} // namespace

void SettingsPopUp::OnCloned(const eng::CloneMap& map) {
    BasePopUp::OnCloned(map);
    verticalLayoutGroup = map.Remap(verticalLayoutGroup);
    musicSetup = map.Remap(musicSetup);
    vibrationToggle = map.Remap(vibrationToggle);
    soundToggle = map.Remap(soundToggle);
    musicToggle = map.Remap(musicToggle);
    privacyPolicyButton = map.Remap(privacyPolicyButton);
    restorePuchaseButton = map.Remap(restorePuchaseButton);
    noAdsButton = map.Remap(noAdsButton);
    content = map.Remap(content);
}

void SettingsPopUp::Initialize() {
    BasePopUp::Initialize();
    // The copy constructor does not take content over, so a clone can arrive here without it and
    // falls back on contentsRectTransform(). The scale of 0 is the start from which AppearProgress
    // grows.
    if (!content) content.Reset(contentsRectTransform());
    if (eng::ui::RectTransform* c = content.get()) c->SetLocalScale(eng::Vec3(0, 0, 0));

    // Showing the saved state must not act on it: the toggles are set quietly first.
    if (eng::ui::Toggle* t = vibrationToggle.get()) {
        if (auto* vibration = Tovan::GetSystem<VibrationSystem>())
            t->SetIsOnWithoutNotify(vibration->IsVibrationEnabled());
        // The listener is attached even when the system is absent; a tap then ends at the null
        // test in ChangeVibrationStatus.
        t->onValueChanged.AddListener(this, [this](bool on) { ChangeVibrationStatus(on); });
    }
    if (eng::ui::Toggle* t = soundToggle.get()) {
        if (auto* sound = Tovan::GetSystem<SoundSystem>()) t->SetIsOnWithoutNotify(sound->IsSoundEnabled());
        t->onValueChanged.AddListener(this, [this](bool on) { ChangeSoundStatus(on); });
    }
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    // Without remote configuration music counts as off: the row is hidden and the remaining rows
    // use the wider spacing, by default 40 instead of 20.
    const bool musicActive = remote && remote->IsMusicActive;
    if (eng::GameObject* row = musicSetup.get()) row->SetActive(musicActive);
    if (eng::ui::VerticalLayoutGroup* layout = verticalLayoutGroup.get())
        layout->SetSpacing(musicActive ? musicOnSpacing : musicOffSpacing);
    if (eng::ui::Toggle* t = musicToggle.get()) {
        if (auto* music = Tovan::GetSystem<MusicSystem>()) t->SetIsOnWithoutNotify(music->IsMusicEnabled());
        t->onValueChanged.AddListener(this, [this](bool on) { ChangeMusicStatus(on); });
    }

    if (eng::ui::Button* b = privacyPolicyButton.get())
        b->onClick.AddListener(this,
                               [] { eng::services::AnalyticsService::GetInstance().ShowPrivacySettings(); });
    if (eng::ui::Button* b = restorePuchaseButton.get())
        b->onClick.AddListener(this, [] {
            if (auto* iap = Tovan::GetSystem<IAPSystem>()) iap->RestorePurchases();
        });

    Tovan::GetSystem<IAPSystem>();
    // Ownership is tested first, so an owner does not get the button even with ShowNoAds on.
    // Without remote configuration it stays hidden too, unlike the HUD button, whose facts default
    // to showing. Only the branch that shows it needs the click and purchase handlers.
    if (IAPSystem::IsNoAds()) {
        SetNoAdsButtonShown(false);
    } else if (remote && remote->ShowNoAds) {
        SetNoAdsButtonShown(true);
        if (eng::ui::Button* b = noAdsButton.get())
            b->onClick.AddListener(this, [this] { BuyNoAdsButton(); });
        handlers_ += EventManager::RegisterHandler(this, &SettingsPopUp::OnNoAdsBuy);
    } else {
        SetNoAdsButtonShown(false);
    }
}

void SettingsPopUp::SetNoAdsButtonShown(bool shown) {
    eng::ui::Button* b = noAdsButton.get();
    if (!b) return;
    // The parent is switched rather than the button, so whatever else sits under that parent
    // disappears with it. A button without a parent is switched itself.
    eng::Transform* parent = b->transform()->parent();
    (parent ? parent->gameObject() : b->gameObject())->SetActive(shown);
}

bool SettingsPopUp::noAdsButtonShown() const {
    eng::ui::Button* b = noAdsButton.get();
    // Being active in the hierarchy also covers the parent that SetNoAdsButtonShown switches; the
    // button's own flag would still say it is on.
    return b && b->gameObject()->activeInHierarchy();
}

void SettingsPopUp::ChangeVibrationStatus(bool on) {
    auto* vibration = Tovan::GetSystem<VibrationSystem>();
    // The change below is a flip, so it may run only when the states differ: with vibration
    // already on and on == true, flipping would turn it off.
    if (!vibration || vibration->IsVibrationEnabled() == on) return;
    // The log and the event use the state the system returns, not the value the toggle asked for.
    const bool now = vibration->ChangeVibrationStatus();
    eng::Log::InfoF("Vibration is {0}", OnOff(now));
    if (now)
        EventManager::Send(VibrationOnEvent::Create());
    else
        EventManager::Send(VibrationOffEvent::Create());
}

void SettingsPopUp::ChangeSoundStatus(bool on) {
    auto* sound = Tovan::GetSystem<SoundSystem>();
    if (!sound || sound->IsSoundEnabled() == on) return;
    const bool now = sound->ChangeSoundStatus();
    eng::Log::InfoF("Sound is {0}", OnOff(now));
    if (now)
        EventManager::Send(SoundOnEvent::Create());
    else
        EventManager::Send(SoundOffEvent::Create());
}

void SettingsPopUp::ChangeMusicStatus(bool on) {
    auto* music = Tovan::GetSystem<MusicSystem>();
    if (!music || music->IsMusicEnabled() == on) return;
    // The switch itself happens inside the log call's argument, so removing the log line would
    // stop the music toggle from working. No event is sent for music.
    eng::Log::InfoF("Music is {0}", OnOff(music->ChangeMusicStatus()));
}

void SettingsPopUp::BuyNoAdsButton() {
    if (auto* iap = Tovan::GetSystem<IAPSystem>()) iap->TryBuyNoAds();
    // Sent whether or not a shop system was found. The second text tells this tap from the HUD
    // button's, which sends "noads_button".
    EventManager::Send(IAPItemTappedEvent::Create("noads", "settings_popup"));
}

eng::Routine SettingsPopUp::AppearProgress() {
    eng::ui::RectTransform* c = content.get();
    if (!c) co_return;
    auto grow = eng::tween::Scale(c, 1.0f, kScaleSeconds).SetEase(eng::Ease::OutBack);
    co_await grow.WaitForCompletion();
}

void SettingsPopUp::OnPreDisappear() {
    // From here on a purchase no longer touches the closing pop-up. Registration takes place in
    // Initialize, so a pop-up that is shown again without it would not hear one.
    handlers_.Clear();
    BasePopUp::OnPreDisappear();
}

void SettingsPopUp::OnBackgroundTap() {
    EventManager::Send(SettingsPopupClosedEvent::Create());
    BasePopUp::OnBackgroundTap();
}

// ---- the HUD button ----

void SettingsPanel::Awake() {
    if (auto* b = GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { OpenSettingsPopUp(); });
}

void SettingsPanel::OpenSettingsPopUp() {
    auto* popUps = Tovan::GetSystem<PopUpSystem>();
    SettingsPopUp* popUp = popUps ? popUps->ForceGet<SettingsPopUp>() : nullptr;
    // Without a pop-up no event goes out, so SettingsButtonTappedEvent tells of taps that really
    // opened the settings.
    if (!popUp) return;
    popUp->Appear();
    EventManager::Send(SettingsButtonTappedEvent::Create());
}

// ---- generic parts ----

void ToggleHandler::Start() {
    connectedToggle_.Reset(GetComponent<eng::ui::Toggle>());
    eng::ui::Toggle* t = connectedToggle_.get();
    if (!t) return;
    // Runs the action for the present state at once, so actions have to be assigned before Start
    // to be part of this first run. Ones assigned later take effect at the next change.
    Run(t->isOn());
    t->onValueChanged.AddListener(this, [this](bool on) { Run(on); });
}

void ToggleHandler::Run(bool on) {
    const auto& action = on ? OnToggleIsOnAction : OnToggleIsOffAction;
    // Either action may be left unset; calling an empty std::function would throw.
    if (action) action();
}

void URLOpenerButton::Awake() {
    // The link is read at the click, not here, so it may be filled in after Awake, as the template
    // maker does once it has added the component.
    if (auto* b = GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { eng::Device::OpenURL(urlToOpen); });
}

} // namespace game
