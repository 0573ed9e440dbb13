#pragma once
// The capsule-toy machine. On a level's start screen (from "gashapon_start_level" on, before
// the first touch) the open button shows the machine's layer: the HUD and the level's input
// give way, the banner goes, the light takes the machine's colour. A spin costs tokens (1 the
// very first time, "gasha_token_cost_amount" after), or a few watched videos; the machine
// turns, drops a capsule, and the draw picks a group by rate and one of its rewards. The
// claim button collects it (coins, undos, a trophy for the trophy room) and the machine is
// idle again; the exit button (shown with the idle panel) closes it.
//
// Order of one spin: SpinGashaponButtonFunction -> machine clip "gasha_work" (turns, wind,
// haptic) -> GiveReward -> the capsule falls -> the draw -> ball clip "ball_jump" -> reward
// panel -> RewardClaimButtonFunction -> reset.
//
// The draw spends the tokens and marks the reward won at once; the reward is also kept as
// pending until claimed, so one drawn before the app stops is paid at the next start.
// Closing gives the two input-block flags back the values they had when it opened.
// The machine exists only while "is_gashapon_active" is on; otherwise it switches itself off.

#include <optional>
#include <string>
#include <vector>

#include "game/config/meta_records.h"
#include "game/framework/event_manager.h"
#include "game/meta/gashapon_configuration.h"
#include "game/meta/gashapon_rewards.h"
#include "game/meta/gashapon_rules.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/render/light.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

struct LevelLoadedEvent;
struct GamePlayingEvent;
struct GashaponRWTappedEvent;
struct GashaponRWStartedEvent;
struct GashaponRWCompletedEvent;
struct GashaponRWFailedEvent;
class GashaponAnimationController;
class GashaballAnimationController;

// The machine's hooks besides the open/close one of IGashaponController.
struct GashaponHooks {
    eng::Signal<bool> OnSetVisibleGashaponIdlePanel;
    eng::Signal<int> OnAudioPlay;
    eng::Signal<> OnGiveReward;
    eng::Signal<bool> OnSetVisibleGashaTokenPanel;
    eng::Signal<> OnCheckGashaTokenAmount;
};
GashaponHooks& CapsuleHooks();

// One reward group: its values (remote or editor) and its reward objects.
struct GashaponRewardGroup {
    GashaponRewardStruct values;
    std::vector<eng::Handle<GashaponReward>> rewardsList;
};

class GashaponController : public eng::Component {
public:
    ENG_CLONEABLE(GashaponController)
    static constexpr const char* kSpinCounterKey = "Gashapon_Spin_Counter";
    static constexpr const char* kLandCounterKey = "Gashapon_Land_Counter";
    static constexpr const char* kWarningStateKey = "Gashapon_Warning_State";
    static constexpr const char* kSetupPlayedPrefix = "Gashapon_";
    // The drawn reward not yet claimed (its key) and its amount.
    static constexpr const char* kPendingRewardKey = "Gashapon_Pending_Reward";
    static constexpr const char* kPendingAmountKey = "Gashapon_Pending_Amount";
    static constexpr const char* kNothingLeft = "You got all available rewards!";

    GashaponController() = default;
    GashaponController(const GashaponController& o);
    void OnCloned(const eng::CloneMap& map) override;

    // Buttons.
    void OpenGashaponButtonFunction();
    void ExitButtonFunction();
    void SpinGashaponButtonFunction();
    void SpinWithRewardedButtonFunction();
    void RewardClaimButtonFunction();

    void SetVisibleEnvironmentLayer(bool shown);
    // Rebuilds the groups that can still pay, and their rates with them.
    void CheckAllRewards();
    // The draw for a roll of 0..99 (the machine rolls it itself when none is given).
    void CheckGashaReward(std::optional<int> roll = {});
    void PlayAudio(int index);
    void UnlockTrophies();

