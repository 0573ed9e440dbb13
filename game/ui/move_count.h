#pragma once
// The move-count mode: with the remote switch on, each level from the start level on gets a
// budget of moves, shown on the gameplay window's counter from the first touch and lowered by
// every move. A move that leaves none while the boxes are not nearly full offers extra moves
// (SoClose), for coins when the player has more than the price, else for a video. Declining
// wins a level filled far enough and otherwise fails it (LevelFailed), whose retry reloads the
// same level. A won level runs the success step once, whatever won it.

#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/popup_notice.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

struct LevelDataLoadedEvent;
struct FirstInputEvent;
struct GameWonEvent;
struct MoveMade;
struct RestartButtonClickedEvent;
struct BonusLevelStartedEvent;
struct BonusLevelCompletedEvent;
class CurrencyData;

// Extra moves were paid for; the counter is set to the granted number.
struct AddExtraMoveCount : Event<AddExtraMoveCount> {};
// The player retries a level lost on moves.
struct LevelFailedEvent : Event<LevelFailedEvent> {};
// The rewarded skip-level button was used (the counter hides).
struct SkipButtonClicked : Event<SkipButtonClicked> {};

class MoveCountController : public eng::Component {
public:
    ENG_CLONEABLE(MoveCountController)
    MoveCountController() = default;
    MoveCountController(const MoveCountController& o)
        : eng::Component(o), moveCount(o.moveCount), moveCountUI(o.moveCountUI) {}
    void OnCloned(const eng::CloneMap& map) override;

    // The gameplay window's counter, found there when the editor left these unset.
    static constexpr const char* kCounterPath = "Controls/MoveCount";
    static constexpr const char* kCounterTextPath = "Controls/MoveCount/Count";

    eng::Handle<eng::ui::Text> moveCount;
    eng::Handle<eng::GameObject> moveCountUI;

    bool IsMoveCountActive();
    void Deactivate();
    void LevelSuccess();

    // Moves left; the budget of the level (0 for a level without one).
    int MovesLeft() const { return _move; }
    int InitialMoveCount() const { return _initialMoveCount; }
    bool Listening() const { return listening_; }
    bool CounterShown() const;

    // Handlers (public so tests can drive them).
    void OnLevelDataLoaded(const LevelDataLoadedEvent&);
    void OnFirstInput(const FirstInputEvent&);
    void OnMoveMade(const MoveMade&);
    void OnAddExtraMoveCount(const AddExtraMoveCount&);
    void OnLevelFailed(const LevelFailedEvent&);
    void OnGameWon(const GameWonEvent&);

protected:
    void Start() override;
    void OnDestroy() override { handlers_.Clear(); }

private:
    void ShowCount();
    void SetCounterShown(bool shown);
    void FindCounter();

    int _move = 0;
    int _levelNumber = 0;
    int _initialMoveCount = 0;
    bool _isBonusLevelActive = false;
    bool listening_ = false;
    std::vector<int> _moveRemotes, _moveRepRemotes;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

// The out-of-moves offer.
class SoClose : public NoticePopUp {
public:
    ENG_CLONEABLE(SoClose)
    SoClose() = default;
    SoClose(const SoClose& o);
    void OnCloned(const eng::CloneMap& map) override;

    static constexpr const char* kOfferVerb = "Get ";
    static constexpr const char* kOfferTail = " Extra Moves!";
    static constexpr const char* kNotReadyContext = "move_count_no_moves";

    eng::Handle<eng::ui::Button> keepPlaying, noThanks;
    eng::Handle<eng::ui::Text> getExtraXMovesText, moneyAmountText;
    eng::Handle<eng::ui::Image> moneyIcon, videoIcon;
    bool isRewardedWatched = false;

    void KeepPlaying();
    void EndGame();
    void ShowRewardedAd();
    void IsRewardedVideoReady(bool ready);
    virtual void OnRewardedVideoSuccess();
    virtual void OnRewardedVideoFailOrSkipped();

protected:
    void Initialize() override;

private:
    CurrencyData* Gold() const;
    int _additionalMoveCountCostType = 1;
    bool answered_ = false;
};

// The level is lost; its one button retries it.
class LevelFailed : public NoticePopUp {
public:
    ENG_CLONEABLE(LevelFailed)
    LevelFailed() = default;
    LevelFailed(const LevelFailed& o) : IWindow(o), NoticePopUp(o), retryButton(o.retryButton) {}
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::ui::Button> retryButton;

    void LevelFail();

protected:
    void Initialize() override;

private:
    bool retried_ = false;
};

} // namespace game
