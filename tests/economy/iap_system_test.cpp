/*
 * Exercises the no-ads purchase from starting the store to the flag in the save file, against a
 * local store whose log and failures the tests control. A purchase passes an eligibility question
 * sent as an event, then goes to the store, whose answer comes back through the processing some
 * frames later. The processing raises a static flag, saves it and announces the result as events,
 * which a probe object writes down as text in order. The remote product id must be set before the
 * store starts, and frames must run before its answer can be checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_system.h"
#include "game/economy/premium_system.h"
#include "game/framework/save_system.h"
#include "platform/core/file_io.h"
#include "platform/services/services.h"

using namespace game;
using eng::services::LocalPurchaseService;
using eng::services::Product;
using eng::services::PurchaseFailureReason;

namespace {

// The purchase system on a fresh store; eligibility is answered at once with `eligible`.
class IapTest : public FrameworkTest {
public:
    // The store is installed after the reset and kept in a member, so that a test can script its
    // answers and read its log. The handlers go on last, before the test body sends anything.
    IapTest() {
        eng::services::ResetToLocalStandIns();
        store = std::make_shared<LocalPurchaseService>();
        eng::services::PurchaseService::SetInstance(store);
        analytics().SetFileEnabled(false);
        Listen();
    }
    // The no-ads flag is static and outlives the fixture, so a test that bought would otherwise
    // leave it raised for the next one.
    ~IapTest() override {
        IAPSystem::IsNoAds() = false;
        eng::services::ResetToLocalStandIns();
    }

    // What the purchase announces, and an eligibility answer, on the current engine.
    void Listen() {
        probe = engine().CreateGameObject("Probe");
        // The answer is given inside the send, so by the time TryBuyNoAds returns the purchase has
        // already been let through or stopped. An event may carry no callback for an answer, hence
        // the check.
        EventManager::RegisterHandler<IsIAPEligibleEvent>(probe, [this](const IsIAPEligibleEvent& e) {
            ++eligibilityQuestions;
            const auto& callback = eligible ? e.OnEligibleCallback : e.OnNonEligibleCallback;
            if (callback) callback();
        });
        // The flag is read at the moment of the event, so an expected "flag on" proves that it was
        // raised before the announcement, not merely by the end of the test.
        EventManager::RegisterHandler<NoAdsBuyEvent>(probe, [this](const NoAdsBuyEvent&) {
            heard.push_back("no ads bought, flag " + std::string(IAPSystem::IsNoAds() ? "on" : "off"));
        });
        EventManager::RegisterHandler<IAPItemPurchasedEvent>(probe, [this](const IAPItemPurchasedEvent& e) {
            heard.push_back("purchased " + e.purchaseEventArgs.definitionId);
        });
        EventManager::RegisterHandler<IAPPaymentFailedEvent>(probe, [this](const IAPPaymentFailedEvent& e) {
            heard.push_back("failed " + eng::services::NameOf(e.failureReason));
        });
    }
    // The new store is in place before the restart, so systems that come up afterwards find it.
    // The probe belongs to the engine that went away and has to be made again. The texts in heard
    // and the question count carry over.
    void RestartOn(std::shared_ptr<LocalPurchaseService> next) {
        store = std::move(next);
        eng::services::PurchaseService::SetInstance(store);
        Restart();
        Listen();
    }

    IAPSystem* Iap() { return Tovan::GetSystem<IAPSystem>(); }
    void Frames(int n) { engine().RunFrames(n, 1.0f / 60.0f); }
    // The id travels as JSON text, the form the remote configuration takes, and replaces the one
    // in force even while the store is running.
    void SetRemoteProduct(const std::string& id) {
        Tovan::GetSystem<RemoteConfigurationSystem>()->SetNoAdsValues(
            nlohmann::json{{"NoAdsProductID", id}, {"NoAdsAdjustToken", ""}}.dump());
    }
    // The store started with the remote product id, and answered.
    void StartStore(const std::string& remoteId = "pnt_noads") {
        // The remote id goes in first because the start works with the product it names. Two
        // frames give the store time to answer.
        SetRemoteProduct(remoteId);
        Iap()->ExternalInitialize();
        Frames(2);
    }
    // A cast to a reference throws when another kind of service is installed, so a wrong setup
    // stops the test here instead of handing out a null pointer.
    eng::services::LocalAnalyticsService& analytics() {
        return dynamic_cast<eng::services::LocalAnalyticsService&>(
            eng::services::AnalyticsService::GetInstance());
    }
    // Looks at the file itself, not at the values the save system holds in memory. A missing file,
    // text that does not parse and an absent key all read as not saved; parsing without exceptions
    // yields a discarded value, which is not an object.
    bool SavedOnDisk() {
        std::optional<std::string> text = eng::ReadFile(SaveSystem::FullPath());
        if (!text) return false;
        nlohmann::json saved = nlohmann::json::parse(*text, nullptr, false);
        return saved.is_object() && saved.value(IAPSystem::noAdsProductID, false);
    }

    std::shared_ptr<LocalPurchaseService> store;
    eng::GameObject* probe = nullptr;
    bool eligible = true;
    int eligibilityQuestions = 0;
    std::vector<std::string> heard;
};

TEST_F(IapTest, ProcessPurchaseCountsEveryNoAdsIdAndTellsOnlyItsOwnPurchases) {
    // Here startedHere tells whether this device has a purchase under way, and counts whether the
    // bought id should remove the ads. The two vary separately: a purchase from elsewhere raises
    // the flag but is not announced as purchased.
    struct Case {
        const char* what;
        std::string remoteId, bought;
        bool startedHere;
        bool counts;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"the remote product, bought here",
         "pnt_noads",
         "pnt_noads",
         true,
         true,
         {"no ads bought, flag on", "purchased pnt_noads"}},
        {"an alternative id",
         "pnt_noads",
         "pnt_noads10",
         true,
         true,
         {"no ads bought, flag on", "purchased pnt_noads10"}},
        {"a remote id of its own",
         "noads_2024",
         "noads_2024",
         true,
         true,
         {"no ads bought, flag on", "purchased noads_2024"}},
        {"bought elsewhere", "pnt_noads", "pnt_noads", false, true, {"no ads bought, flag on"}},
        {"another product", "pnt_noads", "pnt_gold", true, false, {}},
    };
    StartStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one engine, so the flag, its saved copy and the recorded texts are
        // cleared, or a row could pass on what the one before it left behind.
        IAPSystem::IsNoAds() = false;
        Tovan::GetSystem<SaveSystem>()->Set<bool>(IAPSystem::noAdsProductID, false);
        heard.clear();
        SetRemoteProduct(c.remoteId);
        if (c.startedHere) {
            store->SetAvailable(c.remoteId, true);
            Iap()->BuyProductID("pnt_noads"); // a purchase on its way from this device
            // Without a purchase under way at this point, finding none after the processing would
            // prove nothing.
            ASSERT_TRUE(Iap()->purchaseInProgress());
        }
        // The product is built by hand and passed straight to the processing, so a row can deliver
        // an id other than the remote one, such as pnt_noads10 while the remote id is pnt_noads.
        Product p;
        p.definitionId = p.storeSpecificId = c.bought;
        p.metadata = {"EUR", 4.49, "4,49 €", "No Ads", ""};
        p.receipt = "receipt";
        const auto result = Iap()->ProcessPurchase(p);
        EXPECT_EQ(IAPSystem::IsNoAds(), c.counts);
        EXPECT_EQ(Tovan::GetSystem<SaveSystem>()->Get<bool>(IAPSystem::noAdsProductID, false), c.counts);
        EXPECT_EQ(heard, c.heard);
        EXPECT_FALSE(Iap()->purchaseInProgress());
        // A counted purchase is answered with Pending, which keeps it open at the store until it
        // is confirmed later. Another product, here pnt_gold, has nothing to save and is completed
        // at once.
        EXPECT_EQ(result, c.counts ? eng::services::PurchaseProcessingResult::Pending
                                   : eng::services::PurchaseProcessingResult::Complete);
        // The verification carries the product of the remote record, whatever was bought.
        const eng::services::AnalyticsRecord* verify = analytics().Last(c.remoteId);
        ASSERT_NE(verify, nullptr);
        EXPECT_EQ(verify->call, "verify_purchase");
        Frames(3); // the store's own answer to the purchase started above
    }
}

TEST_F(IapTest, ThePurchaseIsAcknowledgedOnlyOnceTheSaveFileHoldsTheFlag) {
    StartStore();
    Iap()->TryBuyNoAds();
    Iap()->TryBuyNoAds(); // a second tap before the store answers
    // Both taps get as far as the eligibility question, but the second finds a purchase in
    // progress: two questions, one request to the store.
    EXPECT_EQ(eligibilityQuestions, 2);
    EXPECT_EQ(store->log().Count("InitiatePurchase"), 1);
    bool acknowledgedBeforeSaved = false;
    // Steps one frame at a time, because a look after all six would find both the acknowledgement
    // and the file and could not tell which came first.
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        if (store->acknowledgements() > 0 && !SavedOnDisk()) acknowledgedBeforeSaved = true;
    }
    EXPECT_FALSE(acknowledgedBeforeSaved);
    EXPECT_EQ(store->acknowledgements(), 1);
    EXPECT_TRUE(SavedOnDisk());
    EXPECT_EQ(heard, (std::vector<std::string>{"no ads bought, flag on", "purchased pnt_noads"}));

    // The next start reads the flag back.
    RestartOn(std::make_shared<LocalPurchaseService>());
    // The flag stays off until the system is asked for. The new store has not been started by
    // then, so the value can come from the save alone.
    EXPECT_FALSE(IAPSystem::IsNoAds());
    Iap();
    EXPECT_TRUE(IAPSystem::IsNoAds());
}

TEST_F(IapTest, BuyGatesStopBeforeTheStore) {
    struct Case {
        const char* what;
        std::function<void(IapTest&)> setUp;
    };
    const Case cases[] = {
        {"store not started", [](IapTest&) {}},
        {"store start failed",
         [](IapTest& t) {
             // The failure has to be set before StartStore, which asks the store to start and
             // waits for its answer.
             t.store->SetInitializeFailure(eng::services::InitializationFailureReason::AppNotKnown);
             t.StartStore();
         }},
        {"product the store does not know",
         [](IapTest& t) {
             // The store starts with the usual id and the remote one changes afterwards, so the
             // purchase asks for a product that was not part of the start.
             t.StartStore();
             t.SetRemoteProduct("pnt_renamed");
         }},
        {"product not for sale",
         [](IapTest& t) {
             t.store->SetAvailable("pnt_noads", false);
             t.StartStore();
         }},
        {"purchases barred for the player",
         [](IapTest& t) {
             t.StartStore();
             t.eligible = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store and fresh systems keep one row's failure or availability from stopping the
        // next. The eligibility answer lives in the fixture and is put back by hand.
        RestartOn(std::make_shared<LocalPurchaseService>());
        eligible = true;
        c.setUp(*this);
        Iap()->TryBuyNoAds();
        Frames(2);
        EXPECT_FALSE(store->log().Contains("InitiatePurchase"));
        EXPECT_FALSE(Iap()->purchaseInProgress());
        EXPECT_FALSE(IAPSystem::IsNoAds());
    }
}

TEST_F(IapTest, FailedPurchaseFreesTheNextOneAndAnUnknownReasonIsUnknown) {
    StartStore();
    store->FailNextPurchase(PurchaseFailureReason::UserCancelled);
    Iap()->TryBuyNoAds();
    Frames(2);
    EXPECT_FALSE(Iap()->purchaseInProgress());
    // Called directly with an empty product and a number cast to the enum, which has to come out
    // as the text "Unknown".
    Iap()->OnPurchaseFailed(Product{}, static_cast<PurchaseFailureReason>(42));
    EXPECT_EQ(heard, (std::vector<std::string>{"failed UserCancelled", "failed Unknown"}));
    // The scripted failure is used up, and this purchase gets through only if the cancelled one
    // cleared the progress mark.
    Iap()->TryBuyNoAds();
    Frames(2);
    EXPECT_TRUE(IAPSystem::IsNoAds());
}

TEST_F(IapTest, PriceTextReadinessAndRestore) {
    // Before the store answers there is neither a price nor an offer.
    store->SetMetadata("pnt_noads", {"USD", 3.99, "$3.99", "No Ads", ""});
    // Nothing has started the store yet: asking for the price does it. The price stays empty until
    // the answer arrives.
    EXPECT_EQ(Iap()->GetNoAdsLocalPriceString(), "");
    EXPECT_FALSE(Iap()->IsStoreDataInitializedCorrectly());
    EXPECT_EQ(store->log().Count("Initialize("), 1) << "asking again does not start the store twice";
    Frames(2);
    // The text is put together from currency code and amount, giving "USD 3.99" and not the
    // store's own "$3.99".
    EXPECT_EQ(Iap()->NO_ADS_LOCAL_PRICE(), "USD 3.99");
    EXPECT_TRUE(Iap()->IsStoreDataInitializedCorrectly());

    // Restoring hands owned products back through the processing; not on every platform.
    store->GrantOwnership("pnt_noads");
    // With Android given, the call hands nothing back although the product is owned; the call
    // without a platform does.
    Iap()->RestorePurchases(IAPSystem::RuntimePlatform::Android);
    Frames(2);
    EXPECT_FALSE(IAPSystem::IsNoAds());
    Iap()->RestorePurchases();
    Frames(3);
    EXPECT_TRUE(IAPSystem::IsNoAds());
    EXPECT_EQ(heard, (std::vector<std::string>{"no ads bought, flag on"}))
        << "a restore is no purchase of this device";
}

TEST_F(IapTest, PremiumFlagIsSavedUnderItsKey) {
    auto* premium = Tovan::GetSystem<PremiumSystem>();
    EXPECT_FALSE(premium->HasNoAd());
    premium->BuyHasNoAd();
    // The key is spelled out here on purpose of the check: a renamed key would no longer find
    // flags already saved on devices, and this line would fail.
    EXPECT_TRUE(Tovan::GetSystem<SaveSystem>()->Get<bool>("Tovan.Premium.HasNoAd", false));
}

} // namespace
