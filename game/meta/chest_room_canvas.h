#pragma once
// The chest room's window. Each visit: the draw is prepared (the prize picture shows), the
// panel grows in, the nine chests and three keys reset and take taps; a tapped chest spends
// a key, lifts its lid for 0.6 s and shows its coins (paid) or the prize. Every third chest
// ends a turn: after 0.5 s the more-keys button (a video for three keys), 2 s later the
// continue button; after all nine only continue. Continue shrinks the panel and closes
// the room (ChestRoomClosedEvent).
// Parts found by name: "Panel" (ChestRoomPanelHandler), "Panel/Grid" with its hidden
// "ChestTemplate", "Panel/Keys" with "Key1".."Key3", "Panel/Buttons" with
// "ChestRoomGetMoreButton" and "ChestRoomContinueButton", "Panel/BestPrize/Item".

#include <string>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/window_base.h"
#include "game/meta/chest_room_events.h"
#include "platform/anim/animator.h"
#include "platform/core/handle.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

namespace game {

struct ChestRoomClosedEvent;
class ChestRoomCanvas;

// The panel: grows in after 1.35 s over 0.6 s, shrinks over 0.3 s; the room waits for it.
class ChestRoomPanelHandler : public eng::Component {
public:
    ENG_CLONEABLE(ChestRoomPanelHandler)
    ChestRoomPanelHandler() = default;
    ChestRoomPanelHandler(const ChestRoomPanelHandler& o) : eng::Component(o) {}

    static constexpr float kAppearWait = 1.35f;
    static constexpr float kGrowTime = 0.6f;
    static constexpr float kShrinkTime = 0.3f;

    void OnPreAppear();
    eng::Routine AppearProgress();
    eng::Routine DisappearProgress();
};

// A closed chest: the animator's bools "Initial" and "Open"; opening takes 0.6 s.
class ChestClosedStateController : public eng::Component {
public:
    ENG_CLONEABLE(ChestClosedStateController)
    ChestClosedStateController() = default;
    ChestClosedStateController(const ChestClosedStateController& o) : eng::Component(o) {}

    static constexpr float kOpenTime = 0.6f;
    bool IsChestOpening = false;
    const std::vector<std::string> allStates{"Initial", "Open"};

    void ResetState();
    void StartOpening();
    eng::Animator* animator();

private:
    void SetState(const std::string& state);
    eng::Routine Opening();
    eng::RoutineHandle opening_;
};

// An opened chest: its coins (paid) or the prize.
class ChestOpenedStateController : public eng::Component {
public:
    ENG_CLONEABLE(ChestOpenedStateController)
    ChestOpenedStateController() = default;
    ChestOpenedStateController(const ChestOpenedStateController& o) : eng::Component(o) {}

    void SetContent();
    bool holdsPrize = false;
    int coins = 0;
};

class BaseChest : public eng::Component {
public:
    BaseChest() = default;
    BaseChest(const BaseChest& o) : eng::Component(o) {}

    virtual void Initialize() = 0;
    virtual void DeInitialize() = 0;
    virtual eng::Routine Open() = 0;
    virtual void OnPointerClick() = 0;

    bool IsOpeningCompleted = false;
    bool isSelectable = false;
    eng::Color closedBackgroundColor{0.55f, 0.33f, 0.16f, 1.0f};
    eng::Color openedBackgroundColor{0.98f, 0.86f, 0.45f, 1.0f};
};

class Chest : public BaseChest {
public:
    ENG_CLONEABLE(Chest)
    Chest() = default;
    Chest(const Chest& o) : BaseChest(o) {}

    static constexpr float kColourTime = 0.5f;

    void Initialize() override;
    void DeInitialize() override;
    eng::Routine Open() override;
    void OnPointerClick() override;
    ChestOpenedStateController* openedState();
    ChestClosedStateController* closedState();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ResetChest();
    eng::ui::Image* background();
    eng::RoutineHandle open_;
    EventTokens handlers_;
};

// Nine chests from the hidden template, in a 3 x 3 grid.
class ChestRoomGridController : public eng::Component {
public:
    ENG_CLONEABLE(ChestRoomGridController)
    ChestRoomGridController() = default;
    ChestRoomGridController(const ChestRoomGridController& o) : eng::Component(o) {}

    void Initialize();
    std::vector<eng::Handle<BaseChest>> spawnedChests;
    static constexpr float kCellSize = 250.0f;
};

// One key of a turn: usable (full), or used (faded to its outline).
class ChestKey : public eng::Component {
public:
    ENG_CLONEABLE(ChestKey)
    ChestKey() = default;
    ChestKey(const ChestKey& o) : eng::Component(o) {}

