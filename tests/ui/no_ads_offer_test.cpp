/*
 * Checks when the no-ads offer comes up, first as a plain rule over level and counts, then with
 * the real manager driven by events. Once a level is loaded, an ended interstitial can open the
 * pop-up, and closing it makes room for another until the per-level limit is met. The manager must
 * exist before the level loads, and the store needs the product's data for an offer to appear.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/economy_events.h"
#include "game/economy/iap_events.h"
#include "game/economy/iap_system.h"
#include "game/framework/popup_system.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/publishing/ad_events.h"
#include "game/ui/no_ads_offer_rules.h"
#include "game/ui/no_ads_popup.h"
#include "platform/assets/assets.h"
#include "platform/services/services.h"

using namespace game;

namespace {

TEST(NoAdsOfferRules, LevelPeriodAndPerLevelLimits) {
    const NoAdsPopUpValues defaults(false, 2, 1, 3, 1, 3.99f);
    // After the switch come the first level 2, one interstitial needed, three offers per level, a
    // level period of 2 and the price.
    const NoAdsPopUpValues every2(true, 2, 1, 3, 2, 3.99f);
    struct Case {
        const char* name;
        int period, level, interstitials, shown;
        bool onScreen, expected;
    };
    // Starting at level 2 with period 2, level 4 is due and level 3 is not. Period 0 offers on the
    // first level alone, and -1 ignores the spacing, as at level 7. shown counts earlier offers,
    // so 2 allows the third and 3 blocks a fourth.
    const Case cases[] = {
        {"period 2, level 3", 2, 3, 1, 0, false, false},
        {"period 2, level 4", 2, 4, 1, 0, false, true},
        {"below the first level", 2, 1, 1, 0, false, false},
        {"no interstitial yet", 2, 4, 0, 0, false, false},
        {"third of three", 2, 4, 1, 2, false, true},
        {"fourth of three", 2, 4, 1, 3, false, false},
        {"one on screen", 2, 4, 5, 0, true, false},
        {"period 0 on the first level", 0, 2, 1, 0, false, true},
        {"period 0 later", 0, 3, 1, 0, false, false},
        {"period -1 on every level", -1, 7, 1, 0, false, true},
    };
    for (const Case& c : cases) {
        NoAdsPopUpValues v = every2;
        v.LevelPeriod = c.period;
        EXPECT_EQ(ShouldOfferNoAds(v, {c.level, c.interstitials, c.shown, c.onScreen}), c.expected) << c.name;
    }
    // The defaults switch the offer off; the manager checks IsActive before anything else.
    EXPECT_FALSE(defaults.IsActive);
}

class OfferTest : public FrameworkTest {
protected:
    // Level 4 with period 2 makes the offer due at the first interstitial. The manager is added
    // once store and configuration are ready, and hears the level load that follows.
    OfferTest() {
        eng::services::ResetToLocalStandIns();
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        store = std::make_shared<eng::services::LocalPurchaseService>();
        store->SetMetadata("pnt_noads", {"USD", 3.99, "$3.99", "Remove Ads", ""});
        eng::services::PurchaseService::SetInstance(store);
        Tovan::GetSystem<WindowSystem>();
        Tovan::GetSystem<PopUpSystem>();
        Tovan::GetSystem<RemoteConfigurationSystem>()->NoAdsPopUpValues =
            std::make_shared<NoAdsPopUpValues>(true, 2, 1, 3, 2, 3.99f);
        Tovan::GetSystem<LevelSystem>()->highestLevelNumber = 4;
        Tovan::GetSystem<IAPSystem>()->ExternalInitialize();
        manager = engine().CreateGameObject("Offer")->AddComponent<NoAdsPopUpManager>();
        EventManager::Send(LevelLoadedEvent::Create(nullptr, LoadingType::None, 4));
        Frames(3);
    }
    ~OfferTest() override {
        // IsNoAds gives a reference to a shared flag, so an ownership set during one test must not
        // stay for the next.
        IAPSystem::IsNoAds() = false;
        eng::services::ResetToLocalStandIns();
    }
    void Frames(int n) { engine().RunFrames(n, 1.0f / 60.0f); }
    void Ended() { EventManager::Send(InterstitialEndedEvent::Create()); }

    std::shared_ptr<eng::services::LocalPurchaseService> store;
    NoAdsPopUpManager* manager = nullptr;
};

TEST_F(OfferTest, ShowsThePriceAndComesBackAfterNoThanksUpToThreeTimes) {
    Ended();
    ASSERT_TRUE(manager->noAdsPopUpActive);
    NoAdsPopUp* popUp = manager->noAdsPopUp();
    ASSERT_TRUE(popUp);
    ASSERT_TRUE(popUp->buyButton() && popUp->buyButton()->priceText);
    // Built from the currency code and the amount, not from the store's ready-made "$3.99".
    EXPECT_EQ(popUp->buyButton()->priceText->text(), "USD 3.99");
    // Two more while it is open: no second pop-up, but they count towards the next.
    Ended();
    Ended();
    EXPECT_EQ(manager->noAdsPopUpShownInThisLevel, 1);
    // Each pass closes the open pop-up and ends another interstitial. Passes 2 and 3 bring up the
    // second and third offer; pass 4 finds the limit reached, so the count stays at min(4, 3) = 3
    // and nothing opens.
    for (int shown = 2; shown <= 4; ++shown) {
        popUp = manager->noAdsPopUp();
        ASSERT_TRUE(popUp && popUp->noThanksButton());
        Frames(30);
        popUp->noThanksButton()->OnClick();
        EXPECT_FALSE(manager->noAdsPopUpActive);
        Frames(30);
        Ended();
        EXPECT_EQ(manager->noAdsPopUpShownInThisLevel, std::min(shown, 3));
    }
    EXPECT_FALSE(manager->noAdsPopUpActive);
}

TEST_F(OfferTest, APurchaseElsewhereClosesItAndTheStoreMustBeReady) {
    Ended();
    ASSERT_TRUE(manager->noAdsPopUpActive);
    EventManager::Send(NoAdsBuyEvent::Create());
    EXPECT_FALSE(manager->noAdsPopUpActive);
    Frames(30);

    // A store without the product's data offers nothing, and the count stays cleared.
    store->SetMetadata("pnt_noads", {"", 0, "", "", ""});
    // Level 4 again fits the period, so the level is not what holds the offer back.
    EventManager::Send(LevelLoadedEvent::Create(nullptr, LoadingType::None, 4));
    Ended();
    EXPECT_FALSE(manager->noAdsPopUpActive);
    EXPECT_EQ(manager->interstitialShownTimesInThisLevel, 0);
}

} // namespace
