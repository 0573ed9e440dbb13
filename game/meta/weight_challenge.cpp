/*
 * Runs the weight challenge mode, from the list of challenge cards to the win or lose screen. A
 * card takes coins or a video and then emits on the shared ChallengeHooks(); the screen controller
 * answers by loading the level, and the scale controller seats the box and adds up the weight
 * changes. A reading that holds on target emits the win, while the countdown in the screen
 * controller's Update emits the loss. The classes speak mostly through those hooks, connecting in
 * OnEnable and disconnecting in OnDisable. Challenge state, play counts, shown pop-ups and the
 * warning mark live in preferences under keys from the configuration.
 */
#include "game/meta/weight_challenge.h"

#include <algorithm>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/config/config_vars.h"
#include "game/economy/currency_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/tovan.h"
#include "game/framework/vibration_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_json.h"
#include "game/levels/level_system.h"
#include "game/meta/gashapon_seam.h"
#include "game/meta/reward_roluette_panel.h"
#include "game/publishing/ad_events.h"
#include "game/publishing/capsule_events.h"
#include "game/ui/currency_panel_seam.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/json/json.h"
#include "platform/prefs/preferences.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"

namespace game {

namespace {

eng::Preferences& Prefs() {
    return eng::Preferences::Instance();
}

LevelSystem* Levels() {
    return Tovan::FindRegistered<LevelSystem>();
}

// Falls back to 1 when no level system is registered, so reports and unlock checks still have a
// level number to work with.
int HighestLevel() {
    LevelSystem* l = Levels();
    return l ? l->highestLevelNumber : 1;
}

const LevelData* AsLevel(const ILevel* level) {
    return dynamic_cast<const LevelData*>(level);
}

// The cast gives null both for a null level and for a level of another type, so either one counts
// as not a challenge.
bool IsChallenge(const ILevel* level) {
    const LevelData* d = AsLevel(level);
    return d && d->gameLevelType == GameLevelType::CHALLENGE;
}

bool ModeOn() {
    return ConfigVars::Instance().isWeightChallengeEnabled();
}

void SetActive(const eng::Handle<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}

void Report(const std::string& name, const eng::services::AnalyticsParams& params = {}) {
    eng::services::AnalyticsService::GetInstance().Event(name, HighestLevel(), params);
}

// A parsed colour with zero alpha is taken as a failed parse and replaced with white. A fully
// transparent colour therefore cannot be configured through this path.
eng::Color Html(const std::string& html) {
    eng::Color c = Constants::ParseHtmlString(html);
    return c.a <= 0 ? eng::Color::White() : c;
}

template <class B>
void Bind(eng::Component* owner, const eng::Handle<eng::ui::Button>& b, B fn,
          std::vector<std::pair<eng::Handle<eng::ui::Button>, int>>& out) {
    // The listener id is kept beside the button, so Unbind can remove exactly this listener and
    // leave others on the same button alone. A missing button adds nothing to the list.
    if (eng::ui::Button* button = b.get()) out.emplace_back(b, button->onClick.AddListener(owner, fn));
}

void Unbind(std::vector<std::pair<eng::Handle<eng::ui::Button>, int>>& bound) {
    // A button destroyed since Bind leaves an empty handle and is skipped. The list is cleared
    // afterwards, so the next OnEnable starts from nothing and does not remove old ids twice.
    for (auto& [button, id] : bound)
        if (button) button->onClick.RemoveListener(id);
    bound.clear();
}

} // namespace

// Every emitter and listener in the mode has to go through this one hub; a hook taken from a
// separate instance would reach nobody.
WeightChallengeHooks& ChallengeHooks() {
    return GameWide<WeightChallengeHooks>();
}

// ---- configuration ----

WeightChallangeConfiguration WeightChallangeConfiguration::Load() {
    WeightChallangeConfiguration c;
    auto asset = eng::Assets::Load<eng::TextAsset>(kAddress);
    if (const eng::TextAsset* text = asset.asset()) {
        // The text is read into a second object, so a read that fails halfway cannot leave c with
        // a mix of file values and defaults. On failure c keeps the built-in values.
        WeightChallangeConfiguration read;
        eng::JsonReadResult r = eng::JsonRead(text->text, read);
        if (r.ok())
            c = read;
        else
            eng::Log::ErrorF("The weight challenge settings in '{0}' could not be read: {1}", kAddress,
                             r.error);
    } else {
        eng::Log::Warning(std::string("No weight challenge settings at '") + kAddress +
                          "'; the built-in keys are used");
    }
    // Released after the parse, because the text being read belongs to the asset.
    asset.Release();
    return c;
}

// Each challenge has its own key, the prefix followed by its id: id 7 is stored under the prefix
// with "7" appended. An id with nothing stored yields the configured default.
int WeightChallangeConfiguration::State(int id) const {
    return Prefs().GetInt(weightChallengeStatePrefKey + std::to_string(id),
                          weightChallengeStatePrefDefaultValue);
}
void WeightChallangeConfiguration::SetState(int id, int state) const {
    Prefs().SetInt(weightChallengeStatePrefKey + std::to_string(id), state);
    // The state decides how a card looks and how a later win is rewarded, so a save is requested
    // as soon as it changes.
    Prefs().SaveSoon();
}
int WeightChallangeConfiguration::PlayCount(int id) const {
    return Prefs().GetInt(weightChallengeLevelPlayCounterPrefKey + std::to_string(id),
                          weightChallengeLevelPlayCounterPrefDefaultValue);
}
void WeightChallangeConfiguration::SetPlayCount(int id, int count) const {
    Prefs().SetInt(weightChallengeLevelPlayCounterPrefKey + std::to_string(id), count);
}

// ---- one card ----

WeightChallengeContent::WeightChallengeContent(const WeightChallengeContent& o)
    : eng::Component(o), m_WeightChallengeConfiguration(o.m_WeightChallengeConfiguration),
      m_ChallengeEntryPriceText(o.m_ChallengeEntryPriceText),
      m_ChallengeRewardPriceText(o.m_ChallengeRewardPriceText), m_ChallengeLevelText(o.m_ChallengeLevelText),
      m_ChallengeInfoText(o.m_ChallengeInfoText),
      m_PlayWithRewardedButtonText(o.m_PlayWithRewardedButtonText), m_UnlockLevelText(o.m_UnlockLevelText),
      m_InfoTextColors(o.m_InfoTextColors), m_BorderImage(o.m_BorderImage), m_ContentImage(o.m_ContentImage),
      m_RewardLabelImage(o.m_RewardLabelImage), m_FaderImage(o.m_FaderImage),
      m_PlayWithMoneyButton(o.m_PlayWithMoneyButton), m_PlayWithRewardButton(o.m_PlayWithRewardButton),
      m_UnlockLevelImage(o.m_UnlockLevelImage), m_ContentLineObject(o.m_ContentLineObject),
      m_RewardLabel(o.m_RewardLabel) {}

// The copy constructor leaves these handles pointing at the source card's children. They are sent
// through the clone map so that the copy drives its own texts, images and buttons; a new handle
// field has to be added both there and here.
void WeightChallengeContent::OnCloned(const eng::CloneMap& map) {
    for (auto* t : {&m_ChallengeEntryPriceText, &m_ChallengeRewardPriceText, &m_ChallengeLevelText,
                    &m_ChallengeInfoText, &m_PlayWithRewardedButtonText, &m_UnlockLevelText})
        *t = map.Remap(*t);
    for (auto* i : {&m_BorderImage, &m_ContentImage, &m_RewardLabelImage, &m_FaderImage})
        *i = map.Remap(*i);
    m_PlayWithMoneyButton = map.Remap(m_PlayWithMoneyButton);
    m_PlayWithRewardButton = map.Remap(m_PlayWithRewardButton);
    m_UnlockLevelImage = map.Remap(m_UnlockLevelImage);
    m_ContentLineObject = map.Remap(m_ContentLineObject);
    m_RewardLabel = map.Remap(m_RewardLabel);
}

// The configuration must be set on the card before this call, since UpdateUI reads the stored
// state through its keys. SpawnContent does it in that order.
void WeightChallengeContent::Initialize(const WeightChallengeContentData& entry, int index) {
    _myData = entry;
    _currentLevelIndex = index;
    _currentUnlockLevel = entry.unlockedLevel;
    // Lets OnEnable refresh the card from now on. Before this point there is no entry to show.
    _isInitialized = true;
    UpdateUI();
    InitializeUI();
}

void WeightChallengeContent::InitializeUI() {
    // The first card has nothing above it to be joined to, so its line is hidden.
    SetActive(m_ContentLineObject, _currentLevelIndex != 0);
    if (auto* t = m_ChallengeEntryPriceText.get()) t->SetText("x" + std::to_string(_myData.requireMoney));
    if (auto* t = m_ChallengeRewardPriceText.get()) t->SetText("x" + std::to_string(_myData.rewardPrice));
    // The index counts from 0 but the label from 1, so the card at index 0 reads "#1". This is the
    // place in the list, not the level id.
    if (auto* t = m_ChallengeLevelText.get()) t->SetText("#" + std::to_string(_currentLevelIndex + 1));
    const auto& pictures = m_WeightChallengeConfiguration.contentSprites;
    // An empty list leaves the picture's own colour. The check also matters for
    // ChallengeSpriteIndex, which is handed the list size to choose within.
    if (auto* img = m_ContentImage.get(); img && !pictures.empty())
        img->SetColor(Html(pictures[size_t(ChallengeSpriteIndex(
            _myData.contentSpriteIndex, int(pictures.size()), "weight challenge card"))]));
}

// Gathers the stored state, balance, level and configuration into plain facts, lets
// ChallengeCardFor decide, and then only applies the answer to the widgets. It can be called again
// whenever one of those facts may have changed; nothing is charged or stored here.
void WeightChallengeContent::UpdateUI() {
    ChallengeCardFacts f;
    f.state = m_WeightChallengeConfiguration.State(_myData.levelID);
    f.scenario = ConfigVars::Instance().weightChallengeEnterScenarioIndex();
    CurrencyData* gold = CurrencySystem::GoldCurrency();
    f.balance = gold ? gold->Currency() : 0;
    f.highestLevelNumber = HighestLevel();
    f.unlockLevel = _currentUnlockLevel;
    f.requireMoney = _myData.requireMoney;
    f.earnMoneyNextPlays = ConfigVars::Instance().isWeightChallengePriceCanGetNextWins();
    view_ = ChallengeCardFor(f);
    if (auto* b = m_PlayWithMoneyButton.get()) b->gameObject()->SetActive(view_.coinButton);
    if (auto* b = m_PlayWithRewardButton.get()) b->gameObject()->SetActive(view_.videoButton);
    // With an empty info text both the old text and the old colour stay as they are.
    if (auto* t = m_ChallengeInfoText.get(); t && !view_.infoText.empty()) {
        t->SetText(view_.infoText);
        // A colour index that is negative or past the end of the list keeps the present colour and
        // avoids reading outside the list.
        if (view_.infoColor >= 0 && size_t(view_.infoColor) < m_InfoTextColors.size())
            t->SetColor(m_InfoTextColors[size_t(view_.infoColor)]);
    }
    SetActive(m_RewardLabel, view_.rewardLabel);
    const auto& borders = m_WeightChallengeConfiguration.contentBorderSprites;
    const auto& labels = m_WeightChallengeConfiguration.rewarLabelSprites;
    if (auto* img = m_BorderImage.get(); img && !borders.empty())
        img->SetColor(Html(
            borders[size_t(ChallengeSpriteIndex(view_.spriteState, int(borders.size()), "card border"))]));
    if (auto* img = m_RewardLabelImage.get(); img && !labels.empty())
        img->SetColor(Html(
            labels[size_t(ChallengeSpriteIndex(view_.spriteState, int(labels.size()), "reward label"))]));
    if (auto* t = m_PlayWithRewardedButtonText.get()) t->SetText(view_.videoCaption);
    if (auto* img = m_FaderImage.get()) img->gameObject()->SetActive(view_.fader);
    SetActive(m_UnlockLevelImage, view_.locked);
    if (auto* t = m_UnlockLevelText.get())
        t->SetText("Unlocks at level " + std::to_string(_currentUnlockLevel));
}

void WeightChallengeContent::OnEnable() {
    if (auto* b = m_PlayWithMoneyButton.get())
        moneyClick_ = b->onClick.AddListener(this, [this] { PlayWithMoneyButtonFunction(); });
    if (auto* b = m_PlayWithRewardButton.get())
        videoClick_ = b->onClick.AddListener(this, [this] { PlayWithRewardedButtonFunction(); });
    // Becoming active can come before Initialize, as with a fresh instance of the prefab. Without
    // the flag the card would be drawn from an empty entry. Later activations refresh it, because
    // coins or level may have changed while it was hidden.
    if (_isInitialized) UpdateUI();
}

void WeightChallengeContent::OnDisable() {
    if (auto* b = m_PlayWithMoneyButton.get()) b->onClick.RemoveListener(moneyClick_);
    if (auto* b = m_PlayWithRewardButton.get()) b->onClick.RemoveListener(videoClick_);
    // Drops the event handlers of a video flow still under way, so a hidden card no longer reports
    // its steps.
    flow_.Clear();
}

// Both ways in, coins and video, end here. The entry is announced before the load is requested, so
// the list controller can record it and pass its reward to the money bridge ahead of the level.
void WeightChallengeContent::Enter() {
    ChallengeHooks().OnSetCurrentWeightChallenge.Emit(_myData);
    ChallengeHooks().OnLoadWeightChallengeLevel.Emit(_myData.levelID);
}

// Looks for the level first, then the balance, and takes coins last. The two refusals return
// before the charge, so a refused tap costs nothing.
void WeightChallengeContent::PlayWithMoneyButtonFunction() {
    LevelSystem* levels = Levels();
    CurrencyData* gold = CurrencySystem::GoldCurrency();
    // The level is looked up before any payment. An id in the configured list that has no level
    // ends in the NoLevel case with an error in the log.
    const bool exists = levels && levels->GetHighestWeightChallengeLevel(_myData.levelID) != nullptr;
    switch (ChallengeEntryFor(exists, gold ? gold->Currency() : 0, _myData.requireMoney)) {
    case ChallengeEntry::NoLevel:
        eng::Log::Error("Weight challenge " + std::to_string(_myData.levelID) +
                        " has no level; nothing is charged");
        return;
    case ChallengeEntry::TooPoor:
        eng::Log::Warning("Not enough coins for weight challenge " + std::to_string(_myData.levelID));
        // The card offered the coin button although the balance is too low, so what it shows is
        // out of date; redrawing brings it in line with the present balance.
        UpdateUI();
        return;
    case ChallengeEntry::Charge:
        break;
    }
    // Spending is an addition of a negative amount: a price of 50 adds -50.
    gold->AddCurrency(-double(_myData.requireMoney), false);
    Enter();
    Report("weight_challenge_enter_money",
           eng::services::AnalyticsParams().Add("weight_challenge_level_id", _myData.levelID));
}

void WeightChallengeContent::PlayWithRewardedButtonFunction() {
    // Clearing first keeps a repeated tap from registering the four handlers twice, which would
    // report each step twice.
    flow_.Clear();
    // The handlers exist only while this card's flow runs. These events carry no card, so if all
    // cards listened all the time, a single tap in a list of ten would be reported ten times. They
    // are registered before the tapped event is sent, so that it is reported too.
    flow_ += EventManager::RegisterHandler(this, &WeightChallengeContent::OnEnterTapped);
    flow_ += EventManager::RegisterHandler(this, &WeightChallengeContent::OnEnterStarted);
    flow_ += EventManager::RegisterHandler(this, &WeightChallengeContent::OnEnterCompleted);
    flow_ += EventManager::RegisterHandler(this, &WeightChallengeContent::OnEnterFailed);
    EventManager::Send(WeightChallengeEnterRWTappedEvent::Create());
    // The answer may arrive after the list has been rebuilt and this card destroyed. The handle
    // then gives null and the answer is dropped, where a captured this would dangle.
    eng::Handle<WeightChallengeContent> self(this);
    AskRewardedReady([self](bool ready) {
        if (auto* c = self.get()) c->OnRewardedVideoReady(ready);
    });
}

// Continues the flow begun by the tap. Without a ready video it announces that and ends, sending
// neither a started nor a failed event; with one it asks for the video and leaves the rest to the
// success and fail callbacks.
void WeightChallengeContent::OnRewardedVideoReady(bool ready) {
    eng::Log::Info(std::string("Is_Weight_Challenge_Enter_RW_Ready? : ") + (ready ? "True" : "False"));
    if (!ready) {
        EventManager::Send(AdIsNotReadyEvent::Create(std::string("weight_challenge_enter_rw")));
        flow_.Clear();
        return;
    }
    EventManager::Send(WeightChallengeEnterRWStartedEvent::Create());
    eng::Handle<WeightChallengeContent> self(this);
    // Both callbacks go through the handle for the same reason as the readiness answer: a video
    // lasts long enough for the card to be gone when it ends.
    auto ok = [self] {
        if (auto* c = self.get()) c->OnShowRewardedVideoSuccess();
    };
    auto fail = [self] {
        if (auto* c = self.get()) c->OnShowRewardedVideoFail();
    };
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(
        RewardedAdType::Level, RewardedSourceType::RW_Weight_Challenge_Enter, ok, fail, fail, ok));
}

