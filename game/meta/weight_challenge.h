/*
 * Declares the components that run the mode and the signals that tie them together. Box code
 * reaches the mode through WeightChallengeSeam, which turns each call into an emit on
 * ChallengeHooks(); the scale and the screens take their input from such signals and from level,
 * play and video events. Progress is kept in preferences, reached through
 * WeightChallangeConfiguration by level id. Each component stores its subscriptions in members, as
 * connections, event tokens or click ids, so that they can be dropped again. The chosen entry and
 * the level id travel on separate hooks, which is why the entry has to be set before the load is
 * asked for.
 */
#pragma once
// The weight challenge: timed levels in which one box stands on a scale and the player must
// make it read exactly the target weight, to two decimals, for half a second.
// - WeightChallengeContentController: the list of challenge cards from the remote list
//   "weight_challenge_all_content", and the unlock announcements still to come.
// - WeightChallengeContent: one card (price, reward, state, play with coins or a video).
// - WeightChallengeOpenButton: the menu button and its warning dot.
// - WeightChallengePopupController: the pop-up announcing a newly reachable challenge.
// - WeightChallengeEnvironmentController: the scale under the challenge box, its reading and
//   the win check.
// - WeightChallengeUIController: the list panel, the play screens, the timer, win and loss.
// - WeightChallengeTryAgainButton: the lose screen's delayed no-thanks button.
//
// Entering: OnSetCurrentWeightChallenge(entry) and then OnLoadWeightChallengeLevel(id); the
// coin price is charged only when the level exists and the balance covers it at the tap.
// The win reads the card's state before storing 2; a replay of a completed challenge pays
// only while "weight_challenge_earn_money_next_plays" is on.

#include <deque>
#include <string>
#include <vector>

#include "game/config/meta_records.h"
#include "game/framework/event_manager.h"
#include "game/meta/weight_challenge_rules.h"
#include "game/meta/weight_challenge_seam.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/render/text_mesh.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

// Forward declarations are enough here because these types appear only as reference parameters or
// as handle targets. A source file that reads an event's fields or calls into MoneyBridge must
// include the full definition itself.
struct LevelLoadedEvent;
struct LevelUnloadedEvent;
struct GamePlayingEvent;
struct WeightChallengeEnterRWTappedEvent;
struct WeightChallengeEnterRWStartedEvent;
struct WeightChallengeEnterRWCompletedEvent;
struct WeightChallengeEnterRWFailedEvent;
struct WeightChallengeRetryRWTappedEvent;
struct WeightChallengeRetryRWStartedEvent;
struct WeightChallengeRetryRWCompletedEvent;
struct WeightChallengeRetryRWFailedEvent;
class MoneyBridge;
class RewardRoluettePanel;

