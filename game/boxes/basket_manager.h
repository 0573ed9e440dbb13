#pragma once
// The basket strip: lays out a level's baskets in a row, turns touches on the strip
// into picking and putting down a basket, slides the row under the finger within
// its bounds, and announces every change of the pick with ObjectPickEvent.
//
// Touches reach the strip as points where the pointer's ray hit it (TouchDown,
// TouchUp, Drag); the input-hub handlers do the raycast and pass nothing when the
// ray missed the strip.

#include <functional>
#include <optional>
#include <vector>

#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_wide.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/placement/cell_grid.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/routine/routine.h"

namespace game {

struct LevelUnloadedEvent;
struct GameWonEvent;
struct GameFailedEvent;
struct BoxControlInputEvent;
struct BoxControlResetEvent;
class InputSystem;

class BasketManager : public eng::Component {
public:
    ENG_CLONEABLE(BasketManager)
    BasketManager() = default;
    BasketManager(const BasketManager& o);

    static constexpr float kSpacing = 2.0f;
    static constexpr float kBonusSpacing = 2.2f;
    static constexpr float kRowHeight = -3.5f;
    static constexpr float kRaiseFactor = 1.2f;
    static constexpr float kScaleTime = 0.1f;
    static constexpr float kDragFactor = 2.5f;

    std::vector<eng::Handle<BasketController>> BasketControllers;
    eng::Vec3 pivotPoint{};
    bool touch = false;
    bool isGameEnded = false;
    bool isTutorial = false;
    ObjectGridDataContainer* objectGridDataContainer = nullptr;
    eng::Handle<BasketController> downBasket, upBasket, selectedBasket;
    eng::Vec3 basePosition{};
    eng::Vec3 baseScale = eng::Vec3::One();
    bool isBoxInTransition = false;
    bool isBasketInputLocked = false;

    // Strip positions per room.
    eng::Vec3 normalPos{0, 1.1f, -2.0f}, dooredFridgePos{0, 1.1f, -2.0f}, doubleDoorFridgePos{0, 1.1f, -2.0f},
        makeUpPos{0, 1.1f, -2.0f}, makeUpPos2{0, 1.1f, -2.0f}, bathroomPos1{0, 1.1f, -2.0f},
        bathroomPos2{0, 1.1f, -2.0f}, moneyPos{0, 1.1f, -2.0f}, closetPosition{0, 1.1f, -2.0f},
        toolboxPosition{0, 1.1f, -2.0f}, laundry1Position{0, 1.1f, -2.0f},
        m_PetroomBasketPosition{0, 1.1f, -2.0f}, pantry1Position{0, 1.1f, -2.0f},
        toyroom1Position{0, 1.1f, -2.0f}, newBathroom1Position{0, 1.1f, -2.0f},
        summerHouse1Position{0, 1.1f, -2.0f}, newMakeUp1Position{0, 1.1f, -2.0f};
    // The strip's own size: the row's spacing is two strip units, so half size fits
    // four baskets across a portrait screen.
    float stripScale = 0.5f;
    float slideConstant = 1;
    float rightOffset = 0;
    bool newBasketSystem = false;
    bool selectedBasketHighlight = false;
    // A challenge level's camera looks along +z like every level's, so its row turns the same way.
    eng::Vec3 m_ChallengeLevelBasketBoxColliderCenter{0, kRowHeight, 0},
        m_ChallengeLevelBasketBoxColliderSize{3, 2, 12}, m_ChallengeLevelBasketPrefabRotation{0, 90, 0},
        m_ChallengeLevelBasketPrefabPosition{0, 1.1f, -2.0f};
    eng::Vec3 m_DefaultBasketBoxColliderCenter{0, kRowHeight, 0}, m_DefaultBasketBoxColliderSize{3, 2, 12},
        m_DefaultBasketPrefabRotation{0, 90, 0}; // the row across a camera looking along +z

    // Features that take over the screen set it (unboxing, cleaning, capsule toys).
    static bool& isInputBlocked() { return GameWide<State>().inputBlocked; }
    // Game-wide, held by the engine.
    struct State {
        bool inputBlocked = false;
        std::vector<eng::Handle<BasketController>> selected;
        std::vector<eng::Handle<BasketManager>> enabledStrips;
    };
    // Every enabled strip answers these; the basket spawner invokes them.
    static void InvokeResetBasketPrefab();
    static void InvokeSetPropertiesForWeightChallenge();

