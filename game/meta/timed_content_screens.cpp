/*
 * Shows the countdown panel, the start banner and the time-out window, and plays their animations.
 * The two windows read the current timed content from the registered system when enabled, and the
 * buttons answer with events, so nothing here changes the clock itself. In the time-out window the
 * order is fixed: enabling resets the panel, the end of the appearing animation starts the count,
 * and a paid video sends the number reached, which the panel also hears and stops counting. Parts
 * are looked up by path at each use, and a missing one is skipped.
 */
#include "game/meta/timed_content_screens.h"

#include <string>

#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/meta/rewarded_request.h"
#include "game/meta/timed_content.h"
#include "game/meta/timed_content_events.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

template <class T> T* Part(eng::Component& c, const std::string& path) {
    return UiTemplates::Part<T>(c.transform(), path);
}

eng::GameObject* UiChild(eng::GameObject& parent, const std::string& name, eng::Vec2 size, eng::Vec2 at) {
    eng::GameObject* go = parent.engine().CreateGameObject(name, parent.transform());
    auto* rt = go->AddComponent<eng::ui::RectTransform>();
    rt->Place({0.5f, 0.5f}, {0.5f, 0.5f}, size, at);
    return go;
}

// Null when no system is registered, so callers need a fallback: the banner leaves its text alone
// and the extra-time panel counts from 15 to 5.
const TimedContentSystem* Timed() {
    return Tovan::FindRegistered<TimedContentSystem>();
}

} // namespace

// ---- timer panel ----

TimerPanelHandler* TimerPanelHandler::On(eng::GameObject& placeholder) {
    // Calling this again on the same placeholder returns the first handler, so the Info tree is
    // built once. The child names set below are the paths that Open, Pulse and UpdateTimeText
    // search for.
    if (auto* existing = placeholder.GetComponent<TimerPanelHandler>()) return existing;
    eng::GameObject* info = UiChild(placeholder, "Info", {200, 80}, {0, 0});
    info->AddComponent<eng::ui::Image>()->SetColor({0.16f, 0.12f, 0.3f, 0.9f});
    eng::GameObject* clock = UiChild(*info, "Clock", {64, 64}, {-55, 0});
    auto* face = clock->AddComponent<eng::ui::Image>();
    face->SetSprite("Button/Plate");
    face->SetColor({1, 0.85f, 0.3f, 1});
    eng::GameObject* time = UiChild(*info, "Time", {110, 70}, {30, 0});
    auto* text = time->AddComponent<eng::ui::Text>();
    text->SetFontSize(52);
    return placeholder.AddComponent<TimerPanelHandler>();
}

void TimerPanelHandler::Open(float duration, double) {
    gameObject()->SetActive(true);
    if (auto* info = Part<eng::ui::RectTransform>(*this, "Info")) {
        // A closing slide may still be moving Info. It has to go first, or two tweens would pull
        // the same position in opposite directions.
        eng::tween::Kill(info);
        info->SetAnchoredPosition({size.x, 0});
        eng::tween::AnchorPos(info, {0, 0}, kSlideTime).SetEase(eng::Ease::InOutBack);
    }
    UpdateTimeText(duration);
    Pulse();
}

// Beats once a second without end: half a second up to 1.2, half a second back. The old beat may
// have been cut at any size, so the scale returns to 1 before the new one starts. The sequence
// carries the clock as its id so that the Kill above can find it next time.
void TimerPanelHandler::Pulse() {
    auto* clock = Part<eng::ui::RectTransform>(*this, "Info/Clock");
    if (!clock) return;
    eng::tween::Kill(clock);
    clock->SetLocalScale({1, 1, 1});
    auto pulse = eng::tween::NewSequence();
    pulse.Append(eng::tween::Scale(clock, 1.2f, 0.5f).SetEase(eng::Ease::Linear));
    pulse.Append(eng::tween::Scale(clock, 1.0f, 0.5f).SetEase(eng::Ease::Linear));
    pulse.SetLoops(-1).SetId(clock);
}

// Number and colour come from the same truncated seconds, so they change together: 6.0 shows 6 in
// the normal colour, 5.9 shows 5 in the attention colour. The last fraction of a second already
// reads 0.
void TimerPanelHandler::UpdateTimeText(float currentDuration) {
    shown_ = std::to_string(TimerSeconds(currentDuration));
    if (auto* t = Part<eng::ui::Text>(*this, "Info/Time")) {
        t->SetText(shown_);
        t->SetColor(TimerAttention(currentDuration) ? attentionTimerColor : normalTimerColor);
    }
}