// The mode's preference keys and card pictures (an editor asset, "Settings/WeightChallangeConfiguration").
struct WeightChallangeConfiguration {
    static constexpr const char* kAddress = "Settings/WeightChallangeConfiguration";
    // These strings name values already saved on players' devices. Changing one makes the saved
    // value unreachable, and the mode falls back to the default beside it.
    std::string weightChallengeStatePrefKey = "Weight_Challenge_State_";
    int weightChallengeStatePrefDefaultValue = 0;
    // Unlike the state, popup and play counter keys, this one has no trailing underscore: it names
    // a single value for the whole mode, not the start of a longer key.
    std::string weightChallengeWarningPrefKey = "Weight_Challenge_Warning";
    int weightChallengeWarningDefaultValue = 0;
    std::string weightChallengePopupShowPrefsKey = "Weight_Challenge_Popup_";
    int weightChallengePopupShowPrefsDefaultValue = 0;
    std::string weightChallengeLevelPlayCounterPrefKey = "Weight_Challenge_Play_Counter_";
    int weightChallengeLevelPlayCounterPrefDefaultValue = 0;
    // Despite their names, the three lists below hold hex colour strings and not picture names, so
    // code that reads them has to parse a colour.
    std::vector<std::string> contentBorderSprites{"#B0BEC5", "#E57373", "#81C784"};
    std::vector<std::string> rewarLabelSprites{"#FFB300", "#BDBDBD", "#66BB6A"};
    std::vector<std::string> contentSprites{"#FFCC80"};
    // Visits the settings as name and member pairs. Members are passed as non-const references, so
    // the same list can serve a visitor that writes values as well as one that reads them. A
    // setting added to the struct but not here is invisible to visitors and keeps its default. The
    // names are part of the data format, so spellings such as "rewarLabelSprites" must stay as
    // they are.
    template <class V> void Fields(V& v) {
        v("weightChallengeStatePrefKey", weightChallengeStatePrefKey);
        v("weightChallengeStatePrefDefaultValue", weightChallengeStatePrefDefaultValue);
        v("weightChallengeWarningPrefKey", weightChallengeWarningPrefKey);
        v("weightChallengeWarningDefaultValue", weightChallengeWarningDefaultValue);
        v("weightChallengePopupShowPrefsKey", weightChallengePopupShowPrefsKey);
        v("weightChallengePopupShowPrefsDefaultValue", weightChallengePopupShowPrefsDefaultValue);
        v("weightChallengeLevelPlayCounterPrefKey", weightChallengeLevelPlayCounterPrefKey);
        v("weightChallengeLevelPlayCounterPrefDefaultValue", weightChallengeLevelPlayCounterPrefDefaultValue);
        v("contentBorderSprites", contentBorderSprites);
        v("rewarLabelSprites", rewarLabelSprites);
        v("contentSprites", contentSprites);
    }
    // Returns the settings by value. The components below each hold their own copy too, so
    // changing one copy does not reach the others.
    static WeightChallangeConfiguration Load();
    int State(int levelId) const;
    // Const because the state goes to the preferences and not into this struct; that is how
    // separate copies of the configuration still see the same progress. A win stores 2 here.
    void SetState(int levelId, int state) const;
    int PlayCount(int levelId) const;
    void SetPlayCount(int levelId, int count) const;
};

// The mode's hooks, each a multicast callback; components add themselves while enabled.
struct WeightChallengeHooks {
    eng::Signal<BoxConroller*> OnChallengeBoxSetPosition;
    eng::Signal<float> OnWeightAmountTextUpdate;
    eng::Signal<> OnWeightChallengeWin;
    eng::Signal<bool> OnWeightChallengeLose;
    eng::Signal<int> OnLoadWeightChallengeLevel;
    // Passes the entry by reference. A listener that needs it after the call must copy it, as
    // WeightChallengeContentController can do with its by-value _currentWeightChallengeData.
    eng::Signal<const WeightChallengeContentData&> OnSetCurrentWeightChallenge;
    eng::Signal<bool> OnWeightChallengeContentPanelSetVisible;
    eng::Signal<bool> OnSetWarningVisible;
    eng::Signal<int> OnSetWeightChallengePopupVisible;
    eng::Signal<int> OnWeightChallengeExitPanelSetVisible;
};
// Hands out the hooks by reference, so emitters and listeners meet on the same signals. Bind the
// result to a reference or use it directly, as the seam below does.
WeightChallengeHooks& ChallengeHooks();

// What the boxes tell the challenge goes out on the hooks.
class WeightChallengeSeam : public IWeightChallenge {
public:
    // Forwards the pointer as it came, null included, so any check is up to the listeners. Code
    // that keeps the box beyond the call needs a handle, as SeatBox takes.
    void OnChallengeBoxSetPosition(BoxConroller* box) override {
        ChallengeHooks().OnChallengeBoxSetPosition.Emit(box);
    }
    void OnWeightAmountTextUpdate(float kg) override { ChallengeHooks().OnWeightAmountTextUpdate.Emit(kg); }
};

