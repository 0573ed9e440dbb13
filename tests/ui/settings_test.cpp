// The settings pop-up over the real template, and the no-internet check on a fake network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_events.h"
#include "game/economy/iap_system.h"
#include "game/framework/popup_system.h"
#include "game/framework/sound_system.h"
#include "game/framework/vibration_system.h"
#include "game/framework/window_system.h"
#include "game/publishing/analytics_events.h"
#include "game/ui/connection_system.h"
#include "game/ui/settings_popup.h"
#include "platform/assets/assets.h"
#include "platform/net/device.h"
#include "platform/services/services.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

using namespace game;

namespace {

class SettingsTest : public FrameworkTest {
protected:
    // Handlers for the switches and the settings tap write short words into told, in the order
    // they arrive, so one comparison checks both what was sent and what was not.
    SettingsTest() {
        eng::services::ResetToLocalStandIns();
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Tovan::GetSystem<WindowSystem>();
        Tovan::GetSystem<PopUpSystem>();
        Tovan::GetSystem<IAPSystem>();
        tokens += EventManager::RegisterHandler<SoundOnEvent>(
            listener(), [this](const SoundOnEvent&) { told.push_back("sound on"); });
        tokens += EventManager::RegisterHandler<SoundOffEvent>(
            listener(), [this](const SoundOffEvent&) { told.push_back("sound off"); });
        tokens += EventManager::RegisterHandler<VibrationOffEvent>(
            listener(), [this](const VibrationOffEvent&) { told.push_back("vibration off"); });
        tokens += EventManager::RegisterHandler<SettingsButtonTappedEvent>(
            listener(), [this](const SettingsButtonTappedEvent&) { told.push_back("tapped"); });
    }
    ~SettingsTest() override {
        IAPSystem::IsNoAds() = false;
        // Network state, ownership flag and services are shared by the whole process; left as a
        // test set them, they would carry over into the next.
        eng::Device::Reset();
        eng::services::ResetToLocalStandIns();
    }
    // Opens the pop-up through the settings panel and runs half a second of frames so that its
    // opening is over. The result is null if no pop-up came up, which is why callers assert it
    // first.
    SettingsPopUp* Open() {
        eng::GameObject* button = engine().CreateGameObject("SettingsPanel");
        button->AddComponent<eng::ui::Button>();
        button->AddComponent<SettingsPanel>()->OpenSettingsPopUp();
        engine().RunFrames(30, 1.0f / 60.0f);
        return Tovan::GetSystem<PopUpSystem>()->Get<SettingsPopUp>();
    }

