/*
 * Runs purchases, restores and store settings against a LocalPurchaseService, and covers the
 * social and attribution recorders at the end. The fixture's listener turns store callbacks into
 * lines of text, so a test can compare what was reported and in which order. Initialize has to
 * complete in an engine frame before products can be bought, and purchases report in a later frame
 * as well. Tests that need a fresh store replace the installed one, and Start then works on
 * whichever store is installed. The settings parser is tested both directly and through the option
 * and the environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/services.h"

using namespace eng;
using namespace eng::services;

namespace {

// Records what the store tells its listener, one line per call.
class StoreTest : public ::testing::Test {
protected:
    void Tick(int frames = 1) { engine_.RunFrames(frames, 0.02f); }

    // The callbacks capture this fixture and read answer_ when they run, so a test can change the
    // reply after the listener was handed over.
    StoreListener Listener() {
        StoreListener l;
        l.onInitialized = [this] { heard_.push_back("initialized"); };
        l.onInitializeFailed = [this](InitializationFailureReason r) {
            heard_.push_back("init failed " + NameOf(r));
        };
        l.processPurchase = [this](const Product& p) {
            heard_.push_back("purchase " + p.definitionId);
            lastReceipt_ = p.receipt;
            // The return value tells the store whether the purchase is finished: Complete closes
            // it, Pending leaves it waiting for ConfirmPendingPurchase.
            return answer_;
        };
        l.onPurchaseFailed = [this](const Product& p, PurchaseFailureReason r) {
            heard_.push_back("failed " + p.definitionId + " " + NameOf(r));
        };
        return l;
    }
    // Initialises the installed store with one product and runs the single frame that completes
    // it. Settings that affect initialisation must be made before this call.
    void Start(const Object* owner = nullptr) {
        PurchaseService::GetInstance().Initialize({{"pnt_noads", ProductType::NonConsumable}}, Listener(),
                                                  owner);
        Tick();
    }

    Engine engine_;
    std::shared_ptr<LocalPurchaseService> store_ = std::make_shared<LocalPurchaseService>();
    ScopedService<PurchaseService> scope_{store_};
    std::vector<std::string> heard_;
    std::string lastReceipt_;
    PurchaseProcessingResult answer_ = PurchaseProcessingResult::Complete;
};

TEST_F(StoreTest, BuyingSucceedsInALaterFrameWithAReceipt) {
    // Set before Initialize, so the product already carries this price and title when it first
    // becomes visible.
    store_->SetMetadata("pnt_noads", {"EUR", 4.49, "4,49 €", "No Ads", "Removes ads"});
    PurchaseService& store = PurchaseService::GetInstance();
    store.Initialize({{"pnt_noads", ProductType::NonConsumable}}, Listener());
    // Until the frame has run, the store is neither initialised nor able to find its products.
    EXPECT_FALSE(store.IsInitialized());
    EXPECT_FALSE(store.FindProduct("pnt_noads"));
    Tick();
    EXPECT_EQ(heard_, (std::vector<std::string>{"initialized"}));
    std::optional<Product> p = store.FindProduct("pnt_noads");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->availableToPurchase);
    EXPECT_FALSE(p->hasReceipt);
    EXPECT_EQ(p->metadata.isoCurrencyCode, "EUR");
    EXPECT_DOUBLE_EQ(p->metadata.localizedPrice, 4.49);
    EXPECT_EQ(p->metadata.localizedTitle, "No Ads");

    store.InitiatePurchase("pnt_noads");
    // Still one entry, "initialized": the purchase must not report inside the call that started
    // it.
    EXPECT_EQ(heard_.size(), 1u);
    EXPECT_TRUE(store_->purchaseInProgress());
    Tick();
    EXPECT_EQ(heard_.back(), "purchase pnt_noads");
    EXPECT_FALSE(lastReceipt_.empty());
    EXPECT_TRUE(store.IsOwned("pnt_noads"));
    EXPECT_TRUE(store.FindProduct("pnt_noads")->hasReceipt);
    EXPECT_FALSE(store_->purchaseInProgress());

    // A non-consumable is bought once.
    store.InitiatePurchase("pnt_noads");
    Tick();
    // The product is owned by now, so a second purchase is refused with a reason instead of being
    // charged and reported again.
    EXPECT_EQ(heard_.back(), "failed pnt_noads DuplicateTransaction");
}

TEST_F(StoreTest, FailuresCarryTheirReason) {
    struct Case {
        const char* name;
        // Null means nothing to prepare; the std::function is then empty and the loop skips it.
        std::function<void(LocalPurchaseService&)> setUp; // after initialisation
        std::string buy;
        bool waitForInit; // false: buy in the frame Initialize was called, before it completed
        std::string expected;
    } cases[] = {
        {"not initialised yet", nullptr, "pnt_noads", false, "failed pnt_noads PurchasingUnavailable"},
        {"unknown product", nullptr, "pnt_gold", true, "failed pnt_gold ProductUnavailable"},
        {"unavailable", [](LocalPurchaseService& s) { s.SetAvailable("pnt_noads", false); }, "pnt_noads",
         true, "failed pnt_noads ProductUnavailable"},
        {"cancelled",
         [](LocalPurchaseService& s) { s.FailNextPurchase(PurchaseFailureReason::UserCancelled); },
         "pnt_noads", true, "failed pnt_noads UserCancelled"},
        {"declined",
         [](LocalPurchaseService& s) { s.FailNextPurchase(PurchaseFailureReason::PaymentDeclined); },
         "pnt_noads", true, "failed pnt_noads PaymentDeclined"},
        {"unknown", [](LocalPurchaseService& s) { s.FailNextPurchase(PurchaseFailureReason::Unknown); },
         "pnt_noads", true, "failed pnt_noads Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store per case, so ownership or a queued failure from one case cannot reach the
        // next.
        store_ = std::make_shared<LocalPurchaseService>();
        PurchaseService::SetInstance(store_);
        heard_.clear();
        PurchaseService::GetInstance().Initialize({{"pnt_noads", ProductType::NonConsumable}}, Listener());
        // Without this frame the purchase is asked for before initialisation completes, which is
        // what the first case needs.
        if (c.waitForInit) Tick();
        if (c.setUp) c.setUp(*store_);
        PurchaseService::GetInstance().InitiatePurchase(c.buy);
        Tick();
        ASSERT_FALSE(heard_.empty());
        // Compares the last entry, because a successful initialisation adds its own line before
        // the failure.
        EXPECT_EQ(heard_.back(), c.expected);
        EXPECT_FALSE(PurchaseService::GetInstance().IsOwned(c.buy));
        // A failure must also clear the in-progress state, or later purchases would be refused as
        // already pending.
        EXPECT_FALSE(store_->purchaseInProgress());
    }
    // The queued failure was used up: the next purchase goes through.
    PurchaseService::GetInstance().InitiatePurchase("pnt_noads");
    Tick();
    EXPECT_EQ(heard_.back(), "purchase pnt_noads");
}

TEST_F(StoreTest, SecondBuyWhileOneIsWaitingIsRefused) {
    Start();
    PurchaseService::GetInstance().InitiatePurchase("pnt_noads");
    PurchaseService::GetInstance().InitiatePurchase("pnt_noads");
    Tick();
    // The refusal comes after the successful purchase although it was decided by the second call,
    // so it was queued and not reported inside that call. The first purchase is unaffected.
    EXPECT_EQ(heard_, (std::vector<std::string>{"initialized", "purchase pnt_noads",
                                                "failed pnt_noads ExistingPurchasePending"}));
}

TEST_F(StoreTest, RestoreReportsOwnedProductsThenFinishes) {
    std::vector<std::string> done;
    auto record = [&](bool ok, const std::string& why) { done.push_back(ok ? "ok" : "failed: " + why); };
    // Restoring before initialisation is answered through the callback, with a reason, one frame
    // later.
    PurchaseService::GetInstance().RestoreTransactions(record);
    Tick();
    EXPECT_EQ(done, (std::vector<std::string>{"failed: the store is not initialised"}));

    // With automatic restore switched off, the "purchase" line further down can only come from the
    // explicit RestoreTransactions call.
    store_->SetRestoreOnInitialize(false);
    Start();
    store_->GrantOwnership("pnt_noads"); // bought on another device
    heard_.clear();
    PurchaseService::GetInstance().RestoreTransactions(record);
    EXPECT_TRUE(heard_.empty());
    Tick();
    // A restored product goes through processPurchase just as a new purchase does, receipt
    // included, so the game needs one path for both.
    EXPECT_EQ(heard_, (std::vector<std::string>{"purchase pnt_noads"}));
    EXPECT_EQ(done.back(), "ok");
    EXPECT_FALSE(lastReceipt_.empty());
}

TEST_F(StoreTest, OwnedProductsComeBackByThemselvesAtInitialisation) {
    store_->GrantOwnership("pnt_noads");
    Start();
    // The order matters to listeners: they hear that the store is ready before owned products are
    // handed to them.
    EXPECT_EQ(heard_, (std::vector<std::string>{"initialized", "purchase pnt_noads"}));

    // And a purchase no request of this device started.
    auto other = std::make_shared<LocalPurchaseService>();
    PurchaseService::SetInstance(other);
    heard_.clear();
    // Start goes through GetInstance(), so it now initialises other and leaves store_ untouched.
    Start();
    // No InitiatePurchase comes before this, so a listener has to accept purchases that it did not
    // ask for.
    other->DeliverUnrequestedPurchase("pnt_noads");
    Tick();
    EXPECT_EQ(heard_, (std::vector<std::string>{"initialized", "purchase pnt_noads"}));
    EXPECT_TRUE(other->IsOwned("pnt_noads"));
}

TEST_F(StoreTest, InitialisationFailureAndAGoneListener) {
    store_->SetInitializeFailure(InitializationFailureReason::AppNotKnown);
    Start();
    EXPECT_EQ(heard_, (std::vector<std::string>{"init failed AppNotKnown"}));
    // After a failed start the store stays uninitialised; the listener gets the reason and no
    // "initialized" line.
    EXPECT_FALSE(PurchaseService::GetInstance().IsInitialized());

    auto other = std::make_shared<LocalPurchaseService>();
    PurchaseService::SetInstance(other);
    heard_.clear();
    GameObject* system = engine_.CreateGameObject("iap");
    PurchaseService::GetInstance().Initialize({{"pnt_noads"}}, Listener(), system);
    // The owner goes before the frame that would have reported, so not even "initialized" may be
    // heard.
    engine_.DestroyImmediate(system);
    Tick(2);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(StoreTest, APendingPurchaseIsAcknowledgedOnlyWhenConfirmed) {
    Start();
    // Changed after Start, and the listener still returns it, as it reads the field at call time.
    answer_ = PurchaseProcessingResult::Pending;
    PurchaseService::GetInstance().InitiatePurchase("pnt_noads");
    Tick();
    EXPECT_EQ(heard_.back(), "purchase pnt_noads");
    EXPECT_TRUE(store_->awaitingAcknowledgement("pnt_noads"));
    // Delivery alone does not acknowledge the purchase while the listener answers Pending.
    EXPECT_EQ(store_->acknowledgements(), 0);
    PurchaseService::GetInstance().ConfirmPendingPurchase(
        *PurchaseService::GetInstance().FindProduct("pnt_noads"));
    // Confirmation takes effect in the call itself; no frame is run in between.
    EXPECT_FALSE(store_->awaitingAcknowledgement("pnt_noads"));
    EXPECT_EQ(store_->acknowledgements(), 1);
    // A second confirmation acknowledges nothing more.
    PurchaseService::GetInstance().ConfirmPendingPurchase(
        *PurchaseService::GetInstance().FindProduct("pnt_noads"));
    EXPECT_EQ(store_->acknowledgements(), 1);
}

TEST_F(StoreTest, SettingsSpecChoosesOutcomeBarringAndOwnedProducts) {
    LocalStoreSettings s;
    EXPECT_TRUE(
        ParseLocalStoreSettings(" purchase=cancelled, barred=yes ,owned=pnt_noads,owned=pnt_noads4", s));
    EXPECT_EQ(s.purchase, LocalPurchaseOutcome::Cancelled);
    EXPECT_TRUE(s.barred);
    EXPECT_EQ(s.owned, (std::vector<std::string>{"pnt_noads", "pnt_noads4"}));
    std::string why;
    // These cover an unknown outcome, a barred value other than a known word, an owned entry
    // without a product, an unknown key, and an entry without '='.
    for (const char* bad : {"purchase=maybe", "barred=1", "owned=", "colour=red", "purchase"}) {
        LocalStoreSettings untouched;
        EXPECT_FALSE(ParseLocalStoreSettings(bad, untouched, &why)) << bad;
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(untouched.purchase, LocalPurchaseOutcome::Ok) << "a bad spec changes nothing";
    }

    struct Case {
        const char* spec;
        const char* heard;
    } cases[] = {
        {"purchase=ok", "purchase pnt_noads"},
        {"purchase=cancelled", "failed pnt_noads UserCancelled"},
        {"purchase=declined", "failed pnt_noads PaymentDeclined"},
        {"purchase=unavailable", "failed pnt_noads ProductUnavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        store_ = std::make_shared<LocalPurchaseService>();
        PurchaseService::SetInstance(store_);
        LocalStoreSettings settings;
        ASSERT_TRUE(ParseLocalStoreSettings(c.spec, settings));
        // Configured before Start, so the outcome is already in force when the product list is
        // built.
        store_->Configure(settings);
        heard_.clear();
        Start();
        // An unavailable product is still found after initialisation; only its flag is off, and
        // buying it then fails with ProductUnavailable.
        EXPECT_EQ(store_->FindProduct("pnt_noads")->availableToPurchase,
                  settings.purchase != LocalPurchaseOutcome::Unavailable);
        PurchaseService::GetInstance().InitiatePurchase("pnt_noads");
        Tick();
        EXPECT_EQ(heard_.back(), c.heard);
    }

    // An owned product comes back at the store's start.
    store_ = std::make_shared<LocalPurchaseService>();
    PurchaseService::SetInstance(store_);
    // Clears the cancelled outcome, the barring and the two owned products parsed at the top of
    // this test.
    s = {};
    ASSERT_TRUE(ParseLocalStoreSettings("owned=pnt_noads", s));
    store_->Configure(s);
    heard_.clear();
    Start();
    EXPECT_EQ(heard_, (std::vector<std::string>{"initialized", "purchase pnt_noads"}));

    // As the app's option and its environment variable give it.
    auto analytics = std::make_shared<LocalAnalyticsService>();
    // This fixture sets up no data folder, so the service keeps to its in-memory records.
    analytics->SetFileEnabled(false);
    ScopedService<AnalyticsService> analyticsScope{analytics};
    std::string error;
    // One spec reaches two services: the purchase outcome goes to the installed store, and barring
    // goes to the analytics service that answers IsIapBanned. Both must be installed before the
    // option is applied.
    ASSERT_TRUE(ApplyServiceOption("--store", "purchase=declined,barred=yes", &error)) << error;
    EXPECT_EQ(store_->purchaseOutcome(), LocalPurchaseOutcome::Declined);
    std::vector<bool> barred;
    AnalyticsService::GetInstance().IsIapBanned([&](bool b, const std::string&) { barred.push_back(b); });
    Tick();
    EXPECT_EQ(barred, std::vector<bool>{true});
    EXPECT_FALSE(ApplyServiceOption("--store", "purchase=later", &error));
    setenv(LocalPurchaseService::kEnvironmentVariable, "purchase=cancelled", 1);
    EXPECT_EQ(LocalPurchaseService::FromEnvironment()->purchaseOutcome(), LocalPurchaseOutcome::Cancelled);
    setenv(LocalPurchaseService::kEnvironmentVariable, "purchase=", 1);
    // An outcome left blank is a bad spec, and FromEnvironment then still returns a store, with
    // the default outcome Ok.
    EXPECT_EQ(LocalPurchaseService::FromEnvironment()->purchaseOutcome(), LocalPurchaseOutcome::Ok);
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv(LocalPurchaseService::kEnvironmentVariable);
}

// These recorders need no engine: calls are stored at once, and the test reads them back without
// running a frame.
TEST(SocialAndAttribution, RecordWhatTheyAreGiven) {
    LocalSocialAppEvents social;
    social.LogAppEvent("3_rewarded_video_watched");
    social.LogAppEvent("10levels played", 1.0, AnalyticsParams().Add("level", 10));
    EXPECT_EQ(social.Names(), (std::vector<std::string>{"3_rewarded_video_watched", "10levels played"}));
    // Text converts the stored int 10 to "10".
    EXPECT_EQ(social.events()[1].params.Text("level"), "10");

    LocalAttributionService attribution;
    // Sent before Initialize on purpose: the event is kept and marked, not dropped, so a wrong
    // call order can be seen in the records.
    attribution.TrackEvent(Secret("early1"));
    attribution.Initialize(Secret("apptoken12"));
    attribution.TrackEvent(Secret("q7rw2z"), 3.99, "USD");
    ASSERT_EQ(attribution.events().size(), 2u);
    EXPECT_TRUE(attribution.events()[0].beforeInitialize);
    EXPECT_FALSE(attribution.events()[1].beforeInitialize);
    // Count takes plain text and finds an event that was tracked with a Secret token.
    EXPECT_EQ(attribution.Count("q7rw2z"), 1);
    EXPECT_EQ(*attribution.events()[1].revenue, 3.99);
    EXPECT_EQ(attribution.events()[1].currency, "USD");
    EXPECT_TRUE(attribution.hadAppToken());
}

} // namespace
