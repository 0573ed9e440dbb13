#pragma once
// The settings pop-up and its HUD button. SettingsPanel opens the pop-up and tells
// SettingsButtonTappedEvent. The pop-up, built on each showing, first shows the saved
// vibration, sound and music settings on its toggles without acting on them, lays out
// the music row by the "music active" remote value, and sets up privacy, restore and the
// no-ads button (hidden for an owner, shown by the "show no-ads" value, hidden again when
// no-ads is bought while it is open). A toggle switches its system only when the new
// value differs from the system's state, and tells the On or Off event. A background tap
// tells SettingsPopupClosedEvent before the pop-up starts to hide.
// ToggleHandler runs an action for a toggle's state when made and on each change;
// URLOpenerButton opens its link on a click.

#include <functional>
#include <string>

#include "game/framework/event_manager.h"
#include "game/framework/popup_base.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"

namespace game {

struct NoAdsBuyEvent;

class SettingsPopUp : public BasePopUp {
public:
    ENG_CLONEABLE(SettingsPopUp)
    SettingsPopUp() = default;
    SettingsPopUp(const SettingsPopUp& o)
        : IWindow(o), BasePopUp(o), verticalLayoutGroup(o.verticalLayoutGroup), musicSetup(o.musicSetup),
          musicOffSpacing(o.musicOffSpacing), musicOnSpacing(o.musicOnSpacing),
          vibrationToggle(o.vibrationToggle), soundToggle(o.soundToggle), musicToggle(o.musicToggle),
          privacyPolicyButton(o.privacyPolicyButton), restorePuchaseButton(o.restorePuchaseButton),
          noAdsButton(o.noAdsButton) {}
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr float kScaleSeconds = 0.3f;

    eng::Handle<eng::ui::VerticalLayoutGroup> verticalLayoutGroup;
    eng::Handle<eng::GameObject> musicSetup;
    float musicOffSpacing = 40, musicOnSpacing = 20;
    eng::Handle<eng::ui::Toggle> vibrationToggle, soundToggle, musicToggle;
    eng::Handle<eng::ui::Button> privacyPolicyButton, restorePuchaseButton, noAdsButton;
    eng::Handle<eng::ui::RectTransform> content;

    void ChangeVibrationStatus(bool on);
    void ChangeSoundStatus(bool on);
    void ChangeMusicStatus(bool on);
    void BuyNoAdsButton();
    void OnBackgroundTap() override;
    bool noAdsButtonShown() const;

protected:
    void Initialize() override;
    eng::Routine AppearProgress() override;
    void OnPreDisappear() override;

private:
    void SetNoAdsButtonShown(bool shown);
    void OnNoAdsBuy(const NoAdsBuyEvent&) { SetNoAdsButtonShown(false); }
    EventTokens handlers_;
};

class SettingsPanel : public eng::Component {
public:
    ENG_CLONEABLE(SettingsPanel)
    void OpenSettingsPopUp();

protected:
    void Awake() override;
};

class ToggleHandler : public eng::Component {
public:
    ENG_CLONEABLE(ToggleHandler)
    ToggleHandler() = default;
    ToggleHandler(const ToggleHandler& o)
        : eng::Component(o), OnToggleIsOnAction(o.OnToggleIsOnAction),
          OnToggleIsOffAction(o.OnToggleIsOffAction) {}

    std::function<void()> OnToggleIsOnAction, OnToggleIsOffAction;

protected:
    void Start() override;

private:
    void Run(bool on);
    eng::Handle<eng::ui::Toggle> connectedToggle_;
};

class URLOpenerButton : public eng::Component {
public:
    ENG_CLONEABLE(URLOpenerButton)
    std::string urlToOpen;

protected:
    void Awake() override;
};

} // namespace game