void WeightChallengeContent::OnShowRewardedVideoSuccess() {
    eng::Log::Info("Weight_Challenge_Enter_RW_Success");
    // Sent while flow_ still holds the handlers, since OnEnterCompleted makes the report. Clearing
    // flow_ first would lose it.
    EventManager::Send(WeightChallengeEnterRWCompletedEvent::Create());
    Enter();
    flow_.Clear();
}

void WeightChallengeContent::OnShowRewardedVideoFail() {
    eng::Log::Info("Weight_Challenge_Enter_RW_Fail");
    // A failed or skipped video charges nothing and loads nothing. As on success, the event goes
    // out before the handlers are dropped.
    EventManager::Send(WeightChallengeEnterRWFailedEvent::Create());
    flow_.Clear();
}

// This and the next three handlers only pass the flow's events on to analytics; they change no
// state on the card.
void WeightChallengeContent::OnEnterTapped(const WeightChallengeEnterRWTappedEvent&) {
    Report("weight_challenge_enter_rw_tapped");
}
void WeightChallengeContent::OnEnterStarted(const WeightChallengeEnterRWStartedEvent&) {
    Report("weight_challenge_enter_rw_started");
}
void WeightChallengeContent::OnEnterCompleted(const WeightChallengeEnterRWCompletedEvent&) {
    Report("weight_challenge_enter_rw_completed");
}
void WeightChallengeContent::OnEnterFailed(const WeightChallengeEnterRWFailedEvent&) {
    Report("weight_challenge_enter_rw_failed");
}

