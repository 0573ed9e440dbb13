#pragma once
// Interstitial routing and the box-tap trigger, both scene components of the game scene.
//
// ABManager stands between the features' interstitial requests and the ad layer. With the
// experiment flags "ranking_system" and "level_end_popups" off every request goes on; with
// the rank system on only the rank pop-up's does; with the ad policy on the level end and
// the restart show the continue and restart pop-ups, and their closing asks for the ad.
//
// InterstitalManager asks for the box-opened interstitial: never for the first box opened
// after a level load, at most once per box and level, and on the first level only after
// 45 s without a touch.

#include "game/framework/event_manager.h"
#include "game/publishing/ad_events.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/routine/routine.h"

namespace game {

struct ShowNextLevelContinuePopupEvent;
struct ShowLevelEndPopupEvent;
struct OnShowRestartPopupEvent;
struct OnHideRestartPopupEvent;
struct OnHideNextLevelContinuePopupEvent;
struct LevelLoadedEvent;
struct GameWonEvent;
struct GameFailedEvent;
struct BoxOpenMovementEvent;

class ABManager : public eng::Component {
public:
    ENG_CLONEABLE(ABManager)

protected:
    void OnEnable() override;
    void OnDisable() override { handlers_.Clear(); }

private:
    void OnShowInterstitial(const ShowInterstitialAdEvent& e);
    void OnShowInterstitialImmediate(const ShowInterstitialAdImmediateEvent& e);
    void ShowNextLevelContinuePopup(const ShowNextLevelContinuePopupEvent& e);
    void ShowLevelEndPopup(const ShowLevelEndPopupEvent& e);
    void ShowRestartPopup(const OnShowRestartPopupEvent& e);
    void OnHideNextLevelContinuePopup(const OnHideNextLevelContinuePopupEvent& e);
    void OnHideRestartPopup(const OnHideRestartPopupEvent& e);
    void OnShowRankingInterstitialRequest(const OnShowRankingInterstitial& e);
    void ShowContinuePopup();

    EventTokens handlers_;
};

class InterstitalManager : public eng::Component {
public:
    ENG_CLONEABLE(InterstitalManager)
    InterstitalManager() = default;
    InterstitalManager(const InterstitalManager& o) : eng::Component(o) {}

    static constexpr float kFirstLevelIdleSeconds = 45.0f;

    bool isFirstBox = true;
    bool isInterBlocked = true;
    float time = 0;

    bool isBoxTappedInterActive() const;
    bool isBoxTappedInterActiveV2() const;
    void ResetTimer() { time = 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine Idle();
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnGameWon(const GameWonEvent& e);
    void OnGameFail(const GameFailedEvent& e);
    void OnBoxControl(const BoxOpenMovementEvent& e);
    void StopIdle();

    eng::RoutineHandle idle_;
    eng::Connection down_, up_, pan_;
    EventTokens handlers_;
};

} // namespace game
