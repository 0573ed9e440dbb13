/*
 * Runs the two in-level rewarded-video buttons from the start of a level to the payout.
 * InternalInitiaize resets the flags, registers the handlers and starts a timed wait, and
 * InternalDeinitilize undoes this. A tap on the skip button goes through _ShowRewardedAd and Click
 * to the base class, IsRewardedVideoReady handles the ad's availability, and OnRewardedVideoSucess
 * pays and moves on a level. The full-currency button leaves the tap and the availability step to
 * the base class, and loads the level again after paying.
 */
#include "game/ui/booster_buttons.h"

#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/economy/currency_system.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/levels/level_data.h"
#include "game/levels/level_end_events.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/pass_condition_system.h"
#include "game/levels/star_system.h"
#include "game/meta/booster_rules.h"
#include "game/meta/timed_content.h"
#include "game/meta/timed_content_events.h"
#include "game/publishing/analytics_events.h"
#include "game/ui/level_popups.h"
#include "game/ui/move_count.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {

// Holds a handle, not a raw pointer, because the level system may be destroyed during the wait;
// the check after it then skips the load.
eng::Routine ReloadLater(eng::Handle<LevelSystem> levels) {
    co_await eng::WaitRealSeconds(1.0f);
    if (levels) levels->ConfigureAndLoadLevel();
}

// Without a registered timed content system nothing counts as running.
bool TimedContentRunning() {
    const TimedContentSystem* timed = Tovan::FindRegistered<TimedContentSystem>();
    return timed && timed->IsTimedContentActive();
}

// A missing level system or level data counts as not a challenge.
bool ChallengeLevel(LevelSystem* levels) {
    std::shared_ptr<LevelData> level = levels ? levels->GetCurrentBaseLevelData() : nullptr;
    return level && level->gameLevelType == GameLevelType::CHALLENGE;
}

// Swings the scale between 1 and the target without end, half a second each way: with 1.05 it
// grows to 105% and shrinks back. The old tween is killed first so that two loops never drive one
// transform, and the scale is reset so the swing starts from 1. The transform serves as the
// tween's id, which is how the later Kill calls find it.
void Pulse(eng::Transform* t, float to) {
    eng::tween::Kill(t);
    t->SetLocalScale({1, 1, 1});
    eng::tween::Scale(t, to, 0.5f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo).SetId(t);
}

// Null without a currency system, so callers check before paying.
CurrencyData* Gold() {
    CurrencySystem* currencies = Tovan::GetSystem<CurrencySystem>();
    return currencies ? currencies->GetCurrency(CurrencySystem::Gold) : nullptr;
}

} // namespace

void BoosterButton::Awake() {
    // The call is virtual, so a tap on the skip button reaches its own override with the pop-up
    // step.
    if (auto* b = gameObject()->GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { _ShowRewardedAd(); });
}

// shown_ is kept apart from the base's activation because the skip button also clears it alone, to
// ignore taps while its ad request is under way.
void BoosterButton::Show(bool shown) {
    shown_ = shown;
    ActivateButton(shown);
}

// ---- skip ----

void SkipButtonRewardedButton::ShowIfDue() {
    // Decided afresh from the current state at each call, so the end of the wait and the end of a
    // timed content can come in either order.
    Show(SkipButtonShown(isCountCompleted, isGameWinnable, TimedContentRunning(),
                         ChallengeLevel(levelSystem())));
}

