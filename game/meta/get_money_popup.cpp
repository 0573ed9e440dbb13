/*
 * Carries an offer of coins from a button-click event to a payment event by way of a pop-up with
 * two buttons. The manager remembers the amount, fetches the pop-up and hands it callbacks before
 * showing it. The pop-up passes these on to its buttons, so a tap or a video result ends up back
 * in the manager, which does the closing. Each button's isClickable flag lets one tap through per
 * arming, while the manager's isPopUpActive keeps showings and closings in pairs.
 */
#include "game/meta/get_money_popup.h"

#include <string>

#include "game/economy/economy_events.h"
#include "game/framework/popup_system.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/meta/rewarded_request.h"
#include "game/publishing/shop_offer_events.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_tweens.h"

namespace game {

// ---- buttons ----

void CurrencyPanelFreeButtonHandler::Awake() {
    if (auto* b = gameObject()->GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { OnPointerClick(); });
}

void CurrencyPanelFreeButtonHandler::OnPointerClick() {
    if (!isClickable) return;
    // Cleared before the request goes out, so a second tap while the video is pending cannot ask
    // for another.
    isClickable = false;
    EventManager::Send(GetMoneyRVTappedEvent::Create());
    RequestRewardedVideo(this, RewardedAdType::Income, RewardedSourceType::Currency_panel_free_button,
                         &CurrencyPanelFreeButtonHandler::OnVideoStarted,
                         &CurrencyPanelFreeButtonHandler::OnVideoNotReady,
                         &CurrencyPanelFreeButtonHandler::OnRewardedVideoSucess,
                         &CurrencyPanelFreeButtonHandler::OnRewardedVideoFailOrSkipped);
}

void CurrencyPanelFreeButtonHandler::OnVideoStarted() {
    EventManager::Send(GetMoneyRVStartedEvent::Create());
}

void CurrencyPanelFreeButtonHandler::OnVideoNotReady() {
    if (FailedRewardedCallback) FailedRewardedCallback();
}

// The button stays off here: success leads to closing, and ExternalInitialize arms it again for
// the next showing.
void CurrencyPanelFreeButtonHandler::OnRewardedVideoSucess() {
    EventManager::Send(GetMoneyRVCompletedEvent::Create());
    if (SuccessfulRewardedCallback) SuccessfulRewardedCallback();
}

void CurrencyPanelFreeButtonHandler::OnRewardedVideoFailOrSkipped() {
    // The manager's failure callback does nothing, so this line is what lets the player try again
    // in the pop-up that is still open.
    isClickable = true;
    if (FailedRewardedCallback) FailedRewardedCallback();
}

void CurrencyPanelNoThanksButtonHandler::Awake() {
    if (auto* b = gameObject()->GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { OnPointerClick(); });
}

void CurrencyPanelNoThanksButtonHandler::OnPointerClick() {
    eng::Log::Info("no thanks clicked");
    if (!isClickable) return;
    isClickable = false;
    if (NoThanksButtonClickedCallback) NoThanksButtonClickedCallback();
}

// ---- pop-up ----

CurrencyPanelFreeButtonHandler* CurrencyPanelGetMoneyPopUp::freeButton() {
    return gameObject()->GetComponentInChildren<CurrencyPanelFreeButtonHandler>(true);
}

CurrencyPanelNoThanksButtonHandler* CurrencyPanelGetMoneyPopUp::noThanksButton() {
    return gameObject()->GetComponentInChildren<CurrencyPanelNoThanksButtonHandler>(true);
}

// Sets up one showing and has to run before Appear. It replaces the callbacks of the previous
// showing and arms both buttons again, since OnPreDisappear leaves them off. An amount of 250
// reads "+250".
void CurrencyPanelGetMoneyPopUp::ExternalInitialize(int currencyAmount, std::function<void()> success,
                                                    std::function<void()> failure,
                                                    std::function<void()> noThanks) {
    if (auto* t = UiTemplates::Part<eng::ui::Text>(transform(), "Contents/Amount"))
        t->SetText("+" + std::to_string(currencyAmount));
    if (CurrencyPanelFreeButtonHandler* b = freeButton()) {
        b->SuccessfulRewardedCallback = std::move(success);
        b->FailedRewardedCallback = std::move(failure);
        b->isClickable = true;
    }
    if (CurrencyPanelNoThanksButtonHandler* b = noThanksButton()) {
        // Copied, not moved, because the background tap below needs the same callback.
        b->NoThanksButtonClickedCallback = noThanks;
        b->isClickable = true;
    }
    OnBackgroundClickedCallback = std::move(noThanks);
}

// No click flag guards this path; repeated taps are harmless because the manager's HidePopUp
// returns once the pop-up is marked closed.
void CurrencyPanelGetMoneyPopUp::OnBackgroundTap() {
    if (OnBackgroundClickedCallback) OnBackgroundClickedCallback();
}

// AppearProgress grows the contents from their current scale, so they must start at zero or there
// would be nothing to animate.
void CurrencyPanelGetMoneyPopUp::OnPreAppear() {
    if (eng::ui::RectTransform* c = contentsRectTransform()) c->SetLocalScale({0, 0, 0});
}

eng::Routine CurrencyPanelGetMoneyPopUp::AppearProgress() {
    if (eng::ui::RectTransform* c = contentsRectTransform()) {
        eng::Tween grow = eng::tween::Scale(c, 1.0f, kScaleTime).SetEase(eng::Ease::OutBack);
        co_await grow.WaitForCompletion();
    }
    co_await eng::NextFrame();
}

void CurrencyPanelGetMoneyPopUp::OnAppearingComplete() {
    BaseWindow::OnAppearingComplete();
    SetActiveBlocker(true);
}

void CurrencyPanelGetMoneyPopUp::OnPreDisappear() {
    // A close during the grow animation would otherwise leave two tweens working on the same
    // scale.
    if (eng::ui::RectTransform* c = contentsRectTransform()) eng::tween::Kill(c);
    if (CurrencyPanelFreeButtonHandler* b = freeButton()) b->isClickable = false;
    if (CurrencyPanelNoThanksButtonHandler* b = noThanksButton()) b->isClickable = false;
}

eng::Routine CurrencyPanelGetMoneyPopUp::DisappearProgress() {
    if (eng::ui::RectTransform* c = contentsRectTransform()) {
        eng::Tween shrink = eng::tween::Scale(c, 0.0f, kScaleTime).SetEase(eng::Ease::OutBack);
        co_await shrink.WaitForCompletion();
    }
    co_await eng::NextFrame();
}

void CurrencyPanelGetMoneyPopUp::RegisterTypes() {
    // The first name stands for all three types, so they must stay registered together; a repeated
    // call does nothing.
    if (UiTemplates::HasType("CurrencyPanelGetMoneyPopUp")) return;
    UiTemplates::RegisterType<CurrencyPanelGetMoneyPopUp>("CurrencyPanelGetMoneyPopUp");
    UiTemplates::RegisterType(
        "CurrencyPanelFreeButtonHandler", [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<CurrencyPanelFreeButtonHandler>());
        });
    UiTemplates::RegisterType(
        "CurrencyPanelNoThanksButtonHandler", [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<CurrencyPanelNoThanksButtonHandler>());
        });
}