    // What the state line and tests read.
    bool isOpen() const { return open_; }
    bool isWorking() const { return working_; }
    int Tokens() const;
    int SpinCost() const;
    const GashaponReward* LastReward() const { return _lastReward.get(); }
    const std::vector<AvailableGroup>& Available() const { return m_AvailableRewardList; }
    const std::vector<int>& Rates() const { return _allRewardRates; }
    int RewardedSpinCounter() const { return _rwSpinCounter; }

    // Editor values (the scene builder sets them).
    GashaponConfiguration m_GashaponConfiguration;
    std::vector<GashaponRewardGroup> m_AllGashaponRewards;
    std::vector<GashaponSetupType> m_AllRewardSetupTypes;
    eng::Handle<eng::GameObject> m_EnvironmentLayer;
    // The machine's screen, shown with the layer.
    eng::Handle<eng::GameObject> m_GashaponScreen;
    // How far in front of the game camera the layer stands while open.
    float m_EnvironmentDistance = 1.4f;
    float m_EnvironmentScale = 0.24f;
    static constexpr float kMachineLift = -0.5f;
    eng::Handle<GashaponAnimationController> m_GashaponAnimationController;
    eng::Handle<GashaballAnimationController> m_GashaBallAnimationController;
    eng::Handle<eng::ui::Button> m_ExitButton, m_OpenButton, m_RewardClaimButton, m_SpinGashaponButton,
        m_RewardedSpinGashaponButton, m_TrophyRoomButton;
    eng::Handle<eng::ui::Text> m_SpinGashaCostText, m_SpinRWCounterText, m_RewardLabelText;
    eng::Handle<eng::ui::CanvasGroup> m_WarningText;
    eng::Handle<eng::GameObject> m_IdlePanel, m_FinalPanel, m_ClaimButtonShine;
    eng::Handle<eng::ui::RectTransform> m_SpinButtonRectTransform;
    eng::Vec2 m_SpinButtonDefaultPos{0, 0};
    eng::Handle<eng::Transform> m_DummyCapsule;
    eng::Vec3 m_DummyCapsuleFallPos{0, 0, 0};
    float m_DummyCapsuleFallTime = 0.4f;
    eng::Handle<eng::Light> m_MainLightSource;
    eng::Color m_GashaponLightColor{1.0f, 0.86f, 0.95f, 1};

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Setup();
    void MergeRemoteRewards();
    void CollectPendingReward();
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnGamePlaying(const GamePlayingEvent&);
    void OnRWTapped(const GashaponRWTappedEvent&);
    void OnRWStarted(const GashaponRWStartedEvent&);
    void OnRWCompleted(const GashaponRWCompletedEvent&);
    void OnRWFailed(const GashaponRWFailedEvent&);
    void OnRewardedReady(bool ready);
    void OnRewardedSuccess();
    void StartSpin();
    void OnGiveReward();
    void ShowReward();
    void ResetMachine();
    void RefreshSpinButton();
    void SetIdlePanel(bool shown);
    void PlaceLayer();
    void ShowWarning();
    void Analytics(const std::string& name) const;

    std::vector<AvailableGroup> m_AvailableRewardList;
    std::vector<int> _allRewardRates;
    eng::Handle<GashaponReward> _lastReward;
    std::optional<size_t> _lastGroup;
    eng::Vec3 _firstDummyCapsulePos{0, 0, 0};
    int _defaultGashaTokenCostAmount = 3;
    int _spinCounter = 0;
    int _gashaponLandCounter = 0;
    int _rwSpinCounter = 0;
    eng::Color _lightDefaultColor{1, 1, 1, 1};
    bool debugAids_ = false;
    bool setUp_ = false;
    bool open_ = false;
    bool working_ = false;
    // The block flags as they were when the machine opened.
    bool savedPlacementBlock_ = false, savedBasketBlock_ = false;
    bool openButtonShown_ = false;
    eng::Tween warningIn_, warningOut_, capsuleTween_;
    EventTokens handlers_;
    eng::Connection visible_, idle_, audio_, give_, unlock_;
    std::vector<std::pair<eng::Handle<eng::ui::Button>, int>> buttons_;
};

} // namespace game