// ---- the list ----

WeightChallengeContentController::WeightChallengeContentController(const WeightChallengeContentController& o)
    : eng::Component(o), m_WeightChallengeConfiguration(o.m_WeightChallengeConfiguration),
      m_MoneyBridge(o.m_MoneyBridge), m_ContentParentRectTransform(o.m_ContentParentRectTransform),
      m_ContentDataItemPrefab(o.m_ContentDataItemPrefab), m_CardHeight(o.m_CardHeight),
      m_CardSpacing(o.m_CardSpacing) {}

// Only the handles need remapping. The configuration and the card measures were copied as plain
// values and are right for the clone already.
void WeightChallengeContentController::OnCloned(const eng::CloneMap& map) {
    m_MoneyBridge = map.Remap(m_MoneyBridge);
    m_ContentParentRectTransform = map.Remap(m_ContentParentRectTransform);
    m_ContentDataItemPrefab = map.Remap(m_ContentDataItemPrefab);
}

void WeightChallengeContentController::Awake() {
    Initialize();
}

// The order matters: SpawnContent builds its cards from the entries LoadData has just read.
// Calling it again is possible, because the first step resets the data and the second destroys the
// earlier cards.
void WeightChallengeContentController::Initialize() {
    LoadData();
    SpawnContent();
}

void WeightChallengeContentController::LoadData() {
    m_AllWeightChallengeContent = {};
    const std::string text = ConfigVars::Instance().weightChallengeAllContent();
    eng::JsonReadResult r = eng::JsonRead(text, m_AllWeightChallengeContent);
    if (!r.ok()) {
        eng::Log::Warning("weight_challenge_all_content could not be read (" + r.error +
                          "); no challenges are listed");
        // Reset once more, since a failed read may have filled part of the list. The mode then
        // shows no cards instead of some broken ones.
        m_AllWeightChallengeContent = {};
    }
}

void WeightChallengeContentController::SpawnContent() {
    // Cards from an earlier call are destroyed before new ones are made, otherwise the list would
    // hold every challenge twice.
    for (auto& card : m_WeightChallengeContentList)
        if (card) gameObject()->engine().Destroy(card->gameObject());
    m_WeightChallengeContentList.clear();
    const std::vector<WeightChallengeContentData> entries =
        UsableChallengeEntries(&m_AllWeightChallengeContent);
    eng::GameObject* prefab = m_ContentDataItemPrefab.get();
    eng::ui::RectTransform* parent = m_ContentParentRectTransform.get();
    for (size_t i = 0; i < entries.size() && prefab && parent; ++i) {
        eng::GameObject* go = gameObject()->engine().Instantiate(prefab, parent->transform());
        go->SetName("Card" + std::to_string(entries[i].levelID));
        go->SetActive(true);
        // Cards hang downward from the parent's anchor, with the position taken at the card's
        // middle. For a height of 200 and spacing of 20, card 0 sits at y = -100, card 1 at -320
        // and card 2 at -540.
        if (eng::ui::RectTransform* rt = eng::ui::GetRect(go))
            rt->SetAnchoredPosition({0, -(m_CardHeight + m_CardSpacing) * float(i) - m_CardHeight * 0.5f});
        auto* card = go->GetComponent<WeightChallengeContent>();
        if (!card) continue;
        // Set before Initialize, which reads the challenge's state through these settings.
        card->m_WeightChallengeConfiguration = m_WeightChallengeConfiguration;
        card->Initialize(entries[i], int(i));
        m_WeightChallengeContentList.emplace_back(card);
    }
    const WeightChallangeConfiguration& c = m_WeightChallengeConfiguration;
    // Builds the queue of unlock levels that still need their pop-up. The lambda answers whether a
    // level's pop-up was shown before, from the mark PopupConditionCheck stores; this is how that
    // knowledge outlives a restart.
    _contentsUnlockLevelsList = ChallengeUnlockQueue(entries, HighestLevel(), [&c](int level) {
        return Prefs().GetInt(c.weightChallengePopupShowPrefsKey + std::to_string(level),
                              c.weightChallengePopupShowPrefsDefaultValue) == 1;
    });
    loaded_ = true;
}

void WeightChallengeContentController::OnEnable() {
    // Only live listeners are set up here. The cards themselves come from Awake and are kept when
    // the list is disabled and enabled again.
    handlers_ += EventManager::RegisterHandler(this, &WeightChallengeContentController::OnLevelLoaded);
    eng::Handle<WeightChallengeContentController> self(this);
    current_ =
        ChallengeHooks().OnSetCurrentWeightChallenge.Connect([self](const WeightChallengeContentData& e) {
            if (self) self->SetCurrentWeightChallenge(e);
        });
}

void WeightChallengeContentController::OnDisable() {
    handlers_.Clear();
    current_.Disconnect();
}

void WeightChallengeContentController::OnLevelLoaded(const LevelLoadedEvent& e) {
    PopupConditionCheck(e.HighestLevelNumber);
}

void WeightChallengeContentController::PopupConditionCheck(int h) {
    // Only the front of the queue is compared, and only for equality. A later unlock level has to
    // wait until those before it have been popped; with a queue of 10, 20, reaching level 10 shows
    // the pop-up and leaves 20 at the front.
    if (_contentsUnlockLevelsList.empty() || _contentsUnlockLevelsList.front() != h) return;
    ChallengeHooks().OnSetWeightChallengePopupVisible.Emit(1);
    ChallengeHooks().OnSetWarningVisible.Emit(true);
    // The mark is stored and the entry popped together: the mark keeps the pop-up from returning
    // after a restart, the pop keeps it from returning on another load of the same level in this
    // run.
    Prefs().SetInt(m_WeightChallengeConfiguration.weightChallengePopupShowPrefsKey + std::to_string(h), 1);
    Prefs().SaveSoon();
    _contentsUnlockLevelsList.pop_front();
}

void WeightChallengeContentController::SetCurrentWeightChallenge(const WeightChallengeContentData& entry) {
    _currentWeightChallengeData = entry;
    // Tells the bridge what the chosen challenge pays as soon as it is entered, not when it is
    // won.
    if (MoneyBridge* bridge = m_MoneyBridge.get()) bridge->OnEarnCurrencyAmount.Emit(entry.rewardPrice);
}

