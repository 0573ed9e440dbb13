/*
 * Boots the framework object against a remote store and checks what the warm-up reads, where the
 * values land and what starts afterwards. Maps keyed by row name pair start-up rows with a closure
 * or member pointer to their destination, so a test can walk the key list instead of naming values
 * by hand. Overrides have to be in the store before StartFrame, since the warm-up runs inside that
 * call. Other tests follow the handlers through creation order, progress events, level loads and
 * teardown, and the ad service through its delayed start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/config_fixture.h"
#include "game/config/config_vars.h"
#include "game/config/ui_records.h"
#include "game/economy/iap_system.h"
#include "game/framework/app_system.h"
#include "game/framework/save_system.h"
#include "game/framework/sound_system.h"
#include "game/levels/level_system.h"
#include "game/levels/pass_condition_system.h"
#include "game/publishing/framework_handlers.h"
#include "platform/core/log.h"

using namespace game;
using RCS = RemoteConfigurationSystem;

namespace {

// Goes through text so that both sides of a comparison are plain nlohmann::json, whose objects
// compare equal whatever order their keys were written in.
nlohmann::json Plain(const eng::Json& j) {
    return nlohmann::json::parse(j.dump());
}

// The closure looks the store up when it is called, not when it is made, so it reports the record
// in force at that moment. The record is dereferenced unchecked and must not be null.
template <class T> std::function<nlohmann::json()> RecordOf(SharedRecord<T> RCS::*property) {
    return [property] { return Plain(eng::JsonToValue(*(Tovan::GetSystem<RCS>()->*property))); };
}
// Wrapping the field in a RemoteValue makes the comparison with a row's default cover the type as
// well: an int field does not equal a float default.
template <class T> std::function<RemoteValue()> ValueOf(T RCS::*property) {
    return [property] { return RemoteValue(Tovan::GetSystem<RCS>()->*property); };
}

AdFrameworkHandler* Ads() {
    return FrameworkHandlerManager::GetHandler<AdFrameworkHandler>();
}

// Where each plain start-up value lands.
std::map<std::string_view, std::function<RemoteValue()>> PlainDestinations() {
    // Keyed by the row's name, not its remote key. The string_view keys point at literals, which
    // live as long as the program. Most entries read a field of the store; the last four reach
    // into the app system, the ad handler and the level system, where those values land instead.
    return {
        {"TimedBasketDurationValues", ValueOf(&RCS::TimedBasketDurationValues)},
        {"ShopItemRewardedVideoCount", ValueOf(&RCS::ShopItemRewardedVideoCount)},
        {"IsNewShopButtonActive", ValueOf(&RCS::IsNewShopButtonActive)},
        {"GroceryShopStartLevel", ValueOf(&RCS::GroceryShopStartLevel)},
        {"IsUnaffordableGroceryItemsTurnRewarded", ValueOf(&RCS::IsUnaffordableGroceryItemsTurnRewarded)},
        {"BonusLevel", ValueOf(&RCS::BonusLevel)},
        {"UIImage", ValueOf(&RCS::UIImage)},
        {"IsBoxOpen", ValueOf(&RCS::IsBoxOpen)},
        {"IsDefaultBoxMaterialGlassy", ValueOf(&RCS::IsDefaultBoxMaterialGlassy)},
        {"IsOpenBoxMaterialFullyTransparent", ValueOf(&RCS::IsOpenBoxMaterialFullyTransparent)},
        {"Sound", ValueOf(&RCS::Sound)},
        {"IsNewSpawnSoundsActive", ValueOf(&RCS::IsNewSpawnSoundsActive)},
        {"EasyInput", ValueOf(&RCS::EasyInput)},
        {"ImprovedInput", ValueOf(&RCS::ImprovedInput)},
        {"InputHelp", ValueOf(&RCS::InputHelp)},
        {"NewInput", ValueOf(&RCS::NewInput)},
        {"IsNewNoADSButtonActive", ValueOf(&RCS::IsNewNoADSButtonActive)},
        {"InitialUndoCount", ValueOf(&RCS::InitialUndoCount)},
        {"RewardedUndoCount", ValueOf(&RCS::RewardedUndoCount)},
        {"NoThanksAppearDuration", ValueOf(&RCS::NoThanksAppearDuration)},
        {"LevelCurrencyEarn", ValueOf(&RCS::LevelCurrencyEarn)},
        {"LevelCurrencyEarnBonus", ValueOf(&RCS::LevelCurrencyEarnBonus)},
        {"RateUsLevel", ValueOf(&RCS::RateUsLevel)},
        {"ShowNoInternetConnection", ValueOf(&RCS::ShowNoInternetConnection)},
        {"Zoning", ValueOf(&RCS::Zoning)},
        {"IsNewTutorialActive", ValueOf(&RCS::IsNewTutorialActive)},
        {"DebugPanelEnabled",
         [] { return RemoteValue(Tovan::GetSystem<AppSystem>()->IsDebugPanelEnabled()); }},
        {"InterstitialFrequency", [] { return RemoteValue(Ads()->interstitialFrequency); }},
        {"InterstitialStartLevel", [] { return RemoteValue(Ads()->interstitialStartLevel); }},
        {"isClosetLevelsActive",
         [] { return RemoteValue(Tovan::GetSystem<LevelSystem>()->isClosetLevelsActive); }},
    };
}

// Destinations whose remote value is JSON text parsed into a record. Each closure turns the record
// back into JSON, so that it can be compared field by field with the default text.
std::map<std::string_view, std::function<nlohmann::json()>> RecordDestinations() {
    return {
        {"SocialFeatureValues", RecordOf(&RCS::SocialFeatureValues)},
        {"TimedBoxValues", RecordOf(&RCS::TimedBoxValues)},
        {"TimedBasketValues", RecordOf(&RCS::TimedBasketValues)},
        {"TimedBoxDurationValues", RecordOf(&RCS::TimedBoxDurationValues)},
        {"CurrencyPanelValues", RecordOf(&RCS::CurrencyPanelValues)},
        {"LevelSegmentValues", RecordOf(&RCS::LevelSegmentValues)},
        {"PainterValues", RecordOf(&RCS::PainterValues)},
        {"NoAdsPopUpValues", RecordOf(&RCS::NoAdsPopUpValues)},
        {"IsChestRoomActive", RecordOf(&RCS::IsChestRoomActive)},
        {"ChestRoomItemValues", RecordOf(&RCS::ChestRoomItemValues)},
        {"SkinShop", RecordOf(&RCS::SkinShop)},
        {"GroceryShopPriceValues", RecordOf(&RCS::GroceryShopPriceValues)},
        {"GroceryShopFrequencyValues", RecordOf(&RCS::GroceryShopFrequencyValues)},
        {"ShopLandingValues", RecordOf(&RCS::ShopLandingValues)},
        {"BonusLevelValues", RecordOf(&RCS::BonusLevelValues)},
        {"NoAdsValues", RecordOf(&RCS::NoAdsValues)},
        {"UndoButtonCost", RecordOf(&RCS::UndoButtonCost)},
        {"PassConditionValues", RecordOf(&RCS::PassConditionValues)},
        {"NewInter", RecordOf(&RCS::NewInter)},
        {"IsRestartButtonInterActive", RecordOf(&RCS::IsRestartButtonInterActive)},
        {"IsLevelEndInterActive", RecordOf(&RCS::IsLevelEndInterActive)},
        {"IsNoThanksInterActive", RecordOf(&RCS::IsNoThanksInterActive)},
        {"IsNextButtonInterActive", RecordOf(&RCS::IsNextButtonInterActive)},
        {"IsBoxResetButtonInterActive", RecordOf(&RCS::IsBoxResetButtonInterActive)},
        {"IsBoxTappedInterActive", RecordOf(&RCS::IsBoxTappedInterActive)},
        {"IsSkinShopInterActive", RecordOf(&RCS::IsSkinShopInterActive)},
        {"IsFillTheBasketEndInterActive", RecordOf(&RCS::IsFillTheBasketEndInterActive)},
        {"IsRankingInterActive", RecordOf(&RCS::IsRankingInterActive)},
        {"IsBoxResetButtonInterActiveV2", RecordOf(&RCS::IsBoxResetButtonInterActiveV2)},
        {"IsBoxTappedInterActiveV2", RecordOf(&RCS::IsBoxTappedInterActiveV2)},
    };
}

// Member pointers rather than closures, because the tests apply them to two objects: the running
// store and a freshly built one that supplies the expected text.
std::map<std::string_view, std::string RCS::*> TextDestinations() {
    return {
        {"groceryItemsJson", &RCS::groceryItemsJson},
        {"groceryItemsJsonV2", &RCS::groceryItemsJsonV2},
        {"groceryItemsJsonV3", &RCS::groceryItemsJsonV3},
        {"groceryBathRoomItemsJsonV2", &RCS::groceryBathRoomItemsJsonV2},
        {"groceryMakeUpItemsJson", &RCS::groceryMakeUpItemsJson},
        {"groceryMakeUpItemsJsonV2", &RCS::groceryMakeUpItemsJsonV2},
        {"groceryLaundryItemsJson", &RCS::groceryLaundryItemsJson},
        {"groceryNewMakeupItemsJson", &RCS::groceryNewMakeupItemsJson},
    };
}

// Decides whether a field the default text lacks was left at zero: false, 0, an empty string and
// an empty array count, while null and objects do not. Booleans need their own test because
// nlohmann::json does not class them as numbers.
bool IsZero(const nlohmann::json& v) {
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number()) return v.get<double>() == 0;
    if (v.is_string() || v.is_array()) return v.empty();
    return false;
}

class FrameworkSystemTest : public ConfigTest {};

} // namespace

TEST_F(FrameworkSystemTest, WarmUpReadsEveryStartUpKeyOnceInListOrderWithItsDefault) {
    // Built outside the engine and untouched by any warm-up, so it still holds the built-in texts
    // that rows with a given default are compared with.
    const RCS builtIn;
    // Each handler is made just before its step: the last one made is the one reading.
    eng::LogCapture log;
    // The recording store calls this at every read and keeps the answer with it. Searching the log
    // from its newest entry finds the handler made last, and a read before any handler exists gets
    // an empty string. The log is captured by reference, so it has to outlive the reads.
    remote().context = [&log] {
        for (auto it = log.entries().rbegin(); it != log.entries().rend(); ++it)
            if (it->message.ends_with(" is created!")) return it->message;
        return std::string();
    };
    StartFrame();
    // The Once flags are read in the middle of the warm-up, when ConfigVars is made. They are
    // taken out here, so that the remaining reads line up index by index with the rows of group A.
    std::set<std::string_view> once;
    for (const auto& row : Rows(RemoteKeyGroup::Once))
        once.insert(row.key);
    std::vector<RecordingRemoteStore::Read> reads;
    for (const auto& r : remote().reads)
        if (!once.count(r.key)) reads.push_back(r);

    const auto rows = Rows(RemoteKeyGroup::A);
    // Fatal, because the loop below indexes `reads` by row number and a shorter list would be read
    // past its end.
    ASSERT_EQ(reads.size(), rows.size());
    const auto texts = TextDestinations();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].key));
        EXPECT_EQ(reads[i].key, rows[i].key);
        EXPECT_EQ(reads[i].type, rows[i].type);
        // Ties the read to its step: a row whose reader is AdFrameworkHandler needs
        // `game::AdFrameworkHandler is created!` as the newest creation message at that moment.
        EXPECT_EQ(reads[i].context, "game::" + std::string(rows[i].reader) + " is created!");
        if (rows[i].givenDefault)
            EXPECT_EQ(reads[i].def, RemoteValue(builtIn.*texts.at(rows[i].name))); // the store's own text
        else
            EXPECT_EQ(reads[i].def, rows[i].def);
    }
    // ConfigVars is made by the ad handler's step, between its level-end record and its slots.
    auto at = [&](std::string_view key) {
        // Gives the position of the key's first read, or the total count if it was never read. A
        // missing flag therefore fails the upper bound below, as no position is greater than that
        // count.
        for (size_t i = 0; i < remote().reads.size(); ++i)
            if (remote().reads[i].key == key) return i;
        return remote().reads.size();
    };
    for (std::string_view key : once) {
        EXPECT_EQ(remote().CountReads(std::string(key)), 1) << key;
        EXPECT_GT(at(key), at("level_end_inter"));
        EXPECT_LT(at(key), at("restart_button_inter_values"));
    }
}

TEST_F(FrameworkSystemTest, SilentServiceLeavesEveryStartUpValueAtItsDefault) {
    StartFrame();
    const auto plain = PlainDestinations();
    const auto records = RecordDestinations();
    const auto texts = TextDestinations();
    const RCS builtIn;
    RCS& store = Store();
    for (const auto& row : Rows(RemoteKeyGroup::A)) {
        SCOPED_TRACE(std::string(row.key));
        // Tested before the maps, since this row has no entry in any of them and would otherwise
        // end in the `no destination` assertion.
        if (row.name == "NoSound") {
            // The value is ignored; the step only marks that it ran.
            EXPECT_TRUE(Tovan::GetSystem<SoundSystem>()->IsRemoteSoundSet());
        } else if (plain.count(row.name)) {
            EXPECT_EQ(plain.at(row.name)(), row.def);
        } else if (texts.count(row.name)) {
            EXPECT_EQ(store.*texts.at(row.name), builtIn.*texts.at(row.name));
        } else {
            // A row newly added to group A without a destination in one of the maps stops the test
            // here, instead of going unchecked.
            ASSERT_TRUE(records.count(row.name)) << "no destination for " << row.name;
            const std::string& text = std::get<std::string>(row.def);
            // Parsing an empty text would throw. The rows skipped here have fallback records
            // instead of a default text.
            if (text.empty()) continue; // checked below
            // What the default text holds, and zero for what it lacks.
            nlohmann::json held = records.at(row.name)();
            nlohmann::json def = nlohmann::json::parse(text);
            // Walks the record's fields, not the text's: a key in the text that the record has no
            // field for is not compared.
            for (auto it = held.begin(); it != held.end(); ++it) {
                if (def.contains(it.key()))
                    EXPECT_EQ(it.value(), def[it.key()]) << it.key();
                else
                    EXPECT_TRUE(IsZero(it.value())) << it.key() << " = " << it.value();
            }
        }
    }
    // No default text: the setters' fallback records.
    EXPECT_EQ(
        records.at("UndoButtonCost")(),
        nlohmann::json::parse(
            R"({"IsUndoCostMoney":false,"buttonCost":10,"IsIncrementActive":false,"costIncrement":5})"));
    EXPECT_EQ(records.at("NewInter")(),
              nlohmann::json::parse(R"({"IsLevelEndInterActive":false,"IsInLevelInterActive":true})"));

    // The steps' other destinations.
    EXPECT_EQ(Tovan::GetSystem<PassConditionSystem>()->PassConditions(), (std::vector<int>{60, 80, 100}));
    // These depend on steps that do more than fill the store: pass ratios go to their own system,
    // the level index array is marked as assigned and the shop is started.
    EXPECT_TRUE(Tovan::GetSystem<LevelSystem>()->isLevelIndexArrayAssigned);
    EXPECT_TRUE(Tovan::GetSystem<IAPSystem>()->storeStarted());
    EXPECT_FALSE(Ads()->bannerOff);
    EXPECT_FALSE(Ads()->interstitialPreloaderScreen);
    // Values that no step reads keep their built-in values.
    EXPECT_TRUE(store.ShowNoAds);
    EXPECT_EQ(store.ConsentMoneyReward, 100);
    EXPECT_TRUE(store.IsTickButtonInterActive->TriggerAd());
}

TEST_F(FrameworkSystemTest, HandlersAreMadeOnceInTheFixedOrder) {
    // Capturing has to begin before the early request below, or the Button handler's creation
    // message would be missed and the list would come out one short.
    eng::LogCapture log;
    // Asked for before the warm-up: made then, and reused by it.
    FrameworkHandlerManager::GetHandler<ButtonFrameworkHandler>();
    StartFrame();
    std::vector<std::string> made;
    for (const auto& e : log.entries())
        if (e.message.ends_with(" is created!")) made.push_back(e.message);
    const std::vector<std::string> expected = {
        "Button",     "SocialMedia", "TimedContent", "GetMoneyPopUp", "LevelSegment", "Painter",
        "NoAdsPopUp", "ChestRoom",   "SkinShop",     "GroceryShop",   "Roulette",     "BonusLevel",
        "Basket",     "Box",         "Settings",     "Placement",     "IAP",          "Currency",
        "Gameplay",   "Ad",          "LevelSystem"};
    // Button heads the fixed order, so asking for it early does not disturb the sequence. A second
    // Button handler would make 22 messages and fail here.
    ASSERT_EQ(made.size(), expected.size());
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i], "game::" + expected[i] + "FrameworkHandler is created!");
    EXPECT_EQ(FrameworkHandlerManager::Count(), 21u);
    EXPECT_EQ(FrameworkSystem::Handlers().size(), 21u);
}

TEST_F(FrameworkSystemTest, OverrideFileChangesValuesAtStart) {
    const std::filesystem::path file = dataDir() / "remote.json";
    std::filesystem::create_directories(dataDir());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read back. The skin shop record is given as JSON text inside a string and
    // the pass ratios as a plain object, so both forms are exercised.
    std::ofstream(file) << R"({
        "basket_ui": true,
        "rate_us_level": 7,
        "no_thanks_appear_duration": 1.5,
        "skin_shop_values_v2": "{\"IsSkinShopEnabled\":false,\"SkinShopCost\":250}",
        "pass_conditon2": {"PassRatios": [40, 70, 90], "MaxPassRatios": [60, 80]},
        "is_srdebugger_enabled": true,
        "no_sound": true,
        "level_loop_index": 12
    })";
    // The app's own path: a plain local reader and the command-line option.
    eng::services::RemoteValueStore::SetInstance(std::make_shared<eng::services::LocalRemoteValueStore>());
    std::string error;
    ASSERT_TRUE(eng::services::ApplyServiceOption("--remote", file.string(), &error)) << error;

    StartFrame();
    RCS& store = Store();
    EXPECT_TRUE(store.UIImage);
    EXPECT_EQ(store.RateUsLevel, 7);
    EXPECT_FLOAT_EQ(store.NoThanksAppearDuration, 1.5f);
    EXPECT_FALSE(store.SkinShop->IsSkinShopEnabled);
    EXPECT_EQ(store.SkinShop->SkinShopCost, 250);
    EXPECT_EQ(store.SkinShop->SkinShopRwEarn, 0); // absent from the text
    // The result follows PassRatios; the shorter MaxPassRatios list does not show up in it.
    EXPECT_EQ(Tovan::GetSystem<PassConditionSystem>()->PassConditions(), (std::vector<int>{40, 70, 90}));
    EXPECT_TRUE(Tovan::GetSystem<AppSystem>()->IsDebugPanelEnabled());
    EXPECT_TRUE(Tovan::GetSystem<SoundSystem>()->IsSoundEnabled()); // "no_sound" changes nothing
    // Not a warm-up value: it is looked up at this call, so the override file still answers after
    // the start.
    EXPECT_EQ(ConfigVars::Instance().levelLoopFromIndex(), 12);
}

TEST_F(FrameworkSystemTest, PacingTableAfterASilentWarmUpHoldsTheParsedDefaultTexts) {
    FrameworkSystem* frame = StartFrame();
    const auto& table = frame->InterstitialShowValuesArray();
    for (int i = 0; i < kInterstitialSlotCount; ++i) {
        SCOPED_TRACE(i);
        const InterstitialShowValues& slot = table[i];
        // The slots fall into two runs, split by enum order: those from BoxReturnButtonv2 on
        // expect a second timer of 30 and level 5, the ones before it 0 for both. Moving an
        // enumerator across that border changes what is expected of its slot.
        bool second = i >= int(InterstitialType::BoxReturnButtonv2);
        EXPECT_FALSE(slot.TriggerAd());
        EXPECT_EQ(slot.TimerDuration(), 30);
        EXPECT_EQ(slot.TimerDuration2(), second ? 30 : 0);
        EXPECT_EQ(slot.Level(), second ? 5 : 0);
        EXPECT_FALSE(slot.CheckLevel());
    }
}

TEST_F(FrameworkSystemTest, NullSlotTakesTheStoresRecordAndBrokenSlotItsFallback) {
    // Two different failures: `null` is valid JSON that carries no record, while the second text
    // breaks off after its first key and cannot be parsed.
    values().SetValue("tic_button_inter_values", "null");
    values().SetValue("shelf_tapped_inter_values_v2", "{\"TriggerAd\":");
    eng::LogCapture log;
    FrameworkSystem* frame = StartFrame();
    RCS& store = Store();

    const auto& kept = frame->InterstitialShowValuesArray()[int(InterstitialType::Tick_button_inter)];
    EXPECT_TRUE(kept.TriggerAd()); // the built-in record stays, in the store and in the slot
    EXPECT_TRUE(store.IsBoxResetButtonInterActive->TriggerAd());
    // Ties the slot to the IsBoxResetButtonInterActive record: besides both triggering, the two
    // agree on the second timer.
    EXPECT_EQ(kept.TimerDuration2(), store.IsBoxResetButtonInterActive->TimerDuration2());

    // The fallback differs from a slot filled by its default text, which would have a second timer
    // of 30 and no level check; 15 and true show that the broken text took the other path.
    const auto& fallback = frame->InterstitialShowValuesArray()[int(InterstitialType::BoxInterv2)];
    EXPECT_FALSE(fallback.TriggerAd());
    EXPECT_EQ(fallback.TimerDuration2(), 15);
    EXPECT_TRUE(fallback.CheckLevel());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "shelf_tapped_inter_values_v2"));
}

TEST_F(FrameworkSystemTest, StartReportsProgressAroundTheAdServiceAndTheListeners) {
    // A snapshot taken inside the progress event: the percentage, how often the ad service had
    // been initialized and how many handlers listened for level loads by then.
    struct Step {
        int percent;
        int adStarts;
        size_t listeners;
    };
    std::vector<Step> steps;
    auto* ads = dynamic_cast<eng::services::LocalAdService*>(&eng::services::AdService::GetInstance());
    ASSERT_NE(ads, nullptr);
    eng::GameObject* probe = engine().CreateGameObject("Probe");
    // Registered before StartFrame, because the events are sent during that call and a later
    // handler would miss them.
    EventManager::RegisterHandler<SetGameOpenLoadingPercentageEvent>(
        probe, [&](const SetGameOpenLoadingPercentageEvent& e) {
            steps.push_back({e.Percentage, ads->log().Count("Initialize("),
                             EventManager::HandlerCount<LevelLoadedEvent>()});
        });

    StartFrame();
    // Fatal, as the checks below index all four snapshots.
    ASSERT_EQ(steps.size(), 4u);
    const int percents[] = {25, 40, 60, 80};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(steps[i].percent, percents[i]);
    EXPECT_EQ(steps[1].adStarts, 0);
    EXPECT_EQ(steps[2].adStarts, 1); // between 40 and 60
    // The 20 handlers start listening between 60 and 80 (other systems may listen too).
    EXPECT_EQ(steps[2].listeners, steps[0].listeners);
    // Only the growth between two snapshots is compared, so listeners that other systems
    // registered earlier do not upset the count.
    EXPECT_EQ(steps[3].listeners, steps[2].listeners + 20);
}

TEST_F(FrameworkSystemTest, TwentyHandlersFollowLevelLoadsUntilTheFrameEnds) {
    const size_t others = EventManager::HandlerCount<LevelLoadedEvent>();
    FrameworkSystem* frame = StartFrame();
    const size_t listening = EventManager::HandlerCount<LevelLoadedEvent>();
    ASSERT_GE(listening, others + 20);
    // The system's number and the event's level are both 7, so every handler that reacts to the
    // load ends up caching 7.
    Tovan::GetSystem<LevelSystem>()->highestLevelNumber = 7;
    EventManager::Send(LevelLoadedEvent::Create(nullptr, LoadingType::None, 7));

    const auto handlers = FrameworkSystem::Handlers();
    // Leaves out the last of the 21 handlers, the level system's, which does not follow level
    // loads. Writing the bound as i + 1 avoids the unsigned wrap-around that size() - 1 would give
    // on an empty list.
    for (size_t i = 0; i + 1 < handlers.size(); ++i)
        EXPECT_EQ(handlers[i]->CachedHighestLevelNumber(), 7) << i;
    EXPECT_EQ(FrameworkHandlerManager::GetHandler<LevelSystemFrameworkHandler>()->highestLevelNumber, 0);

    // Destroying the frame has to withdraw exactly the 20 handlers' registrations and leave those
    // of the other systems alone.
    engine().DestroyImmediate(frame);
    EXPECT_EQ(EventManager::HandlerCount<LevelLoadedEvent>(), listening - 20);
}

// One start-up situation: the remote switch, the purchase flag in the save store, and whether a
// banner should be loaded as a result.
struct BannerCase {
    const char* name;
    bool bannerOff;
    bool noAds;
    bool bannerLoaded;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of BannerCase.
// Without it, a failing case would be printed as raw bytes.
void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.name;
}
class AdStartTest : public FrameworkSystemTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(AdStartTest, AdServiceStartsAndLoadsTheBannerUnlessOffOrOwned) {
    // Has to precede StartFrame: the flag is read once, when ConfigVars is made during the
    // warm-up, and a later change would go unnoticed.
    values().SetValue("banner_off", GetParam().bannerOff);
    // The purchase system reads the flag from the save store when it starts.
    Tovan::GetSystem<SaveSystem>()->Set<bool>(IAPSystem::noAdsProductID, GetParam().noAds);
    auto* ads = dynamic_cast<eng::services::LocalAdService*>(&eng::services::AdService::GetInstance());
    StartFrame();
    // The start is not finished when StartFrame returns; the ad handler reports itself initialized
    // only after some frames have run, and three are enough here.
    EXPECT_FALSE(Ads()->initialized);
    engine().RunFrames(3, 0.02f);
    EXPECT_TRUE(Ads()->initialized);
    EXPECT_EQ(ads->bannerLoaded(), GetParam().bannerLoaded);
}

// Either flag alone is enough to keep the banner from loading. The last argument turns `name` into
// part of the test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, AdStartTest,
                         ::testing::Values(BannerCase{"Banner", false, false, true},
                                           BannerCase{"BannerOff", true, false, false},
                                           BannerCase{"NoAdsOwned", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });
