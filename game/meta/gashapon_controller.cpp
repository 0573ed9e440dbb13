/*
 * Runs the capsule machine from opening to claim and keeps its progress in the preferences, so
 * that counters and an unclaimed reward outlast a restart. Requests to open or close travel
 * through the seam's OnGashaponSetVisible signal and end in SetVisibleEnvironmentLayer. A token
 * spin or a completed count of rewarded videos leads to StartSpin; the machine's clip answers with
 * OnGiveReward, the capsule falls, ShowReward draws the prize and the ball's clip presents it.
 * working_ is set from StartSpin until the claim or an empty draw, and blocks the exit and new
 * spin taps meanwhile.
 */
#include "game/meta/gashapon_controller.h"

#include "game/boxes/basket_manager.h"
#include "game/config/config_vars.h"
#include "game/config/remote_keys.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/meta/gashapon_animation.h"
#include "game/meta/gashapon_seam.h"
#include "game/placement/input_manager_flags.h"
#include "game/publishing/ad_events.h"
#include "game/publishing/capsule_events.h"
#include "game/ui/currency_panel_seam.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/json/json.h"
#include "platform/prefs/preferences.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"

namespace game {

namespace {

eng::Preferences& Prefs() {
    return eng::Preferences::Instance();
}

// Falls back to 1 when no LevelSystem is registered.
int HighestLevel() {
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    return levels ? levels->highestLevelNumber : 1;
}

void SetActive(const eng::Handle<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}

// Switches the button's whole game object, so a hidden button cannot be tapped either.
void SetButtonShown(const eng::Handle<eng::ui::Button>& b, bool on) {
    if (eng::ui::Button* button = b.get()) button->gameObject()->SetActive(on);
}

} // namespace

GashaponHooks& CapsuleHooks() {
    return GameWide<GashaponHooks>();
}

GashaponController::GashaponController(const GashaponController& o)
    : eng::Component(o), m_GashaponConfiguration(o.m_GashaponConfiguration),
      m_AllGashaponRewards(o.m_AllGashaponRewards), m_AllRewardSetupTypes(o.m_AllRewardSetupTypes),
      m_EnvironmentLayer(o.m_EnvironmentLayer),
      m_GashaponAnimationController(o.m_GashaponAnimationController),
      m_GashaBallAnimationController(o.m_GashaBallAnimationController), m_ExitButton(o.m_ExitButton),
      m_OpenButton(o.m_OpenButton), m_RewardClaimButton(o.m_RewardClaimButton),
      m_SpinGashaponButton(o.m_SpinGashaponButton),
      m_RewardedSpinGashaponButton(o.m_RewardedSpinGashaponButton), m_TrophyRoomButton(o.m_TrophyRoomButton),
      m_SpinGashaCostText(o.m_SpinGashaCostText), m_SpinRWCounterText(o.m_SpinRWCounterText),
      m_RewardLabelText(o.m_RewardLabelText), m_WarningText(o.m_WarningText), m_IdlePanel(o.m_IdlePanel),
      m_FinalPanel(o.m_FinalPanel), m_ClaimButtonShine(o.m_ClaimButtonShine),
      m_SpinButtonRectTransform(o.m_SpinButtonRectTransform),
      m_SpinButtonDefaultPos(o.m_SpinButtonDefaultPos), m_DummyCapsule(o.m_DummyCapsule),
      m_DummyCapsuleFallPos(o.m_DummyCapsuleFallPos), m_DummyCapsuleFallTime(o.m_DummyCapsuleFallTime),
      m_MainLightSource(o.m_MainLightSource), m_GashaponLightColor(o.m_GashaponLightColor) {}

void GashaponController::OnCloned(const eng::CloneMap& map) {
    // The reward handles sit inside the groups, out of reach of the plain member remaps below.
    for (GashaponRewardGroup& g : m_AllGashaponRewards)
        for (auto& r : g.rewardsList)
            r = map.Remap(r);
    m_EnvironmentLayer = map.Remap(m_EnvironmentLayer);
    m_GashaponScreen = map.Remap(m_GashaponScreen);
    m_TrophyRoomButton = map.Remap(m_TrophyRoomButton);
    m_GashaponAnimationController = map.Remap(m_GashaponAnimationController);
    m_GashaBallAnimationController = map.Remap(m_GashaBallAnimationController);
    for (auto* b : {&m_ExitButton, &m_OpenButton, &m_RewardClaimButton, &m_SpinGashaponButton,
                    &m_RewardedSpinGashaponButton, &m_TrophyRoomButton})
        *b = map.Remap(*b);
    m_SpinGashaCostText = map.Remap(m_SpinGashaCostText);
    m_SpinRWCounterText = map.Remap(m_SpinRWCounterText);
    m_RewardLabelText = map.Remap(m_RewardLabelText);
    m_WarningText = map.Remap(m_WarningText);
    m_IdlePanel = map.Remap(m_IdlePanel);
    m_FinalPanel = map.Remap(m_FinalPanel);
    m_ClaimButtonShine = map.Remap(m_ClaimButtonShine);
    m_SpinButtonRectTransform = map.Remap(m_SpinButtonRectTransform);
    m_DummyCapsule = map.Remap(m_DummyCapsule);
    m_MainLightSource = map.Remap(m_MainLightSource);
}

// ---- set-up ----

void GashaponController::Awake() {
    // Read once here; the debug unlock signal is ignored while this is false.
    debugAids_ = ReadRemote(rk::DebugAidsEnabled);
    SetActive(m_EnvironmentLayer, false);
    // With the machine turned off Setup does not run, so a pending reward stays stored and is paid
    // at a later start with the machine on.
    if (!ConfigVars::Instance().isGashaponActive()) {
        gameObject()->SetActive(false);
        return;
    }
    Setup();
}

// The order matters: the remote values must be merged before the reward names are handed out, and
// the pending reward is settled before the available list is built from the rewards' state.
void GashaponController::Setup() {
    // A second run could take the machine's own light colour for the level's default if it came
    // while the machine is open.
    if (setUp_) return;
    setUp_ = true;
    MergeRemoteRewards();
    const ConfigVars& vars = ConfigVars::Instance();
    _defaultGashaTokenCostAmount = vars.defaultGashaTokenCostAmount();
    _spinCounter = Prefs().GetInt(kSpinCounterKey, 0);
    _gashaponLandCounter = Prefs().GetInt(kLandCounterKey, 0);
    // Taken before the first opening tints the light; closing puts this colour back.
    if (eng::Light* light = m_MainLightSource.get()) _lightDefaultColor = light->color();
    if (vars.isGashaponRWSpinButtonActive()) {
        _rwSpinCounter = Prefs().GetInt(m_GashaponConfiguration.rewardedSpinCounterKey,
                                        m_GashaponConfiguration.rewardedSpinCounterDefault);
        // With a target of a single video there is no progress worth showing, so the counter text
        // is hidden.
        if (vars.spinRWCount() == 1)
            if (eng::ui::Text* t = m_SpinRWCounterText.get()) t->gameObject()->SetActive(false);
    } else {
        // Without the rewarded button the token spin button moves to its own default place.
        SetButtonShown(m_RewardedSpinGashaponButton, false);
        if (eng::ui::RectTransform* rt = m_SpinButtonRectTransform.get())
            rt->SetAnchoredPosition(m_SpinButtonDefaultPos);
    }
    for (GashaponRewardGroup& g : m_AllGashaponRewards)
        for (auto& r : g.rewardsList)
            if (GashaponReward* reward = r.get()) {
                // The names come from the merged values. Rewards stay inactive until
                // CheckGashaReward draws them.
                reward->SetRewardName(g.values.rewardName);
                reward->gameObject()->SetActive(false);
            }
    // OnLevelLoaded writes these marks; CheckAllRewards hands them to the rewards to decide
    // whether their concept is available.
    for (GashaponSetupType& s : m_AllRewardSetupTypes)
        s.isPlayed = Prefs().GetInt(kSetupPlayedPrefix + std::string(SetupTypeName(s.setupType)), 0) == 1;
    CollectPendingReward();
    CheckAllRewards();
    if (eng::Transform* capsule = m_DummyCapsule.get()) _firstDummyCapsulePos = capsule->localPosition();
}

void GashaponController::MergeRemoteRewards() {
    const std::string text = ConfigVars::Instance().gashaponAllRewardsFromRemote();
    // Parsed into a separate object, so a failed read leaves the built-in groups untouched.
    AllGashaponRewards remote;
    eng::JsonReadResult r = eng::JsonRead(text, remote);
    if (!r.ok()) {
        eng::Log::Warning("gashapon_all_rewards could not be read (" + r.error +
                          "); the built-in groups stay");
        return;
    }
    // Groups are matched by position and only their values are replaced; the scene's reward
    // handles stay. With 5 built-in and 3 remote groups, the first 3 change and the last 2 keep
    // their values; extra remote groups are ignored.
    for (size_t i = 0; i < remote.m_AllRewards.size() && i < m_AllGashaponRewards.size(); ++i)
        m_AllGashaponRewards[i].values = remote.m_AllRewards[i];
}

// A reward drawn but not claimed (the app stopped meanwhile) is paid now: its tokens are
// spent and its won mark set already.
void GashaponController::CollectPendingReward() {
    const std::string key = Prefs().GetString(kPendingRewardKey, "");
    if (key.empty()) return;
    const int amount = Prefs().GetInt(kPendingAmountKey, 0);
    // The keys go before the search, so the reward is paid at most once and one that has left the
    // machine is not looked for again at the next start.
    Prefs().DeleteKey(kPendingRewardKey);
    Prefs().DeleteKey(kPendingAmountKey);
    for (GashaponRewardGroup& g : m_AllGashaponRewards)
        for (auto& r : g.rewardsList) {
            GashaponReward* reward = r.get();
            if (!reward || reward->RewardKey() != key) continue;
            eng::Log::Info("Collecting the capsule reward left unclaimed: " + key);
            // Uses the amount stored at the draw, because the group's amount may have changed
            // through the remote values since then.
            reward->SetAmount(amount);
            // A trophy is placed by its won mark the next time the room loads.
            if (reward->Kind() != GashaponRewardKind::Trophy) reward->CollectReward();
            return;
        }
    eng::Log::Warning("The unclaimed capsule reward " + key + " is no longer in the machine");
}

// Signals capture a handle that is tested on each call. OnDisable must undo what is connected
// here, or enabling again would answer the same tap or event twice.
void GashaponController::OnEnable() {
    IGashaponController& seam = Seams::Get<IGashaponController>();
    eng::Handle<GashaponController> self(this);
    visible_ = seam.OnGashaponSetVisible.Connect([self](bool shown) {
        if (self) self->SetVisibleEnvironmentLayer(shown);
    });
    unlock_ = seam.OnUnlockTrophyRewardForDebugger.Connect([self] {
        if (self && self->debugAids_) self->UnlockTrophies();
    });
    GashaponHooks& hooks = CapsuleHooks();
    idle_ = hooks.OnSetVisibleGashaponIdlePanel.Connect([self](bool shown) {
        if (self) self->SetIdlePanel(shown);
    });
    audio_ = hooks.OnAudioPlay.Connect([self](int i) {
        if (self) self->PlayAudio(i);
    });
    // Emitted by the machine's work clip once its turns are over.
    give_ = hooks.OnGiveReward.Connect([self] {
        if (self) self->OnGiveReward();
    });
    handlers_ += EventManager::RegisterHandler(this, &GashaponController::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &GashaponController::OnGamePlaying);
    handlers_ += EventManager::RegisterHandler(this, &GashaponController::OnRWTapped);
    handlers_ += EventManager::RegisterHandler(this, &GashaponController::OnRWStarted);
    handlers_ += EventManager::RegisterHandler(this, &GashaponController::OnRWCompleted);
    handlers_ += EventManager::RegisterHandler(this, &GashaponController::OnRWFailed);
    // Keeps each button beside its listener id, since OnDisable needs both to remove the listener.
    // A button that is not set is skipped.
    auto bind = [&](const eng::Handle<eng::ui::Button>& b, void (GashaponController::*fn)()) {
        if (eng::ui::Button* button = b.get())
            buttons_.emplace_back(b, button->onClick.AddListener(this, [this, fn] { (this->*fn)(); }));
    };
    bind(m_OpenButton, &GashaponController::OpenGashaponButtonFunction);
    bind(m_ExitButton, &GashaponController::ExitButtonFunction);
    bind(m_SpinGashaponButton, &GashaponController::SpinGashaponButtonFunction);
    bind(m_RewardedSpinGashaponButton, &GashaponController::SpinWithRewardedButtonFunction);
    bind(m_RewardClaimButton, &GashaponController::RewardClaimButtonFunction);
}

void GashaponController::OnDisable() {
    handlers_.Clear();
    for (auto* c : {&visible_, &idle_, &audio_, &give_, &unlock_})
        c->Disconnect();
    // A button may have been destroyed before this component, so its handle is tested first.
    for (auto& [button, id] : buttons_)
        if (button) button->onClick.RemoveListener(id);
    buttons_.clear();
}

// OnDisable leaves these tweens running, so a fall already under way can still end in ShowReward;
// they are killed here, with the controller itself.
void GashaponController::OnDestroy() {
    warningIn_.Kill();
    warningOut_.Kill();
    capsuleTween_.Kill();
}

// ---- level road ----

void GashaponController::OnLevelLoaded(const LevelLoadedEvent& e) {
    // Level data that is missing or of another type counts as STANDARD for the button rule.
    auto* data = dynamic_cast<const LevelData*>(e.LevelData.get());
    const GameLevelType type = data ? data->gameLevelType : GameLevelType::STANDARD;
    // Must come before the forced opening below, because SetVisibleEnvironmentLayer notes whether
    // the button was shown and brings it back on closing.
    SetButtonShown(m_OpenButton, GashaponOpenButtonVisible(
                                     HighestLevel(), ConfigVars::Instance().gashaponStartLevel(), type));
    const GashaponConfiguration& c = m_GashaponConfiguration;
    // The stored state goes from trigger to completed (1 to 2 by default), so later loads do not
    // open the machine again.
    if (Prefs().GetInt(c.forceLandPreferenceKey, c.forceLandDefault) == c.forceLandTrigger) {
        Seams::Get<IGashaponController>().OnGashaponSetVisible.Emit(true);
        Prefs().SetInt(c.forceLandPreferenceKey, c.forceLandCompleted);
    }
    // The button and the forced opening work without level data; the setup mark cannot.
    if (!e.LevelData) return;
    const SetupType setup = e.LevelData->GetSetupType();
    // A setup type is stored the first time one of its levels loads. The available list takes it
    // into account at its next rebuild.
    for (GashaponSetupType& s : m_AllRewardSetupTypes)
        if (s.setupType == setup && !s.isPlayed) {
            s.isPlayed = true;
            Prefs().SetInt(kSetupPlayedPrefix + std::string(SetupTypeName(setup)), 1);
        }
}

void GashaponController::OnGamePlaying(const GamePlayingEvent&) {
    // OnLevelLoaded decides on the button again for the next level.
    SetButtonShown(m_OpenButton, false);
}

// ---- available list and draw ----

void GashaponController::CheckAllRewards() {
    // Turns the scene groups into plain index lists for the shared draw rules. It runs at set-up
    // and on each opening, so prizes unlocked and setups played in between are counted.
    std::vector<CapsuleGroup> groups;
    groups.reserve(m_AllGashaponRewards.size());
    for (const GashaponRewardGroup& g : m_AllGashaponRewards) {
        CapsuleGroup c{g.values.rewardName,     g.values.rewardRate,
                       g.values.rewardAmount,   g.values.isConceptDependedReward,
                       g.values.isUniqueReward, {}};
        // Empty handles are left out but the original indices are kept: three rewards with the
        // middle one empty give {0, 2}. The predicates below can therefore use their pointers
        // untested, and a drawn index fits rewardsList directly.
        for (size_t i = 0; i < g.rewardsList.size(); ++i)
            if (g.rewardsList[i]) c.rewards.push_back(int(i));
        groups.push_back(std::move(c));
    }
    auto reward = [this](size_t g, int r) { return m_AllGashaponRewards[g].rewardsList[size_t(r)].get(); };
    m_AvailableRewardList = BuildAvailableGroups(
        groups, [&](size_t g, int r) { return !reward(g, r)->IsRewardLocked(); },
        [&](size_t g, int r) { return reward(g, r)->IsConceptAvailable(m_AllRewardSetupTypes); });
    // The rates line up with m_AvailableRewardList entry by entry; CheckGashaReward uses one index
    // for both.
    _allRewardRates = AvailableRates(groups, m_AvailableRewardList);
}

// A caller may pass a fixed roll to choose the group; the reward within that group is still
// random.
void GashaponController::CheckGashaReward(std::optional<int> roll) {
    // _lastReward stays empty on this path, which tells ShowReward to go back to idle. The test
    // also protects the clamp below, whose upper bound would be -1 for an empty list.
    if (m_AvailableRewardList.empty()) {
        eng::Log::Warning(kNothingLeft);
        return;
    }
    const int r = roll ? *roll : eng::Random::Global().Range(0, 100);
    int index = DrawGroupIndex(_allRewardRates, r);
    // Keeps the index inside the list even if the rates do not cover the roll.
    index = std::clamp(index, 0, int(m_AvailableRewardList.size()) - 1);
    AvailableGroup& chosen = m_AvailableRewardList[size_t(index)];
    GashaponRewardGroup& group = m_AllGashaponRewards[chosen.group];
    // chosen.rewards holds indices into rewardsList, so the drawn entry is an index and not a
    // position in the shortened list.
    const int pick = chosen.rewards[size_t(eng::Random::Global().Range(0, int(chosen.rewards.size())))];
    GashaponReward* reward = group.rewardsList[size_t(pick)].get();
    _lastReward.Reset(reward);
    _lastGroup = chosen.group;
    reward->WinReward(group.values.rewardAmount);
    // Stored at the draw, not at the claim, so that CollectPendingReward can pay the prize if the
    // app stops in between.
    Prefs().SetString(kPendingRewardKey, reward->RewardKey());
    Prefs().SetInt(kPendingAmountKey, group.values.rewardAmount);
    Prefs().SaveSoon();
    reward->gameObject()->SetActive(true);
    if (eng::ui::Text* label = m_RewardLabelText.get()) label->SetText(reward->Label());
    // A unique prize leaves the list at once, so it cannot be drawn again before the next rebuild.
    if (group.values.isUniqueReward) {
        RemoveDrawnReward(m_AvailableRewardList, size_t(index), pick);
        // Rebuilt because the removal can change which groups remain: if rates 50, 30, 20 lose
        // their middle group, they must become 50, 20 to match the list. From the removal on,
        // chosen must not be used, as its entry may be gone.
        std::vector<int> rates;
        for (const AvailableGroup& a : m_AvailableRewardList)
            rates.push_back(m_AllGashaponRewards[a.group].values.rewardRate);
        _allRewardRates = std::move(rates);
    }
}

// ---- opening and closing ----

void GashaponController::OpenGashaponButtonFunction() {
    // Opens through the signal, as the forced opening does, so other listeners on the seam hear of
    // it too.
    Seams::Get<IGashaponController>().OnGashaponSetVisible.Emit(true);
    Analytics("gashapon_menu_button_tapped");
}

void GashaponController::ExitButtonFunction() {
    // A drawn prize has to be claimed before the machine can be left.
    if (working_) return;
    eng::services::AnalyticsService::GetInstance().Event(
        "gashapon_exit", HighestLevel(),
        eng::services::AnalyticsParams().Add("current_gasha_token", Tokens()));
    Seams::Get<IGashaponController>().OnGashaponSetVisible.Emit(false);
}

void GashaponController::SetVisibleEnvironmentLayer(bool shown) {
    // A repeated request must stop here: a second opening would save the flags the first one had
    // set, and closing would then leave the input blocked.
    if (shown == open_) return;
    open_ = shown;
    if (eng::Light* light = m_MainLightSource.get())
        light->SetColor(shown ? m_GashaponLightColor : _lightDefaultColor);
    StaticMainCanvas::OnSetStaticCanvasSetVisible().Emit(shown ? 0 : 1);
    if (shown) {
        // The old values are kept because something else may already block the input; a flag that
        // was true before opening is true again after closing.
        savedPlacementBlock_ = InputManagerFlags::isInputManagerBlocked();
        savedBasketBlock_ = BasketManager::isInputBlocked();
        InputManagerFlags::isInputManagerBlocked() = true;
        BasketManager::isInputBlocked() = true;
    } else {
        InputManagerFlags::isInputManagerBlocked() = savedPlacementBlock_;
        BasketManager::isInputBlocked() = savedBasketBlock_;
    }
    // The open button gives way to the machine and comes back with it closed.
    if (shown) {
        // If the machine opened by force on a level that hides the button, closing it does not
        // bring the button out.
        openButtonShown_ = m_OpenButton && m_OpenButton->gameObject()->activeSelf();
        SetButtonShown(m_OpenButton, false);
        PlaceLayer();
    } else if (openButtonShown_) {
        SetButtonShown(m_OpenButton, true);
    }
    // The layer was placed just above, before it becomes active, so it does not show at its old
    // place first.
    SetActive(m_EnvironmentLayer, shown);
    SetActive(m_GashaponScreen, shown);
    // Tokens may have been won since the last visit, so the cost and the shine are brought up to
    // date.
    RefreshSpinButton();
    Seams::Get<ICurrencyPanels>().SetVisible(shown ? 1 : 0);
    CapsuleHooks().OnSetVisibleGashaTokenPanel.Emit(shown);
    if (shown) {
        eng::services::AdService::GetInstance().HideBanner();
        // Picks up what changed since the last list, such as a setup type played for the first
        // time.
        CheckAllRewards();
        Prefs().SetInt(kLandCounterKey, ++_gashaponLandCounter);
        SetIdlePanel(true);
        SetActive(m_FinalPanel, false);
    } else {
        eng::services::AdService::GetInstance().ShowBanner();
    }
}

void GashaponController::PlaceLayer() {
    // Runs on each opening, so the machine follows a camera that has moved or turned since.
    // Without a layer or a main camera, the old placement stays.
    eng::GameObject* layer = m_EnvironmentLayer.get();
    CameraSystem* cameras = Tovan::FindRegistered<CameraSystem>();
    eng::Camera* camera = cameras ? cameras->MainCamera() : nullptr;
    if (!layer || !camera) return;
    eng::Transform* eye = camera->transform();
    // The machine hangs below its layer's origin: lift it to the middle of the view.
    layer->transform()->SetPosition(eye->position() + eye->forward() * m_EnvironmentDistance +
                                    eye->up() * (kMachineLift * m_EnvironmentScale));
    // The layer takes the camera's own forward and up, so it stands straight in the view even when
    // the camera looks down.
    layer->transform()->SetRotation(eng::Quat::LookRotation(eye->forward(), eye->up()));
    // Near the camera and small, so the level's fridge never stands in front of it.
    layer->transform()->SetLocalScale(eng::Vec3::One() * m_EnvironmentScale);
}

// ---- spins ----

int GashaponController::Tokens() const {
    // Read from the preferences each time and not cached, because the won window shares this
    // store.
    return Prefs().GetInt(m_GashaponConfiguration.tokenPreferenceKey, m_GashaponConfiguration.tokenDefault);
}

int GashaponController::SpinCost() const {
    // The game:: prefix is needed, since this method hides the free function of the same name.
    return game::SpinCost(_spinCounter, _defaultGashaTokenCostAmount);
}

void GashaponController::SpinGashaponButtonFunction() {
    if (working_) return;
    const int cost = SpinCost();
    const int tokens = Tokens();
    // Too few tokens brings the warning text, the shake and the try-work sound; nothing is spent.
    if (tokens < cost) {
        ShowWarning();
        if (auto* a = m_GashaponAnimationController.get()) a->PlayAnimation("gasha_try_work");
        return;
    }
    // Tested before the payment, so an empty machine takes no tokens.
    if (m_AvailableRewardList.empty()) {
        eng::Log::Warning(kNothingLeft);
        return;
    }
    // Stored before the hook is emitted, because the token panel answers it by reading this
    // preference.
    Prefs().SetInt(m_GashaponConfiguration.tokenPreferenceKey, tokens - cost);
    CapsuleHooks().OnCheckGashaTokenAmount.Emit();
    // Sets the badge state that a tap on the open button clears. With a cost and a default cost of
    // 10, going from 25 to 15 tokens leaves it alone; the next spin leaves 5 and sets it.
    if (tokens - cost < _defaultGashaTokenCostAmount) Prefs().SetInt(kWarningStateKey, 1);
    StartSpin();
}

// Both kinds of spin pass here, so a rewarded spin also raises the counter from which SpinCost
// takes the next price.
void GashaponController::StartSpin() {
    working_ = true;
    // Hiding the idle panel also hides the exit button, through SetIdlePanel.
    CapsuleHooks().OnSetVisibleGashaponIdlePanel.Emit(false);
    Prefs().SetInt(kSpinCounterKey, ++_spinCounter);
    if (auto* a = m_GashaponAnimationController.get())
        a->PlayAnimation("gasha_work");
    else
        OnGiveReward(); // no clip to wait for
}

void GashaponController::ShowWarning() {
    eng::ui::CanvasGroup* g = m_WarningText.get();
    if (!g) return;
    // Both fades are stopped first; otherwise the delayed fade-out of an earlier tap would cut the
    // new warning short.
    warningIn_.Kill();
    warningOut_.Kill();
    eng::Handle<eng::ui::CanvasGroup> h(g);
    // The tweens may outlive the text, so they reach it through a handle.
    auto set = [h](float a) {
        if (h) h->SetAlpha(a);
    };
    auto get = [h] { return h ? h->alpha() : 0.0f; };
    warningIn_ = eng::tween::To<float>(get, set, 1.0f, 0.5f);
    // Both tweens start together: the text is fully shown after 0.5 s, starts to fade at 3.5 s and
    // is gone at 4.5 s.
    warningOut_ = eng::tween::To<float>(get, set, 0.0f, 1.0f).SetDelay(3.5f);
}

void GashaponController::SpinWithRewardedButtonFunction() {
    if (working_) return;
    EventManager::Send(GashaponRWTappedEvent::Create());
    // The answer may come after the controller is gone, so the callback holds a handle.
    eng::Handle<GashaponController> self(this);
    AskRewardedReady([self](bool ready) {
        if (auto* c = self.get()) c->OnRewardedReady(ready);
    });
}

void GashaponController::OnRewardedReady(bool ready) {
    eng::Log::Info(std::string("Is_Gashapon_RW_Ready? : ") + (ready ? "True" : "False"));
    // The started event is sent only after this test, so a video that is not ready counts as
    // tapped but not as started.
    if (!ready) {
        EventManager::Send(AdIsNotReadyEvent::Create(std::string("gashapon_rw")));
        return;
    }
    EventManager::Send(GashaponRWStartedEvent::Create());
    eng::Handle<GashaponController> self(this);
    auto success = [self] {
        if (auto* c = self.get()) c->OnRewardedSuccess();
    };
    // Captures nothing, so the failure is still reported when the controller no longer exists.
    auto failure = [] {
        eng::Log::Info("Gashapon_RW_Fail");
        EventManager::Send(GashaponRWFailedEvent::Create());
    };
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(RewardedAdType::Gatcha, RewardedSourceType::RW_gashapon,
                                                     success, failure, failure, success));
}

