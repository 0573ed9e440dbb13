/*
 * Runs the gift bar and gift box of the trophy room as a chain of tweens, routines and button
 * clicks. A hook signal brings the counts to UpdateGiftProgressBar, which draws the bar; after a
 * placed trophy the end of the fill decides between handing the controls back and starting the
 * box. From there stage_ gates the two buttons, so a click counts in its own stage alone, while
 * clip_ holds the routine of the current step. The collection index and the reward looked up on
 * opening stay in members, because the claim that pays them comes many frames later.
 */
#include "game/meta/trophy_gift.h"

#include "game/config/config_vars.h"
#include "game/economy/currency_system.h"
#include "game/framework/save_system.h"
#include "game/framework/swipe_manager.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "game/levels/level_system.h"
#include "game/meta/gashapon_rewards.h"
#include "game/meta/trophy_rules.h"
#include "platform/core/log.h"
#include "platform/json/json.h"
#include "platform/prefs/preferences.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

// A handle that yields null turns the call into a no-op, so a layout without one of the parts
// still runs the rest of the sequence.
void SetActive(const eng::Handle<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}

void SetAlpha(const eng::Handle<eng::ui::CanvasGroup>& g, float a) {
    if (eng::ui::CanvasGroup* group = g.get()) group->SetAlpha(a);
}

// Scale 0 hides a part while its object stays active, so a later tween can grow it from nothing,
// as the rewards layout and the claim button do.
void SetScale(eng::Component* c, float s) {
    if (c) c->transform()->SetLocalScale(eng::Vec3::One() * s);
}

// Sends the event with the highest level reached, or level 1 when no LevelSystem is registered.
// The collection is the text the callers read from the panel's label.
void Report(const std::string& name, const std::string& collection) {
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    eng::services::AnalyticsService::GetInstance().Event(
        name, levels ? levels->highestLevelNumber : 1,
        eng::services::AnalyticsParams().Add("current_concept", collection));
}

} // namespace

// Copies the settings and the wired parts but no running state: stage, tweens, routines,
// connections and listener ids start at their defaults in a clone. The copied handles still point
// at the source's parts until OnCloned remaps them, so a new wired part has to be added in both
// places.
GashaponTrophyGiftSystem::GashaponTrophyGiftSystem(const GashaponTrophyGiftSystem& o)
    : eng::Component(o), m_GashaponConfiguration(o.m_GashaponConfiguration),
      m_AllGiftRewards(o.m_AllGiftRewards), m_CanvasGroup(o.m_CanvasGroup),
      m_ProgressBarCanvasGroup(o.m_ProgressBarCanvasGroup),
      m_CompletedCollectionCanvasGroup(o.m_CompletedCollectionCanvasGroup),
      m_GiftTempProgressBar(o.m_GiftTempProgressBar), m_GiftProgressBar(o.m_GiftProgressBar),
      m_GiftPanelConceptText(o.m_GiftPanelConceptText),
      m_GiftProgressBarItemAmountText(o.m_GiftProgressBarItemAmountText),
      m_TempBarFillTime(o.m_TempBarFillTime), m_BarFillTime(o.m_BarFillTime),
      m_BarFillDelayTime(o.m_BarFillDelayTime), m_OpenGiftBoxTButton(o.m_OpenGiftBoxTButton),
      m_ClaimGiftButtonText(o.m_ClaimGiftButtonText),
      m_GiftBoxImageRectTransform(o.m_GiftBoxImageRectTransform), m_GiftBoxShowPoint(o.m_GiftBoxShowPoint),
      m_GiftBoxScreenFader(o.m_GiftBoxScreenFader), m_GiftBoxLid(o.m_GiftBoxLid),
      m_GiftBoxAnimationDuration(o.m_GiftBoxAnimationDuration),
      m_GiftBoxAnimationScaleValue(o.m_GiftBoxAnimationScaleValue), m_BoxOpenStateTime(o.m_BoxOpenStateTime),
      m_ConfettiParticle(o.m_ConfettiParticle), m_RewardShowCanvasGroup(o.m_RewardShowCanvasGroup),
      m_RewardsLayoutTransform(o.m_RewardsLayoutTransform), m_MoneyReward(o.m_MoneyReward),
      m_UndoReward(o.m_UndoReward), m_MoneyRewardAmount(o.m_MoneyRewardAmount),
      m_UndoRewardAmount(o.m_UndoRewardAmount), m_ClaimRewardsButton(o.m_ClaimRewardsButton),
      m_RewardPanelOpenTime(o.m_RewardPanelOpenTime), m_RewarPanelAlphaValue(o.m_RewarPanelAlphaValue),
      m_ClaimButtonAnimationTime(o.m_ClaimButtonAnimationTime),
      m_RewardPanelCloseTime(o.m_RewardPanelCloseTime), m_MoneySpawnPoint(o.m_MoneySpawnPoint),
      m_GashaponButtonObject(o.m_GashaponButtonObject),
      m_ExitGashaponButtonObject(o.m_ExitGashaponButtonObject) {}

