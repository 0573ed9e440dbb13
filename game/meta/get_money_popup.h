#pragma once
// The get-money pop-up: the coin panel's plus button asks for it with an amount, which is
// kept as offered. Its free button runs a video; when the video pays, the pop-up closes and
// the coin panel is asked to pay the amount. No thanks or a background tap closes it.
// Closing sends both closed events, the coin panel's and the publisher's. One at a time.
// Parts found by name: "Contents" with "Amount", "GetMoneyFreeButton", "GetMoneyNoThanksButton".

#include <functional>

#include "game/framework/event_manager.h"
#include "game/framework/popup_base.h"
#include "platform/core/handle.h"

namespace game {

struct CurrencyPanelGetMoneyButtonClickedEvent;

class CurrencyPanelFreeButtonHandler : public eng::Component {
public:
    ENG_CLONEABLE(CurrencyPanelFreeButtonHandler)
    CurrencyPanelFreeButtonHandler() = default;
    CurrencyPanelFreeButtonHandler(const CurrencyPanelFreeButtonHandler& o) : eng::Component(o) {}

    std::function<void()> SuccessfulRewardedCallback, FailedRewardedCallback;
    bool isClickable = false;
    virtual void OnPointerClick();
    virtual void OnRewardedVideoSucess();
    virtual void OnRewardedVideoFailOrSkipped();
    void OnVideoStarted();
    void OnVideoNotReady();

protected:
    void Awake() override;
};

class CurrencyPanelNoThanksButtonHandler : public eng::Component {
public:
    ENG_CLONEABLE(CurrencyPanelNoThanksButtonHandler)
    CurrencyPanelNoThanksButtonHandler() = default;
    CurrencyPanelNoThanksButtonHandler(const CurrencyPanelNoThanksButtonHandler& o) : eng::Component(o) {}

    std::function<void()> NoThanksButtonClickedCallback;
    bool isClickable = false;
    void OnPointerClick();

protected:
    void Awake() override;
};

class CurrencyPanelGetMoneyPopUp : public BasePopUp {
public:
    ENG_CLONEABLE(CurrencyPanelGetMoneyPopUp)
    CurrencyPanelGetMoneyPopUp() = default;
    CurrencyPanelGetMoneyPopUp(const CurrencyPanelGetMoneyPopUp& o) : IWindow(o), BasePopUp(o) {}

    static constexpr float kScaleTime = 0.35f;
    void ExternalInitialize(int currencyAmount, std::function<void()> successfulRewardedCallback,
                            std::function<void()> failedRewardedCallback,
                            std::function<void()> noThanksButtonClickedCallback);
    void OnBackgroundTap() override;
    CurrencyPanelFreeButtonHandler* freeButton();
    CurrencyPanelNoThanksButtonHandler* noThanksButton();
    static void RegisterTypes();

protected:
    void OnPreAppear() override;
    eng::Routine AppearProgress() override;
    void OnAppearingComplete() override;
    void OnPreDisappear() override;
    eng::Routine DisappearProgress() override;

private:
    std::function<void()> OnBackgroundClickedCallback;
};

class CurrencyPanelGetMoneyPopUpManager : public eng::Component {
public:
    ENG_CLONEABLE(CurrencyPanelGetMoneyPopUpManager)
    CurrencyPanelGetMoneyPopUpManager() = default;
    CurrencyPanelGetMoneyPopUpManager(const CurrencyPanelGetMoneyPopUpManager& o) : eng::Component(o) {}

    static constexpr float kHideDelay = 0.35f;
    bool isPopUpActive = false;
    int earnRVCurrencyAmount = 0;
    void ShowPopUp();
    void HidePopUp();
    void Editor_ShowPopUp() { ShowPopUp(); }
    CurrencyPanelGetMoneyPopUp* popUp() const { return getMoneyPopUp.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnButtonClicked(const CurrencyPanelGetMoneyButtonClickedEvent& e);
    eng::Handle<CurrencyPanelGetMoneyPopUp> getMoneyPopUp;
    EventTokens handlers_;
};

} // namespace game