void GashaponController::OnRewardedSuccess() {
    eng::Log::Info("Gashapon_RW_Success");
    EventManager::Send(GashaponRWCompletedEvent::Create());
    // The step says either that this video completes the target and a spin is due, or which count
    // to keep.
    const RewardedSpinStep step = CountRewardedSpin(_rwSpinCounter, ConfigVars::Instance().spinRWCount());
    if (step.spin) {
        // Nothing left to win: no spin, and the counter stays where it was.
        if (m_AvailableRewardList.empty()) {
            eng::Log::Warning(kNothingLeft);
        } else {
            // Cleared just when a spin really starts.
            _rwSpinCounter = 0;
            StartSpin();
        }
    } else {
        _rwSpinCounter = step.counter;
    }
    // Stored after either branch, so watched videos still count after a restart.
    Prefs().SetInt(m_GashaponConfiguration.rewardedSpinCounterKey, _rwSpinCounter);
    RefreshSpinButton();
}

// This handler and the three below report the video's steps from the events, so the code that
// sends them makes no analytics calls of its own.
void GashaponController::OnRWTapped(const GashaponRWTappedEvent&) {
    Analytics("gashapon_spin_rw_tapped");
}
void GashaponController::OnRWStarted(const GashaponRWStartedEvent&) {
    Analytics("gashapon_spin_rw_started");
}
void GashaponController::OnRWCompleted(const GashaponRWCompletedEvent&) {
    Analytics("gashapon_spin_rw_completed");
}
void GashaponController::OnRWFailed(const GashaponRWFailedEvent&) {
    Analytics("gashapon_spin_rw_failed");
}

