/*
 * Runs the timed box and timed basket challenges inside a level. Opening a timed box or picking a
 * timed basket hands the target to its manager and calls Begin, whose routine prepares the timer,
 * shows a banner and then starts the clock. From there Update looks for completion first and for
 * the end of time second. Completion pays gold through Succeed, while running out opens the failed
 * window, whose events either add time or lose the challenge. isTimedContentActive covers the
 * whole challenge, isTimerActive only the stretches when the clock runs, and current_ names the
 * manager in charge.
 */
#include "game/meta/timed_content.h"

#include <memory>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/box_controller.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/save_keys.h"
#include "game/framework/save_system.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/meta/timed_content_screens.h"
#include "game/meta/timed_content_seam.h"
#include "game/placement/placement_events.h"
#include "game/publishing/analytics_events.h"
#include "game/publishing/meta_feature_events.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

namespace {

// The configuration is looked up on every call, so a record that arrives later is picked up. The
// fallback is static because the function returns a reference, and it serves both when the system
// is not registered and when the record is empty.
const TimedContentValues& Values(bool box) {
    static const TimedContentValues fallback(false, false, false, false, 3, 2, 15.0f, 5.0f, 250.0);
    const RemoteConfigurationSystem* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    const auto& record = !remote ? nullptr : box ? remote->TimedBoxValues : remote->TimedBasketValues;
    return record ? *record : fallback;
}

int Highest() {
    const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    return levels ? levels->highestLevelNumber : 1;
}

eng::Vec2 XY(const eng::Vec3& p) {
    return {p.x, p.y};
}

} // namespace

// ---- managers ----

const TimedContentValues& TimedBoxManager::timedContentValues() const {
    return Values(true);
}

// Without configured durations the values 35, 25 and 15 are used, and without a box the type is
// taken as Small1, so there is always a duration to start with.
float TimedBoxManager::GetDuration() {
    const RemoteConfigurationSystem* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    const TimedBoxDurationValues d = remote && remote->TimedBoxDurationValues
                                         ? *remote->TimedBoxDurationValues
                                         : TimedBoxDurationValues(35, 25, 15);
    const BaseBoxGrid* box = timedBox.get();
    return TimedBoxDuration(box ? box->GetBoxType() : BoxType::Small1, d);
}

// Not a plain query: when the box is filled it runs Success before returning true. Update calls it
// each frame while the clock runs, and Succeed then stops the clock, so the success steps run once
// a challenge. Calling it just to look would trigger them early.
bool TimedBoxManager::IsDoneSuccessfully() {
    const BaseBoxGrid* box = timedBox.get();
    if (!box || !box->IsCurrentlyFilled()) return false;
    Success();
    return true;
}

void TimedBoxManager::Success() {
    BaseTimedContentManager::Success();
    Seams::Get<ITimedBoxReturn>().BoxReset();
}

eng::Vec2 TimedBoxManager::GetCurrencyAnimationRootPosition() {
    const BaseBoxGrid* box = timedBox.get();
    return box ? XY(box->transform()->position()) : eng::Vec2{0, 0};
}

const TimedContentValues& TimedBasketManager::timedContentValues() const {
    return Values(false);
}

float TimedBasketManager::GetDuration() {
    const RemoteConfigurationSystem* remote = Tovan::FindRegistered<RemoteConfigurationSystem>();
    const BasketController* basket = timedBasket.get();
    return TimedBasketDuration(remote ? remote->TimedBasketDurationValues : 1.0f,
                               basket ? basket->InLevelCount() : 0);
}

// Like the box version, this runs Success as part of a true answer. A basket with no objects
// remaining counts as done; a missing basket does not.
bool TimedBasketManager::IsDoneSuccessfully() {
    const BasketController* basket = timedBasket.get();
    if (!basket || basket->RemainingObjectCount() > 0) return false;
    Success();
    return true;
}

void TimedBasketManager::Success() {
    BaseTimedContentManager::Success();
    if (auto* strip = gameObject()->engine().FindObjectOfType<game::BasketManager>())
        strip->UnpickCurrentBasket();
}