// One card in the list. It keeps its own copy of the entry, and both ways of paying, coins or a
// finished video, are meant to lead to the same private Enter step.
class WeightChallengeContent : public eng::Component {
public:
    ENG_CLONEABLE(WeightChallengeContent)
    WeightChallengeContent() = default;
    // Written by hand, so it copies only what it names: a new field left out of it starts from its
    // default in every clone. Declaring it also removes the implicit default constructor, hence
    // the defaulted one above.
    WeightChallengeContent(const WeightChallengeContent& o);
    void OnCloned(const eng::CloneMap& map) override;

    void Initialize(const WeightChallengeContentData& entry, int index);
    void InitializeUI();
    void UpdateUI();
    // Skips the refresh while _isInitialized is false, because UpdateUI would otherwise draw from
    // a default-constructed _myData.
    void CheckChallengeState() {
        if (_isInitialized) UpdateUI();
    }
    void PlayWithMoneyButtonFunction();
    void PlayWithRewardedButtonFunction();
    // Refers to the card's own member, so the reference is good only while the card exists. View()
    // returns a copy instead.
    const WeightChallengeContentData& Data() const { return _myData; }
    ChallengeCardView View() const { return view_; }

    WeightChallangeConfiguration m_WeightChallengeConfiguration;
    eng::Handle<eng::ui::Text> m_ChallengeEntryPriceText, m_ChallengeRewardPriceText, m_ChallengeLevelText,
        m_ChallengeInfoText, m_PlayWithRewardedButtonText, m_UnlockLevelText;
    std::vector<eng::Color> m_InfoTextColors{{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.7f, 0.3f, 1}};
    eng::Handle<eng::ui::Image> m_BorderImage, m_ContentImage, m_RewardLabelImage, m_FaderImage;
    eng::Handle<eng::ui::Button> m_PlayWithMoneyButton, m_PlayWithRewardButton;
    eng::Handle<eng::GameObject> m_UnlockLevelImage, m_ContentLineObject, m_RewardLabel;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRewardedVideoReady(bool ready);
    void OnShowRewardedVideoSuccess();
    void OnShowRewardedVideoFail();
    // The enter events are separate types from the retry events that WeightChallengeUIController
    // handles, so a video watched to start a challenge is not mistaken for one watched to replay
    // it.
    void OnEnterTapped(const WeightChallengeEnterRWTappedEvent&);
    void OnEnterStarted(const WeightChallengeEnterRWStartedEvent&);
    void OnEnterCompleted(const WeightChallengeEnterRWCompletedEvent&);
    void OnEnterFailed(const WeightChallengeEnterRWFailedEvent&);
    void Enter();

    WeightChallengeContentData _myData;
    int _currentLevelIndex = 0;
    int _currentUnlockLevel = 0;
    bool _isInitialized = false;
    ChallengeCardView view_;
    EventTokens flow_;
    // Ids of the click listeners; -1 is the value before one has been registered.
    int moneyClick_ = -1, videoClick_ = -1;
};

// Holds the list data, the spawned cards and the chosen entry. The entry reaches it through the
// OnSetCurrentWeightChallenge hook, so a card needs no pointer to this controller.
class WeightChallengeContentController : public eng::Component {
public:
    ENG_CLONEABLE(WeightChallengeContentController)
    WeightChallengeContentController() = default;
    WeightChallengeContentController(const WeightChallengeContentController& o);
    void OnCloned(const eng::CloneMap& map) override;

    void Initialize();
    void LoadData();
    void SpawnContent();
    void PopupConditionCheck(int highestLevelNumber);
    void SetCurrentWeightChallenge(const WeightChallengeContentData& entry);
    // Exposes the live vector. Spawning cards can reallocate it, so do not hold iterators or
    // element references across SpawnContent.
    const std::vector<eng::Handle<WeightChallengeContent>>& Cards() const {
        return m_WeightChallengeContentList;
    }
    // A deque lets announcements be taken from the front while later ones wait behind, without
    // shifting the rest.
    const std::deque<int>& UnlockQueue() const { return _contentsUnlockLevelsList; }
    const WeightChallengeContentData& Current() const { return _currentWeightChallengeData; }