// ---- menu button ----

WeightChallengeOpenButton::WeightChallengeOpenButton(const WeightChallengeOpenButton& o)
    : eng::Component(o), m_WeightChallengeConfiguration(o.m_WeightChallengeConfiguration),
      m_ChallengeOpenButton(o.m_ChallengeOpenButton), m_ChallengeWarningObject(o.m_ChallengeWarningObject) {}

void WeightChallengeOpenButton::OnCloned(const eng::CloneMap& map) {
    m_ChallengeOpenButton = map.Remap(m_ChallengeOpenButton);
    m_ChallengeWarningObject = map.Remap(m_ChallengeWarningObject);
}

// Restores the warning mark from the value SetVisibleWarning stored, so a mark nobody has looked
// at is still there after a restart.
void WeightChallengeOpenButton::Awake() {
    const WeightChallangeConfiguration& c = m_WeightChallengeConfiguration;
    SetActive(m_ChallengeWarningObject,
              Prefs().GetInt(c.weightChallengeWarningPrefKey, c.weightChallengeWarningDefaultValue) == 1);
}

void WeightChallengeOpenButton::OnEnable() {
    handlers_ += EventManager::RegisterHandler<OnLevelLoaded>(
        this, [this](const OnLevelLoaded&) { CheckButtonCondition(); });
    // The button goes away once play begins. It comes back through CheckButtonCondition on a later
    // level load, if the conditions still hold.
    handlers_ += EventManager::RegisterHandler<GamePlayingEvent>(this, [this](const GamePlayingEvent&) {
        if (auto* b = m_ChallengeOpenButton.get()) b->gameObject()->SetActive(false);
    });
    if (auto* b = m_ChallengeOpenButton.get())
        click_ = b->onClick.AddListener(this, [this] { OpenWeightChallengeButtonFunction(); });
    eng::Handle<WeightChallengeOpenButton> self(this);
    warning_ = ChallengeHooks().OnSetWarningVisible.Connect([self](bool v) {
        if (self) self->SetVisibleWarning(v);
    });
    // A level may already be loaded when this object is enabled, in which case no load event is
    // coming soon; the check is therefore made at once as well.
    CheckButtonCondition();
}

void WeightChallengeOpenButton::OnDisable() {
    handlers_.Clear();
    warning_.Disconnect();
    if (auto* b = m_ChallengeOpenButton.get()) b->onClick.RemoveListener(click_);
}

void WeightChallengeOpenButton::CheckButtonCondition() {
    LevelSystem* levels = Levels();
    std::shared_ptr<LevelData> level = levels ? levels->GetCurrentBaseLevelData() : nullptr;
    // With no level loaded yet the type is taken as STANDARD, so the decision then rests on the
    // mode switch and the two level numbers.
    const bool shown = ChallengeMenuButtonVisible(
        ModeOn(), HighestLevel(), ConfigVars::Instance().weightChallengeOpenButtonVisibleLevel(),
        level ? level->gameLevelType : GameLevelType::STANDARD);
    if (auto* b = m_ChallengeOpenButton.get()) b->gameObject()->SetActive(shown);
}

// Shows or hides the mark and stores the choice in the same step, so that Awake finds it again.
// Opening the challenge panel comes here with false, by way of the warning hook.
void WeightChallengeOpenButton::SetVisibleWarning(bool visible) {
    SetActive(m_ChallengeWarningObject, visible);
    Prefs().SetInt(m_WeightChallengeConfiguration.weightChallengeWarningPrefKey, visible ? 1 : 0);
}

void WeightChallengeOpenButton::OpenWeightChallengeButtonFunction() {
    // Asks for the panel through the hook, so the button needs no reference to the screen
    // controller that owns the panel.
    ChallengeHooks().OnWeightChallengeContentPanelSetVisible.Emit(true);
    Report("weight_challenge_menubutton_tapped");
}

// ---- unlock pop-up ----

WeightChallengePopupController::WeightChallengePopupController(const WeightChallengePopupController& o)
    : eng::Component(o), m_PopupFader(o.m_PopupFader), m_PopupContent(o.m_PopupContent),
      m_OpenChallengePanelButton(o.m_OpenChallengePanelButton), m_NoThanksButton(o.m_NoThanksButton),
      m_CanvasGroup(o.m_CanvasGroup), m_PopupAnimationDuration(o.m_PopupAnimationDuration),
      m_FaderAlphaValue(o.m_FaderAlphaValue) {}

void WeightChallengePopupController::OnCloned(const eng::CloneMap& map) {
    m_PopupFader = map.Remap(m_PopupFader);
    m_PopupContent = map.Remap(m_PopupContent);
    m_OpenChallengePanelButton = map.Remap(m_OpenChallengePanelButton);
    m_NoThanksButton = map.Remap(m_NoThanksButton);
    m_CanvasGroup = map.Remap(m_CanvasGroup);
}

void WeightChallengePopupController::Awake() {
    // With the mode or its pop-up switched off the whole object is turned off, and the fader and
    // content are left unprepared.
    if (!ModeOn() || !ConfigVars::Instance().isWeightChallengePopupEnable()) {
        gameObject()->SetActive(false);
        return;
    }
    if (auto* f = m_PopupFader.get()) {
        // Alpha 0 here and scale zero below are the closed pose. The opening animation in
        // SetWeightChallengePopupVisible starts from the current values, so without this the first
        // opening would have nothing to animate.
        f->SetColor({f->color().r, f->color().g, f->color().b, 0});
        f->gameObject()->SetActive(false);
    }
    if (auto* c = m_PopupContent.get()) c->SetLocalScale(eng::Vec3::Zero());
}

// The buttons do not close the pop-up directly. They emit 0 on the visibility hook, and the
// connection made here brings that back to SetWeightChallengePopupVisible, so closing by button
// and closing from elsewhere take the same path.
void WeightChallengePopupController::OnEnable() {
    eng::Handle<WeightChallengePopupController> self(this);
    visible_ = ChallengeHooks().OnSetWeightChallengePopupVisible.Connect([self](int v) {
        if (self) self->SetWeightChallengePopupVisible(v);
    });
    gashapon_ = Seams::Get<IGashaponController>().OnGashaponSetVisible.Connect([self](bool open) {
        if (self) self->BonusLevelPopupCanvasSetVisible(open);
    });
    if (auto* b = m_OpenChallengePanelButton.get())
        play_ = b->onClick.AddListener(this, [] {
            // Opening the challenge panel also emits the warning hook with false, so accepting the
            // pop-up clears the mark on the menu button as well.
            ChallengeHooks().OnWeightChallengeContentPanelSetVisible.Emit(true);
            ChallengeHooks().OnSetWeightChallengePopupVisible.Emit(0);
            Report("weight_challenge_popup_play");
        });
    if (auto* b = m_NoThanksButton.get())
        no_ = b->onClick.AddListener(this, [] {
            ChallengeHooks().OnSetWeightChallengePopupVisible.Emit(0);
            Report("weight_challenge_popup_nothanks");
        });
}

void WeightChallengePopupController::OnDisable() {
    visible_.Disconnect();
    gashapon_.Disconnect();
    if (auto* b = m_OpenChallengePanelButton.get()) b->onClick.RemoveListener(play_);
    if (auto* b = m_NoThanksButton.get()) b->onClick.RemoveListener(no_);
    // Stops both animations with the object; a close that was cut off like this does not reach the
    // step that switches the fader off.
    fade_.Kill();
    scale_.Kill();
}

