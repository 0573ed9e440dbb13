#pragma once
// The timed sequence from a won level to the won window: the open box closes, the camera
// flies back from the fridge, the continue pop-up (when "level_end_popups" is on), the
// photo offer, the doors close, the interstitial request, the chest room, then the won
// window, or, while the rank pop-up is open, the won window once that pop-up slides out.
// Bonus levels run a shorter sequence. A new level's Spawn ends whatever still waits.

#include "game/flow/level_spawn.h"
#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/signal.h"
#include "platform/routine/routine.h"
#include "platform/tween/ease.h"

namespace game {

struct GameWonEvent;
struct OnHideNextLevelContinuePopupEvent;
struct ChestRoomClosedEvent;
struct SocialFeatureValues;
class SocialMediaUIManager;

class LevelEndManager : public LevelDataSpawnController {
public:
    ENG_CLONEABLE(LevelEndManager)
    // Step timings, in seconds of game time.
    static constexpr float kCameraStartDelay = 1.0f;
    static constexpr float kCameraMoveTime = 3.4f;
    static constexpr float kCameraTurnTime = 1.5f;
    static constexpr float kCameraFlightWait = 3.0f;
    static constexpr float kDoorCloseWait = 1.0f;
    static constexpr float kBonusResetWait = 0.6f;
    static constexpr float kBonusCameraDelay = 0.5f;
    static constexpr float kBonusDoorCloseWait = 1.5f;
    static constexpr float kChestRoomAppearTime = 0.35f;

    LevelEndManager() { spawnOrder = SpawnOrder::LevelEnd; }
    LevelEndManager(const LevelEndManager& o) : LevelDataSpawnController(o) {}

    // A level load ends a running sequence, its pending won window included.
    void Spawn(const LevelData& data) override;
    void Despawn() override {}

    void OnGameWon(const GameWonEvent& e);
    // Shows the won window and stops listening to the rank pop-up; the arguments are unused.
    void ShowCanvas(float duration, eng::Ease targetEase);
    void CheckForLevelEndInterstitialAd();
    bool IsSocialMediaLevelEndOfferAvailable();
    void OnSocialMediaLevelEndOfferAnswered(bool isAccepted);
    void OnSocialMediaLevelEndOfferPhotoTakingCompleted();
    void OnChestRoomClosed(const ChestRoomClosedEvent& e);
    void OnHideNextLevelContinuePopup(const OnHideNextLevelContinuePopupEvent& e);
    void TweenCamera();

    // The photo-offer rule on the level just won (highest level number minus one). A
    // frequency of 0 means never.
    static bool IsPhotoOfferDue(const SocialFeatureValues& values, int highestLevelNumber, bool feedActive);

    // The won window waits for the rank pop-up to slide out.
    bool IsWaitingForRankPopup() const { return rankConnection_.connected(); }
    bool IsSequenceRunning() const { return sequence_.IsRunning() || steps_.IsRunning(); }

    bool socialMediaLevelEndOfferAnswered = false;
    bool socialMediaLevelEndOfferAccepted = false;
    bool socialMediaLevelEndPhotoTakingCompleted = false;
    bool chestRoomClosed = false;
    bool isContinuePopupDissapperared = false;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine GameWonSequence();
    eng::Routine LevelEndRoutine();
    eng::Routine BonusLevelEndRoutine();
    eng::Routine PhotoOffer();
    eng::Routine ChestRoomStep();
    eng::Routine ConsentStep();
    void CloseDoors();
    void HookRankPopup();
    void ShowWonWindowUnlessRankWaits();
    void StopSequence();
    SocialMediaUIManager* SocialMedia();

    eng::Handle<SocialMediaUIManager> _socialMediaUIManager;
    eng::Connection rankConnection_;
    bool showCanvasSubscribed_ = false;
    eng::RoutineHandle sequence_;
    eng::RoutineHandle steps_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

// The level end's parts of the game scene: the sequence (a spawner on a child of `host`),
// the door fitter with the doors of the assets' Templates folder, and the star bar.
void AddLevelEndParts(eng::GameObject& host);

} // namespace game
