#pragma once
// The level-end coin claim with a falling multiplier: a plain claim that pops up after a short
// delay, and a rewarded claim whose multiplier falls from 5 to 2 while a three-stage bar
// drains. Either claim pays, waits a second and hands over to the level-end next step.
//
//     panel->Appear(0.3f);
//     panel->SetOnCompletedCallback([](bool rewarded) { ... });
//
// Its parts are found by name below the panel unless set: "RewardedClaimButton",
// "ClaimButton", "Bar/Stage1".."Bar/Stage3", "Bar/Fill", "MultiplierText",
// "RewardedClaimButton/AmountText" and "ClaimButton/AmountText".

#include <functional>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/meta/level_end_next_step.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

class IWindow;
struct OnLevelLoaded;

// Shows a plain claim button with a pop: from nothing to a little over full size, then settling.
void PopClaimButton(eng::ui::Button* button);

class RewardTimedPanel : public eng::Component {
public:
    ENG_CLONEABLE(RewardTimedPanel)
    static constexpr float kStartMultiplier = 5.0f;
    static constexpr float kEndMultiplier = 2.0f;
    static constexpr float kMotionDelay = 0.5f;
    static constexpr float kCompletionDelay = 1.0f;

    RewardTimedPanel() = default;
    // Editor values only; a copy starts hidden with no claim running.
    RewardTimedPanel(const RewardTimedPanel& o);
    void OnCloned(const eng::CloneMap& map) override;

    // Whole coins of a claim with multiplier m: floor(m × p × c × E) in single precision. The
    // amounts shown and paid both come from here, so they always agree.
    static double ClaimAmount(float multiplier, float progress, int cashMultiplier, int earn);

    // Coins of a won level before its fill: the bonus level's amount on a bonus level.
    static int LevelEarn();

    void Appear(float time);
    // Keeps the callback and decides now what follows the claim; the route runs right after it.
    void SetOnCompletedCallback(std::function<void(bool rewarded)> callback);
    void Dissappear(float time);

    void OnRewardedButtonClicked();
    void OnNonRewardedButtonClicked();

    float currentMultiplier() const { return currentMultiplier_; }
    bool isRewardedOfferInitialized() const { return isRewardedOfferInitialized_; }
    const NextStep& nextStep() const { return nextStep_; }
    eng::ui::CanvasGroup* canvasGroup();

    // Editor values (found by name when left empty).
    eng::Handle<eng::ui::Button> rewardedButton;
    eng::Handle<eng::ui::Button> nonRewardedButton;
    std::vector<eng::Handle<eng::ui::Image>> bgs;
    eng::Handle<eng::ui::Image> fillImage;
    eng::Handle<eng::ui::Text> multiplierText;
    eng::Handle<eng::ui::Text> multCashAmountText;
    eng::Handle<eng::ui::Text> nonMultCashAmountText;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void HandleLevelLoaded(const OnLevelLoaded& e);
    void EnsureParts();
    void BindButtons();
    void ResetForShowing();
    void StartMultiplierMotion();
    void KillMotion();
    // s runs 0..3 over the three stages: the multiplier is 5 − s.
    void ApplyStageProgress(float s);
    void ShowStage(int stage);
    eng::Routine PopPlainButton(float delay);
    void OnRewardedReady(bool ready);
    void OnRewardedVideoCompleted();
    void OnRewardedVideoFailed();
    // The coins fly from the tapped button.
    void Pay(double amount, eng::ui::Button* from);
    void CompleteAfterDelay(bool rewarded);
    void SetBlocker(bool on);
    IWindow* ParentWindow();
    int HighestLevel() const;
    void Report(const char* name, bool withMultiplier) const;

    bool partsFound_ = false;
    bool buttonsBound_ = false;
    bool claimed_ = false;
    bool isRewardedOfferInitialized_ = false;
    float currentMultiplier_ = kStartMultiplier;
    int stage_ = 0;
    float progress_ = 0; // the level's fill, read at Appear
    int earn_ = 0;
    int cashMultiplier_ = 1;
    std::function<void(bool)> onCompletedCallback_;
    NextStep nextStep_;
    eng::Tween motion_;
    eng::RoutineHandle popRoutine_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