// Parts are grouped by type because each loop runs over pointers of one type. The box's default
// parent is missing here on purpose: it is not copied either, and Awake reads it from the box.
void GashaponTrophyGiftSystem::OnCloned(const eng::CloneMap& map) {
    for (auto* g : {&m_CanvasGroup, &m_ProgressBarCanvasGroup, &m_CompletedCollectionCanvasGroup,
                    &m_RewardShowCanvasGroup})
        *g = map.Remap(*g);
    for (auto* i : {&m_GiftTempProgressBar, &m_GiftProgressBar, &m_GiftBoxScreenFader, &m_GiftBoxLid})
        *i = map.Remap(*i);
    for (auto* t : {&m_GiftPanelConceptText, &m_GiftProgressBarItemAmountText, &m_ClaimGiftButtonText,
                    &m_MoneyRewardAmount, &m_UndoRewardAmount})
        *t = map.Remap(*t);
    for (auto* r :
         {&m_GiftBoxImageRectTransform, &m_GiftBoxShowPoint, &m_RewardsLayoutTransform, &m_MoneySpawnPoint})
        *r = map.Remap(*r);
    for (auto* g : {&m_MoneyReward, &m_UndoReward, &m_GashaponButtonObject, &m_ExitGashaponButtonObject})
        *g = map.Remap(*g);
    m_OpenGiftBoxTButton = map.Remap(m_OpenGiftBoxTButton);
    m_ClaimRewardsButton = map.Remap(m_ClaimRewardsButton);
    m_ConfettiParticle = map.Remap(m_ConfettiParticle);
}

void GashaponTrophyGiftSystem::Awake() {
    // The remote list replaces the built-in one; a text that is no list leaves none.
    const std::string text = ConfigVars::Instance().gashaponAllGiftRewards();
    AllGiftRewards remote;
    if (eng::JsonReadResult r = eng::JsonRead(text, remote); !r.ok())
        eng::Log::Warning("gashapon_gift_rewards_list could not be read (" + r.error +
                          "); no gifts are paid");
    // The move also happens after a failed read, so the built-in list does not outlive this call
    // in either case.
    m_AllGiftRewards = std::move(remote);
    if (eng::ui::RectTransform* box = m_GiftBoxImageRectTransform.get()) {
        // The home of the box is noted before ShowGiftBox can move it to another parent, and
        // PutGiftBoxBack restores it from here. One axis stands for the whole scale, so the box
        // must be scaled evenly.
        _giftBoxDefaultParent.Reset(box->parent());
        _giftBoxDefaultPos = box->anchoredPosition();
        _giftBoxDefaultScale = box->localScale().x;
    }
}