    WeightChallangeConfiguration m_WeightChallengeConfiguration;
    eng::Handle<MoneyBridge> m_MoneyBridge;
    eng::Handle<eng::ui::RectTransform> m_ContentParentRectTransform;
    eng::Handle<eng::GameObject> m_ContentDataItemPrefab;
    // With these defaults a card and the gap after it add up to 320 units of list height.
    float m_CardHeight = 300, m_CardSpacing = 20;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);

    AllWeightChallengeContent m_AllWeightChallengeContent;
    std::vector<eng::Handle<WeightChallengeContent>> m_WeightChallengeContentList;
    // A copy, not a pointer to a card's data, so the choice stays valid even if the card is
    // destroyed. Until an entry is set it is default-constructed.
    WeightChallengeContentData _currentWeightChallengeData;
    std::deque<int> _contentsUnlockLevelsList;
    bool loaded_ = false;
    EventTokens handlers_;
    eng::Connection current_;
};

class WeightChallengeOpenButton : public eng::Component {
public:
    ENG_CLONEABLE(WeightChallengeOpenButton)
    WeightChallengeOpenButton() = default;
    WeightChallengeOpenButton(const WeightChallengeOpenButton& o);
    void OnCloned(const eng::CloneMap& map) override;

    void CheckButtonCondition();
    void SetVisibleWarning(bool visible);
    void OpenWeightChallengeButtonFunction();

    WeightChallangeConfiguration m_WeightChallengeConfiguration;
    eng::Handle<eng::ui::Button> m_ChallengeOpenButton;
    eng::Handle<eng::GameObject> m_ChallengeWarningObject;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    EventTokens handlers_;
    eng::Connection warning_;
    int click_ = -1;
};

class WeightChallengePopupController : public eng::Component {
public:
    ENG_CLONEABLE(WeightChallengePopupController)
    WeightChallengePopupController() = default;
    WeightChallengePopupController(const WeightChallengePopupController& o);
    void OnCloned(const eng::CloneMap& map) override;

    void SetWeightChallengePopupVisible(int visible);
    void BonusLevelPopupCanvasSetVisible(bool isPassive);
    bool isPopupReady() const { return _isPopupReady; }

    eng::Handle<eng::ui::Image> m_PopupFader;
    eng::Handle<eng::Transform> m_PopupContent;
    eng::Handle<eng::ui::Button> m_OpenChallengePanelButton, m_NoThanksButton;
    eng::Handle<eng::ui::CanvasGroup> m_CanvasGroup;
    float m_PopupAnimationDuration = 0.3f;
    // This is well above 1, while the Color values in this header use 0 to 1 components, so the
    // two scales must not be mixed when changing it.
    float m_FaderAlphaValue = 160;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _isPopupReady = false;
    eng::Connection visible_, gashapon_;
    int play_ = -1, no_ = -1;
    eng::Tween fade_, scale_;
};

class WeightChallengeEnvironmentController : public eng::Component {
public:
    ENG_CLONEABLE(WeightChallengeEnvironmentController)
    static constexpr float kSeatDelay = 0.1f;
    // Seconds the exact reading must last before it counts as a win. This keeps a weight that only
    // passes through the target from winning.
    static constexpr float kWinHold = 0.5f;
    WeightChallengeEnvironmentController() = default;
    WeightChallengeEnvironmentController(const WeightChallengeEnvironmentController& o);
    void OnCloned(const eng::CloneMap& map) override;