// Here v serves as a flag and as a number: 1 opens and 0 closes, and it is also the target scale
// and the factor on the fader's alpha. Other values would be animated to but match neither case.
void WeightChallengePopupController::SetWeightChallengePopupVisible(int v) {
    _isPopupReady = v == 1;
    eng::ui::Image* fader = m_PopupFader.get();
    // The fader has to be active before it can be seen fading in. On closing it stays active until
    // the content has shrunk.
    if (fader && v == 1) fader->gameObject()->SetActive(true);
    // Running animations are ended first. Otherwise a close still under way could finish after a
    // new opening and switch the fader off beneath the open pop-up.
    fade_.Kill();
    scale_.Kill();
    if (fader) {
        eng::Handle<eng::ui::Image> h(fader);
        // The configured alpha is on a 0 to 255 scale and the colour's on 0 to 1. A setting of 204
        // gives 204 / 255 = 0.8 when opening and 0 when closing.
        const float to = m_FaderAlphaValue / 255.0f * float(v);
        // The fade starts from the alpha the fader has now, so reversing halfway through continues
        // smoothly without a jump.
        fade_ = eng::tween::To<float>([h] { return h ? h->color().a : 0.0f; },
                                      [h](float a) {
                                          if (h) h->SetColor({h->color().r, h->color().g, h->color().b, a});
                                      },
                                      to, m_PopupAnimationDuration);
    }
    if (eng::Transform* c = m_PopupContent.get()) {
        eng::Handle<eng::ui::Image> h(fader);
        scale_ = eng::tween::Scale(c, float(v), m_PopupAnimationDuration)
                     .SetEase(v == 1 ? eng::Ease::OutBack : eng::Ease::InBack)
                     .OnComplete([h, v] {
                         if (v == 0 && h) h->gameObject()->SetActive(false);
                     });
    }
}

// While the gashapon is open the pop-up is made transparent, not closed, so _isPopupReady keeps
// its value. When the gashapon closes, a pop-up that was open is shown again through the hook; one
// that was closed stays closed.
void WeightChallengePopupController::BonusLevelPopupCanvasSetVisible(bool isPassive) {
    if (auto* g = m_CanvasGroup.get()) g->SetAlpha(isPassive ? 0.0f : 1.0f);
    if (!isPassive && _isPopupReady) ChallengeHooks().OnSetWeightChallengePopupVisible.Emit(1);
}

// ---- the scale ----

WeightChallengeEnvironmentController::WeightChallengeEnvironmentController(
    const WeightChallengeEnvironmentController& o)
    : eng::Component(o), m_WeightChallengeEnvironment(o.m_WeightChallengeEnvironment),
      m_BoxPoint(o.m_BoxPoint), m_WeightAmountText(o.m_WeightAmountText),
      m_WeightAmountTextAnimationDuration(o.m_WeightAmountTextAnimationDuration),
      m_WeightValueBar(o.m_WeightValueBar), m_WeightValueBarRenderer(o.m_WeightValueBarRenderer) {}

void WeightChallengeEnvironmentController::OnCloned(const eng::CloneMap& map) {
    m_WeightChallengeEnvironment = map.Remap(m_WeightChallengeEnvironment);
    m_BoxPoint = map.Remap(m_BoxPoint);
    m_WeightAmountText = map.Remap(m_WeightAmountText);
    m_WeightValueBar = map.Remap(m_WeightValueBar);
    m_WeightValueBarRenderer = map.Remap(m_WeightValueBarRenderer);
}

// Connects the scale to the level events and to three hooks: the box to seat, the weight change to
// add, and the win to celebrate. The hook callbacks hold a handle, so an emit after this object is
// gone does nothing.
void WeightChallengeEnvironmentController::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &WeightChallengeEnvironmentController::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &WeightChallengeEnvironmentController::OnLevelUnloaded);
    eng::Handle<WeightChallengeEnvironmentController> self(this);
    box_ = ChallengeHooks().OnChallengeBoxSetPosition.Connect([self](BoxConroller* box) {
        if (self) self->SetBoxPosition(box);
    });
    weight_ = ChallengeHooks().OnWeightAmountTextUpdate.Connect([self](float kg) {
        if (self) self->UpdateWeightAmount(kg);
    });
    win_ = ChallengeHooks().OnWeightChallengeWin.Connect([self] {
        if (self) self->PlayConfettiParticles();
    });
}

void WeightChallengeEnvironmentController::OnDisable() {
    handlers_.Clear();
    box_.Disconnect();
    weight_.Disconnect();
    win_.Disconnect();
    // With the read-out and the pending win check stopped, a disabled scale cannot announce a win.
    reading_.Kill();
    winCheck_.Stop();
}

void WeightChallengeEnvironmentController::OnLevelLoaded(const LevelLoadedEvent& e) {
    // Done before looking at the new level's type, so a grid left on the scale goes home even when
    // an ordinary level follows a challenge.
    ReturnSeatedGrid();
    const bool on = ModeOn() && IsChallenge(e.LevelData.get());
    SetActive(m_WeightChallengeEnvironment, on);
    // Stopped for ordinary levels too. A check or read-out left from the last challenge could
    // otherwise end in a win during the new level.
    winCheck_.Stop();
    reading_.Kill();
    if (!on) return;
    _currentWeightAmount = 0;
    _lastWeightAmount = 0;
    // The cast cannot give null here, because IsChallenge has already accepted this level.
    _requiredWeight = AsLevel(e.LevelData.get())->weightChallengeRequiredKG;
    // A change of 0 leaves the total alone and serves to draw the empty scale. It has to come
    // after the totals and the required weight are set, as the reading and its colour depend on
    // them.
    UpdateWeightAmount(0);
}

void WeightChallengeEnvironmentController::SetBoxPosition(BoxConroller* box) {
    // A box announced during the wait replaces the one before it, so only the latest is seated.
    seat_.Stop();
    seat_ = eng::StartRoutine(this, SeatBox(eng::Handle<BoxConroller>(box)));
}

// The scale stands where the box was built, and the box's grid moves onto its seat; the
// camera frames the spot the level placed the box at.
eng::Routine WeightChallengeEnvironmentController::SeatBox(eng::Handle<BoxConroller> box) {
    co_await eng::WaitSeconds(kSeatDelay);
    // The parts are looked up after the wait, since the level, its box or the scale may have gone
    // in the meantime. If one is missing the scale stays where it is.
    eng::GameObject* scale = m_WeightChallengeEnvironment.get();
    eng::Transform* seat = m_BoxPoint.get();
    BaseBoxGrid* grid = box ? box->baseBoxGripd() : nullptr;
    if (!scale || !seat || !grid) co_return;
    ReturnSeatedGrid();
    // Moves the scale so that its seat lands on the grid: with the scale unturned and unscaled, a
    // grid at (0, 1, 5) and a seat at local (0, 1, 0) put the scale at (0, 0, 5). It must happen
    // before the reparenting below, while the grid still has its own place in the world.
    scale->transform()->SetPosition(grid->transform()->position() - seat->localPosition());
    // The seat leans the way the opened box did, so the grid keeps facing the camera.
    seat->SetRotation(grid->transform()->rotation());
    seatedGrid_.Reset(grid->transform());
    // The old parent has to be noted before SetParent replaces it; ReturnSeatedGrid needs it to
    // put the grid back.
    gridHome_.Reset(grid->transform()->parent());
    grid->transform()->SetParent(seat, false);
    // Zero position and identity rotation make the grid take the seat's pose exactly. As the seat
    // was just given the grid's rotation, the grid does not visibly turn.
    grid->transform()->SetLocalPosition(eng::Vec3::Zero());
    grid->transform()->SetLocalRotation(eng::Quat::Identity());
}

// The grid goes back where the box spawner put it when the level goes, so it is despawned
// with its level.
void WeightChallengeEnvironmentController::ReturnSeatedGrid() {
    // Both handles are copied and then cleared before anything moves, so a second call finds
    // nothing and does no harm. It is called on load, on unload and before a new seating, often
    // with no grid seated.
    eng::Transform* grid = seatedGrid_.get();
    eng::Transform* home = gridHome_.get();
    seatedGrid_.Reset(nullptr);
    gridHome_.Reset(nullptr);
    // The grid is moved only if it still sits on the seat. One that was destroyed, or given
    // another parent since, is left alone.
    if (grid && grid->parent() == m_BoxPoint.get()) grid->SetParent(home, true);
}

void WeightChallengeEnvironmentController::OnLevelUnloaded(const LevelUnloadedEvent&) {
    // A seating still waiting out its delay is cancelled, otherwise it could put a grid on the
    // scale after the level had gone.
    seat_.Stop();
    ReturnSeatedGrid();
}