void SkipButtonRewardedButton::InternalInitiaize() {
    PlayingCanvasButton::InternalInitiaize();
    Show(false);
    // The flags belong to one level, so they start over here before any handler or the wait can
    // set them.
    isGameWinnable = false;
    isCountCompleted = false;
    handlers_ += EventManager::RegisterHandler<LevelWinnableEvent>(this, [this](const LevelWinnableEvent&) {
        // Remembered as well as hidden, because ShowIfDue may run again later in the same level
        // and needs to know.
        isGameWinnable = true;
        Show(false);
    });
    handlers_ += EventManager::RegisterHandler<TimedContentStartedEvent>(
        this, [this](const TimedContentStartedEvent&) { Show(false); });
    // Click waits on this flag before it asks for the video.
    handlers_ += EventManager::RegisterHandler<OnHideNextLevelContinuePopupEvent>(
        this, [this](const OnHideNextLevelContinuePopupEvent&) { isContinuePopupDissapperared = true; });
    handlers_ += EventManager::RegisterHandler<TimedContentLoseButtonClickdEvent>(
        this, [this](const TimedContentLoseButtonClickdEvent&) { ShowIfDue(); });
    handlers_ += EventManager::RegisterHandler<TimedContentDoneSuccessfullyEvent>(
        this, [this](const TimedContentDoneSuccessfullyEvent&) { ShowIfDue(); });
    Pulse(transform(), 1.05f);
    appearRoutine_.Stop();
    // A challenge level never starts the wait, so isCountCompleted stays false throughout it.
    if (!ChallengeLevel(levelSystem())) appearRoutine_ = eng::StartRoutine(this, Appear());
}

void SkipButtonRewardedButton::InternalDeinitilize() {
    eng::tween::Kill(transform());
    // The endless pulse may be killed in mid-swing, which would leave the button at an in-between
    // size.
    transform()->SetLocalScale({1, 1, 1});
    PlayingCanvasButton::InternalDeinitilize();
    handlers_.Clear();
    appearRoutine_.Stop();
    // A click still waiting for the pop-up would otherwise go on to request a video after the
    // button was shut down.
    click_.Stop();
}

eng::Routine SkipButtonRewardedButton::Appear() {
    co_await eng::WaitRealSeconds(kBoosterAppearSeconds);
    // Set before ShowIfDue, which reads it.
    isCountCompleted = true;
    EventManager::Send(SkipLevelAppearedEvent::Create());
    // A timed content that ended in between still lets the button show (its ShowIfDue).
    ShowIfDue();
}

void SkipButtonRewardedButton::_ShowRewardedAd() {
    if (!shown_) return;
    // While the pop-up is open shown_ is still true, so a second tap gets here; it replaces the
    // waiting routine, and one request at most follows.
    click_.Stop();
    click_ = eng::StartRoutine(this, Click());
}

eng::Routine SkipButtonRewardedButton::Click() {
    if (ConfigVars::Instance().IsNewGoogleAdPolicy()) {
        // Cleared before the request: a pop-up that closes at once is not waited for forever.
        isContinuePopupDissapperared = false;
        EventManager::Send(ShowNextLevelContinuePopupEvent::Create());
        auto closed = eng::WaitUntil([this] { return isContinuePopupDissapperared; });
        co_await std::move(closed);
    }
    // Blocks further taps during the request. Cleared before the base call, so that a not-ready
    // answer arriving within that call can set it back to true.
    shown_ = false;
    PlayingCanvasButton::_ShowRewardedAd();
    EventManager::Send(SkipLevelRwTappedEvent::Create());
}

void SkipButtonRewardedButton::IsRewardedVideoReady(bool isReady) {
    if (isReady) shown_ = false;
    ShowRw(RewardedAdType::Level, RewardedSourceType::Skip_level, isReady);
    if (isReady)
        EventManager::Send(SkipLevelRwStartedEvent::Create());
    else {
        // No video came, so the button accepts taps again and the player can retry.
        shown_ = true;
        EventManager::Send(AdIsNotReadyEvent::Create(std::string("rw_skip_button")));
    }
}

void SkipButtonRewardedButton::OnRewardedVideoSucess() {
    PlayingCanvasButton::OnRewardedVideoSucess();
    double balance = 0;
    // AddCurrency's result is reported as the balance; it stays 0 when there is no gold to add to.
    if (CurrencyData* gold = Gold()) balance = gold->AddCurrency(kSkipLevelCoins, false);
    EventManager::Send(MoneyEvent::Create(std::string("SkipLevelButton"), double(kSkipLevelCoins), balance));
    // Only a paid skip counts as the level's success.
    EventManager::Send(SkipButtonClicked::Create());
    if (LevelSystem* levels = levelSystem()) {
        // The level number must go up before the load, or the same level would be loaded again.
        levels->IncreaseLevel();
        levels->ConfigureAndLoadLevel();
    }
    EventManager::Send(RewardedVideoSuccessEvent::Create());
}

void SkipButtonRewardedButton::OnRewardedVideoFailOrSkipped() {
    PlayingCanvasButton::OnRewardedVideoFailOrSkipped();
    eng::Log::Info("rewarded video fail");
}

// ---- full currency ----

void GetFullCurrencyButton::InternalInitiaize() {
    PlayingCanvasButton::InternalInitiaize();
    Show(false);
    isGameWinnable = false;
    appearRoutine_.Stop();
    appearRoutine_ = eng::StartRoutine(this, Appear());
    handlers_ += EventManager::RegisterHandler<LevelWinnableEvent>(this, [this](const LevelWinnableEvent&) {
        isGameWinnable = true;
        Show(false);
    });
    eng::tween::Kill(transform());
    const StarSystem* stars = Tovan::FindRegistered<StarSystem>();
    const PassConditionSystem* passes = Tovan::FindRegistered<PassConditionSystem>();
    // A missing star system reads as no stars reached.
    const int reached = stars ? stars->StarCountInCurrentLevel() : 0;
    // With three pass conditions, three stars keep the button hidden, while two let it show and
    // pulse. Without a pass condition system the check is skipped and the button shows.
    if (passes && reached >= int(passes->PassConditions().size())) {
        Show(false);
        return;
    }
    Show(true);
    Pulse(transform(), 1.1f);
}

void GetFullCurrencyButton::InternalDeinitilize() {
    eng::tween::Kill(transform());
    transform()->SetLocalScale({1, 1, 1});
    PlayingCanvasButton::InternalDeinitilize();
    handlers_.Clear();
    appearRoutine_.Stop();
}

eng::Routine GetFullCurrencyButton::Appear() {
    co_await eng::WaitRealSeconds(kBoosterAppearSeconds);
    // A level that became winnable during the wait keeps the button hidden.
    if (!isGameWinnable) Show(true);
}

void GetFullCurrencyButton::OnRewardedVideoSucess() {
    PlayingCanvasButton::OnRewardedVideoSucess();
    shown_ = false;
    const StarSystem* stars = Tovan::FindRegistered<StarSystem>();
    const int pay = FullCurrencyPay(stars ? stars->StarCountInCurrentLevel() : 0);
    double balance = 0;
    if (CurrencyData* gold = Gold())
        balance = gold->AddCurrency(pay, gameObject()->GetComponent<eng::ui::RectTransform>(), nullptr);
    EventManager::Send(MoneyEvent::Create(std::string("GetFullCurrencyButton"), double(pay), balance));
    // Owned by the level system: the button may go with the play screen meanwhile.
    if (LevelSystem* levels = levelSystem())
        eng::StartRoutine(levels, ReloadLater(eng::Handle<LevelSystem>(levels)));
}

void GetFullCurrencyButton::OnRewardedVideoFailOrSkipped() {
    eng::Log::Info("rewarded video fail");
    PlayingCanvasButton::OnRewardedVideoFailOrSkipped();
    shown_ = false;
}

void RegisterBoosterTypes() {
    // Makes repeated calls harmless. One name is enough to test, since both types are registered
    // together.
    if (UiTemplates::HasType("SkipButtonRewardedButton")) return;
    UiTemplates::RegisterType(
        "SkipButtonRewardedButton", [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<SkipButtonRewardedButton>());
        });
    UiTemplates::RegisterType(
        "GetFullCurrencyButton", [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<GetFullCurrencyButton>());
        });
}

} // namespace game