    eng::Object* listener() {
        // Made on first use, because the constructor already needs it to register handlers.
        if (!listener_) listener_ = engine().CreateGameObject("Listener");
        return listener_;
    }
    std::vector<std::string> told;
    EventTokens tokens;
    eng::GameObject* listener_ = nullptr;
};

TEST_F(SettingsTest, OpeningShowsTheSavedStateAndChangesNothing) {
    // Switching the system directly sends no SoundOffEvent: after opening, told holds only
    // "tapped".
    Tovan::GetSystem<SoundSystem>()->SetIsSoundEnabled(false);
    SettingsPopUp* popUp = Open();
    ASSERT_TRUE(popUp && popUp->soundToggle && popUp->vibrationToggle && popUp->musicToggle);
    EXPECT_FALSE(popUp->soundToggle->isOn());
    EXPECT_TRUE(popUp->vibrationToggle->isOn());
    EXPECT_FALSE(Tovan::GetSystem<SoundSystem>()->IsSoundEnabled()) << "showing it did not flip it";
    EXPECT_EQ(told, std::vector<std::string>{"tapped"});
    // The "ON" plate covers "OFF" while on; off, it hides with its label.
    auto words = [](eng::ui::Toggle* t) {
        std::vector<std::string> shown;
        // Texts on hidden objects are left out of this search, so an inactive plate takes its "ON"
        // out of the list.
        for (eng::ui::Text* text : t->GetComponentsInChildren<eng::ui::Text>())
            shown.push_back(text->text());
        return shown;
    };
    EXPECT_EQ(words(popUp->soundToggle.get()), std::vector<std::string>{"OFF"});
    EXPECT_EQ(words(popUp->vibrationToggle.get()), (std::vector<std::string>{"ON", "OFF"}));
    // The music row is off by default, with its spacing.
    EXPECT_FALSE(popUp->musicSetup->activeSelf());
    EXPECT_FLOAT_EQ(popUp->verticalLayoutGroup->spacing(), popUp->musicOffSpacing);

    // A change switches the system once; the same value again does nothing.
    popUp->soundToggle->SetIsOn(true);
    // The toggle is already on, so this call must not add a second "sound on" to told.
    popUp->soundToggle->SetIsOn(true);
    popUp->vibrationToggle->SetIsOn(false);
    EXPECT_TRUE(Tovan::GetSystem<SoundSystem>()->IsSoundEnabled());
    EXPECT_FALSE(Tovan::GetSystem<VibrationSystem>()->IsVibrationEnabled());
    EXPECT_EQ(told, (std::vector<std::string>{"tapped", "sound on", "vibration off"}));
    EXPECT_EQ(words(popUp->vibrationToggle.get()), std::vector<std::string>{"OFF"});
}

TEST_F(SettingsTest, TheNoAdsButtonFollowsThePurchase) {
    // Set before opening, as the row and its spacing follow this value when the pop-up comes up.
    Tovan::GetSystem<RemoteConfigurationSystem>()->IsMusicActive = true;
    SettingsPopUp* popUp = Open();
    ASSERT_TRUE(popUp);
    EXPECT_TRUE(popUp->musicSetup->activeSelf());
    EXPECT_FLOAT_EQ(popUp->verticalLayoutGroup->spacing(), popUp->musicOnSpacing);
    EXPECT_TRUE(popUp->noAdsButtonShown());
    std::vector<std::string> taps;
    // Item and sender are joined, so one string shows both what was tapped and from where.
    tokens += EventManager::RegisterHandler<IAPItemTappedEvent>(
        listener(), [&](const IAPItemTappedEvent& e) { taps.push_back(e.item_name + "/" + e.sender); });
    popUp->BuyNoAdsButton();
    EXPECT_EQ(taps, std::vector<std::string>{"noads/settings_popup"});
    EventManager::Send(NoAdsBuyEvent::Create());
    EXPECT_FALSE(popUp->noAdsButtonShown()) << "bought elsewhere while open";
}

TEST_F(SettingsTest, AnOwnerNeverSeesTheButtonAndClosingTellsFirst) {
    IAPSystem::IsNoAds() = true;
    // Ownership outweighs this setting: the button stays hidden although it is switched on here.
    Tovan::GetSystem<RemoteConfigurationSystem>()->ShowNoAds = true;
    SettingsPopUp* popUp = Open();
    ASSERT_TRUE(popUp);
    EXPECT_FALSE(popUp->noAdsButtonShown());
    // Starts as true so that the test also fails if the handler is never called.
    bool hidingWhenTold = true;
    tokens += EventManager::RegisterHandler<SettingsPopupClosedEvent>(
        listener(), [&](const SettingsPopupClosedEvent&) { hidingWhenTold = popUp->IsDisappearing(); });
    popUp->OnBackgroundTap();
    EXPECT_FALSE(hidingWhenTold);
    EXPECT_TRUE(popUp->IsDisappearing());
    // One second is enough for the closing to finish, after which the pop-up system no longer
    // holds it.
    engine().RunFrames(60, 1.0f / 60.0f);
    EXPECT_EQ(Tovan::GetSystem<PopUpSystem>()->Get<SettingsPopUp>(), nullptr);
}

using ConnectionTest = SettingsTest;

TEST_F(ConnectionTest, ThePopUpFollowsTheNetworkAtEachCheck) {
    Tovan::GetSystem<ConnectionSystem>();
    auto visible = [] { return Tovan::GetSystem<PopUpSystem>()->IsVisible<NoInternetPopup>(); };
    // The network is looked at every 10 seconds and not in between. It goes at second 25, nothing
    // shows at 29.9, and the check at 30 has brought up the pop-up by 30.4. It returns at 38.4,
    // the pop-up is still there at 39.9, and the check at 40 has hidden it by 40.9.
    engine().RunSeconds(25, 0.05f);
    eng::Device::SetInternetReachability(eng::NetworkReachability::NotReachable);
    engine().RunSeconds(4.9, 0.05f);
    EXPECT_FALSE(visible());
    engine().RunSeconds(0.5, 0.05f);
    EXPECT_TRUE(visible()) << "shown at the check of second 30";
    engine().RunSeconds(8, 0.05f); // second 38: back
    eng::Device::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine().RunSeconds(1.5, 0.05f);
    EXPECT_TRUE(visible());
    engine().RunSeconds(1, 0.05f);
    EXPECT_FALSE(visible()) << "hidden at the check of second 40";
}

TEST_F(ConnectionTest, AnOwnerIsNeverCheckedAndABuyStopsTheChecks) {
    // The flag is set before the system is first asked for, so that it starts up with an owner.
    IAPSystem::IsNoAds() = true;
    EXPECT_FALSE(Tovan::GetSystem<ConnectionSystem>()->isChecking());
}

TEST_F(ConnectionTest, TryAgainStaysUntilTheNetworkIsBackAndBuyAsksTheStore) {
    auto* connection = Tovan::GetSystem<ConnectionSystem>();
    eng::Device::SetInternetReachability(eng::NetworkReachability::NotReachable);
    // Long enough to pass the first check, at second 10.
    engine().RunSeconds(10.5, 0.05f);
    auto* popUp = Tovan::GetSystem<PopUpSystem>()->Get<NoInternetPopup>();
    ASSERT_TRUE(popUp);
    // Offline, neither the background tap nor the try-again button closes the pop-up.
    popUp->OnBackgroundTap();
    popUp->TryAgain();
    EXPECT_FALSE(popUp->IsDisappearing()) << "no close while offline";
    std::vector<std::string> taps;
    tokens += EventManager::RegisterHandler<IAPItemTappedEvent>(
        listener(), [&](const IAPItemTappedEvent& e) { taps.push_back(e.item_name + "/" + e.sender); });
    popUp->BuyNoAds();
    EXPECT_EQ(taps, std::vector<std::string>{"noads/no_internet_popup"});
    eng::Device::SetInternetReachability(eng::NetworkReachability::ReachableViaCarrier);
    // Closes at once instead of waiting for the next check at second 20; a carrier connection
    // counts as much as a local one.
    popUp->TryAgain();
    EXPECT_TRUE(popUp->IsDisappearing());

    // A purchase ends the checks of a system that is already running, not just of one started for
    // an owner.
    EventManager::Send(NoAdsBuyEvent::Create());
    EXPECT_FALSE(connection->isChecking());
}

} // namespace