// Takes a change in kilograms, not a total. _currentWeightAmount jumps to the new total at once,
// while _lastWeightAmount is the shown reading that runs after it; the win is judged on the shown
// one. At 2.5 with a change of 0.5 the total is 3.0 and the reading climbs from 2.5.
void WeightChallengeEnvironmentController::UpdateWeightAmount(float delta) {
    // A change of weight during the hold cancels the pending win. The check starts over once the
    // new reading has settled.
    winCheck_.Stop();
    // A later change replaces the running read-out, so its completion cannot start a stale check.
    reading_.Kill();
    // The next read-out starts from the last full total, even if the display had not reached it.
    // Going from 2.0 to 3.0 and interrupted at 2.6 by a further 1.0, it goes on from 3.0 to 4.0.
    _lastWeightAmount = _currentWeightAmount;
    _currentWeightAmount += delta;
    const float target = _currentWeightAmount;
    if (m_WeightAmountTextAnimationDuration <= 0) {
        ShowReading(target);
        _lastWeightAmount = target;
        // With no animation the check follows at once. The test on delta keeps the reset to zero
        // at level load from starting it.
        if (ChallengeOnTarget(_lastWeightAmount, _requiredWeight) && delta != 0)
            winCheck_ = eng::StartRoutine(this, WinCheck());
        return;
    }
    eng::Handle<WeightChallengeEnvironmentController> self(this);
    reading_ = eng::tween::To<float>([self] { return self ? self->_lastWeightAmount : 0.0f; },
                                     [self](float v) {
                                         if (!self) return;
                                         // Each step writes the reading back, so on completion
                                         // _lastWeightAmount holds the value on display, which is
                                         // what the target test looks at.
                                         self->_lastWeightAmount = v;
                                         self->ShowReading(v);
                                     },
                                     target, m_WeightAmountTextAnimationDuration)
                   .SetEase(eng::Ease::OutQuad)
                   .OnComplete([self] {
                       if (self && ChallengeOnTarget(self->_lastWeightAmount, self->_requiredWeight))
                           self->winCheck_ = eng::StartRoutine(self.get(), self->WinCheck());
                   });
}

void WeightChallengeEnvironmentController::ShowReading(float kg) {
    // The scale of colour and bar ends at twice the required weight, which puts the target in the
    // middle. Without a required weight the share is 0, avoiding a division by zero.
    const float share = _requiredWeight > 0 ? kg / (2 * _requiredWeight) : 0.0f;
    const float t = std::clamp(share, 0.0f, 1.0f);
    // Runs from green through yellow to red. For a target of 10: 0 kg gives red 0 and green 1, 5
    // kg gives 0.5 and 1, 10 kg gives 1 and 1, 15 kg gives 1 and 0.5, and 20 kg or more gives 1
    // and 0.
    const eng::Color colour{t * 2 > 1 ? 1.0f : t * 2, t * 2 > 1 ? 2 - t * 2 : 1.0f, 0.2f, 1};
    if (eng::TextMesh* text = m_WeightAmountText.get()) {
        text->SetText(ChallengeReadingText(kg) + " KG");
        text->SetColor(colour);
    }
    if (eng::Transform* bar = m_WeightValueBar.get()) {
        // The bar is half full on target: for a target of 10, 5 kg fills 0.25, 10 kg fills 0.5,
        // and anything from 20 kg fills 1.
        const float fill = _requiredWeight > 0 ? std::clamp(kg / _requiredWeight, 0.0f, 2.0f) * 0.5f : 0.0f;
        // The width is kept just above zero, since a scale of 0 would flatten the bar's transform.
        bar->SetLocalScale({std::max(0.001f, fill), 1, 1});
    }
    if (eng::MeshRenderer* r = m_WeightValueBarRenderer.get())
        if (r->sharedMaterial()) r->material()->SetColor(colour);
}

eng::Routine WeightChallengeEnvironmentController::WinCheck() {
    co_await eng::WaitSeconds(kWinHold);
    // The reading is tested again after the hold, so a win needs the weight to stay on target and
    // not just pass through it.
    if (ChallengeOnTarget(_lastWeightAmount, _requiredWeight)) ChallengeHooks().OnWeightChallengeWin.Emit();
}

// What runs here on a win is a single haptic pulse, and only when a vibration system is
// registered.
void WeightChallengeEnvironmentController::PlayConfettiParticles() {
    if (VibrationSystem* v = Tovan::FindRegistered<VibrationSystem>())
        v->TriggerHapticIfEnabled(HapticPreset::MediumImpact);
}

// ---- screens ----

WeightChallengeUIController::WeightChallengeUIController(const WeightChallengeUIController& o)
    : eng::Component(o), m_WeightChallengeConfiguration(o.m_WeightChallengeConfiguration),
      m_WeightChallengeContentPanel(o.m_WeightChallengeContentPanel), m_IdleScreen(o.m_IdleScreen),
      m_GameplayScreen(o.m_GameplayScreen), m_WinScreen(o.m_WinScreen), m_LoseScreen(o.m_LoseScreen),
      m_InputBlockerUI(o.m_InputBlockerUI), m_ExitPopupPanel(o.m_ExitPopupPanel),
      m_ContinueAfterNextWinsButtonObject(o.m_ContinueAfterNextWinsButtonObject),
      m_WeightChallengeExitButton(o.m_WeightChallengeExitButton),
      m_PlayAgainWithRewardedButton(o.m_PlayAgainWithRewardedButton),
      m_BackToCoreButton(o.m_BackToCoreButton), m_BackToCoreInGameplayButton(o.m_BackToCoreInGameplayButton),
      m_ContinueButton(o.m_ContinueButton), m_ExitChallengeButton(o.m_ExitChallengeButton),
      m_ContinueAfterNextWinsButton(o.m_ContinueAfterNextWinsButton), m_TimerText(o.m_TimerText),
      m_TargetWeightValueText(o.m_TargetWeightValueText), m_TimeBar(o.m_TimeBar),
      m_RewardRoulettePanel(o.m_RewardRoulettePanel),
      m_WeightChallengeEnvironmentController(o.m_WeightChallengeEnvironmentController),
      m_DynamicRewardedShowDelay(o.m_DynamicRewardedShowDelay) {}

// Handles to parts of the cloned hierarchy are sent to the copy's own parts. The scale's handle is
// also renewed by FindScale in OnEnable, since the scale is looked up by type.
void WeightChallengeUIController::OnCloned(const eng::CloneMap& map) {
    for (auto* g :
         {&m_WeightChallengeContentPanel, &m_IdleScreen, &m_GameplayScreen, &m_WinScreen, &m_LoseScreen,
          &m_InputBlockerUI, &m_ExitPopupPanel, &m_ContinueAfterNextWinsButtonObject})
        *g = map.Remap(*g);
    for (auto* b : {&m_WeightChallengeExitButton, &m_PlayAgainWithRewardedButton, &m_BackToCoreButton,
                    &m_BackToCoreInGameplayButton, &m_ContinueButton, &m_ExitChallengeButton,
                    &m_ContinueAfterNextWinsButton})
        *b = map.Remap(*b);
    m_TimerText = map.Remap(m_TimerText);
    m_TargetWeightValueText = map.Remap(m_TargetWeightValueText);
    m_TimeBar = map.Remap(m_TimeBar);
    m_RewardRoulettePanel = map.Remap(m_RewardRoulettePanel);
    m_WeightChallengeEnvironmentController = map.Remap(m_WeightChallengeEnvironmentController);
}