// The hook callbacks hold a handle and test it, so a signal that comes after this component is
// gone does nothing. The listener ids are kept so that OnDisable can take off exactly these
// listeners; left on, another would be added at each enable.
void GashaponTrophyGiftSystem::OnEnable() {
    eng::Handle<GashaponTrophyGiftSystem> self(this);
    TrophyRoomHooks& hooks = TrophyHooks();
    update_ = hooks.OnUpdateGiftProgressBar.Connect(
        [self](float target, float max, std::string name, bool changes, int index) {
            if (self) self->UpdateGiftProgressBar(target, max, name, changes, index);
        });
    visible_ = hooks.OnSetVisibleProgressBarPanel.Connect([self](int alpha) {
        if (self) self->SetVisibleProgressPanel(alpha);
    });
    if (eng::ui::Button* b = m_OpenGiftBoxTButton.get())
        openClick_ = b->onClick.AddListener(this, [this] { OpenGiftBoxButtonFunction(); });
    if (eng::ui::Button* b = m_ClaimRewardsButton.get())
        claimClick_ = b->onClick.AddListener(this, [this] { ClaimRewardsButtonFunction(); });
}

void GashaponTrophyGiftSystem::OnDisable() {
    update_.Disconnect();
    visible_.Disconnect();
    if (eng::ui::Button* b = m_OpenGiftBoxTButton.get()) b->onClick.RemoveListener(openClick_);
    if (eng::ui::Button* b = m_ClaimRewardsButton.get()) b->onClick.RemoveListener(claimClick_);
    // Both routines and all six tweens act on the parts over time, so they stop with the
    // component. A tween added to the class belongs in the list below.
    clip_.Stop();
    swipeLater_.Stop();
    for (eng::Tween* t : {&tempBar_, &bar_, &box_, &boxScale_, &fader_, &panel_})
        t->Kill();
}

std::string GashaponTrophyGiftSystem::shownCount() const {
    const eng::ui::Text* t = m_GiftProgressBarItemAmountText.get();
    return t ? t->text() : std::string();
}

// The key is the configured prefix followed by the collection index, so collection 3 reads the
// prefix plus "3". The mark is set by the claim and not by the box appearing, so a gift that was
// seen but not claimed still counts as not shown, unless the configured default says otherwise.
bool GashaponTrophyGiftSystem::GiftShown(int index) const {
    return eng::Preferences::Instance().GetInt(m_GashaponConfiguration.giftPreferenceKey +
                                                   std::to_string(index),
                                               m_GashaponConfiguration.giftDefault) != 0;
}

// The alpha doubles as the visible flag that UpdateGiftProgressBar tests. Raycasts follow it, so a
// hidden panel does not catch touches.
void GashaponTrophyGiftSystem::SetVisibleProgressPanel(int alpha) {
    if (eng::ui::CanvasGroup* g = m_CanvasGroup.get()) {
        g->SetAlpha(float(alpha));
        g->SetBlocksRaycasts(alpha != 0);
    }
}

// Undoes what the box went through in ShowGiftBox, OpenGiftClip and ClaimClip: parent, scale,
// position, lid angle, open button and active state.
void GashaponTrophyGiftSystem::PutGiftBoxBack() {
    eng::ui::RectTransform* box = m_GiftBoxImageRectTransform.get();
    if (!box) return;
    // The parent comes first because the anchored position set below is measured against it.
    if (eng::Transform* home = _giftBoxDefaultParent.get()) box->SetParent(home, false);
    box->SetLocalScale(eng::Vec3::One() * _giftBoxDefaultScale);
    box->SetAnchoredPosition(_giftBoxDefaultPos);
    if (eng::ui::Image* lid = m_GiftBoxLid.get()) lid->transform()->SetLocalEulerAngles(eng::Vec3::Zero());
    SetScale(m_OpenGiftBoxTButton.get(), 0);
    box->gameObject()->SetActive(true);
}

// The machine button and the exit button go and come back together, so the player cannot leave by
// one of them while a gift is on its way.
void GashaponTrophyGiftSystem::SetMachineButtons(bool shown) {
    SetActive(m_GashaponButtonObject, shown);
    SetActive(m_ExitGashaponButtonObject, shown);
}