// Slides Info out and switches the object off only when the slide ends; without Info there is
// nothing to wait for and it goes off at once. An inactive panel is left alone.
void TimerPanelHandler::Close() {
    if (!gameObject()->activeSelf()) return;
    auto* info = Part<eng::ui::RectTransform>(*this, "Info");
    if (!info) {
        gameObject()->SetActive(false);
        return;
    }
    eng::tween::Kill(info);
    // The tween may outlast this panel, so the callback holds a handle and tests it instead of
    // capturing a bare pointer.
    eng::Handle<TimerPanelHandler> self(this);
    eng::tween::AnchorPos(info, {size.x, 0}, kSlideTime).SetEase(eng::Ease::InOutBack).OnComplete([self] {
        if (self) self->gameObject()->SetActive(false);
    });
}

// ---- start banner ----

void TimedContentStartedCanvas::OnEnable() {
    const TimedContentSystem* timed = Timed();
    const BaseTimedContentManager* current = timed ? timed->CurrentTimedContent() : nullptr;
    if (auto* t = Part<eng::ui::Text>(*this, "Panel/Reward/Text"); t && current) {
        const double reward = current->GetCurrencyReward();
        // A whole reward prints as it is and a fraction is rounded to the nearest whole: 12.4
        // gives 12, 12.5 gives 13.
        t->SetText(
            std::to_string((long long)reward == reward ? (long long)reward : (long long)(reward + 0.5)));
    }
}

// Sets the hidden state that AppearProgress grows from; without it the tweens would start at full
// size and show no movement.
void TimedContentStartedCanvas::OnPreAppear() {
    if (auto* p = Part<eng::ui::RectTransform>(*this, "Panel")) p->SetLocalScale({0, 0, 0});
    if (auto* i = Part<eng::ui::RectTransform>(*this, "Panel/TimerIcon")) i->SetLocalScale({0, 0, 0});
    if (auto* g = Part<eng::ui::CanvasGroup>(*this, "Panel/Reward")) g->SetAlpha(0);
}

// The parts overlap: the panel grows from 0 to 0.45 s, the icon from 0.15 to 0.5 s, and the reward
// fades in from 0.45 to 0.8 s. The routine waits only for the panel, so the reward is still fading
// when it ends.
eng::Routine TimedContentStartedCanvas::AppearProgress() {
    if (auto* p = Part<eng::ui::RectTransform>(*this, "Panel"))
        eng::tween::Scale(p, 1.0f, 0.45f).SetEase(eng::Ease::OutBack);
    if (auto* i = Part<eng::ui::RectTransform>(*this, "Panel/TimerIcon"))
        eng::tween::Scale(i, 1.0f, 0.35f).SetDelay(0.15f).SetEase(eng::Ease::OutBack);
    if (auto* g = Part<eng::ui::CanvasGroup>(*this, "Panel/Reward"))
        eng::tween::Fade(g, 1, 0.35f).SetDelay(0.45f);
    co_await eng::NextFrame();
    co_await eng::WaitSeconds(0.45f);
}

void TimedContentStartedCanvas::OnAppearingComplete() {
    BaseWindow::OnAppearingComplete();
    SetActiveBlocker(true);
}

eng::Routine TimedContentStartedCanvas::DisappearProgress() {
    if (auto* p = Part<eng::ui::RectTransform>(*this, "Panel"))
        eng::tween::Scale(p, 0.0f, 0.45f).SetEase(eng::Ease::InBack);
    co_await eng::NextFrame();
    co_await eng::WaitSeconds(0.45f);
}

// ---- time-out window ----

GetExtraTimePanel* TimedContentFailedCanvas::getExtraTimePanel() {
    return gameObject()->GetComponentInChildren<GetExtraTimePanel>(true);
}

void TimedContentFailedCanvas::OnAppearingComplete() {
    BaseWindow::OnAppearingComplete();
    SetActiveBlocker(true);
    // Counting waits until the window has fully appeared, so the opening animation costs the
    // player none of the offered seconds.
    if (GetExtraTimePanel* p = getExtraTimePanel()) p->StartCountDown();
}

