#pragma once
// The progress rank. With "ranking_system" on, every object placed from the start level on
// earns points (by the remote logic), and taking one back may cost some; the points never
// fall below the current rank's start and are kept in "Ranking_Point". The bar on the play
// screen fills with the rank's share; a full bar raises the rank by one ("Player_Rank_Level"),
// reports "Rank_Up" with the rank reached, and a pop-up ("You reached rank N!") comes by the
// pop-up logic: at once, 0.5 s after the finger lifts, or when a box is closed. Its continue
// button pays "ranking_reward" coins; an interstitial may follow; then the covered screens
// come back (OnRakingSystemUIPassive) and the level end goes on.
// Parts found by name: "RankBar" (with "Fill", "Current", "Next", "CurrentPlate",
// "NextPlate"), "RankPopup" (with "Fader", "Title", "Description", "Money",
// "RankContinueButton", "InterPrepare", "Particles").

#include <map>
#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/window_base.h"
#include "platform/core/signal.h"
#include "platform/routine/routine.h"
#include "platform/tween/ease.h"

namespace game {

class LevelData;
class ObjectGridDataContainer;
struct GamePlayingEvent;
struct GameWonEvent;
struct BoxControlResetEvent;

class RankingManager : public eng::Component {
public:
    ENG_CLONEABLE(RankingManager)
    RankingManager() = default;
    RankingManager(const RankingManager& o) : eng::Component(o) {}

    static constexpr const char* kPointKey = "Ranking_Point";
    static constexpr const char* kRankKey = "Player_Rank_Level";
    static constexpr float kLevelPointDelay = 0.5f;

    // Callbacks between the two halves of the feature.
    eng::Signal<float> OnUpdateRankingBar;
    eng::Signal<> OnInputRelease;

    void SetRankingPoint(float volume, ObjectGridDataContainer* object);
    void LevelLoaded(const LevelData& level);
    void ResetUndoCounter() { undoCounter = 0; }
    // After the rank was raised: reports it.
    void RankedUp(int rankReached);

    float currentRankingPoint = 0;
    float currentLevelItemPoint = 0;
    int currentRankLevel = 1;
    int undoCounter = 0;
    float m_MaxVolumeValue = 3;
    int m_MaxValueApproachDelay = 4;
    std::map<std::string, float> customPoints;
    bool enabled() const { return enabled_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ParseCustomPoints();
    eng::Routine LevelPointLater(int objectCount, int setupIndex);
    bool enabled_ = false;
    bool isReleaseInputTimerCounting = false;
    float inputReleaseTimer = 0;
    eng::RoutineHandle levelPoint_;
    eng::Connection down_, up_;
};

class RankingSystemUIController : public eng::Component {
public:
    ENG_CLONEABLE(RankingSystemUIController)
    RankingSystemUIController() = default;
    RankingSystemUIController(const RankingSystemUIController& o) : eng::Component(o) {}

    static bool& isRankPopupActive();
    static constexpr float m_MoveDuration = 0.5f;
    static constexpr float m_BarFillDuration = 0.4f;
    static constexpr float m_PopupAnimationDuration = 0.35f;
    static constexpr float m_UIElementsAnimationDuration = 0.3f;
    static constexpr float m_UIElementsAnimationDelay = 0.1f;
    static constexpr float m_PopupFaderAlphaValue = 190;
    static constexpr float m_PopupFaderAlphaInterValue = 230;
    static constexpr float m_PopupTextAnimationYOffset = 60;
    static constexpr float kContinueHideDelay = 0.5f;
    inline static const eng::Vec2 m_TargetAnchoredMovePosition{0, -150};
    const std::vector<std::string> m_WinTitleStringArray{"Great job!", "Awesome!", "Well done!", "Superb!"};

    void UpdateRankingBar(float points);
    void RankUp();
    void CheckInputRelease();
    void SetVisiblePopup(bool visible, float delay);
    void OnContinue();
    bool popupShown() const;
    int currentRankLevel = 1;
    bool isRankPopupReady = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RankingManager* manager();
    void ShowRankTexts();
    void OnGamePlaying(const GamePlayingEvent& e);
    void OnGameWon(const GameWonEvent& e);
    void OnBoxClosed(const BoxControlResetEvent& e);
    void MoveBar(eng::Vec2 to);
    void Passive();
    bool enabled_ = false;
    eng::Vec2 barFirstPosition_{0, 0};
    EventTokens handlers_;
    eng::Connection bar_, release_;
};

// The bar and pop-up's layer, made at start.
class RankingCanvas : public BaseWindow {
public:
    ENG_CLONEABLE(RankingCanvas)
    RankingCanvas() = default;
    RankingCanvas(const RankingCanvas& o) : IWindow(o), BaseWindow(o) {}
    RankingManager* manager();
    RankingSystemUIController* ui();
    static void RegisterType();
};

// Hands the placement, the spawner and the level end the rank (ProvideGameSeams).
void ProvideRankingSeams();

} // namespace game