// Draws the bar for collection `index` with `target` of `max` trophies placed. With haveChanges a
// trophy has just been placed and the end of the fill leads on to OnBarFilled; without it the
// collection is merely in view.
void GashaponTrophyGiftSystem::UpdateGiftProgressBar(float target, float max, const std::string& name,
                                                     bool haveChanges, int index) {
    const eng::ui::CanvasGroup* panel = m_CanvasGroup.get();
    // Updates for a hidden panel are dropped whole, index and counts included.
    // LockerRoomController::GoToRoom therefore shows the panel before it loads the trophies.
    if (!panel || panel->alpha() <= 0 || !panel->gameObject()->activeInHierarchy()) return;
    _currentSetupIndex = index;
    _target = int(target);
    _max = int(max);
    const GiftBarView view = GiftBarFor(_target, _max, haveChanges);
    // Both groups are cleared first, so the branches below need to turn on just the ones that
    // apply.
    SetAlpha(m_ProgressBarCanvasGroup, 0);
    SetAlpha(m_CompletedCollectionCanvasGroup, 0);
    if (haveChanges) {
        PutGiftBoxBack();
        SetAlpha(m_ProgressBarCanvasGroup, 1);
        if (view.hideMachineButtons) SetMachineButtons(false);
    } else {
        // Starting from empty lets the tween further down sweep the bar up to the current fill
        // each time a collection comes into view.
        if (eng::ui::Image* bar = m_GiftProgressBar.get()) bar->SetFillAmount(0);
        SetAlpha(m_ProgressBarCanvasGroup, view.showProgressGroup ? 1.0f : 0.0f);
        SetAlpha(m_CompletedCollectionCanvasGroup, view.showCompletedGroup ? 1.0f : 0.0f);
        // A complete collection whose gift was never claimed (the app stopped while it
        // showed) offers it again.
        if (view.complete && stage_ == GiftStage::None && !TrophyHooks().placingTrophy && !GiftShown(index)) {
            // The stage test keeps repeated updates from restarting a box that is already up, and
            // placingTrophy holds the box back while a trophy is still travelling to its shelf.
            SetMachineButtons(false);
            PutGiftBoxBack();
            clip_.Stop();
            clip_ = eng::StartRoutine(this, ShowGiftBox(0.5f));
        }
    }
    // ClaimClip leaves the box switched off. It returns here once an incomplete collection is in
    // view, while a complete one keeps it hidden.
    if (m_GiftBoxImageRectTransform && !m_GiftBoxImageRectTransform->gameObject()->activeSelf() &&
        !view.complete)
        PutGiftBoxBack();
    if (eng::ui::Text* t = m_GiftPanelConceptText.get()) t->SetText(name);
    if (eng::ui::Text* t = m_GiftProgressBarItemAmountText.get())
        t->SetText(std::to_string(view.shownCount) + "/" + std::to_string(_max));
    eng::ui::Image* temp = m_GiftTempProgressBar.get();
    eng::ui::Image* bar = m_GiftProgressBar.get();
    // Tweens of the previous update would go on writing the same fill amounts, so they end before
    // new values are set.
    tempBar_.Kill();
    bar_.Kill();
    if (haveChanges) {
        if (temp) temp->SetFillAmount(view.startFill);
        if (bar) bar->SetFillAmount(view.startFill);
        if (temp)
            tempBar_ =
                eng::tween::FillAmount(temp, view.targetFill, m_TempBarFillTime).SetDelay(m_BarFillDelayTime);
    } else if (temp) {
        temp->SetFillAmount(0);
    }
    // The main bar waits for the temporary one: 0.2 s delay plus 0.3 s fill gives 0.5 s, and its
    // own 0.5 s fill then ends 1.0 s after the update with the default times.
    const float delay = haveChanges ? m_TempBarFillTime + m_BarFillDelayTime : 0.0f;
    const float value = view.targetFill;
    // Without a bar image there is no tween to finish, so the next step is called directly;
    // otherwise the gift or the return of the swipes would never come.
    if (!bar) {
        if (haveChanges) OnBarFilled(value);
        return;
    }
    eng::Handle<GashaponTrophyGiftSystem> self(this);
    bar_ = eng::tween::FillAmount(bar, value, m_BarFillTime)
               .SetDelay(delay)
               .SetEase(eng::Ease::OutQuad)
               .OnComplete([self, haveChanges, value] {
                   if (self && haveChanges) self->OnBarFilled(value);
               });
}