// Undoes what an earlier showing left behind: turned clock, drained bar, visible give-up button
// and lowered number. The limits are cut to whole seconds, so 15.9 counts from 15. The handler
// added here is cleared in OnDisable, which keeps one registration per showing.
void GetExtraTimePanel::OnEnable() {
    if (auto* lose = Part<eng::ui::RectTransform>(*this, "LoseTimedContentButton")) {
        lose->SetLocalScale({0, 0, 0});
        lose->gameObject()->SetActive(false);
    }
    if (auto* c = Part<eng::ui::RectTransform>(*this, "ClockParent")) c->SetLocalEulerAngles({0, 0, 0});
    if (auto* c = Part<eng::ui::RectTransform>(*this, "ClockParent/Clock")) c->SetLocalEulerAngles({0, 0, 0});
    if (auto* fill = Part<eng::ui::Image>(*this, "Bar/Fill")) fill->SetFillAmount(1);
    if (auto* b = Part<eng::ui::RectTransform>(*this, "ExtraTimeButton")) b->gameObject()->SetActive(true);
    const TimedContentSystem* timed = Timed();
    const BaseTimedContentManager* current = timed ? timed->CurrentTimedContent() : nullptr;
    startTime = current ? int(current->GetMaxExtraTimeByAds()) : 15;
    endTime = current ? int(current->GetMinExtraTimeByAds()) : 5;
    currentTime = startTime;
    if (auto* t = Part<eng::ui::Text>(*this, "Seconds")) t->SetText("+" + std::to_string(currentTime));
    handlers_ += EventManager::RegisterHandler<TimedContentGetMoreTimeEvent>(
        this, [this](const TimedContentGetMoreTimeEvent&) { StopCountDown(); });
}

void GetExtraTimePanel::OnDisable() {
    StopCountDown();
    handlers_.Clear();
}

// The tweens run apart from the routine, so stopping one does not stop the other and both are
// ended here. The number and bar stay where they were; OnEnable is what resets them.
void GetExtraTimePanel::StopCountDown() {
    countDown_.Stop();
    for (const char* path : {"LoseTimedContentButton", "ClockParent", "ClockParent/Clock"})
        if (auto* rt = Part<eng::ui::RectTransform>(*this, path)) eng::tween::Kill(rt);
    if (auto* fill = Part<eng::ui::Image>(*this, "Bar/Fill")) eng::tween::Kill(fill);
}

// Reads the active flag, not the scale, so it is true as soon as the button starts to bounce in.
bool GetExtraTimePanel::giveUpShown() const {
    const eng::Transform* lose = transform()->Find("LoseTimedContentButton");
    return lose && lose->gameObject()->activeSelf();
}

// CountDown calls this on every step past the threshold. The active check lets only the first call
// through, so the bounce is not restarted each time.
void GetExtraTimePanel::ShowGiveUp() {
    auto* lose = Part<eng::ui::RectTransform>(*this, "LoseTimedContentButton");
    if (!lose || lose->gameObject()->activeSelf()) return;
    lose->gameObject()->SetActive(true);
    eng::tween::Scale(lose, 1.0f, 0.3f).SetEase(eng::Ease::OutBounce);
}

void GetExtraTimePanel::StartCountDown() {
    // Ends any earlier count first, since two routines would both write currentTime.
    countDown_.Stop();
    countDown_ = eng::StartRoutine(this, CountDown());
}

eng::Routine GetExtraTimePanel::CountDown() {
    const ExtraTimePlan plan = PlanExtraTime(startTime, endTime, countDownDuration);
    // Happens, for example, with limits 5.9 and 5.2, which both truncate to 5, or with a duration
    // that is not positive. The number then stays at startTime.
    if (plan.steps == 0) {
        // Nothing to count: the player may give up at once.
        ShowGiveUp();
        co_return;
    }
    // Holds the full offer for half a second. The clock and bar start after this wait, so they run
    // alongside the steps below.
    co_await eng::WaitSeconds(0.5f);
    if (auto* c = Part<eng::ui::RectTransform>(*this, "ClockParent"))
        eng::tween::Rotate(c, {0, 0, -360}, countDownDuration, eng::RotateMode::LocalAxisAdd)
            .SetEase(eng::Ease::Linear);
    // Turns against its parent at the same speed, so the clock is carried round while staying
    // upright.
    if (auto* c = Part<eng::ui::RectTransform>(*this, "ClockParent/Clock"))
        eng::tween::Rotate(c, {0, 0, 360}, countDownDuration, eng::RotateMode::LocalAxisAdd)
            .SetEase(eng::Ease::Linear);
    if (auto* fill = Part<eng::ui::Image>(*this, "Bar/Fill"))
        eng::tween::FillAmount(fill, 0, countDownDuration).SetEase(eng::Ease::Linear);
    // From 15 to 5 over 5 s there are 10 steps of 0.5 s. Give-up appears at step 6, when the
    // number is 9 and 2 s are left. After the last step the number rests at endTime and the offer
    // stays open.
    for (int i = 1; i <= plan.steps; ++i) {
        co_await eng::WaitSeconds(plan.step);
        currentTime = startTime - i;
        if (auto* t = Part<eng::ui::Text>(*this, "Seconds")) t->SetText("+" + std::to_string(currentTime));
        if (i >= plan.giveUpAfterSteps) ShowGiveUp();
    }
}

