#pragma once
// The level-end roulette: an arrow swings back and forth over segments with their own coin
// multipliers. A watched video stops the arrow and pays the level's coins times the
// multiplier under it; the plain claim, which pops up after a delay, pays them once (and may
// be followed by the no-thanks interstitial). One second after a payment the route of the
// level end goes on.
//
//     panel->Appear(0.3f, delay);
//     panel->SetOnCompletedCallback([](bool rewarded) { ... });
//     panel->StartRoulette(delay);
//
// Every showing starts with the first segment's multiplier and texts, so a claim before the
// arrow first enters a segment pays what is shown. Its parts are found by name unless set:
// "Gauge", "Gauge/ArrowPivot", "MultiplierText", "RouletteClaimButton",
// "RouletteClaimButton/Label", "RouletteGetButton" and "RouletteGetButton/AmountText".
//
// MoneyBridge lets another screen set the amount the roulette pays instead of the level's.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "game/meta/level_end_next_step.h"
#include "game/meta/roulette_rules.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

class IWindow;

class MoneyBridge : public eng::Component {
public:
    ENG_CLONEABLE(MoneyBridge)
    MoneyBridge() = default;
    MoneyBridge(const MoneyBridge& o) : eng::Component(o) {}

    int currentEarnCurrencyAmount = 0;
    eng::Signal<int> OnEarnCurrencyAmount;

    void SetEarnCurrencyAmount(int amount) { currentEarnCurrencyAmount = amount; }
    int GetCurrentEarnAmount() const { return currentEarnCurrencyAmount; }

protected:
    void OnEnable() override;
    void OnDisable() override { attached_.Disconnect(); }

private:
    eng::Connection attached_;
};

class RewardRoluettePanel : public eng::Component {
public:
    ENG_CLONEABLE(RewardRoluettePanel)
    static constexpr float kCompletionDelay = 1.0f;
    static constexpr const char* kClaimTimesText = "Claim x{0}";
    static constexpr const char* kClaimPrefix = "Get +";

    RewardRoluettePanel() = default;
    // Editor values only; a copy starts hidden.
    RewardRoluettePanel(const RewardRoluettePanel& o);
    void OnCloned(const eng::CloneMap& map) override;

    void Appear(float time, float delay);
    void SetOnCompletedCallback(std::function<void(bool rewarded)> callback);
    eng::Routine StartRoulette(float delay);
    void Dissappear(float time);

    void _OnClaimButtonClicked();
    void _OnGetButtonClicked();
    void _OnNextButtonClicked();
    void SuccessVideo_Editor() { OnVideoCompleted(); }
    void FailVideo_Editor() { OnVideoFailed(); }

    // Runs the evaluation for an arrow at local z angle `z` (what every swing update does).
    void Evaluate(float z);

    float currentMultiplier = 0;
    float currentMultiplierCheck = 0;
    const NextStep& nextStep() const { return nextStep_; }
    bool swinging() const { return swing_.IsActive(); }
    // The coins a claim with this multiplier pays, as shown.
    double ClaimAmount(float multiplier) const;

    // Editor values.
    std::vector<AngleMultiplierData> angleDatas;
    float loopTime = 1.2f;
    eng::Handle<eng::Transform> arrowPivot;
    eng::Handle<eng::ui::Text> multiplierText;
    eng::Handle<eng::ui::Text> multiplierTextClaim;
    eng::Handle<eng::ui::Text> nonMultipliedText;
    eng::Handle<eng::ui::RectTransform> MultipliedRectTransform;
    eng::Handle<eng::ui::RectTransform> NonMultipliedRectTransform;
    eng::Handle<eng::ui::Button> rewardedButton;
    eng::Handle<eng::GameObject> rewardedGauge;
    eng::Handle<eng::ui::Button> getButtonRect;
    eng::Handle<MoneyBridge> m_MoneyBridge;

protected:
    void Awake() override;
    void OnDestroy() override { KillSwing(); }

private:
    void EnsureParts();
    void BindButtons();
    void ApplySegment(size_t index);
    void KillSwing();
    eng::Routine PopPlainButton();
    void OnRewardedReady(bool ready);
    void OnVideoCompleted();
    void OnVideoFailed();
    void ShowCurrency(float multiplier, eng::ui::RectTransform* from);
    void CompleteAfter(float seconds, bool rewarded);
    void SetBlocker(bool on);
    std::optional<int> BridgeAmount() const;
    eng::ui::CanvasGroup* canvasGroup();

    bool partsFound_ = false, buttonsBound_ = false, claimed_ = false, warnedEmpty_ = false;
    float progress_ = 0;
    int earn_ = 0;
    int cashMultiplier_ = 1;
    std::function<void(bool)> onCompletedCallback;
    NextStep nextStep_;
    // The multiplier and coins the labels show: the swing evaluates every frame, the labels
    // change only with the number.
    std::optional<std::pair<float, double>> shown_;
    eng::Tween swing_;
    eng::RoutineHandle popRoutine_;
};

} // namespace game