// The end of a fill after a trophy was placed.
void GashaponTrophyGiftSystem::OnBarFilled(float value) {
    // The text held the view's count during the fill and now takes the real one.
    if (eng::ui::Text* t = m_GiftProgressBarItemAmountText.get())
        t->SetText(std::to_string(_target) + "/" + std::to_string(_max));
    const auto swipeLater = [this](float seconds, bool buttons) {
        swipeLater_.Stop();
        // The routine lambda captures nothing and takes its values as parameters, since parameters
        // are copied into the coroutine's frame while captures would vanish with the temporary
        // lambda at the first wait.
        swipeLater_ = eng::StartRoutine(
            this, [](GashaponTrophyGiftSystem* gift, float wait, bool back) -> eng::Routine {
                auto later = eng::WaitSeconds(wait);
                co_await later;
                if (back) gift->SetMachineButtons(true);
                TrophyHooks().OnSwipeReady.Emit();
            }(this, seconds, buttons));
    };
    // An unfinished collection has no gift to wait for: swipes return after a second, and the
    // machine buttons are left as they are.
    if (value < 1) {
        swipeLater(1.0f, false);
        return;
    }
    switch (CollectionEndFor(_target, _max, true, GiftShown(_currentSetupIndex))) {
    case CollectionEnd::ShowGift:
        clip_.Stop();
        clip_ = eng::StartRoutine(this, ShowGiftBox(1.0f));
        break;
    case CollectionEnd::ReturnControls: // its gift was had already: the room is the player's again
        swipeLater(1.0f, true);
        break;
    case CollectionEnd::None:
        break;
    }
}

eng::Routine GashaponTrophyGiftSystem::ShowGiftBox(float delay) {
    // Set ahead of the first wait, so an update arriving during the delay finds the stage taken.
    stage_ = GiftStage::Box;
    SwipeManager::OnSetWorkingSwipe().Emit(false); // the gift is modal
    Report("collection_completed", m_GiftPanelConceptText ? m_GiftPanelConceptText->text() : std::string());
    // The rewards group becomes opaque further down while the box is still closed, so its contents
    // are shrunk to nothing beforehand.
    SetScale(m_RewardsLayoutTransform.get(), 0);
    SetScale(m_ClaimRewardsButton.get(), 0);
    if (eng::ui::Button* claim = m_ClaimRewardsButton.get()) claim->SetInteractable(false);
    auto wait = eng::WaitSeconds(delay);
    co_await wait;
    SetAlpha(m_ProgressBarCanvasGroup, 0);
    SetScale(m_OpenGiftBoxTButton.get(), 0);
    if (eng::ui::Button* open = m_OpenGiftBoxTButton.get()) open->SetInteractable(false);
    eng::ui::Image* fader = m_GiftBoxScreenFader.get();
    if (fader) {
        fader->SetAlpha(0);
        fader->gameObject()->SetActive(true);
        // The configured value is on a 0 to 255 scale: 190 / 255 gives an alpha of about 0.75.
        fader_ = eng::tween::Fade(fader, m_RewarPanelAlphaValue / 255.0f, m_RewardPanelOpenTime);
    }
    eng::ui::RectTransform* box = m_GiftBoxImageRectTransform.get();
    // Keeping the world pose avoids a jump on the change of parent; the move to local zero then
    // slides the box onto the show point.
    if (box && m_GiftBoxShowPoint) box->SetParent(m_GiftBoxShowPoint.get(), true);
    SetAlpha(m_RewardShowCanvasGroup, 1);
    if (box) {
        box_ = eng::tween::LocalMove(box, eng::Vec3::Zero(), m_GiftBoxAnimationDuration)
                   .SetEase(eng::Ease::InQuad);
        boxScale_ = eng::tween::Scale(box, m_GiftBoxAnimationScaleValue, m_GiftBoxAnimationDuration)
                        .SetEase(eng::Ease::OutBack);
    }
    auto grown = eng::WaitSeconds(m_GiftBoxAnimationDuration);
    co_await grown;
    // The button is visible from here but takes no click until its label has faded in.
    SetScale(m_OpenGiftBoxTButton.get(), 1);
    SetAlpha(m_ProgressBarCanvasGroup, 0);
    SetAlpha(m_CompletedCollectionCanvasGroup, 1);
    if (eng::ui::Text* label = m_ClaimGiftButtonText.get()) {
        label->SetAlpha(0);
        panel_ = eng::tween::Fade(label, 1, 0.5f);
    }
    auto labelled = eng::WaitSeconds(0.5f);
    co_await labelled;
    if (eng::ui::Button* open = m_OpenGiftBoxTButton.get()) open->SetInteractable(true);
}