    void UpdateWeightAmount(float delta);
    float GetCurrentWeightAmount() const { return _currentWeightAmount; }
    // The value on the display, kept apart from GetCurrentWeightAmount() because the shown number
    // is animated and can trail the real weight.
    float DisplayedWeight() const { return _lastWeightAmount; }
    float RequiredWeight() const { return _requiredWeight; }
    bool winCheckPending() const { return winCheck_.IsRunning(); }

    eng::Handle<eng::GameObject> m_WeightChallengeEnvironment;
    eng::Handle<eng::Transform> m_BoxPoint;
    eng::Handle<eng::TextMesh> m_WeightAmountText;
    // Shorter than kWinHold: a reading animation that starts together with the win check ends
    // after 0.3 s, leaving 0.2 s in which the final number is on show.
    float m_WeightAmountTextAnimationDuration = 0.3f;
    eng::Handle<eng::Transform> m_WeightValueBar;
    eng::Handle<eng::MeshRenderer> m_WeightValueBarRenderer;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnLevelUnloaded(const LevelUnloadedEvent&);
    void SetBoxPosition(BoxConroller* box);
    // Relies on seatedGrid_ and gridHome_ as a pair, so both must be recorded before the grid is
    // moved onto the scale.
    void ReturnSeatedGrid();
    void ShowReading(float kg);
    void PlayConfettiParticles();
    // Takes a handle where SetBoxPosition takes a raw pointer, because the routine resumes after a
    // delay and the box may have been destroyed by then. Look the handle up again after each wait.
    eng::Routine SeatBox(eng::Handle<BoxConroller> box);
    eng::Routine WinCheck();

    float _currentWeightAmount = 0, _lastWeightAmount = 0, _requiredWeight = 0;
    // Kept so that a pending check or seating can be found again later; winCheckPending() reads
    // the first one directly.
    eng::RoutineHandle winCheck_, seat_;
    eng::Tween reading_;
    // The challenge box's grid while it sits on the scale, and where the box spawner had put it.
    eng::Handle<eng::Transform> seatedGrid_, gridHome_;
    EventTokens handlers_;
    eng::Connection box_, weight_, win_;
};

// Drives the screens from the hooks and the play events. It holds the scale by handle for the
// weight, while win and loss have hooks of their own.
class WeightChallengeUIController : public eng::Component {
public:
    ENG_CLONEABLE(WeightChallengeUIController)
    static constexpr float kWinScreenDelay = 2.0f;
    WeightChallengeUIController() = default;
    WeightChallengeUIController(const WeightChallengeUIController& o);
    void OnCloned(const eng::CloneMap& map) override;

    void ContentPanelSetVisible(bool visible);
    void WeightChallengeExitButtonFunction();
    // Receives only the id, as the OnLoadWeightChallengeLevel hook does. Price, reward and the
    // other entry data must already have been set as the current challenge.
    void LoadLevel(int id);
    void WinWeightChallenge();
    void LoseWeightChallenge(bool withButton);
    void SetVisibleExitPopup(int visible);
    void QuitButton();
    void ContinueButton();
    void ExitChallengeButton();
    void BackToCoreButton();
    void PlayAgainWithRewarded();

    bool counting() const { return _isCountingStarted; }
    float timer() const { return _timer; }
    // "playing", "won", "lost" or "" before play.
    const std::string& result() const { return result_; }