// ---- the capsule ----

void GashaponController::OnGiveReward() {
    eng::Transform* capsule = m_DummyCapsule.get();
    // Without a capsule there is no fall to wait for, so the prize is shown at once.
    if (!capsule) {
        ShowReward();
        return;
    }
    eng::Handle<GashaponController> self(this);
    capsuleTween_.Kill();
    capsuleTween_ = eng::tween::LocalMove(capsule, m_DummyCapsuleFallPos, m_DummyCapsuleFallTime)
                        .SetEase(eng::Ease::InQuad)
                        .OnComplete([self] {
                            if (auto* c = self.get()) c->ShowReward();
                        });
}

void GashaponController::ShowReward() {
    // The draw waits until the capsule has landed; until then no reward is chosen or stored as
    // pending.
    CheckGashaReward();
    if (!_lastReward) { // nothing could be drawn: back to idle
        working_ = false;
        ResetMachine();
        return;
    }
    // The ball's clip opens the final panel at its end; without a ball the panel is opened here.
    if (auto* ball = m_GashaBallAnimationController.get()) {
        ball->PlayAnimation("ball_jump");
    } else {
        SetActive(m_FinalPanel, true);
    }
}

void GashaponController::RewardClaimButtonFunction() {
    GashaponReward* reward = _lastReward.get();
    // The handle is emptied by the claim, so a second tap on the button pays nothing.
    if (!reward) return;
    // The pending keys go first, so the next start does not pay the same reward again.
    Prefs().DeleteKey(kPendingRewardKey);
    Prefs().DeleteKey(kPendingAmountKey);
    reward->CollectReward();
    // Empties the member alone; the local pointer still serves the analytics call below.
    _lastReward.Reset(nullptr);
    working_ = false;
    ResetMachine();
    eng::services::AnalyticsService::GetInstance().Event(
        "gumball_item_claimed", HighestLevel(),
        eng::services::AnalyticsParams()
            .Add("concept_type", std::string(SetupTypeName(reward->GetSetupType())))
            .Add("item_id", reward->GetRewardID()));
}