// Moving on to Opening at once makes a second tap fall out at the stage test.
void GashaponTrophyGiftSystem::OpenGiftBoxButtonFunction() {
    if (stage_ != GiftStage::Box) return;
    stage_ = GiftStage::Opening;
    if (eng::ui::Button* open = m_OpenGiftBoxTButton.get()) open->SetInteractable(false);
    clip_.Stop();
    clip_ = eng::StartRoutine(this, OpenGiftClip());
}

// The reward panel comes 3.65 s after the tap with the default times: 0.25 s label fade, 0.4 s lid
// and 3.0 s of confetti. The lid reuses the tween slot of the box's flight, so OnDisable ends it
// too.
eng::Routine GashaponTrophyGiftSystem::OpenGiftClip() {
    if (eng::ui::Text* label = m_ClaimGiftButtonText.get()) panel_ = eng::tween::Fade(label, 0, 0.25f);
    auto faded = eng::WaitSeconds(0.25f);
    co_await faded;
    SetScale(m_OpenGiftBoxTButton.get(), 0);
    // The lid swings open.
    if (eng::ui::Image* lid = m_GiftBoxLid.get())
        box_ = eng::tween::LocalRotate(lid->transform(), {0, 0, 35}, m_BoxOpenStateTime)
                   .SetEase(eng::Ease::OutBack);
    auto opened = eng::WaitSeconds(m_BoxOpenStateTime);
    co_await opened;
    if (VibrationSystem* v = Tovan::FindRegistered<VibrationSystem>())
        v->TriggerHapticIfEnabled(HapticPreset::MediumImpact);
    if (eng::ParticleSystem* confetti = m_ConfettiParticle.get()) {
        confetti->gameObject()->SetActive(true);
        confetti->Emit(80);
    }
    auto celebrated = eng::WaitSeconds(kRewardPanelDelay);
    co_await celebrated;
    ShowRewardPanel();
}

// Looks the reward up once and keeps it, so the claim pays the same amounts that the rows show.
void GashaponTrophyGiftSystem::ShowRewardPanel() {
    stage_ = GiftStage::Rewards;
    // A list without this collection's entry pays nothing: both rows stay hidden.
    _currentGiftReward = GiftFor(m_AllGiftRewards, _currentSetupIndex);
    SetActive(m_MoneyReward, _currentGiftReward.moneyAmount > 0);
    SetActive(m_UndoReward, _currentGiftReward.undoAmount > 0);
    if (eng::ui::Text* t = m_MoneyRewardAmount.get())
        t->SetText("+" + std::to_string(_currentGiftReward.moneyAmount));
    if (eng::ui::Text* t = m_UndoRewardAmount.get())
        t->SetText("+" + std::to_string(_currentGiftReward.undoAmount));
    eng::Handle<GashaponTrophyGiftSystem> self(this);
    eng::ui::RectTransform* layout = m_RewardsLayoutTransform.get();
    // Used by both paths below, after the layout has grown or at once when there is none. The
    // claim button cannot be pressed before this, although the stage already allows it.
    auto claimUp = [self] {
        GashaponTrophyGiftSystem* gift = self.get();
        if (!gift) return;
        if (eng::ui::Button* claim = gift->m_ClaimRewardsButton.get()) {
            gift->boxScale_ = eng::tween::Scale(claim->transform(), 1.0f, gift->m_ClaimButtonAnimationTime)
                                  .SetEase(eng::Ease::OutBack);
            claim->SetInteractable(true);
        }
    };
    if (!layout) {
        claimUp();
        return;
    }
    panel_ = eng::tween::Scale(layout, 1.0f, m_RewardPanelOpenTime)
                 .SetEase(eng::Ease::OutBack)
                 .OnComplete(claimUp, this);
}

