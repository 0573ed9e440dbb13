#pragma once
// The two confirmation pop-ups of the ad policy ("level_end_popups"): the restart pop-up
// stands between a restart tap and the reload, the continue pop-up between a won level and
// what follows. Each reports its closing with a hide event, which lets the waiting flow go
// on; a tap on the background closes it the same way (without the button's analytics), so
// nothing waits for ever. The event is sent once per pop-up, however often it is tapped.

#include "game/framework/event_manager.h"
#include "game/framework/popup_notice.h"

namespace game {

// The continue pop-up was closed (the level-end sequence waits for it).
struct OnHideNextLevelContinuePopupEvent : Event<OnHideNextLevelContinuePopupEvent> {};

class HideEventPopUp : public NoticePopUp {
public:
    HideEventPopUp() = default;
    HideEventPopUp(const HideEventPopUp& o) : IWindow(o), NoticePopUp(o), actionButton(o.actionButton) {}
    void OnCloned(const eng::CloneMap& map) override;

    void OnBackgroundTap() override;
    bool HideEventSent() const { return closed_; }

    // Editor value: the pop-up's one button.
    eng::Handle<eng::ui::Button> actionButton;

protected:
    void Initialize() override;
    void OnAppearingComplete() override;
    // The button's analytics event.
    virtual void ReportButtonTap() = 0;
    virtual void SendHideEvent() = 0;
    void Close(bool byButton);

private:
    bool closed_ = false;
    bool closeWhenShown_ = false;
};

class RestartPopup : public HideEventPopUp {
public:
    ENG_CLONEABLE(RestartPopup)
    RestartPopup() = default;
    RestartPopup(const RestartPopup& o) : IWindow(o), HideEventPopUp(o), levelText(o.levelText) {}
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kRestartLevelText = "Restart Level ";
    static constexpr const char* kRestartBonusLevelText = "Restart Bonus Level?";

    void OnClickRestart() { Close(true); }

    eng::Handle<eng::ui::Text> levelText;

protected:
    void Initialize() override;
    void ReportButtonTap() override;
    void SendHideEvent() override;
};

class ContinuePopup : public HideEventPopUp {
public:
    ENG_CLONEABLE(ContinuePopup)
    void Continue() { Close(true); }

protected:
    void ReportButtonTap() override;
    void SendHideEvent() override;
};

} // namespace game