// Shared by the claim and the empty draw. Both callers clear working_ first, so the machine takes
// taps again once the idle panel is back.
void GashaponController::ResetMachine() {
    TrophyHooks().OnFaderSetVisible.Emit(0, 0);
    // The fall must be stopped before the capsule is put back, or the tween would move it off
    // again.
    capsuleTween_.Kill();
    if (eng::Transform* capsule = m_DummyCapsule.get()) capsule->SetLocalPosition(_firstDummyCapsulePos);
    if (auto* ball = m_GashaBallAnimationController.get()) ball->PlayAnimation("ball_sleep");
    SetActive(m_FinalPanel, false);
    RefreshSpinButton();
    // SetIdlePanel answers this hook and brings the exit button back as well.
    CapsuleHooks().OnSetVisibleGashaponIdlePanel.Emit(true);
}

void GashaponController::RefreshSpinButton() {
    const int cost = SpinCost();
    if (eng::ui::Text* t = m_SpinGashaCostText.get()) t->SetText("x" + std::to_string(cost));
    if (eng::ui::Text* t = m_SpinRWCounterText.get())
        t->SetText(std::to_string(_rwSpinCounter) + "/" +
                   std::to_string(ConfigVars::Instance().spinRWCount()));
    // The shine shows that the stored tokens cover the next spin.
    SetActive(m_ClaimButtonShine, Tokens() >= cost);
}