void GashaponTrophyGiftSystem::ClaimRewardsButtonFunction() {
    if (stage_ != GiftStage::Rewards) return;
    // Leaving the stage before anything is paid keeps a second click from paying twice.
    stage_ = GiftStage::None;
    Report("gift_claimed", m_GiftPanelConceptText ? m_GiftPanelConceptText->text() : std::string());
    if (_currentGiftReward.moneyAmount > 0) {
        CurrencySystem* currencies = Tovan::GetSystem<CurrencySystem>();
        if (CurrencyData* gold = currencies ? currencies->GetCurrency(CurrencySystem::Gold) : nullptr)
            gold->AddCurrency(double(_currentGiftReward.moneyAmount), m_MoneySpawnPoint.get(), nullptr);
    }
    // Free undos add to those left: 2 in hand and a gift of 3 make 5.
    if (_currentGiftReward.undoAmount > 0)
        GashaponUndoReward::SetTryCount(GashaponUndoReward::TryCount() + _currentGiftReward.undoAmount);
    // The mark goes with the payment, and both are written now: a gift cut short by the app
    // stopping is offered again rather than lost.
    eng::Preferences::Instance().SetInt(
        m_GashaponConfiguration.giftPreferenceKey + std::to_string(_currentSetupIndex), 1);
    eng::Preferences::Instance().SaveSoon();
    if (SaveSystem* save = Tovan::GetSystem<SaveSystem>()) save->PersistSoon();
    if (eng::ui::Button* claim = m_ClaimRewardsButton.get()) claim->SetInteractable(false);
    clip_.Stop();
    // The stage is already None while this clip plays, so it is the mark written above that keeps
    // UpdateGiftProgressBar from offering the same gift again.
    clip_ = eng::StartRoutine(this, ClaimClip());
}

// Clears the gift away and returns the room to the player, 0.4 s after the claim with the default
// times.
eng::Routine GashaponTrophyGiftSystem::ClaimClip() {
    if (eng::ui::CanvasGroup* group = m_RewardShowCanvasGroup.get())
        panel_ = eng::tween::Fade(group, 0, m_RewardPanelCloseTime);
    auto closed = eng::WaitSeconds(m_RewardPanelCloseTime);
    co_await closed;
    if (eng::ui::RectTransform* box = m_GiftBoxImageRectTransform.get()) box->gameObject()->SetActive(false);
    // Shrunk after the fade, so the next gift's layout and button grow from nothing again.
    SetScale(m_RewardsLayoutTransform.get(), 0);
    SetScale(m_ClaimRewardsButton.get(), 0);
    auto settle = eng::WaitSeconds(0.1f);
    co_await settle;
    if (eng::ui::Image* fader = m_GiftBoxScreenFader.get()) fader->gameObject()->SetActive(false);
    SetMachineButtons(true);
    // LockerController answers with SetSwipeController, which turns on the swipes that ShowGiftBox
    // switched off.
    TrophyHooks().OnSwipeReady.Emit();
    SetAlpha(m_ProgressBarCanvasGroup, 1);
}

} // namespace game
