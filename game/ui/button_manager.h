#pragma once
// The three buttons at the screen edge during a level: the undo toggle (placing or taking
// objects back; free, or paid after the free uses with a video for more), the box-return
// tick and the level-end button. They slide in from the right edge and out again.
//
// The buttons live on the gameplay window: AddToGamePlayWindow builds them there from the
// template "Windows/InLevelButtons" (objects "UndoButton", "BoxReturnButton",
// "LevelEndButton"); the window is deactivated between levels, so they are set up again
// each time it is shown.

#include <string>

#include "game/framework/event_manager.h"
#include "game/meta/playing_canvas_button.h"
#include "platform/core/math.h"
#include "platform/routine/routine.h"

namespace eng {
class GameObject;
class Transform;
} // namespace eng
namespace eng::ui {
class RectTransform;
class Text;
} // namespace eng::ui

namespace game {

class BaseBoxGrid;
class ButtonManager;
class CurrencyData;
struct UndoButtonCost;
struct LevelWinnableEvent;
struct LevelIsNotWinnableEvent;
struct BoxControlResetEvent;
struct BoxReadyEvent;
struct BoxUnreadyEvent;
struct ObjectPickEvent;
struct SpawnObjectPoolableEvent;
struct BoxControlInputEvent;
struct GameWonEvent;
struct LevelLoadedEvent;
struct TimedContentDoneSuccessfullyEvent;
struct TimedContentLostEvent;
struct ToggleSpawnEvent;
struct GamePlayingEvent;

// The in-level buttons are set up; carries their manager.
struct ButtonsActiveEvent : Event<ButtonsActiveEvent> {
    ::game::ButtonManager* ButtonManager = nullptr;
};
// A rewarded undo was granted.
struct UndoButtonRewardedVideoSuccessEvent : Event<UndoButtonRewardedVideoSuccessEvent> {};
// The undo toggle finished sliding in.
struct ToggleButtonTweenCompleteEvent : Event<ToggleButtonTweenCompleteEvent> {};
// Button analytics: how an entry into take-back mode was paid ("free", "currency", "rewarded").
struct UndoButtonClickEvent : Event<UndoButtonClickEvent> {
    std::string undoType;
    int price = 0;
};
struct UndoButtonRwTappedEvent : Event<UndoButtonRwTappedEvent> {};
struct UndoButtonRwAppearedEvent : Event<UndoButtonRwAppearedEvent> {};
struct UndoButtonRwCompletedEvent : Event<UndoButtonRwCompletedEvent> {};
// The level-end button, with the fill progress in whole percent.
struct NextLevelTappedEvent : Event<NextLevelTappedEvent> {
    int accuracyRatio = 0;
};

class ButtonManager : public PlayingCanvasButton {
public:
    ENG_CLONEABLE(ButtonManager)
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kTemplateAddress = "Windows/InLevelButtons";
    // Where on the gameplay window the buttons go.
    static constexpr const char* kWindowSlot = "Controls/LevelButtons";
    static constexpr const char* kUndoCountKey = "UndoCount";
    static constexpr const char* kDoneText = "DONE";
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kScaleSeconds = 0.1f;
    static constexpr float kToggleOnScale = 1.25f;

    // Registers the template component type "ButtonManager" (safe to call again).
    static void RegisterTemplateType();
    // Builds the template under `parent` and returns its manager; null when the template
    // cannot be read.
    static ButtonManager* Build(eng::Transform* parent);
    // Puts the buttons on the gameplay window once; returns the manager there.
    static ButtonManager* AddToGamePlayWindow();

    // ---- editor values
    eng::Handle<eng::ui::RectTransform> levelEndButton, toggleButton, boxReturnButton;
    eng::Handle<eng::ui::RectTransform> toggleMoneyImage, toggleVideoImage;
    eng::Handle<eng::ui::Text> toggleTextMesh;
    eng::Handle<eng::ui::RectTransform> costText; // its child text shows the number
    eng::Color costTextSpendColor{1, 0.3f, 0.3f, 1};
    eng::Color costTextGainColor{0.3f, 1, 0.3f, 1};
    eng::Vec2 toggleButtonTextPosition{0, 0};
    eng::Vec2 toggleButtonTextPositionOnMoney{0, -50};
    eng::Handle<eng::GameObject> nonRewardedUndo, rewardedUndo;
    // The undo toggle's plate while it is on (taking back is armed); off, it keeps its own.
    eng::Color toggleOnColor{0.18f, 0.63f, 0.26f, 1};
    std::string toggleOnSprite = "Toggle/On";

