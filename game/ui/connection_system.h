#pragma once
// The no-internet check. For a player without the no-ads purchase, and while the remote
// flag "show_no_internet_connection" is on at start, ConnectionSystem looks at the network
// every 10 s of real time: unreachable shows NoInternetPopup (a live one is reused),
// reachable hides it. Buying no-ads stops the checks; a pop-up on screen then stays until
// closed. The pop-up has no background close: "try again" lets it go once the network is
// back, and its buy button asks for the no-ads purchase.

#include "game/framework/event_manager.h"
#include "game/framework/popup_base.h"
#include "game/framework/tovan.h"
#include "platform/routine/routine.h"

namespace game {

struct NoAdsBuyEvent;

class ConnectionSystem : public BaseSystem<ConnectionSystem> {
public:
    ENG_CLONEABLE(ConnectionSystem)
    static constexpr float kCheckSeconds = 10;

    static bool InternetReachable();
    bool isChecking() const { return check_.IsRunning(); }

protected:
    void Initialize() override;
    void DeInitialize() override;

private:
    eng::Routine Check();
    void OnNoAdsBuy(const NoAdsBuyEvent&) { check_.Stop(); }
    eng::RoutineHandle check_;
    EventTokens handlers_;
};

class NoInternetPopup : public BasePopUp {
public:
    ENG_CLONEABLE(NoInternetPopup)
    NoInternetPopup() = default;
    NoInternetPopup(const NoInternetPopup& o)
        : IWindow(o), BasePopUp(o), tryAginButton(o.tryAginButton), buyNoAdsButton(o.buyNoAdsButton) {}
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::ui::Button> tryAginButton;
    eng::Handle<eng::ui::Button> buyNoAdsButton;

    void TryAgain();
    void BuyNoAds();
    // No background close.
    void OnBackgroundTap() override {}

protected:
    void Initialize() override;
};

} // namespace game