// The strip drops its current basket even if the timed basket itself is already gone; the basket
// is marked lost only while its handle is still valid.
void TimedBasketManager::Lose() {
    BaseTimedContentManager::Lose();
    if (auto* strip = gameObject()->engine().FindObjectOfType<game::BasketManager>())
        strip->UnpickCurrentBasket();
    if (BasketController* basket = timedBasket.get()) basket->SetTimedBasketLost();
}

// The coins start from the basket if it still exists, else from the strip, else from the origin.
eng::Vec2 TimedBasketManager::GetCurrencyAnimationRootPosition() {
    if (const BasketController* basket = timedBasket.get()) return XY(basket->transform()->position());
    auto* strip = gameObject()->engine().FindObjectOfType<game::BasketManager>();
    return strip ? XY(strip->transform()->position()) : eng::Vec2{0, 0};
}

// ---- the system ----

void TimedContentSystem::SavedFields(SavedFieldVisitor& v) {
    // Each index holds the highest level number at the time the last challenge of that kind got
    // its first object. OnFirstObject writes it and CheckForTimedContentAvailability reads it, so
    // both must keep the same meaning across saves.
    v(SaveKeys::TimedContent::LastTimedBoxIndex, lastTimedBoxIndex);
    v(SaveKeys::TimedContent::LastTimedBasketIndex, lastTimedBasketIndex);
}

void TimedContentSystem::Initialize() {
    // The managers are added only when missing, so initializing again after DeInitialize, which
    // leaves them in place, does not add a second pair.
    if (!gameObject()->GetComponent<TimedBoxManager>()) gameObject()->AddComponent<TimedBoxManager>();
    if (!gameObject()->GetComponent<TimedBasketManager>()) gameObject()->AddComponent<TimedBasketManager>();
    handlers_ += EventManager::RegisterHandler(this, &TimedContentSystem::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &TimedContentSystem::OnLevelUnloaded);
    handlers_ += EventManager::RegisterHandler(this, &TimedContentSystem::OnBoxOpen);
    ListenToTimedBaskets();
    handlers_ += EventManager::RegisterHandler(this, &TimedContentSystem::OnOutOfTime);
    handlers_ += EventManager::RegisterHandler(this, &TimedContentSystem::OnGetMoreTime);
    handlers_ += EventManager::RegisterHandler(this, &TimedContentSystem::OnLoseButton);
}

void TimedContentSystem::DeInitialize() {
    handlers_.Clear();
    firstObject_.Clear();
}

TimedBoxManager* TimedContentSystem::BoxManager() {
    return gameObject()->GetComponent<TimedBoxManager>();
}

TimedBasketManager* TimedContentSystem::BasketManager() {
    return gameObject()->GetComponent<TimedBasketManager>();
}

// Looked up anew at each use, since the window system, the HUD or its placeholder may be absent.
// Callers must handle null; the challenge then runs without a visible timer.
TimerPanelHandler* TimedContentSystem::TimerPanel() {
    WindowSystem* windows = Tovan::FindRegistered<WindowSystem>();
    StaticMainCanvas* hud = windows ? windows->Get<StaticMainCanvas>() : nullptr;
    eng::ui::RectTransform* placeholder = hud ? hud->timerPanel.get() : nullptr;
    return placeholder ? TimerPanelHandler::On(*placeholder->gameObject()) : nullptr;
}

// With no level system the check assumes a Fridge setup, a level that is not a bonus and highest
// level 1.
bool TimedContentSystem::CheckForTimedContentAvailability(TimedContentType type) {
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    const bool box = type == TimedContentType::Box;
    return TimedContentOffered(Values(box), levels ? levels->CurrentSetupType() : SetupType::Fridge,
                               levels && levels->IsCurrentLevelBonus(),
                               box ? lastTimedBoxIndex : lastTimedBasketIndex, Highest());
}