// The exit goes with the idle panel: a spin or a trophy show runs to its end.
void GashaponController::SetIdlePanel(bool shown) {
    SetActive(m_IdlePanel, shown);
    SetButtonShown(m_ExitButton, shown);
}

void GashaponController::PlayAudio(int index) {
    // PlaySound checks the index and drops the sound if another one is still playing.
    if (auto* a = m_GashaponAnimationController.get()) a->PlaySound(index);
}

// Unlocks rewards in the first available group that holds more than one, then stops.
void GashaponController::UnlockTrophies() {
    for (const AvailableGroup& a : m_AvailableRewardList) {
        if (a.rewards.size() <= 1) continue;
        // These are positions in a.rewards, not in rewardsList: with a.rewards {0, 2, 5}, position
        // 1 means reward 2.
        for (int i : DebugUnlockRewards(int(a.rewards.size())))
            if (GashaponReward* r =
                    m_AllGashaponRewards[a.group].rewardsList[size_t(a.rewards[size_t(i)])].get())
                r->UnlockItemForDebug();
        break;
    }
    // Rebuilt after the loop, because replacing the list inside it would leave the loop's
    // reference dangling.
    CheckAllRewards();
}

void GashaponController::Analytics(const std::string& name) const {
    eng::services::AnalyticsService::GetInstance().Event(name, HighestLevel());
}

} // namespace game