    WeightChallangeConfiguration m_WeightChallengeConfiguration;
    eng::Handle<eng::GameObject> m_WeightChallengeContentPanel, m_IdleScreen, m_GameplayScreen, m_WinScreen,
        m_LoseScreen, m_InputBlockerUI, m_ExitPopupPanel, m_ContinueAfterNextWinsButtonObject;
    eng::Handle<eng::ui::Button> m_WeightChallengeExitButton, m_PlayAgainWithRewardedButton,
        m_BackToCoreButton, m_BackToCoreInGameplayButton, m_ContinueButton, m_ExitChallengeButton,
        m_ContinueAfterNextWinsButton;
    eng::Handle<eng::ui::Text> m_TimerText, m_TargetWeightValueText;
    eng::Handle<eng::ui::Image> m_TimeBar;
    eng::Handle<RewardRoluettePanel> m_RewardRoulettePanel;
    // The scale whose weight the timer reads; looked up when enabled and at each level load.
    eng::Handle<WeightChallengeEnvironmentController> m_WeightChallengeEnvironmentController;
    float m_DynamicRewardedShowDelay = 0.5f;
    eng::Vec2 m_CurrencyPanelTargetPosOnContentPanel{0, -200}, m_CurrencyPanelTargetPosOnWinPanel{0, -200};
    float m_CurrencyPanelTargetScaleOnContentPanel = 1, m_CurrencyPanelTargetScaleOnWinPanel = 1;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGamePlaying(const GamePlayingEvent&);
    void OnLevelLoadedEvent(const LevelLoadedEvent& e);
    void FindScale();
    void OnRetryTapped(const WeightChallengeRetryRWTappedEvent&);
    void OnRetryStarted(const WeightChallengeRetryRWStartedEvent&);
    void OnRetryCompleted(const WeightChallengeRetryRWCompletedEvent&);
    void OnRetryFailed(const WeightChallengeRetryRWFailedEvent&);
    void Analytics(const std::string& name) const;
    // Takes the level and state as arguments, unlike Analytics, so a result can be reported with
    // the state that held before the win overwrote it.
    void ResultAnalytics(const std::string& name, int levelId, int state) const;
    // Receives the earlier state because the saved one is overwritten before this screen appears.
    // On a first win from state 0 the preference already reads 2 when the 2 second delay ends, so
    // reading it here would make the win look like a replay.
    eng::Routine ShowWinScreen(int stateBefore);
    int CurrentLevelId() const;
    float Target() const;

    bool _isCountingStarted = false;
    // _timer is the running value and _challengeTime the length it is measured against, so a level
    // change has to set both.
    float _timer = 0, _challengeTime = 0;
    bool _isBannerActive = false;
    // Compared as text through result(), so the exact spellings listed there are part of the
    // contract with callers.
    std::string result_;
    EventTokens handlers_;
    std::vector<eng::Connection> hooks_;
    // Stores each button next to its listener id, since an id means something only together with
    // the button that issued it.
    std::vector<std::pair<eng::Handle<eng::ui::Button>, int>> buttons_;
    eng::RoutineHandle winScreen_;
};

// Reveals the button after a wait, so that the lose screen first shows its other choices alone.
class WeightChallengeTryAgainButton : public eng::Component {
public:
    ENG_CLONEABLE(WeightChallengeTryAgainButton)
    WeightChallengeTryAgainButton() = default;
    // Leaves out delay_, so a clone does not share the source's wait and starts its own when
    // enabled.
    WeightChallengeTryAgainButton(const WeightChallengeTryAgainButton& o)
        : eng::Component(o), m_NoThanksButton(o.m_NoThanksButton),
          m_ShowNoThanksDelay(o.m_ShowNoThanksDelay) {}
    // After the copy constructor the handle still names the source's button. Remapping points it
    // at the clone's own; without this the clone would act on the original screen.
    void OnCloned(const eng::CloneMap& map) override { m_NoThanksButton = map.Remap(m_NoThanksButton); }
    void ShowNoThanksButton();

    eng::Handle<eng::GameObject> m_NoThanksButton;
    float m_ShowNoThanksDelay = 2.0f;

protected:
    // Tied to enabling and not to creation, so the delay applies each time the lose screen is
    // shown and not just the first time.
    void OnEnable() override { ShowNoThanksButton(); }

private:
    eng::Routine ShowLater();
    // Keeps hold of the running wait between calls, since ShowNoThanksButton is public and can be
    // called again before the delay is over.
    eng::RoutineHandle delay_;
};

} // namespace game