// Joins the events, hooks and buttons to this controller. Connections are appended to lists that
// OnDisable empties, so the two must stay paired; a second OnEnable without an OnDisable would run
// each action twice.
void WeightChallengeUIController::OnEnable() {
    FindScale();
    handlers_ += EventManager::RegisterHandler(this, &WeightChallengeUIController::OnGamePlaying);
    handlers_ += EventManager::RegisterHandler(this, &WeightChallengeUIController::OnLevelLoadedEvent);
    handlers_ += EventManager::RegisterHandler(this, &WeightChallengeUIController::OnRetryTapped);
    handlers_ += EventManager::RegisterHandler(this, &WeightChallengeUIController::OnRetryStarted);
    handlers_ += EventManager::RegisterHandler(this, &WeightChallengeUIController::OnRetryCompleted);
    handlers_ += EventManager::RegisterHandler(this, &WeightChallengeUIController::OnRetryFailed);
    eng::Handle<WeightChallengeUIController> self(this);
    WeightChallengeHooks& h = ChallengeHooks();
    hooks_.push_back(h.OnWeightChallengeWin.Connect([self] {
        if (self) self->WinWeightChallenge();
    }));
    hooks_.push_back(h.OnWeightChallengeLose.Connect([self](bool withButton) {
        if (self) self->LoseWeightChallenge(withButton);
    }));
    hooks_.push_back(h.OnLoadWeightChallengeLevel.Connect([self](int id) {
        if (self) self->LoadLevel(id);
    }));
    hooks_.push_back(h.OnWeightChallengeContentPanelSetVisible.Connect([self](bool v) {
        if (self) self->ContentPanelSetVisible(v);
    }));
    hooks_.push_back(h.OnWeightChallengeExitPanelSetVisible.Connect([self](int v) {
        if (self) self->SetVisibleExitPopup(v);
    }));
    Bind(
        this, m_WeightChallengeExitButton, [this] { WeightChallengeExitButtonFunction(); }, buttons_);
    Bind(
        this, m_BackToCoreInGameplayButton, [this] { QuitButton(); }, buttons_);
    Bind(
        this, m_ContinueButton, [this] { ContinueButton(); }, buttons_);
    Bind(
        this, m_ExitChallengeButton, [this] { ExitChallengeButton(); }, buttons_);
    Bind(
        this, m_BackToCoreButton, [this] { BackToCoreButton(); }, buttons_);
    Bind(
        this, m_PlayAgainWithRewardedButton, [this] { PlayAgainWithRewarded(); }, buttons_);
    Bind(
        this, m_ContinueAfterNextWinsButton,
        [] {
            if (LevelSystem* l = Levels()) l->ConfigureAndLoadLevel();
        },
        buttons_);
}

void WeightChallengeUIController::OnDisable() {
    handlers_.Clear();
    for (auto& c : hooks_)
        c.Disconnect();
    hooks_.clear();
    Unbind(buttons_);
    // A win screen still waiting out its delay is dropped, so it cannot appear once the controller
    // is disabled.
    winScreen_.Stop();
}

void WeightChallengeUIController::ContentPanelSetVisible(bool v) {
    // The static canvas gets the opposite of the panel's visibility: opening the panel sends 0 and
    // closing it sends 1.
    StaticMainCanvas::OnSetStaticCanvasSetVisible().Emit(v ? 0 : 1);
    ICurrencyPanels& coins = Seams::Get<ICurrencyPanels>();
    // Size and place are set before the coins are shown, because the win screen uses the same coin
    // panel with other values.
    coins.SetScale(m_CurrencyPanelTargetScaleOnContentPanel);
    coins.SetPosition(m_CurrencyPanelTargetPosOnContentPanel);
    coins.SetVisible(v ? 1 : 0);
    SetActive(m_WeightChallengeContentPanel, v);
    if (v) {
        eng::services::AdService::GetInstance().HideBanner();
        // Opening the list counts as having seen the news. The hook leads to SetVisibleWarning,
        // which also stores the cleared mark.
        ChallengeHooks().OnSetWarningVisible.Emit(false);
        _isBannerActive = false;
    } else {
        if (!IAPSystem::IsNoAds()) eng::services::AdService::GetInstance().ShowBanner();
        // Set even when ads were bought and no banner is shown. The flag means that this panel is
        // not holding the banner back, and OnLevelLoadedEvent reads it that way.
        _isBannerActive = true;
    }
}

void WeightChallengeUIController::WeightChallengeExitButtonFunction() {
    // Closes through the hook, which returns to ContentPanelSetVisible here and also reaches other
    // listeners.
    ChallengeHooks().OnWeightChallengeContentPanelSetVisible.Emit(false);
    Report("challenge_ui_back_button_tapped");
}

void WeightChallengeUIController::LoadLevel(int id) {
    if (LevelSystem* l = Levels()) l->ConfigureAndLoadWeightChallengeLevel(id);
}

// Gives 0 when there is no level system or no loaded level.
int WeightChallengeUIController::CurrentLevelId() const {
    LevelSystem* l = Levels();
    std::shared_ptr<LevelData> d = l ? l->GetCurrentBaseLevelData() : nullptr;
    return d ? d->ID() : 0;
}

float WeightChallengeUIController::Target() const {
    LevelSystem* l = Levels();
    std::shared_ptr<LevelData> d = l ? l->GetCurrentBaseLevelData() : nullptr;
    return d ? d->weightChallengeRequiredKG : 0.0f;
}

// Searched for again on every enable and level load, since the scale is a separate object. A
// search that finds nothing leaves the handle empty, and Update then reads a weight of 0.
void WeightChallengeUIController::FindScale() {
    m_WeightChallengeEnvironmentController.Reset(
        gameObject()->engine().FindObjectOfType<WeightChallengeEnvironmentController>());
}

void WeightChallengeUIController::OnLevelLoadedEvent(const LevelLoadedEvent& e) {
    FindScale();
    // Brings the banner back if the panel was still open when the level loaded. The flag keeps it
    // from being asked for again on each load.
    if (!_isBannerActive) {
        if (!IAPSystem::IsNoAds()) eng::services::AdService::GetInstance().ShowBanner();
        _isBannerActive = true;
    }
    const bool challenge = IsChallenge(e.LevelData.get());
    // A challenge entered from a card still has the list open above it; this closes it. Ordinary
    // loads leave the panel as it is.
    if (challenge) ChallengeHooks().OnWeightChallengeContentPanelSetVisible.Emit(false);
    // Every screen is put away first and the idle screen shown last, whatever the previous level
    // ended with. This is also where the input blocker raised by a win or loss comes down.
    SetActive(m_ExitPopupPanel, false);
    SetActive(m_WinScreen, false);
    SetActive(m_LoseScreen, false);
    SetActive(m_InputBlockerUI, false);
    SetActive(m_GameplayScreen, false);
    SetActive(m_IdleScreen, challenge && ModeOn());
    // The target stays hidden until play starts; OnGamePlaying then writes the real number.
    if (auto* t = m_TargetWeightValueText.get()) t->SetText("??? KG");
    // Stops a countdown left from the previous level. Without this, Update could end the new level
    // with a loss from the old timer.
    _isCountingStarted = false;
    result_.clear();
}

void WeightChallengeUIController::OnGamePlaying(const GamePlayingEvent&) {
    LevelSystem* l = Levels();
    std::shared_ptr<LevelData> d = l ? l->GetCurrentBaseLevelData() : nullptr;
    // The playing event comes for ordinary levels as well, and those must not start a countdown or
    // add to a play count.
    if (!ModeOn() || !d || d->gameLevelType != GameLevelType::CHALLENGE) return;
    SetActive(m_IdleScreen, false);
    SetActive(m_GameplayScreen, true);
    if (auto* t = m_TargetWeightValueText.get())
        t->SetText("TARGET\n" + eng::FormatFixed(d->weightChallengeRequiredKG, 2) + " KG");
    // Both start at the full time. _timer runs down, while _challengeTime stays put as the whole
    // against which the bar's fill is worked out.
    _timer = _challengeTime = d->weightChallengeCompleteTime;
    _isCountingStarted = true;
    result_ = "playing";
    // Raised and stored before the report, because ResultAnalytics reads the count back. A stored
    // 2 is therefore reported as 3, with the present play included.
    const int count = m_WeightChallengeConfiguration.PlayCount(d->ID()) + 1;
    m_WeightChallengeConfiguration.SetPlayCount(d->ID(), count);
    ResultAnalytics("challenge_level_started", d->ID(), m_WeightChallengeConfiguration.State(d->ID()));
}

void WeightChallengeUIController::Update() {
    if (!_isCountingStarted) return;
    // An inactive scale reads nothing, as when it is not found at all.
    const WeightChallengeEnvironmentController* scale = m_WeightChallengeEnvironmentController.get();
    const float weight = scale && scale->isActiveAndEnabled() ? scale->GetCurrentWeightAmount() : 0.0f;
    const ChallengeTimerStep s =
        StepChallengeTimer(_timer, _challengeTime, float(eng::Time().deltaTime), weight, Target());
    _timer = s.timer;
    // While time is left only the bar and the seconds are drawn. At zero or below, the loss is
    // considered instead.
    if (_timer > 0) {
        if (auto* bar = m_TimeBar.get()) bar->SetFillAmount(s.fill);
        if (auto* t = m_TimerText.get()) t->SetText(std::to_string(s.shownSeconds));
        return;
    }
    // The loss handler turns _isCountingStarted off, so it is sent once. If the step reports no
    // loss at zero, counting stays on and the next frame asks again, which leaves room for a win
    // check still in its hold.
    if (s.lose) ChallengeHooks().OnWeightChallengeLose.Emit(false);
}

