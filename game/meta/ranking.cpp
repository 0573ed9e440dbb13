/*
 * Turns placed and undone objects into ranking points, shows them on a bar and celebrates each new
 * rank with a pop-up that pays gold. Calls enter through RankingSeam, which finds the
 * RankingCanvas and hands them to RankingManager; the manager stores the points and emits
 * OnUpdateRankingBar, and RankingSystemUIController redraws the bar and decides on a rank-up. The
 * rank lives in both components and in the preferences: the controller raises and saves it, then
 * tells the manager through RankedUp. Whether the pop-up is up is a game-wide flag, readable
 * without either component.
 */
#include "game/meta/ranking.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "game/config/config_vars.h"
#include "game/config/meta_records.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/framework/ui_templates.h"
#include "game/framework/vibration_system.h"
#include "game/framework/window_system.h"
#include "game/levels/level_data.h"
#include "game/levels/level_system.h"
#include "game/meta/ranking_rules.h"
#include "game/meta/ranking_seam.h"
#include "game/placement/input_events.h"
#include "game/placement/object_data.h"
#include "game/publishing/ad_events.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/json/json.h"
#include "platform/prefs/preferences.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_tweens.h"

namespace game {

namespace {

eng::Preferences& Prefs() {
    return eng::Preferences::Instance();
}

// Falls back to level 1 when no level system is registered.
int HighestLevel() {
    const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    return levels ? levels->highestLevelNumber : 1;
}

template <class T> T* Part(eng::Component& c, const std::string& path) {
    return UiTemplates::Part<T>(c.transform(), path);
}

// A placed copy's type is its template's name.
std::string TypeName(const ObjectGridDataContainer* object) {
    // No object gives an empty name, which finds no custom points because ParseCustomPoints skips
    // entries without a type.
    if (!object) return {};
    std::string name = object->gameObject()->name();
    // The suffix with the leading space is tried first: "Chair (Clone)" becomes "Chair", whereas
    // the shorter suffix alone would leave a trailing space and miss the custom points entry. The
    // size test keeps a name that is nothing but "(Clone)" from becoming empty.
    for (const char* suffix : {" (Clone)", "(Clone)"})
        if (name.size() > std::strlen(suffix) && name.ends_with(suffix))
            name.resize(name.size() - std::strlen(suffix));
    return name;
}

// Kept through GameWide instead of in the controller, so that the static isRankPopupActive can
// answer without an instance.
struct RankPopupState {
    bool active = false;
};

} // namespace

// ---- points ----

void RankingManager::Awake() {
    // Read once and kept in enabled_; the other methods test that copy, so a later change of the
    // config value does not switch a running manager on or off.
    enabled_ = ConfigVars::Instance().isRankingSystemEnabled();
    if (!enabled_) return;
    currentRankingPoint = Prefs().GetFloat(kPointKey, 0.0f);
    // A stored value that is negative or not a finite number restarts at 0. It would otherwise
    // carry over into each later sum.
    if (!std::isfinite(currentRankingPoint) || currentRankingPoint < 0) currentRankingPoint = 0;
    // Ranks start at 1; ShowRankTexts relies on this when it indexes its colours with the rank
    // minus 1.
    currentRankLevel = std::max(1, Prefs().GetInt(kRankKey, 1));
    ParseCustomPoints();
}

// Rebuilds the table from the config text. Empty or unreadable text leaves it empty, and the
// objects then get their points without a custom value.
void RankingManager::ParseCustomPoints() {
    customPoints.clear();
    const std::string text = ConfigVars::Instance().customRankingItemPoints();
    AllCustomItems items;
    if (text.empty() || eng::JsonRead(text, items).status != eng::JsonStatus::Ok) return;
    for (const CustomItem& item : items.allCustomItems) {
        // The entry is also skipped when its point value is not finite, since it would spoil the
        // sum in SetRankingPoint.
        if (item.customItemType.empty() || !std::isfinite(item.customItemPoint)) {
            eng::Log::WarningF("custom_ranking_item_points: an entry names no object type, skipped");
            continue;
        }
        // emplace does not replace an existing key, which is what makes the first of two equal
        // types count.
        if (!customPoints.emplace(item.customItemType, item.customItemPoint).second)
            eng::Log::WarningF("custom_ranking_item_points: {0} is listed twice; the first counts",
                               item.customItemType);
    }
}

void RankingManager::OnEnable() {
    if (!enabled_) return;
    // A press stops the release timer and a lift restarts it from 0, so OnInputRelease marks a
    // pause in the touches and not each single lift.
    if (InputSystem* input = Tovan::GetSystem<InputSystem>()) {
        eng::Handle<RankingManager> self(this);
        down_ = input->OnDown.Connect([self](eng::Vec2) {
            if (!self) return;
            self->isReleaseInputTimerCounting = false;
            self->inputReleaseTimer = 0;
        });
        up_ = input->OnUp.Connect([self](eng::Vec2) {
            if (!self) return;
            self->isReleaseInputTimerCounting = true;
            self->inputReleaseTimer = 0;
        });
    }
}

// Stopping levelPoint_ drops a calculation that is still waiting; currentLevelItemPoint then keeps
// its last value.
void RankingManager::OnDisable() {
    down_.Disconnect();
    up_.Disconnect();
    levelPoint_.Stop();
}

void RankingManager::Update() {
    if (!isReleaseInputTimerCounting) return;
    inputReleaseTimer += eng::Time().deltaTime;
    if (inputReleaseTimer >= ConfigVars::Instance().rankingSystemReleaseInputDelay()) {
        // Cleared before the emit, so one lift gives at most one OnInputRelease. With a delay of
        // 0.5 seconds, a new press after 0.3 cancels it and the next lift counts from 0 again.
        isReleaseInputTimerCounting = false;
        OnInputRelease.Emit();
    }
}

// The sign of volume carries the direction: a negative one is an undo. The points are worked out
// from the absolute value in both cases, so an undo starts from what the object is worth when
// placed.
void RankingManager::SetRankingPoint(float volume, ObjectGridDataContainer* object) {
    if (!enabled_ || !std::isfinite(volume)) return;
    ConfigVars& vars = ConfigVars::Instance();
    RankPointInputs in;
    in.logic = vars.rankingSystemLogicIndex();
    in.volume = std::abs(volume);
    if (auto it = customPoints.find(TypeName(object)); it != customPoints.end()) in.custom = it->second;
    in.maxVolumeValue = m_MaxVolumeValue;
    in.maxValueApproachDelay = m_MaxValueApproachDelay;
    in.levelItemPoint = currentLevelItemPoint;
    const float objectPoints = ObjectRankPoints(in);
    float points = objectPoints;
    if (volume < 0) {
        // UndoRankPoints may answer with no cost, in which case the undo leaves points, storage
        // and bar untouched. Otherwise the cost is negated and goes through the same sum as a
        // gain.
        std::optional<float> cost =
            UndoRankPoints(vars.isUndoAffectRankingIndex(), undoCounter, vars.rankinSystemUndoAffectCount(),
                           vars.rankinSystemUndoLoseValue(), objectPoints);
        if (!cost) return;
        points = -*cost;
    }
    const float next = currentRankingPoint + points;
    // Nothing that is not a number reaches the stored points.
    if (!std::isfinite(next)) return;
    // The floor depends on the rank held, so an undo cannot take the points below it. Example:
    // with a floor of 100, 105 points and a cost of 20 the sum is 85, and 100 is stored.
    currentRankingPoint = std::max(next, RankFloor(vars.rankingSystemBarFillAmount(), currentRankLevel));
    // Saved before the emit, because listeners react to the new points and the controller may
    // raise the rank from them.
    Prefs().SetFloat(kPointKey, currentRankingPoint);
    OnUpdateRankingBar.Emit(currentRankingPoint);
}

void RankingManager::LevelLoaded(const LevelData& level) {
    if (!enabled_) return;
    int objects = 0;
    // The objects are counted now and passed on as a plain number, so the routine does not need
    // the level after its wait.
    for (const BasketData& b : level.BasketObjects)
        objects += b.CorrespondingObjectLevelCount;
    // A level loaded during the wait replaces the earlier calculation, which would otherwise
    // finish later with the wrong object count.
    levelPoint_.Stop();
    levelPoint_ = eng::StartRoutine(this, LevelPointLater(objects, int(level.GetSetupType())));
}

eng::Routine RankingManager::LevelPointLater(int objectCount, int setupIndex) {
    // The config values are read after the wait. Until then, objects are still scored with the
    // previous currentLevelItemPoint.
    co_await eng::WaitSeconds(kLevelPointDelay);
    ConfigVars& vars = ConfigVars::Instance();
    const std::string ratios = vars.rankingSystemInterRatio();
    if (std::optional<float> p =
            LevelItemPoint(vars.rankingSystemBarFillAmount(), objectCount, ratios, setupIndex))
        currentLevelItemPoint = *p;
    else
        eng::Log::WarningF(
            "ranking_system_inter_ratio: no usable ratio for setup {0} and {1} objects; the point per "
            "object stays {2}",
            setupIndex, objectCount, currentLevelItemPoint);
}

void RankingManager::RankedUp(int rankReached) {
    // Keeps the manager's copy in step with the controller's, since SetRankingPoint takes the
    // floor from it. The controller has already saved the rank, so nothing is stored here.
    currentRankLevel = rankReached;
    eng::services::AnalyticsService::GetInstance().Event(
        "Rank_Up", HighestLevel(), eng::services::AnalyticsParams().Add("rank_level", rankReached));
}

// ---- bar and pop-up ----

bool& RankingSystemUIController::isRankPopupActive() {
    return GameWide<RankPopupState>().active;
}

// Looks on the controller's own game object, so both components have to sit on the same one.
// Callers accept null.
RankingManager* RankingSystemUIController::manager() {
    return gameObject()->GetComponent<RankingManager>();
}

bool RankingSystemUIController::popupShown() const {
    const eng::Transform* popup = transform()->Find("RankPopup");
    return popup && popup->gameObject()->activeSelf();
}

void RankingSystemUIController::Awake() {
    // When ranking is off the bar is hidden and OnEnable registers nothing, so the controller
    // stays idle.
    enabled_ = ConfigVars::Instance().isRankingSystemEnabled();
    if (!enabled_) {
        if (eng::Transform* bar = transform()->Find("RankBar")) bar->gameObject()->SetActive(false);
        return;
    }
    if (auto* money = Part<eng::ui::Text>(*this, "RankPopup/Panel/Money"))
        money->SetText("+" + std::to_string(ConfigVars::Instance().rankingReward()));
    // Remembered as the fixed origin for the bar moves at game start and win.
    if (auto* bar = Part<eng::ui::RectTransform>(*this, "RankBar"))
        barFirstPosition_ = bar->anchoredPosition();
    // Read from the same key as the manager's rank, so the two agree without asking each other.
    currentRankLevel = std::max(1, Prefs().GetInt(RankingManager::kRankKey, 1));
    if (auto* b = Part<eng::ui::Button>(*this, "RankPopup/Panel/RankContinueButton"))
        b->onClick.AddListener(this, [this] { OnContinue(); });
}

void RankingSystemUIController::OnEnable() {
    if (!enabled_) return;
    if (RankingManager* m = manager()) {
        eng::Handle<RankingSystemUIController> self(this);
        bar_ = m->OnUpdateRankingBar.Connect([self](float p) {
            if (self) self->UpdateRankingBar(p);
        });
        release_ = m->OnInputRelease.Connect([self] {
            if (self) self->CheckInputRelease();
        });
        // Draws the stored points at once instead of waiting for the next change. It goes through
        // the full update, so points that already suffice for the next rank raise it here.
        UpdateRankingBar(m->currentRankingPoint);
    }
    handlers_ += EventManager::RegisterHandler(this, &RankingSystemUIController::OnGamePlaying);
    handlers_ += EventManager::RegisterHandler(this, &RankingSystemUIController::OnGameWon);
    handlers_ += EventManager::RegisterHandler(this, &RankingSystemUIController::OnBoxClosed);
}

void RankingSystemUIController::OnDisable() {
    bar_.Disconnect();
    release_.Disconnect();
    handlers_.Clear();
}

void RankingSystemUIController::ShowRankTexts() {
    if (auto* t = Part<eng::ui::Text>(*this, "RankBar/Current")) t->SetText(std::to_string(currentRankLevel));
    if (auto* t = Part<eng::ui::Text>(*this, "RankBar/Next"))
        t->SetText(std::to_string(currentRankLevel + 1));
    // Rank plates cycle through a few colours.
    static const eng::Color plates[] = {
        {0.95f, 0.62f, 0.2f, 1}, {0.3f, 0.7f, 0.95f, 1}, {0.55f, 0.85f, 0.35f, 1}, {0.85f, 0.4f, 0.85f, 1}};
    // Colours repeat every four ranks and the next plate is one step ahead: rank 1 uses colours 0
    // and 1, rank 4 uses 3 and 0, rank 5 starts over with 0 and 1.
    const int n = int(std::size(plates));
    if (auto* i = Part<eng::ui::Image>(*this, "RankBar/CurrentPlate"))
        i->SetColor(plates[(currentRankLevel - 1) % n]);
    if (auto* i = Part<eng::ui::Image>(*this, "RankBar/NextPlate")) i->SetColor(plates[currentRankLevel % n]);
    if (auto* i = Part<eng::ui::Image>(*this, "RankBar/Fill"))
        i->SetColor(plates[(currentRankLevel - 1) % n]);
}

void RankingSystemUIController::UpdateRankingBar(float points) {
    const float perRank = ConfigVars::Instance().rankingSystemBarFillAmount();
    if (auto* fill = Part<eng::ui::Image>(*this, "RankBar/Fill")) {
        // A fill animation still running is ended first, so that two of them do not pull the bar
        // to different values.
        eng::tween::Kill(fill);
        eng::tween::FillAmount(fill, RankBarFill(points, perRank), m_BarFillDuration)
            .SetEase(eng::Ease::OutQuad);
    }
    // One update raises the rank by one at most.
    if (RanksUp(points, perRank, currentRankLevel)) RankUp();
    // Comes after the possible rank-up, so texts and colours show the rank just reached.
    ShowRankTexts();
}

void RankingSystemUIController::RankUp() {
    // The rank is raised first, so the report and the floor use the rank reached.
    isRankPopupReady = true;
    ++currentRankLevel;
    // Saved at once, independent of the pop-up, so closing the game before it appears does not
    // lose the rank.
    Prefs().SetInt(RankingManager::kRankKey, currentRankLevel);
    if (RankingManager* m = manager()) m->RankedUp(currentRankLevel);
    // The config index picks the moment of the pop-up: 0 right away, 1 at the next input release,
    // 2 when a box closes. For 1 and 2 isRankPopupReady keeps it pending; two ranks gained
    // meanwhile give one pop-up with the latest rank.
    if (ConfigVars::Instance().rankingPopupShowLogicIndex() == 0) SetVisiblePopup(true, 0);
}

void RankingSystemUIController::CheckInputRelease() {
    if (isRankPopupReady && ConfigVars::Instance().rankingPopupShowLogicIndex() == 1)
        SetVisiblePopup(true, 0);
}

void RankingSystemUIController::OnBoxClosed(const BoxControlResetEvent&) {
    if (isRankPopupReady && ConfigVars::Instance().rankingPopupShowLogicIndex() == 2)
        SetVisiblePopup(true, 0);
}

void RankingSystemUIController::MoveBar(eng::Vec2 to) {
    // Below the start level the bar is not moved at all and stays where it is.
    if (HighestLevel() < ConfigVars::Instance().rankingSystemStartLevel()) return;
    if (auto* bar = Part<eng::ui::RectTransform>(*this, "RankBar")) {
        eng::tween::Kill(bar);
        eng::tween::AnchorPos(bar, to, m_MoveDuration).SetEase(eng::Ease::OutQuad);
    }
}

void RankingSystemUIController::OnGamePlaying(const GamePlayingEvent&) {
    // The target is computed from the first position, not the current one, so repeated events do
    // not push the bar further away.
    MoveBar(barFirstPosition_ + m_TargetAnchoredMovePosition);
}

void RankingSystemUIController::OnGameWon(const GameWonEvent&) {
    MoveBar(barFirstPosition_);
}

// Showing and hiding are two separate halves. Showing fades the bar out and the pop-up in; hiding
// fades the pop-up out and ends in Passive, which brings the bar back. Both do nothing without a
// RankPopup child.
void RankingSystemUIController::SetVisiblePopup(bool visible, float delay) {
    eng::Transform* popupT = transform()->Find("RankPopup");
    if (!popupT) return;
    auto* popupGroup = popupT->gameObject()->GetComponent<eng::ui::CanvasGroup>();
    auto* fader = Part<eng::ui::Image>(*this, "RankPopup/Fader");
    auto* barGroup = Part<eng::ui::CanvasGroup>(*this, "RankBar");
    IRankingManager& seam = Seams::Get<IRankingManager>();
    eng::Handle<RankingSystemUIController> self(this);
    const float d = m_PopupAnimationDuration;
    if (visible) {
        // Clears the pending mark first, so a later release or box event does not open the same
        // pop-up again.
        isRankPopupReady = false;
        popupT->gameObject()->SetActive(true);
        if (popupGroup) popupGroup->SetAlpha(0);
        if (fader) fader->SetAlpha(0);
        // OnContinue disables the button when it is pressed, so it has to be enabled again for
        // each showing.
        if (auto* b = Part<eng::ui::Button>(*this, "RankPopup/Panel/RankContinueButton"))
            b->SetInteractable(true);
        // The random number is used directly as an index, so the title array must hold at least
        // one entry.
        const std::string& title =
            m_WinTitleStringArray[size_t(eng::Random::Global().Range(0, int(m_WinTitleStringArray.size())))];
        if (auto* t = Part<eng::ui::Text>(*this, "RankPopup/Panel/Title")) t->SetText(title);
        if (auto* t = Part<eng::ui::Text>(*this, "RankPopup/Panel/Description"))
            t->SetText("You reached rank " + std::to_string(currentRankLevel) + "!");
        // Set before the animations start, so anyone asking through the seam sees the pop-up as
        // active during its fade-in too.
        isRankPopupActive() = true;
        if (barGroup) eng::tween::Fade(barGroup, 0, d);
        // Hands out the duration and easing, so listeners can animate in step with the bar.
        seam.OnRakingSystemUIActive.Emit(d, eng::Ease::OutQuad);
        // The pop-up starts 0.1 seconds before the bar has faded out: with d at 0.5 and no delay
        // it begins at 0.4.
        if (popupGroup)
            eng::tween::Fade(popupGroup, 1, d).SetDelay(d - 0.1f + delay).SetEase(eng::Ease::OutQuad);
        // The fader's alpha is configured on a 0 to 255 scale: 204 gives 0.8. Particles and the
        // haptic wait for this fade to end, so without a fader neither occurs.
        if (fader)
            eng::tween::Fade(fader, m_PopupFaderAlphaValue / 255.0f, d).SetDelay(delay).OnComplete([self] {
                if (!self) return;
                if (auto* p = self->transform()->Find("RankPopup/Particles"))
                    p->gameObject()->SetActive(true);
                if (auto* v = Tovan::FindRegistered<VibrationSystem>())
                    v->TriggerHapticIfEnabled(HapticPreset::MediumImpact);
            });
        return;
    }
    // Asked once and captured below, so the fade target and the decision to send the interstitial
    // agree even if readiness changes during the fade.
    const bool interReady =
        !IAPSystem::IsNoAds() && eng::services::AdService::GetInstance().IsInterstitialReady();
    if (popupGroup)
        eng::tween::Fade(popupGroup, 0, d).SetDelay(delay).OnComplete([self] {
            if (self)
                if (auto* p = self->transform()->Find("RankPopup/Panel")) p->gameObject()->SetActive(true);
        });
    // Passive normally runs when the fader's fade ends. With no fader there is nothing to wait
    // for, so it is called directly and no interstitial is requested.
    if (!fader) {
        Passive();
        return;
    }
    // With an interstitial ready the fader stops at its own alpha value instead of clearing to 0,
    // and the ad is requested when that fade completes.
    eng::tween::Fade(fader, interReady ? m_PopupFaderAlphaInterValue / 255.0f : 0.0f, d)
        .SetDelay(delay)
        .OnComplete([self, interReady] {
            if (!self) return;
            if (interReady) {
                EventManager::Send(OnShowRankingInterstitial::Create(
                    InterstitialAdType::Level, InterstitialType::Ranking_popup_inter,
                    std::string("ranking_popup_interstitial")));
            }
            self->Passive();
        });
}

// Last step of hiding. The active flag is cleared only once the bar has faded back in, so the
// pop-up counts as active until the screen is restored; without a bar group it is cleared at once.
void RankingSystemUIController::Passive() {
    if (eng::Transform* popup = transform()->Find("RankPopup")) popup->gameObject()->SetActive(false);
    const float d = m_PopupAnimationDuration;
    Seams::Get<IRankingManager>().OnRakingSystemUIPassive.Emit(d, eng::Ease::InQuad);
    auto* barGroup = Part<eng::ui::CanvasGroup>(*this, "RankBar");
    if (!barGroup) {
        isRankPopupActive() = false;
        return;
    }
    // Captures no controller, because the flag it clears is game-wide.
    eng::tween::Fade(barGroup, 1, d).OnComplete([] { isRankPopupActive() = false; });
}

void RankingSystemUIController::OnContinue() {
    if (auto* b = Part<eng::ui::Button>(*this, "RankPopup/Panel/RankContinueButton")) {
        // Guards the reward: a second press during the closing fade finds the button disabled and
        // pays nothing.
        if (!b->interactable()) return;
        b->SetInteractable(false);
    }
    if (auto* p = transform()->Find("RankPopup/Particles")) p->gameObject()->SetActive(false);
    CurrencySystem* currencies = Tovan::GetSystem<CurrencySystem>();
    // If the currency system or the gold entry is missing, the reward is left out but the pop-up
    // still closes.
    if (CurrencyData* gold = currencies ? currencies->GetCurrency(CurrencySystem::Gold) : nullptr)
        gold->AddCurrency(ConfigVars::Instance().rankingReward(),
                          Part<eng::ui::RectTransform>(*this, "RankPopup/Panel/RankContinueButton"), nullptr);
    SetVisiblePopup(false, kContinueHideDelay);
}

// ---- the layer ----

RankingManager* RankingCanvas::manager() {
    return gameObject()->GetComponentInChildren<RankingManager>(true);
}

RankingSystemUIController* RankingCanvas::ui() {
    return gameObject()->GetComponentInChildren<RankingSystemUIController>(true);
}

void RankingCanvas::RegisterType() {
    // Makes repeated calls harmless: the three types are registered together, so finding the first
    // stands for all of them.
    if (UiTemplates::HasType("RankingCanvas")) return;
    UiTemplates::RegisterType<RankingCanvas>("RankingCanvas");
    UiTemplates::RegisterType(
        "RankingManager", [](eng::GameObject& go, const eng::Json& v, eng::GameObject&) {
            auto* m = go.AddComponent<RankingManager>();
            // The numbers 3 and 4 apply when the template does not give these values.
            m->m_MaxVolumeValue = UiTemplates::Number(v, "maxVolumeValue", 3);
            m->m_MaxValueApproachDelay = int(UiTemplates::Number(v, "maxValueApproachDelay", 4));
            return static_cast<eng::Component*>(m);
        });
    UiTemplates::RegisterType(
        "RankingSystemUIController", [](eng::GameObject& go, const eng::Json&, eng::GameObject&) {
            return static_cast<eng::Component*>(go.AddComponent<RankingSystemUIController>());
        });
}

namespace {

// Gives null without a window system; the seam methods check for that and then do nothing.
RankingCanvas* Layer() {
    WindowSystem* windows = Tovan::FindRegistered<WindowSystem>();
    return windows ? windows->Get<RankingCanvas>() : nullptr;
}

// Looks the layer up on each call and keeps no pointer, so the seam may exist before the layer
// does and outlive it.
class RankingSeam : public IRankingManager {
public:
    void SetRankingPoint(float points, ObjectGridDataContainer* object) override {
        RankingCanvas* layer = Layer();
        if (RankingManager* m = layer ? layer->manager() : nullptr) m->SetRankingPoint(points, object);
    }
    // Needs no layer, as the flag is game-wide.
    bool isRankPopupActive() const override { return RankingSystemUIController::isRankPopupActive(); }
    void OnLevelLoaded(const LevelData& level) override {
        RankingCanvas* layer = Layer();
        if (RankingManager* m = layer ? layer->manager() : nullptr) m->LevelLoaded(level);
    }
    void OnResetUndoCounter() override {
        RankingCanvas* layer = Layer();
        if (RankingManager* m = layer ? layer->manager() : nullptr) m->ResetUndoCounter();
    }
};

} // namespace

// Registers the template types along with the seam, so it has to run before a RankingCanvas is
// built from its template or IRankingManager is expected to reach this code.
void ProvideRankingSeams() {
    RankingCanvas::RegisterType();
    Seams::Provide<IRankingManager>(std::make_unique<RankingSeam>());
}

} // namespace game