    BasketController* SelectedBasket() const { return selectedBasket.get(); }

    void OnLevelLoad(const BasketsSpawnedEvent& e);
    void SetPosition(bool spawnOn);
    eng::Vec3 GetPosition() const;
    eng::Vec3 GetBaseScale() const;
    float GetSlideConstant() const;

    void BasketPick(BasketController* basket);
    void PickBasket(BasketController* basket);
    void BasketUnpick(BasketController* basket);
    void UnpickCurrentBasket();
    void SetNewPosition(const eng::Vec3& position);
    void SetOffset(float offset) { rightOffset = offset; }
    void ResetBasketManagerPrefab();
    void SetPropertiesForWeightChallenge();
    void SetMiddleBasket();

    BasketController* ClosestBasketController(const eng::Vec3& point) const;
    BasketController* FindOnBasket() const;
    // Where a touch at this screen point meets the strip, through the game's camera; none
    // when it meets something else first.
    std::optional<eng::Vec3> RaycastStrip(eng::Vec2 screen) const;

    // The strip's side of the touch paths; a hit point of nothing means the ray missed the strip.
    void TouchDown(std::optional<eng::Vec3> stripHit);
    void TouchUp(std::optional<eng::Vec3> stripHit);
    void Drag(std::optional<eng::Vec3> stripHit);
    void DragEnd() { touch = false; }

    void OnToggleSpawn(const ToggleSpawnEvent& e);
    void OnGameWon(const GameWonEvent&) { isGameEnded = true; }
    void OnGameFail(const GameFailedEvent& e);
    void OnLevelUnloaded(const LevelUnloadedEvent& e);
    void OnFrozenExpired(const OnFrozenItemExpired& e);
    void OnBoxControlInput(const BoxControlInputEvent&) { isBoxInTransition = true; }
    void OnBoxControlReset(const BoxControlResetEvent&) { isBoxInTransition = true; }
    void OnBoxReady(const BoxReadyEvent&) { isBoxInTransition = false; }
    void OnBoxUnready(const BoxUnreadyEvent&) { isBoxInTransition = false; }

    // Baskets outlined as selected.
    static std::vector<eng::Handle<BasketController>>& selectedObjects();
    static void ClearAllSelections();
    void ToggleSelection(BasketController* basket, bool forceSelection);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BasketScaleUp(BasketController* basket);
    void BasketScaleDown(BasketController* basket);
    void SlideSelectedBasketIntoMiddle();
    // World direction of the row (the strip's local z, level); slides and bounds use it.
    eng::Vec3 RowAxis() const;
    void SendPick(BasketController* basket);
    bool TimedBasketChallengeRunning() const;
    const LevelData* CurrentLevel() const;
    int HighestLevelNumber() const;
    eng::Routine MiddlePickAfterLoad();

    std::vector<eng::Connection> inputConnections_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

// Moves the strip aside while a hanger box is open and slides it away at level end.
class BasketMovementManager : public eng::Component {
public:
    ENG_CLONEABLE(BasketMovementManager)

    eng::Vec3 defaultBasketsPosition{};
    eng::Vec3 hangerRightPosition{1.2f, 1.1f, -2.0f}, hangerLeftPosition{-1.2f, 1.1f, -2.0f};
    bool isHangingActive = false;
    bool isGameEnd = false;

    static constexpr float kMoveTime = 0.3f;
    static constexpr float kAsideDelay = 0.45f;

    eng::Vec3 GetTargetPosition(BoxType type) const;
    float GetTargetOffset(BoxType type) const;

    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnBoxOpenMovement(const BoxOpenMovementEvent& e);
    void OnBoxCloseMovement(const BoxCloseMovementEvent& e);
    void OnLevelWin(const LevelWinEvent&) { EndLevel(); }
    void OnLevelEndButton(const LevelEndButtonEvent&) { EndLevel(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    BasketManager* Strip();
    void Move(BoxType type);
    void EndLevel();
    eng::Handle<BasketManager> strip_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