void WeightChallengeUIController::ResultAnalytics(const std::string& name, int levelId, int state) const {
    Report(name, eng::services::AnalyticsParams()
                     .Add("level_id", levelId)
                     .Add("total_play", m_WeightChallengeConfiguration.PlayCount(levelId))
                     .Add("state", state));
}

void WeightChallengeUIController::WinWeightChallenge() {
    // Lets through one result for each play: after a win, a loss or a new load the flag is off, so
    // a late win from the scale is ignored.
    if (!_isCountingStarted) return;
    const int id = CurrentLevelId();
    // Read before the state is set to completed below. The report and the choice of reward both
    // depend on how the challenge stood before this win; read later, a first win would look like a
    // repeat.
    const int stateBefore = m_WeightChallengeConfiguration.State(id);
    ResultAnalytics("challenge_level_completed", id, stateBefore);
    // Blocks input during the delay before the win screen. The next level load lifts it.
    SetActive(m_InputBlockerUI, true);
    _isCountingStarted = false;
    result_ = "won";
    eng::Log::Info("Weight Challenge Level Cleared");
    SetActive(m_GameplayScreen, false);
    winScreen_.Stop();
    winScreen_ = eng::StartRoutine(this, ShowWinScreen(stateBefore));
    m_WeightChallengeConfiguration.SetState(id, kChallengeCompleted);
}

eng::Routine WeightChallengeUIController::ShowWinScreen(int stateBefore) {
    co_await eng::WaitSeconds(kWinScreenDelay);
    SetActive(m_WinScreen, true);
    ICurrencyPanels& coins = Seams::Get<ICurrencyPanels>();
    coins.SetScale(m_CurrencyPanelTargetScaleOnWinPanel);
    coins.SetPosition(m_CurrencyPanelTargetPosOnWinPanel);
    coins.SetVisible(1);
    RewardRoluettePanel* roulette = m_RewardRoulettePanel.get();
    // The roulette needs both its panel and a route that asks for it, based on the state before
    // the win and the configuration. Otherwise the plain continue button is shown, so the player
    // has a way on.
    if (roulette &&
        ChallengeWinRouteFor(stateBefore, ConfigVars::Instance().isWeightChallengePriceCanGetNextWins()) ==
            ChallengeWinRoute::Roulette) {
        // The continue button is hidden so that the roulette is the way forward.
        SetActive(m_ContinueAfterNextWinsButtonObject, false);
        roulette->Appear(0.3f, m_DynamicRewardedShowDelay);
        eng::Handle<RewardRoluettePanel> h(roulette);
        // The panel closes itself once the roulette is done. The callback ignores its result and
        // holds a handle, in case the panel is gone by then.
        roulette->SetOnCompletedCallback([h](bool) {
            if (h) h->Dissappear(0.3f);
        });
        // Started with the panel as its owner and not kept in winScreen_, so stopping that routine
        // does not stop the spin.
        eng::StartRoutine(roulette, roulette->StartRoulette(m_DynamicRewardedShowDelay));
    } else {
        SetActive(m_ContinueAfterNextWinsButtonObject, true);
    }
}

// Called with false when time runs out, which opens the lose screen, and with true when the player
// leaves through the exit pop-up, which goes straight back to the ordinary level. Both count as a
// failed attempt in the report and in the stored state.
void WeightChallengeUIController::LoseWeightChallenge(bool withButton) {
    // Id and state are taken first, while the failed challenge is still the current level; the
    // load further down may replace it.
    const int id = CurrentLevelId();
    const int state = m_WeightChallengeConfiguration.State(id);
    ResultAnalytics("challenge_level_failed", id, state);
    SetActive(m_InputBlockerUI, true);
    _isCountingStarted = false;
    _timer = 0;
    result_ = "lost";
    // The new state is worked out from the old one, so a loss is recorded in the light of what the
    // player had reached before.
    m_WeightChallengeConfiguration.SetState(id, ChallengeStateAfterLoss(state));
    eng::Log::Info("Weight Challenge Level Failed");
    SetActive(m_GameplayScreen, false);
    if (withButton) {
        if (LevelSystem* l = Levels()) l->ConfigureAndLoadLevel();
    } else {
        SetActive(m_LoseScreen, true);
    }
}

void WeightChallengeUIController::SetVisibleExitPopup(int v) {
    SetActive(m_ExitPopupPanel, v == 1);
}

// Only opens the exit pop-up. No result is recorded and _isCountingStarted is left on, so the
// attempt is still open until the player chooses.
void WeightChallengeUIController::QuitButton() {
    ChallengeHooks().OnWeightChallengeExitPanelSetVisible.Emit(1);
    Report("challenge_quit_button_tapped");
}

void WeightChallengeUIController::ContinueButton() {
    ChallengeHooks().OnWeightChallengeExitPanelSetVisible.Emit(0);
    Report("challenge_quit_button_continue");
}

void WeightChallengeUIController::ExitChallengeButton() {
    // Leaving is handled as a loss with true, so it skips the lose screen. The pop-up itself is
    // closed by the level load that follows.
    ChallengeHooks().OnWeightChallengeLose.Emit(true);
    Report("challenge_quit_button_exit");
}

void WeightChallengeUIController::BackToCoreButton() {
    // The loss was recorded when the lose screen came up, so all that remains is to load the
    // ordinary level.
    if (LevelSystem* l = Levels()) l->ConfigureAndLoadLevel();
    Report("challenge_failed_nothanks");
}

// Same steps as entering a card by video: report the tap, ask for readiness, show, then load. The
// four report handlers are registered in OnEnable for as long as this controller is enabled, not
// for one flow as on the cards.
void WeightChallengeUIController::PlayAgainWithRewarded() {
    EventManager::Send(WeightChallengeRetryRWTappedEvent::Create());
    eng::Handle<WeightChallengeUIController> self(this);
    AskRewardedReady([self](bool ready) {
        eng::Log::Info(std::string("Is_Weight_Challenge_Retry_RW_Ready? : ") + (ready ? "True" : "False"));
        if (!ready) {
            EventManager::Send(AdIsNotReadyEvent::Create(std::string("weight_challenge_retry_rw")));
            return;
        }
        EventManager::Send(WeightChallengeRetryRWStartedEvent::Create());
        auto ok = [self] {
            eng::Log::Info("Weight_Challenge_Retry_RW_Success");
            EventManager::Send(WeightChallengeRetryRWCompletedEvent::Create());
            // The failed challenge is still the current level behind the lose screen, so its id is
            // the one to reload. Only the load is requested: the entry announced on entering still
            // stands, and no coins are taken.
            if (self) ChallengeHooks().OnLoadWeightChallengeLevel.Emit(self->CurrentLevelId());
        };
        auto fail = [] {
            eng::Log::Info("Weight_Challenge_Retry_RW_Fail");
            EventManager::Send(WeightChallengeRetryRWFailedEvent::Create());
        };
        ShowRewardedVideo(ShowRewardedVideoEvent::Create(
            RewardedAdType::Level, RewardedSourceType::RW_Weight_Challenge_Retry, ok, fail, fail, ok));
    });
}

// This and the three handlers after it turn the retry events into reports and change nothing else.
void WeightChallengeUIController::OnRetryTapped(const WeightChallengeRetryRWTappedEvent&) {
    Report("weight_challenge_retry_rw_tapped");
}
void WeightChallengeUIController::OnRetryStarted(const WeightChallengeRetryRWStartedEvent&) {
    Report("weight_challenge_retry_rw_started");
}
void WeightChallengeUIController::OnRetryCompleted(const WeightChallengeRetryRWCompletedEvent&) {
    Report("weight_challenge_retry_rw_completed");
}
void WeightChallengeUIController::OnRetryFailed(const WeightChallengeRetryRWFailedEvent&) {
    Report("weight_challenge_retry_rw_failed");
}

// ---- lose screen ----

void WeightChallengeTryAgainButton::ShowNoThanksButton() {
    // A wait already running is dropped, so the delay counts from the latest call.
    delay_.Stop();
    delay_ = eng::StartRoutine(this, ShowLater());
}

eng::Routine WeightChallengeTryAgainButton::ShowLater() {
    co_await eng::WaitSeconds(m_ShowNoThanksDelay);
    // The button appears only after the delay, so the lose screen first offers just the other
    // choice.
    SetActive(m_NoThanksButton, true);
}

} // namespace game