void GetMoreTimedContentTimeButton::Awake() {
    if (auto* b = gameObject()->GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { OnPointerClick(); });
}

void GetMoreTimedContentTimeButton::OnEnable() {
    isSelectable = true;
    isRewardedWatched = false;
}

void GetMoreTimedContentTimeButton::OnDisable() {
    isSelectable = false;
    isRewardedWatched = false;
}

// Both flags are set before the request, so a second tap cannot ask for another video. The
// not-ready and fail-or-skip callbacks open the button again; success leaves it closed until the
// next OnEnable.
void GetMoreTimedContentTimeButton::OnPointerClick() {
    if (!isSelectable) return;
    isSelectable = false;
    if (isRewardedWatched) return;
    isRewardedWatched = true;
    RequestRewardedVideo(this, RewardedAdType::Booster, RewardedSourceType::Get_more_timed_content, nullptr,
                         &GetMoreTimedContentTimeButton::OnVideoNotReady,
                         &GetMoreTimedContentTimeButton::OnRewardedVideoSucess,
                         &GetMoreTimedContentTimeButton::OnRewardedVideoFailOrSkipped);
}

void GetMoreTimedContentTimeButton::OnVideoNotReady() {
    isRewardedWatched = false;
    isSelectable = true;
    EventManager::Send(AdIsNotReadyEvent::Create(std::string("rw_timed_content")));
}

// Climbs from the button to the nearest panel and reads its number before the event goes out, as
// that event also stops the panel's count. With no panel above it, 0 seconds are sent.
void GetMoreTimedContentTimeButton::OnRewardedVideoSucess() {
    GetExtraTimePanel* panel = nullptr;
    for (eng::Transform* t = transform(); t && !panel; t = t->parent())
        panel = t->gameObject()->GetComponent<GetExtraTimePanel>();
    EventManager::Send(TimedContentGetMoreTimeEvent::Create(panel ? panel->CurrentTime() : 0));
}

void GetMoreTimedContentTimeButton::OnRewardedVideoFailOrSkipped() {
    isRewardedWatched = false;
    isSelectable = true;
}

void LoseTimedContentButton::Awake() {
    if (auto* b = gameObject()->GetComponent<eng::ui::Button>())
        b->onClick.AddListener(this, [this] { OnPointerClick(); });
}

void LoseTimedContentButton::OnPointerClick() {
    if (!clickable) return;
    // Cleared before sending, so further clicks do not report giving up twice.
    clickable = false;
    EventManager::Send(TimedContentLoseButtonClickdEvent::Create());
}

void TimedContentFailedCanvas::RegisterTypes() {
    // One name stands for the whole group: once it is registered, repeated calls add nothing.
    if (UiTemplates::HasType("TimedContentFailedCanvas")) return;
    UiTemplates::RegisterType<TimedContentFailedCanvas>("TimedContentFailedCanvas");
    UiTemplates::RegisterType<TimedContentStartedCanvas>("TimedContentStartedCanvas");
    UiTemplates::RegisterType("GetExtraTimePanel",
                              [](eng::GameObject& go, const eng::Json& v, eng::GameObject&) {
                                  auto* p = go.AddComponent<GetExtraTimePanel>();
                                  // The count's length comes from the template, with 5 s when it
                                  // gives none. It must be set before StartCountDown, because
                                  // CountDown plans its steps from it.
                                  p->countDownDuration = UiTemplates::Number(v, "countDownDuration", 5);
                                  return static_cast<eng::Component*>(p);
                              });
    UiTemplates::RegisterType(
        "GetMoreTimedContentTimeButton", [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<GetMoreTimedContentTimeButton>());
        });
    UiTemplates::RegisterType(
        "LoseTimedContentButton", [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<LoseTimedContentButton>());
        });
}

} // namespace game