// ---- manager ----

void CurrencyPanelGetMoneyPopUpManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &CurrencyPanelGetMoneyPopUpManager::OnButtonClicked);
}

void CurrencyPanelGetMoneyPopUpManager::OnDisable() {
    handlers_.Clear();
}

void CurrencyPanelGetMoneyPopUpManager::OnButtonClicked(const CurrencyPanelGetMoneyButtonClickedEvent& e) {
    // A second ask while one shows keeps the first amount.
    if (isPopUpActive) return;
    earnRVCurrencyAmount = e.EarnRVCurrencyAmount;
    ShowPopUp();
}

void CurrencyPanelGetMoneyPopUpManager::ShowPopUp() {
    if (isPopUpActive) return;
    PopUpSystem* popUps = Tovan::GetSystem<PopUpSystem>();
    CurrencyPanelGetMoneyPopUp* p = popUps ? popUps->ForceGet<CurrencyPanelGetMoneyPopUp>() : nullptr;
    // Leaves before the active flag is set, so a failed fetch does not block later requests.
    if (!p) return;
    isPopUpActive = true;
    getMoneyPopUp.Reset(p);
    // The callbacks can run long after this call, when a video ends, so they hold a handle and
    // test it instead of keeping a bare pointer. The amount is copied for the same reason: what is
    // paid is what was shown.
    eng::Handle<CurrencyPanelGetMoneyPopUpManager> self(this);
    const int amount = earnRVCurrencyAmount;
    // The second callback is empty on purpose of flow: a failed video changes nothing here and the
    // pop-up stays up. On success the pop-up is hidden first, so the closed events go out before
    // the earned amount.
    p->ExternalInitialize(
        amount,
        [self, amount] {
            if (!self) return;
            self->HidePopUp();
            EventManager::Send(EarnRVCurrencySucessfulEvent::Create(amount));
        },
        [] {},
        [self] {
            if (self) self->HidePopUp();
        });
    p->Appear();
}

void CurrencyPanelGetMoneyPopUpManager::HidePopUp() {
    // Lets the closed events out once per showing, even if several ways of closing fire together.
    if (!isPopUpActive) return;
    isPopUpActive = false;
    // The handle may be empty if the pop-up is already gone; the closed events are still sent.
    // They do not wait for the shrink animation to finish.
    if (CurrencyPanelGetMoneyPopUp* p = getMoneyPopUp.get()) p->Disappear(kHideDelay, {}, true);
    EventManager::Send(publisher_events::GetMoneyPopUpClosedEvent::Create());
    EventManager::Send(GetMoneyPopUpClosedEvent::Create());
}

} // namespace game
