/*
 * Polls the network from a routine and drives NoInternetPopup through PopUpSystem. The system owns
 * both the routine and the event registrations, so DeInitialize has to release both. The pop-up
 * makes its own network test when tapped and does not wait for the next poll.
 */
#include "game/ui/connection_system.h"

#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_events.h"
#include "game/economy/iap_system.h"
#include "game/framework/popup_system.h"
#include "platform/core/log.h"
#include "platform/net/device.h"

namespace game {

bool ConnectionSystem::InternetReachable() {
    return eng::Device::isInternetReachable();
}

void ConnectionSystem::Initialize() {
    // The purchase system reads the owned flag when it starts: start it before asking.
    Tovan::GetSystem<IAPSystem>();
    if (IAPSystem::IsNoAds()) return;
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    // The flag is read once here, so changing it later neither starts nor stops the routine.
    if (remote && remote->ShowNoInternetConnection)
        check_ = eng::RoutineScheduler::Main().Start(this, Check());
    handlers_ += EventManager::RegisterHandler(this, &ConnectionSystem::OnNoAdsBuy);
}

void ConnectionSystem::DeInitialize() {
    handlers_.Clear();
    check_.Stop();
}

eng::Routine ConnectionSystem::Check() {
    for (;;) {
        // The wait comes first: nothing is shown during the first 10 s, and a turn without a
        // PopUpSystem still waits before the next one.
        co_await eng::WaitRealSeconds(kCheckSeconds);
        auto* popUps = Tovan::GetSystem<PopUpSystem>();
        if (!popUps) continue;
        if (InternetReachable()) {
            popUps->Hide<NoInternetPopup>();
        } else {
            eng::Log::Warning("Internet Not Reachable");
            popUps->Show<NoInternetPopup>();
        }
    }
}

// The copied handles still name the source's buttons; without the remap the clone would attach its
// listeners to those.
void NoInternetPopup::OnCloned(const eng::CloneMap& map) {
    BasePopUp::OnCloned(map);
    tryAginButton = map.Remap(tryAginButton);
    buyNoAdsButton = map.Remap(buyNoAdsButton);
}

void NoInternetPopup::Initialize() {
    // The window's own set-up only: the background does not close this one.
    BaseWindow::Initialize();
    if (eng::ui::Button* b = tryAginButton.get()) b->onClick.AddListener(this, [this] { TryAgain(); });
    if (eng::ui::Button* b = buyNoAdsButton.get()) b->onClick.AddListener(this, [this] { BuyNoAds(); });
}

void NoInternetPopup::TryAgain() {
    if (ConnectionSystem::InternetReachable()) {
        eng::Log::Info("Success Connect");
        Disappear({}, {}, false);
    } else {
        eng::Log::Info("Failed Connect");
    }
}

void NoInternetPopup::BuyNoAds() {
    if (auto* iap = Tovan::GetSystem<IAPSystem>()) iap->TryBuyNoAds();
    // Sent for the tap itself, even when there is no IAPSystem to buy from.
    EventManager::Send(IAPItemTappedEvent::Create("noads", "no_internet_popup"));
}

} // namespace game
