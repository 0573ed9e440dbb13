#include <gtest/gtest.h>

#include "config/config_fixture.h"
#include "platform/services/ad_overlay.h"

using namespace eng::services;

namespace {
class AdOverlayTest : public ConfigTest {};
} // namespace

TEST_F(AdOverlayTest, SimulatedAdCoversTheScreenWhileItPlays) {
    StartFrame(); // starting the ads installs the overlay
    auto* ads = dynamic_cast<LocalAdService*>(&AdService::GetInstance());
    ASSERT_NE(ads, nullptr);
    SimulatedAdOverlay* overlay = engine().FindObjectOfType<SimulatedAdOverlay>(true);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(SimulatedAdOverlay::Install(engine()), overlay); // once per engine
    engine().RunFrames(2, 0.02f);

    ads->SetAdDurationFrames(5);
    ads->ShowInterstitial(InterstitialAdType::Level, "inter_box");
    bool seen = false;
    // Stops at the first tick that shows the overlay, so the test does not depend on the exact
    // frame, only on it coming within 12.
    for (int i = 0; i < 12 && !seen; ++i) {
        engine().Tick(0.02f);
        seen = overlay->visible();
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(overlay->caption(), "Interstitial ad: inter_box");
    // Twelve more frames outlast the 5-frame ad wherever the loop stopped.
    engine().RunFrames(12, 0.02f);
    EXPECT_FALSE(overlay->visible());
    EXPECT_FALSE(ads->showing().has_value());
}

TEST_F(AdOverlayTest, NothingIsInstalledForAnotherAdService) {
    // Any service that is not the local stand-in shows its own ads.
    struct Remote : AdService {
        void Initialize(const Secret&, bool) override {}
        bool IsInitialized() const override { return false; }
        bool IsRewardedVideoAvailable() const override { return false; }
        void ShowRewardedVideo(RewardedAdType, const std::string&) override {}
        bool IsInterstitialReady() const override { return false; }
        void ShowInterstitial(InterstitialAdType, const std::string&) override {}
        void LoadBanner(bool, BannerPosition) override {}
        void ShowBanner() override {}
        void HideBanner() override {}
        void DestroyBanner() override {}
        void SetBannerPosition(BannerPosition) override {}
        bool IsBannerVisible() const override { return false; }
    };
    // Remote derives straight from AdService, so it cannot pass for a LocalAdService while it is
    // in place.
    ScopedService<AdService> remote(std::make_shared<Remote>());
    EXPECT_EQ(SimulatedAdOverlay::Install(engine()), nullptr);
}