    // ---- button actions
    void ToggleSpawn();
    void BoxReset();
    void OnLevelEndButton();

    void Appear(eng::ui::RectTransform* button);
    void Disappear(eng::ui::RectTransform* button);

    eng::ui::RectTransform* UndoButton() const { return toggleButton.get(); }
    eng::ui::RectTransform* BoxReturnButton() const { return boxReturnButton.get(); }
    eng::ui::RectTransform* GetLevelEndButton() const { return levelEndButton.get(); }

    // ---- properties
    // Free uses left: the save store's "UndoCount", the remote initial count while absent.
    int TryCount();
    void SetTryCount(int count);
    bool isCostActive();
    int baseUndoCost();
    bool isIncremental();
    int incramentCost();
    bool isBoxReturnInterActive();
    bool isBoxReturnInterActiveV2();
    bool isActiveReturnbuttonUndo();

    // ---- state, for the tutorial and tests
    bool spawnToggle() const { return _spawnToggle; }
    bool isBoxInTransition() const { return _isBoxInTransition; }
    int undoButtonCost() const { return _undoButtonCost; }
    bool isReturnButtonOpen() const { return returnButtonOpen; }
    bool isToggleButtonOpen() const { return toggleButtonOpen; }

    void InternalInitiaize() override;
    void InternalDeinitilize() override;
    void OnRewardedVideoSucess() override;
    void OnRewardedVideoFailOrSkipped() override;

private:
    // ---- handlers
    void OnLevelWinnable(const LevelWinnableEvent& e);
    void OnBoxReset(const BoxControlResetEvent& e);
    void OnBoxReady(const BoxReadyEvent& e);
    void OnBoxUnready(const BoxUnreadyEvent& e);
    void OnLevelNotWinnable(const LevelIsNotWinnableEvent& e);
    void SpawnButton(const ObjectPickEvent& e);
    void OnFirstObjectArrived(const SpawnObjectPoolableEvent& e);
    void OnBoxControl(const BoxControlInputEvent& e);
    void OnGameWon(const GameWonEvent& e);
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnTimedContentDoneSuccessfully(const TimedContentDoneSuccessfullyEvent& e);
    void OnTimedContentLost(const TimedContentLostEvent& e);
    void OnToggleDespawn(const ToggleSpawnEvent& e);

    // ---- looks of the undo toggle
    void UndoCostSetRewarded();    // the video offer
    void UndoCostSetNonrewarded(); // the price
    void ShowPriceOrOffer();
    // The toggle at rest: the tries left, else the price or the video offer.
    void ShowUndoIdle();
    void CostSequence(const std::string& text, const eng::Color& colour);
    void SetText(const std::string& text);
    std::string Text() const;
    void ShowText(bool shown, const eng::Vec2* at = nullptr);
    void ShowIcons(bool money, bool video);
    void ScaleToggle(float to);
    // The toggle's plate and sprite for on or off; the off look is the template's, kept on first use.
    void ShowToggleOn(bool on);
    void AppearReturnButton();
    void SlideInLevelEndAfterChallenge();
    void SendTotalUndoCount(int count);
    eng::Routine HideAfterToggleTween();

    void WireButtons();
    CurrencyData* Coins();
    const UndoButtonCost& CostRecord();
    bool IsBonusLevel();
    bool IsStandardLevel();
    BaseBoxGrid* OpenBox() const;
    static bool IsTimedBox(const BaseBoxGrid* grid);

    bool _spawnToggle = false;
    bool toggleOffKept_ = false;
    eng::Color toggleOffColor_;
    std::string toggleOffSprite_;
    bool _isBoxInTransition = false;
    int _undoButtonCost = 0;
    std::string oldText;
    bool buttonActive = true;
    double clickedTime = 0;
    eng::RoutineHandle boxReturnButtonToggleRoutine;
    bool returnButtonOpen = false;
    bool toggleButtonOpen = false;
    bool listening_ = false;
    bool wired_ = false;
    eng::Vec2 costTextBase_{};
    bool costTextBaseKept_ = false;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

// On the game scene: puts the in-level buttons on the gameplay window when play starts
// (the window is made on first use, so it may not exist when the scene is built).
class InLevelButtonsInstaller : public eng::Component {
public:
    ENG_CLONEABLE(InLevelButtonsInstaller)

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGamePlaying(const GamePlayingEvent& e);

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