    static constexpr float kUseTime = 0.3f;
    void SetUsable();
    void SetUsed();
    bool used() const { return used_; }
    float outlineAlpha = 0.0f;

private:
    eng::ui::Image* keyImage();
    eng::ui::Image* keyOutlineImage();
    bool used_ = false;
};

class ChestRoomKeyPanelController : public eng::Component {
public:
    ENG_CLONEABLE(ChestRoomKeyPanelController)
    ChestRoomKeyPanelController() = default;
    ChestRoomKeyPanelController(const ChestRoomKeyPanelController& o) : eng::Component(o) {}

    void ResetKeys();
    std::vector<eng::Handle<ChestKey>> chestKeys;
    int currentOpenedChestCount = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventTokens handlers_;
};

// The two buttons: shown by scaling in (then selectable), hidden by scaling out.
class ChestRoomButtonHandler : public eng::Component {
public:
    ChestRoomButtonHandler() = default;
    ChestRoomButtonHandler(const ChestRoomButtonHandler& o) : eng::Component(o) {}

    static constexpr float kShowTime = 0.35f;
    static constexpr float kHideTime = 0.5f;
    void Show();
    void Hide();
    bool isSelectable = false;

protected:
    void Awake() override;
    void OnEnable() override { isSelectable = false; }
    virtual void OnShown() {}
    virtual void OnClick() = 0;
};

class ChestRoomContinueButtonHandler : public ChestRoomButtonHandler {
public:
    ENG_CLONEABLE(ChestRoomContinueButtonHandler)
    ChestRoomContinueButtonHandler() = default;
    ChestRoomContinueButtonHandler(const ChestRoomContinueButtonHandler& o) : ChestRoomButtonHandler(o) {}

protected:
    void OnClick() override;
};

class ChestRoomGetMoreButtonHandler : public ChestRoomButtonHandler {
public:
    ENG_CLONEABLE(ChestRoomGetMoreButtonHandler)
    ChestRoomGetMoreButtonHandler() = default;
    ChestRoomGetMoreButtonHandler(const ChestRoomGetMoreButtonHandler& o) : ChestRoomButtonHandler(o) {}

    static constexpr int kKeysPerVideo = 3;
    bool isRewardedWatched = false;
    void OnVideoStarted();
    void OnVideoNotReady();
    void OnVideoDone();
    void OnVideoFailed();

protected:
    void OnEnable() override;
    void OnShown() override;
    void OnClick() override;
};

class ChestRoomButtonsController : public eng::Component {
public:
    ENG_CLONEABLE(ChestRoomButtonsController)
    ChestRoomButtonsController() = default;
    ChestRoomButtonsController(const ChestRoomButtonsController& o) : eng::Component(o) {}

    static constexpr float kFirstWait = 0.5f;
    static constexpr float kContinueWait = 2.0f;
    int openedChestCount = 0;
    ChestRoomContinueButtonHandler* continueButton();
    ChestRoomGetMoreButtonHandler* getMoreButton();
    void SwitchBothOff();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine ButtonRoutine();
    eng::RoutineHandle routine_;
    EventTokens handlers_;
};

// The visit's prize picture, or the coin icon without one.
class ChestRoomBestPrizeHandler : public eng::Component {
public:
    ENG_CLONEABLE(ChestRoomBestPrizeHandler)
    ChestRoomBestPrizeHandler() = default;
    ChestRoomBestPrizeHandler(const ChestRoomBestPrizeHandler& o) : eng::Component(o) {}
    void SetBestPrize(const struct ShopItemDataSO* item);
};

class ChestRoomCanvas : public BaseWindow {
public:
    ENG_CLONEABLE(ChestRoomCanvas)
    ChestRoomCanvas() = default;
    ChestRoomCanvas(const ChestRoomCanvas& o) : IWindow(o), BaseWindow(o) {}

    static constexpr float kCloseTime = 0.5f;
    int currentOpenedChestsCount = 0;
    bool isOpen() const { return open_; }

    void Close();
    void Editor_ChestRoomClosed() { Close(); }
    ChestRoomGridController* grid();
    ChestRoomKeyPanelController* keyPanel();
    ChestRoomButtonsController* buttons();
    static void RegisterType();

protected:
    void Initialize() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPreAppear() override;
    eng::Routine AppearProgress() override;
    eng::Routine DisappearProgress() override;
    void OnAppearingComplete() override;
    void OnDisappearingComplete() override;

private:
    ChestRoomPanelHandler* panel();
    void OnBestPrizeSet(const BestPrizeSetEvent& e);
    void OnChestOpened(const ChestOpenedEvent& e);
    bool open_ = false;
    EventTokens handlers_;
};

} // namespace game