bool TimedContentSystem::OutOfTime() const {
    WindowSystem* windows = Tovan::FindRegistered<WindowSystem>();
    const TimedContentFailedCanvas* w = windows ? windows->Get<TimedContentFailedCanvas>() : nullptr;
    return w && w->gameObject()->activeSelf();
}

void TimedContentSystem::OnLevelLoaded(const LevelLoadedEvent&) {
    if (TimedBoxManager* m = BoxManager()) m->Initialize();
    if (TimedBasketManager* m = BasketManager()) m->Initialize();
}

void TimedContentSystem::OnBoxOpen(const BoxOpenEvent& e) {
    // A timed box opened while another challenge is active starts nothing, so the running target
    // is not replaced.
    if (!e.BoxController || !e.BoxController->IsTimedBox() || isTimedContentActive) return;
    TimedBoxManager* m = BoxManager();
    if (!m) return;
    // The event's own grid is preferred; the controller's is used when the event carries none.
    m->timedBox.Reset(e.BaseBoxGrid ? e.BaseBoxGrid : e.BoxController->baseBoxGripd());
    EventManager::Send(TimerShelfTappedEvent::Create());
    EventManager::Send(TimedBoxOpenedEvent::Create());
    Begin(m);
}

void TimedContentSystem::BeginBasket(BasketController* basket) {
    TimedBasketManager* m = BasketManager();
    // Checked before the basket is stored, because replacing the target of a running challenge
    // would make its completion check look at the wrong basket.
    if (!m || isTimedContentActive) return;
    m->timedBasket.Reset(basket);
    Begin(m);
}

// current_ is set before the routine starts because the routine reads its manager from there.
// Stopping the previous routine keeps two banner sequences from both starting the clock.
void TimedContentSystem::Begin(BaseTimedContentManager* manager) {
    current_.Reset(manager);
    manager->SetActive(true);
    start_.Stop();
    start_ = eng::StartRoutine(this, StartRoutine());
}

eng::Routine TimedContentSystem::StartRoutine() {
    BaseTimedContentManager* m = current_.get();
    if (!m) co_return;
    const TimedContentType type = m->ContentType();
    EventManager::Send(TimedContentStartedEvent::Create(type));
    isTimedContentActive = true;
    // The first spawned object ends this state. Clearing firstObject_ before registering drops a
    // listener left by an earlier challenge in which no object was spawned.
    isTimedContentWaitingForFirstMove = true;
    firstObject_.Clear();
    firstObject_ += EventManager::RegisterHandler(this, &TimedContentSystem::OnFirstObject);
    const float duration = m->GetDuration();
    // The first challenge creates the timer data; later ones pause the same holder and give it the
    // new duration, so time left from the last challenge does not carry over.
    if (hasTimer_) {
        timerDataHolder.Pause();
        timerDataHolder.SetDuration(duration, true, false);
    } else {
        timerDataHolder = TimerDataHolder(duration);
        hasTimer_ = true;
    }
    if (TimerPanelHandler* panel = TimerPanel()) panel->Open(duration, m->GetCurrencyReward());
    WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
    if (auto* banner = windows ? windows->ForceGet<TimedContentStartedCanvas>() : nullptr) {
        banner->Appear();
        auto appeared = eng::WaitWhile([banner = eng::Handle<TimedContentStartedCanvas>(banner)] {
            return banner && banner->IsAppearing();
        });
        co_await std::move(appeared);
        co_await eng::WaitSeconds(kBannerShowTime);
        banner->Disappear();
        // The banner is captured by handle, so the wait also ends if the banner is destroyed while
        // closing.
        auto gone = eng::WaitWhile([banner = eng::Handle<TimedContentStartedCanvas>(banner)] {
            return banner && banner->IsDisappearing();
        });
        co_await std::move(gone);
    }
    // A clock that is already running is left as it is.
    if (isTimerActive) co_return;
    co_await eng::WaitSeconds(kCountdownDelay);
    // The challenge can end during the delay: OnLoseButton clears the flag without stopping this
    // routine. Without this check the clock would start for a challenge that is over.
    if (!isTimedContentActive) co_return;
    isTimerActive = true;
    timerDataHolder.Start(true);
}

// The level is recorded here rather than at the start, so a challenge left before any object is
// spawned does not count as used. For example, with highest level 12, a box challenge stores 12 in
// lastTimedBoxIndex at its first object and leaves the basket index alone. Clearing firstObject_
// makes the handler run once a challenge.
void TimedContentSystem::OnFirstObject(const SpawnObjectPoolableEvent&) {
    isTimedContentWaitingForFirstMove = false;
    firstObject_.Clear();
    const BaseTimedContentManager* m = current_.get();
    if (m && m->ContentType() == TimedContentType::Basket)
        lastTimedBasketIndex = Highest();
    else
        lastTimedBoxIndex = Highest();
    Save();
}

void TimedContentSystem::Update() {
    // Completion is checked only while the clock runs. A box filled during the banner is therefore
    // settled in the first Update after the countdown starts, and nothing is settled while the
    // failed window waits for a choice.
    if (!isTimerActive) return;
    BaseTimedContentManager* m = current_.get();
    // Filled in the frame the time runs out still counts as done in time.
    if (isTimedContentActive && m && m->IsDoneSuccessfully()) {
        Succeed();
        return;
    }
    const bool outOfTime = timerDataHolder.Update(float(eng::Time().deltaTime));
    if (TimerPanelHandler* panel = TimerPanel()) panel->UpdateTimeText(timerDataHolder.RemainedTime());
    // OnOutOfTime answers this event by clearing isTimerActive, which keeps later frames from
    // reporting the same end again.
    if (outOfTime) EventManager::Send(TimerOutOfTimeEvent::Create());
}

// The manager's own Success has already run inside IsDoneSuccessfully; this part does the shared
// work. Both flags drop before the payment and the events, so code reacting to them finds the
// challenge over. Without a gold currency nothing is paid and the reported balance is 0.
void TimedContentSystem::Succeed() {
    BaseTimedContentManager* m = current_.get();
    isTimedContentActive = false;
    isTimerActive = false;
    timerDataHolder.End();
    HideTimeOutWindow();
    const double reward = m ? m->GetCurrencyReward() : 0;
    CurrencySystem* currencies = Tovan::GetSystem<CurrencySystem>();
    CurrencyData* gold = currencies ? currencies->GetCurrency(CurrencySystem::Gold) : nullptr;
    double balance = 0;
    if (gold)
        balance = gold->AddCurrency(reward, m ? m->GetCurrencyAnimationRootPosition() : eng::Vec2{}, nullptr);
    if (TimerPanelHandler* panel = TimerPanel()) panel->Close();
    EventManager::Send(TimerShelfSucceedEvent::Create(reward, balance, timerDataHolder.TotalDurationSpent(),
                                                      timerDataHolder.TotalTimeGiven()));
    EventManager::Send(
        TimedContentDoneSuccessfullyEvent::Create(m ? m->ContentType() : TimedContentType::Box));
}

// Only the clock stops here. isTimedContentActive stays true, because the challenge is still open
// until the player takes more time or gives up, and no other challenge may start meanwhile.
void TimedContentSystem::OnOutOfTime(const TimerOutOfTimeEvent&) {
    isTimerActive = false;
    WindowSystem* windows = Tovan::GetSystem<WindowSystem>();
    if (auto* w = windows ? windows->ForceGet<TimedContentFailedCanvas>() : nullptr) w->Appear();
}

void TimedContentSystem::HideTimeOutWindow() {
    WindowSystem* windows = Tovan::FindRegistered<WindowSystem>();
    if (auto* w = windows ? windows->Get<TimedContentFailedCanvas>() : nullptr) {
        // A window still in its appearing phase is switched off at once; one already shown goes
        // through Disappear.
        if (w->IsAppearing())
            w->gameObject()->SetActive(false);
        else
            w->Disappear(0.0f, 0.0f, true);
    }
}

void TimedContentSystem::OnGetMoreTime(const TimedContentGetMoreTimeEvent& e) {
    EventManager::Send(TimerShelfRVExtraTimeEvent::Create());
    // The added time goes in while the clock is stopped, and the panel shows it at once. Counting
    // resumes only after kExtraTimeDelay, in ResumeLater.
    timerDataHolder.SetDuration(float(e.AdditionalTimeByAds), true, true);
    if (TimerPanelHandler* panel = TimerPanel()) panel->UpdateTimeText(timerDataHolder.RemainedTime());
    HideTimeOutWindow();
    // A second grant during the delay replaces the pending resume, so only one routine restarts
    // the clock.
    resume_.Stop();
    resume_ = eng::StartRoutine(this, ResumeLater());
}

eng::Routine TimedContentSystem::ResumeLater() {
    co_await eng::WaitSeconds(kExtraTimeDelay);
    // The challenge may have been lost or unloaded during the wait; the clock must not start again
    // then.
    if (!isTimedContentActive) co_return;
    isTimerActive = true;
    timerDataHolder.Start(false);
}

// Both flags are cleared before the manager's Lose, so the basket and strip are updated with the
// challenge already over. The events go out last, after that state is in place. If the manager is
// gone, the loss is reported as a Box.
void TimedContentSystem::OnLoseButton(const TimedContentLoseButtonClickdEvent&) {
    HideTimeOutWindow();
    timerDataHolder.Reset();
    if (TimerPanelHandler* panel = TimerPanel()) panel->Close();
    isTimerActive = false;
    isTimedContentActive = false;
    BaseTimedContentManager* m = current_.get();
    if (m) m->Lose();
    EventManager::Send(TimerShelfFailedEvent::Create());
    EventManager::Send(TimedContentLostEvent::Create(m ? m->ContentType() : TimedContentType::Box));
}

// Ends the challenge silently: no win or loss event, no payment and no call to the manager's Lose.
// The routines are stopped first, since either could otherwise turn the clock back on. It also
// runs when no challenge is active, where it changes nothing but leftovers.
void TimedContentSystem::StopAll() {
    start_.Stop();
    resume_.Stop();
    firstObject_.Clear();
    isTimedContentWaitingForFirstMove = false;
    isTimerActive = false;
    isTimedContentActive = false;
    HideTimeOutWindow();
    if (TimerPanelHandler* panel = TimerPanel()) panel->Close();
}

// A restart, a skip or the next level: nothing of this level's challenge stays.
void TimedContentSystem::OnLevelUnloaded(const LevelUnloadedEvent&) {
    StopAll();
}

// ---- seams ----

namespace {

class TimedContentSeam : public ITimedContent {
public:
    bool timedBoxAvailable() const override { return Available(TimedContentType::Box); }
    bool timedBasketAvailable() const override { return Available(TimedContentType::Basket); }
    bool timedBasketChallengeRunning() const override {
        const TimedContentSystem* s = Tovan::FindRegistered<TimedContentSystem>();
        const BaseTimedContentManager* m = s ? s->CurrentTimedContent() : nullptr;
        // The active flag is needed besides the type, because current_ keeps the last manager
        // after a challenge ends.
        return s && s->IsTimedContentActive() && m && m->ContentType() == TimedContentType::Basket;
    }
    bool anyTimedChallengeRunning() const override {
        const TimedContentSystem* s = Tovan::FindRegistered<TimedContentSystem>();
        return s && s->IsTimedContentActive();
    }

private:
    // Without the system no timed content is offered.
    static bool Available(TimedContentType type) {
        TimedContentSystem* s = Tovan::GetSystem<TimedContentSystem>();
        return s && s->CheckForTimedContentAvailability(type);
    }
};

} // namespace

// The failed window's types are registered along with the seam, so its template can be built when
// time first runs out.
void ProvideTimedContentSeams() {
    TimedContentFailedCanvas::RegisterTypes();
    Seams::Provide<ITimedContent>(std::make_unique<TimedContentSeam>());
}

} // namespace game
