/*
 * Checks how RemoteConfigurationSystem turns remote text into records. A table of RecordRow
 * entries drives one test that feeds each JSON setter eight kinds of text and compares the stored
 * record with the built-in, fallback or partial one. The later tests cover what goes beyond that
 * pattern: pass thresholds handed to PassConditionSystem, grocery lists joined from several texts,
 * a seasonal list read live, and earnings that depend on the current level. Most tests work on a
 * store of their own made by Fresh(), while the pass condition test uses the fixture's Store()
 * together with the registered system.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "config/config_fixture.h"
#include "game/levels/level_system.h"
#include "game/levels/pass_condition_system.h"
#include "platform/core/log.h"
#include "platform/json/json.h"

using namespace game;
using RCS = RemoteConfigurationSystem;

namespace {

// Goes through text so that records from the engine's JSON type and the expected literals end up
// as the same type. Comparing them then ignores the order of fields and the spacing.
nlohmann::json Plain(const eng::Json& j) {
    return nlohmann::json::parse(j.dump());
}
// Throws on bad text, so it is meant for the literals of this file and not for the broken texts
// under test.
nlohmann::json Parse(std::string_view text) {
    return nlohmann::json::parse(text);
}

// One JSON-record setter with the property it fills and the records the store should hold.
struct RecordRow {
    const char* setter;
    std::string key; // named by the warning on broken text
    std::function<void(RCS&, std::string_view)> set;
    std::function<nlohmann::json(RCS&)> held;
    // The base of the expected record for partial text: fields the text leaves out must read as
    // here, not as in the built-in record.
    nlohmann::json zero; // the record with every field at its zero value
    // What a new store holds before the setter runs, and what must still be there after the text
    // "null".
    const char* builtIn;
    // What the setter stores for empty, blank, broken or wrongly typed text. It often differs from
    // the built-in record, which is how the test tells "replaced" from "left alone".
    const char* fallback;
    bool needsLists = false; // a record without its lists is unusable: falls back
};
// GoogleTest finds this by argument lookup and prints the setter's name in its messages instead of
// the raw bytes of the row.
void PrintTo(const RecordRow& r, std::ostream* os) {
    *os << r.setter;
}

// T is deduced from the property pointer alone, so one call ties the setter, the property and the
// zero record to the same record type. A property of another type than the setter fills would
// still compile, and would show up as a failed comparison.
template <class T>
RecordRow Row(const char* setter, std::string_view key, void (*set)(RCS&, std::string_view),
              SharedRecord<T> RCS::*property, const char* builtIn, const char* fallback) {
    return RecordRow{setter,
                     std::string(key),
                     set,
                     [property](RCS& s) { return Plain(eng::JsonToValue(*(s.*property))); },
                     Plain(eng::JsonToValue(T{})),
                     builtIn,
                     fallback};
}

// A macro because a method name cannot be passed as a function argument. The lambda captures
// nothing, so it converts to the plain function pointer that Row takes.
#define SETTER(name) [](RCS& s, std::string_view t) { s.name(t); }

constexpr const char* kInterBuiltIn =
    R"({"TriggerAd":true,"TimerDuration":30,"CheckLevel":false,"TimerDuration2":30,"Level":5})";
// Differs from the built-in record in TriggerAd only: unreadable text turns the trigger off and
// keeps the numbers.
constexpr const char* kInterFallback =
    R"({"TriggerAd":false,"TimerDuration":30,"CheckLevel":false,"TimerDuration2":30,"Level":5})";
constexpr const char* kInterV2BuiltIn =
    R"({"TriggerAd":true,"TimerDuration":15,"CheckLevel":true,"TimerDuration2":30,"Level":5})";
// Besides TriggerAd, the two durations trade places: 15 and 30 in the built-in record, 30 and 15
// here. Keep them apart when editing, or the rows that use them stop matching.
constexpr const char* kInterV2Fallback =
    R"({"TriggerAd":false,"TimerDuration":30,"CheckLevel":true,"TimerDuration2":15,"Level":5})";
constexpr const char* kAudioBuiltIn = R"({"TriggerAd":true,"TimerDuration":60,"TimerDurationAudio":60})";
constexpr const char* kAudioFallback = R"({"TriggerAd":false,"TimerDuration":30,"TimerDurationAudio":30})";
// Serves as both built-in and fallback record in two rows. There the comparison cannot tell a
// stored fallback from an untouched record, so the partial text and the expected warnings carry
// the check.
constexpr const char* kTimed =
    R"({"IsActiveInFridgeLevels":false,"IsActiveInMakeUpLevels":false,"IsActiveInBathRoomLevels":false,
        "IsActiveInClosetLevels":false,"FirstLevelIndex":3,"FrequencyPerLevel":2,
        "MaxAdditionalDurationByAds":15,"MinAdditionalDurationByAds":5,"CurrencyReward":250})";

// A setter gets all eight kinds of text by adding one row here. Where both literals are alike, the
// fallback equals the built-in record. The setter name also becomes the test name, so it must be
// unique and made of letters, digits or underscores.
std::vector<RecordRow> RecordRows() {
    std::vector<RecordRow> rows = {
        Row("SetNoAdsValues", rk::NoAdsValues.key, SETTER(SetNoAdsValues), &RCS::NoAdsValues,
            R"({"NoAdsProductID":"pnt_noads","NoAdsAdjustToken":""})",
            R"({"NoAdsProductID":"pnt_noads","NoAdsAdjustToken":""})"),
        Row("SetSocialFeatureValues", rk::SocialFeatureValues.key, SETTER(SetSocialFeatureValues),
            &RCS::SocialFeatureValues,
            R"({"IsSocialFeatureActive":true,"SocialFeatureStartLevel":1,"ShareButtonRewardedPostCount":10,
                "FeedPostCountFridge":7,"FeedPostCountMakeup":3,"LevelEndPhotoTakeOfferFirstLevelIndex":3,
                "LevelEndPhotoTakeOfferLevelFrequency":2,"LevelEndPhotoTakeOfferLastShownLevelIndex":99,
                "ShowAdsWhenClosed":false,"ShowAdsClickFrequency":3})",
            R"({"IsSocialFeatureActive":false,"SocialFeatureStartLevel":3,"ShareButtonRewardedPostCount":10,
                "FeedPostCountFridge":7,"FeedPostCountMakeup":3,"LevelEndPhotoTakeOfferFirstLevelIndex":3,
                "LevelEndPhotoTakeOfferLevelFrequency":2,"LevelEndPhotoTakeOfferLastShownLevelIndex":99,
                "ShowAdsWhenClosed":false,"ShowAdsClickFrequency":3})"),
        Row("SetLevelSegmentValues", rk::LevelSegmentValues.key, SETTER(SetLevelSegmentValues),
            &RCS::LevelSegmentValues, R"({"IsActive":true,"NumberOfUnitLevels":5})",
            R"({"IsActive":false,"NumberOfUnitLevels":5})"),
        Row("SetPainterValues", rk::PainterValues.key, SETTER(SetPainterValues), &RCS::PainterValues,
            R"({"IsActive":true,"FirstLevelIndex":2})", R"({"IsActive":false,"FirstLevelIndex":1})"),
        Row("SetTimedBoxDurationValues", rk::TimedBoxDurationValues.key, SETTER(SetTimedBoxDurationValues),
            &RCS::TimedBoxDurationValues,
            R"({"BigBoxDuration":35,"MidBoxDuration":25,"SmallBoxDuration":15})",
            R"({"BigBoxDuration":35,"MidBoxDuration":25,"SmallBoxDuration":15})"),
        Row("SetTimedBoxValues", rk::TimedBoxValues.key, SETTER(SetTimedBoxValues), &RCS::TimedBoxValues,
            kTimed, kTimed),
        Row("SetTimedBasketValues", rk::TimedBasketValues.key, SETTER(SetTimedBasketValues),
            &RCS::TimedBasketValues, kTimed, kTimed),
        Row("SetStarRatios", rk::PassConditionValues.key, SETTER(SetStarRatios), &RCS::PassConditionValues,
            R"({"PassRatios":[60,80,100],"IsIncramentalActive":false,"IncreasePercentage":5,
                "IncreaseFrequency":5,"MaxPassRatios":[90,95,100]})",
            R"({"PassRatios":[50,75,100],"IsIncramentalActive":false,"IncreasePercentage":5,
                "IncreaseFrequency":10,"MaxPassRatios":[80,90,100]})"),
        Row("SetUndoCost", rk::UndoButtonCost.key, SETTER(SetUndoCost), &RCS::UndoButtonCost,
            R"({"IsUndoCostMoney":true,"buttonCost":10,"IsIncrementActive":true,"costIncrement":5})",
            R"({"IsUndoCostMoney":false,"buttonCost":10,"IsIncrementActive":false,"costIncrement":5})"),
        Row("SetChestRoom", rk::IsChestRoomActive.key, SETTER(SetChestRoom), &RCS::IsChestRoomActive,
            R"({"IsChestRoomActive":true,"FirstKeyLevelIndex":2,"PerLevelCountKey":2,
                "IsRwKeyBubbleActive":true,"FirstRwBubbleLevel":3,"PerLevelCountRwKeyBubble":2})",
            R"({"IsChestRoomActive":true,"FirstKeyLevelIndex":2,"PerLevelCountKey":2,
                "IsRwKeyBubbleActive":true,"FirstRwBubbleLevel":3,"PerLevelCountRwKeyBubble":2})"),
        Row("SetChestRoomValues", rk::ChestRoomItemValues.key, SETTER(SetChestRoomValues),
            &RCS::ChestRoomItemValues,
            R"({"NoRWItemProbability":0.1,"OneRWItemProbability":0.3,"TwoRWItemProbability":1,
                "MinimumCurrency":20,"MaximumCurrency":30})",
            R"({"NoRWItemProbability":0.1,"OneRWItemProbability":0.3,"TwoRWItemProbability":1,
                "MinimumCurrency":20,"MaximumCurrency":30})"),
        Row("SetInter", rk::NewInter.key, SETTER(SetInter), &RCS::NewInter,
            R"({"IsLevelEndInterActive":false,"IsInLevelInterActive":true})",
            R"({"IsLevelEndInterActive":false,"IsInLevelInterActive":true})"),
        Row("SetShop", rk::SkinShop.key, SETTER(SetShop), &RCS::SkinShop,
            R"({"IsSkinShopEnabled":true,"IsEnabledInClosetSetup":true,"SkinShopCost":1000,
                "SkinShopRwEarn":500})",
            R"({"IsSkinShopEnabled":false,"IsEnabledInClosetSetup":false,"SkinShopCost":1000,
                "SkinShopRwEarn":500})"),
        Row("SetNoAdsPopUp", rk::NoAdsPopUpValues.key, SETTER(SetNoAdsPopUp), &RCS::NoAdsPopUpValues,
            R"({"IsActive":true,"FirstLevelIndex":1,"ShowAfterInterstitialCount":1,"MaxShownTimesInALevel":3,
                "LevelPeriod":1,"NoAdsPrice":3.99})",
            R"({"IsActive":true,"FirstLevelIndex":1,"ShowAfterInterstitialCount":1,"MaxShownTimesInALevel":3,
                "LevelPeriod":1,"NoAdsPrice":3.99})"),
        Row("SetGroceryPrice", rk::GroceryShopPriceValues.key, SETTER(SetGroceryPrice),
            &RCS::GroceryShopPriceValues, R"({"CheapItemPrice":200,"ExpensiveItemPrice":400})",
            R"({"CheapItemPrice":200,"ExpensiveItemPrice":400})"),
        Row("SetBonusLevel", rk::BonusLevelValues.key, SETTER(SetBonusLevel), &RCS::BonusLevelValues,
            R"({"BonusLevelStartLevel":5,"BonusLevelFrequency":4})",
            R"({"BonusLevelStartLevel":5,"BonusLevelFrequency":4})"),
        // Its fallback is the record in force, here the built-in one.
        Row("SetShopLandingValues", rk::ShopLandingValues.key, SETTER(SetShopLandingValues),
            &RCS::ShopLandingValues,
            R"({"IsShopLandingActive":false,"FirstLandingLevel":2,"LevelFrequency":3,"RepeatCount":3})",
            R"({"IsShopLandingActive":false,"FirstLandingLevel":2,"LevelFrequency":3,"RepeatCount":3})"),
        Row("SetGroceryFrequency", rk::GroceryShopFrequencyValues.key, SETTER(SetGroceryFrequency),
            &RCS::GroceryShopFrequencyValues, R"({"GroceryShopStartLevel":2,"GroceryFrequency":1})",
            R"({"GroceryShopStartLevel":2,"GroceryFrequency":1})"),
        Row("SetCurrencyPanelValues", rk::CurrencyPanelValues.key, SETTER(SetCurrencyPanelValues),
            &RCS::CurrencyPanelValues, R"({"IsEarnRVCurrencyActive":false,"EarnRVCurrencyAmount":200})",
            R"({"IsEarnRVCurrencyActive":false,"EarnRVCurrencyAmount":200})"),
        Row("SetRestartButtonInter", rk::IsRestartButtonInterActive.key, SETTER(SetRestartButtonInter),
            &RCS::IsRestartButtonInterActive, kInterBuiltIn, kInterFallback),
        Row("SetLevelEndInter", rk::IsLevelEndInterActive.key, SETTER(SetLevelEndInter),
            &RCS::IsLevelEndInterActive, kInterBuiltIn, kInterFallback),
        Row("SetNextButtonInter", rk::IsNextButtonInterActive.key, SETTER(SetNextButtonInter),
            &RCS::IsNextButtonInterActive, kInterBuiltIn, kInterFallback),
        Row("SetLevelEndNoThanksInter", rk::IsNoThanksInterActive.key, SETTER(SetLevelEndNoThanksInter),
            &RCS::IsNoThanksInterActive, kInterBuiltIn, kInterFallback),
        Row("SetBoxResetButtonInter", rk::IsBoxResetButtonInterActive.key, SETTER(SetBoxResetButtonInter),
            &RCS::IsBoxResetButtonInterActive, kInterBuiltIn, kInterFallback),
        Row("SetBoxTappedInter", rk::IsBoxTappedInterActive.key, SETTER(SetBoxTappedInter),
            &RCS::IsBoxTappedInterActive, kInterBuiltIn, kInterFallback),
        Row("SetRankingInter", rk::IsRankingInterActive.key, SETTER(SetRankingInter),
            &RCS::IsRankingInterActive, kInterBuiltIn, kInterFallback),
        Row("SetSkinShopInter", rk::IsSkinShopInterActive.key, SETTER(SetSkinShopInter),
            &RCS::IsSkinShopInterActive, kInterBuiltIn, kInterFallback),
        Row("SetFillTheBasketEndInter", rk::IsFillTheBasketEndInterActive.key,
            SETTER(SetFillTheBasketEndInter), &RCS::IsFillTheBasketEndInterActive, kInterBuiltIn,
            kInterFallback),
        Row("SetBoxResetButtonInterV2", rk::IsBoxResetButtonInterActiveV2.key,
            SETTER(SetBoxResetButtonInterV2), &RCS::IsBoxResetButtonInterActiveV2, kInterV2BuiltIn,
            kInterV2Fallback),
        Row("SetBoxTappedInterV2", rk::IsBoxTappedInterActiveV2.key, SETTER(SetBoxTappedInterV2),
            &RCS::IsBoxTappedInterActiveV2, kInterV2BuiltIn, kInterV2Fallback),
        Row("SetNextLevelAudioInter", "IsNextLevelInterActive", SETTER(SetNextLevelAudioInter),
            &RCS::IsNextLevelInterActive, kAudioBuiltIn, kAudioFallback),
        Row("SetBasketAudioInter", "IsBasketAudioInterActive", SETTER(SetBasketAudioInter),
            &RCS::IsBasketAudioInterActive, kAudioBuiltIn, kAudioFallback),
        Row("SetTickButtonAudioInter", "IsTickButtonInterActive", SETTER(SetTickButtonAudioInter),
            &RCS::IsTickButtonInterActive, kAudioBuiltIn, kAudioFallback),
    };
    // Row has no parameter for this flag, so it is set afterwards by name. The string_view makes
    // this a comparison of text; two bare const char pointers would compare addresses.
    for (auto& r : rows)
        r.needsLists = std::string_view(r.setter) == "SetStarRatios";
    return rows;
}

// A value for the record's first field that no zero record holds.
nlohmann::json Distinct(const nlohmann::json& like) {
    // The result must differ from the zero record, or a setter that ignored the field would pass:
    // true against false, 7 against 0, "p7" against an empty string.
    if (like.is_boolean()) return true;
    if (like.is_number()) return 7;
    if (like.is_string()) return "p7";
    return like; // a list: the built-in one
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

enum class TextKind { Empty, Blank, Broken, WrongType, NotAnObject, Null, Partial, MixedCase };
const char* Name(TextKind k) {
    switch (k) {
    case TextKind::Empty:
        return "Empty";
    case TextKind::Blank:
        return "Blank";
    case TextKind::Broken:
        return "Broken";
    case TextKind::WrongType:
        return "WrongType";
    case TextKind::NotAnObject:
        return "NotAnObject";
    case TextKind::Null:
        return "Null";
    case TextKind::Partial:
        return "Partial";
    case TextKind::MixedCase:
        return "MixedCase";
    }
    // Reached only by a value outside the enum. A new kind needs its own case above, or its trace
    // reads "?".
    return "?";
}

class RecordSetterTest : public ConfigTest, public ::testing::WithParamInterface<RecordRow> {};

} // namespace

// Runs once per row and takes every text from the row's own first field, so no text has to be
// written by hand. For a row with kInterBuiltIn the partial text is {"CheckLevel":true} and the
// wrongly typed one is {"CheckLevel":[{}]}.
TEST_P(RecordSetterTest, EachKindOfTextGivesItsRecord) {
    const RecordRow& row = GetParam();
    const nlohmann::json builtIn = Parse(row.builtIn);
    const nlohmann::json fallback = Parse(row.fallback);
    // nlohmann::json keeps object fields sorted by name, so this is the first field in that order
    // and not the first one written. For kAudioBuiltIn it is TimerDuration, although TriggerAd is
    // written first.
    const auto first = builtIn.begin();
    const std::string firstKey = first.key();

    // The whole record is expected to come from the text. With kAudioBuiltIn, {"TimerDuration":7}
    // must give TimerDuration 7, TimerDurationAudio 0 and TriggerAd false, not the built-in 60 and
    // true.
    nlohmann::json partial = row.zero;
    partial[firstKey] = Distinct(first.value());
    const std::string partialText = nlohmann::json{{firstKey, Distinct(first.value())}}.dump();
    // The same field in capitals must give the same record as the partial text, so field names are
    // matched without regard to case.
    const std::string mixedText = nlohmann::json{{Upper(firstKey), Distinct(first.value())}}.dump();

    struct Case {
        TextKind kind;
        std::string text;
        nlohmann::json expected;
        bool warns;
    };
    // Empty and blank text fall back quietly, while text that cannot be used falls back with a
    // warning. "null" is neither: it leaves the built-in record in place without a word. For
    // SetStarRatios the partial text is {"IncreaseFrequency":7}, which lacks the ratio lists, so
    // it falls back and warns too.
    const std::vector<Case> cases = {
        {TextKind::Empty, "", fallback, false},
        {TextKind::Blank, "  ", fallback, false},
        {TextKind::Broken, "{\"" + firstKey + "\":", fallback, true},
        {TextKind::WrongType, "{\"" + firstKey + "\":[{}]}", fallback, true},
        {TextKind::NotAnObject, "[1,2,3]", fallback, true},
        {TextKind::Null, "null", builtIn, false},
        {TextKind::Partial, partialText, row.needsLists ? fallback : partial, row.needsLists},
        {TextKind::MixedCase, mixedText, row.needsLists ? fallback : partial, row.needsLists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.kind));
        // Each case needs a new store. The "null" case expects the built-in record untouched, and
        // the fallback of SetShopLandingValues is the record in force, so what an earlier case
        // stored would spoil both.
        RCS& store = *engine().CreateGameObject("Store")->AddComponent<RCS>();
        EXPECT_EQ(row.held(store), builtIn) << "before the setter runs";
        eng::LogCapture log;
        row.set(store, c.text);
        EXPECT_EQ(row.held(store), c.expected) << c.text;
        // Compared with equality, so an unwanted warning fails as much as a missing one. The text
        // must name the row's key.
        EXPECT_EQ(log.Contains(eng::LogLevel::Warning, row.key), c.warns) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(EverySetter, RecordSetterTest, ::testing::ValuesIn(RecordRows()),
                         [](const auto& info) { return std::string(info.param.setter); });

namespace {

class StoreTest : public ConfigTest {
protected:
    // Adds another game object with its own store on each call, so a test starts from the built-in
    // values and can ask for several stores in a row.
    RCS& Fresh() { return *engine().CreateGameObject("Store")->AddComponent<RCS>(); }
};

// Gives the expected list its type. The parentheses of the call also shield the commas inside the
// braces, which would otherwise split the arguments of the EXPECT macros.
std::vector<std::string> L(std::initializer_list<const char*> items) {
    return {items.begin(), items.end()};
}

} // namespace

TEST_F(StoreTest, TryGetJsonTellsNullFromEmptyAndBroken) {
    const GroceryItems fallback(L({"x"}), {}, {});
    EXPECT_EQ(RCS::TryGetJson<GroceryItems>("", fallback)->CheapItems, L({"x"}));
    EXPECT_EQ(RCS::TryGetJson<GroceryItems>("{\"Cheap", fallback)->CheapItems, L({"x"}));
    // One element of the wrong type spoils the whole text: the list is not read as empty, the
    // fallback is returned.
    EXPECT_EQ(RCS::TryGetJson<GroceryItems>("{\"CheapItems\":[1]}", fallback)->CheapItems, L({"x"}));
    // An empty optional is kept for "null" alone, so a caller can tell "no record given" from text
    // it could not read.
    EXPECT_FALSE(RCS::TryGetJson<GroceryItems>("null", fallback).has_value());
    // A record: what the text lacks stays empty, never the fallback's.
    auto parsed = RCS::TryGetJson<GroceryItems>("{\"rewardeditems\":[\"a\"]}", fallback);
    // Must stop the test on failure, since reading through an empty optional below is undefined.
    // The field name in the text is in lower case and still has to match.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(parsed->CheapItems.empty());
    EXPECT_EQ(parsed->RewardedItems, L({"a"}));
}

struct PassCase {
    const char* name;
    const char* text;
    std::vector<int> thresholds; // empty: SetDefaultPassCondition never ran
};
void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}
class PassConditionTest : public StoreTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassConditionTest, StarRatiosReachThePassConditionsOnlyWhenARecordIsStored) {
    RCS& store = Store();
    PassConditionSystem* pass = Tovan::GetSystem<PassConditionSystem>();
    // The starting point the "Null" case relies on: a list that is still empty after the setter
    // then proves that no thresholds were handed over.
    ASSERT_TRUE(pass->PassConditions().empty());
    store.SetStarRatios(GetParam().text);
    EXPECT_EQ(pass->PassConditions(), GetParam().thresholds);
    // Both lists must be filled alike by the setter.
    EXPECT_EQ(pass->BasePassConditions(), GetParam().thresholds);
    // The store never holds a record the thresholds cannot index.
    EXPECT_EQ(store.PassConditionValues->PassRatios.size(), 3u);
    EXPECT_GE(store.PassConditionValues->MaxPassRatios.size(), 2u);
}

// A usable record has exactly three ratios and at least two maximums. "Remote" has 3 and 2 and is
// taken as it is; 2 or 4 ratios, or 1 maximum, give the fallback's 50, 75, 100. The built-in
// ratios are 60, 80, 100, so the fallback is not mistaken for them.
INSTANTIATE_TEST_SUITE_P(
    Texts, PassConditionTest,
    ::testing::Values(
        PassCase{"Remote", R"({"PassRatios":[40,70,90],"MaxPassRatios":[60,80]})", {40, 70, 90}},
        PassCase{"Broken", "not json", {50, 75, 100}}, PassCase{"Empty", "", {50, 75, 100}},
        PassCase{"Null", "null", {}}, PassCase{"EmptyObject", "{}", {50, 75, 100}},
        PassCase{"TwoRatios", R"({"PassRatios":[40,70],"MaxPassRatios":[60,80]})", {50, 75, 100}},
        PassCase{"FourRatios", R"({"PassRatios":[1,2,3,4],"MaxPassRatios":[60,80]})", {50, 75, 100}},
        PassCase{"OneMaximum", R"({"PassRatios":[40,70,90],"MaxPassRatios":[60]})", {50, 75, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, ShopLandingFallsBackToTheRecordInForce) {
    RCS& store = Fresh();
    store.SetShopLandingValues(R"({"IsShopLandingActive":true,"FirstLandingLevel":9})");
    // Must leave the 9 stored just before. The built-in record has 2 there, so going back to it
    // would show.
    store.SetShopLandingValues("{broken");
    EXPECT_TRUE(store.ShopLandingValues->IsShopLandingActive);
    EXPECT_EQ(store.ShopLandingValues->FirstLandingLevel, 9);
}

TEST_F(StoreTest, SetterReplacesTheRecordSoAKeptOneStaysAsItWas) {
    RCS& store = Fresh();
    // A second handle to the built-in record. The setter has to put a new record in the store
    // rather than write into this one, or code holding a record would see it change: here kept
    // stays at 1000 while the store moves to 5.
    SharedRecord<SkinShop> kept = store.SkinShop;
    store.SetShop(R"({"SkinShopCost":5})");
    EXPECT_EQ(kept->SkinShopCost, 1000);
    EXPECT_EQ(store.SkinShop->SkinShopCost, 5);
}

TEST_F(StoreTest, GroceryListsAppendAdditionsOnceInVersionOrderAtEveryCall) {
    RCS& store = Fresh();
    // Each addition leaves out one list, which must count as nothing to add. CheapItems comes out
    // as base plus V2, ExpensiveItems as base plus V3, and RewardedItems as base, V2, V3 in that
    // order.
    store.groceryItemsJson = R"({"CheapItems":["a"],"ExpensiveItems":["b"],"RewardedItems":["c"]})";
    store.groceryItemsJsonV2 = R"({"CheapItems":["a2"],"RewardedItems":["c2"]})";
    store.groceryItemsJsonV3 = R"({"ExpensiveItems":["b3"],"RewardedItems":["c3","c"]})";
    auto first = store.GroceryItems();
    auto second = store.GroceryItems();
    // Compares the handles, not the contents, which the loop below shows to be equal. Each call
    // builds a new record, and the store keeps the latest in groceryItems.
    EXPECT_NE(first, second);
    EXPECT_EQ(store.groceryItems, second);
    // Checking both results shows that the second call did not append to the first one's lists. If
    // it did, CheapItems would read a, a2, a2.
    for (const auto& items : {first, second}) {
        EXPECT_EQ(items->CheapItems, L({"a", "a2"}));
        EXPECT_EQ(items->ExpensiveItems, L({"b", "b3"}));
        EXPECT_EQ(items->RewardedItems, L({"c", "c2", "c3", "c"})); // duplicates kept
    }
}

struct GroceryTextCase {
    const char* name;
    const char* base;
    const char* addition;
    std::vector<std::string> cheap;     // base list and addition
    std::vector<std::string> baseCheap; // the base list alone
};
void PrintTo(const GroceryTextCase& c, std::ostream* os) {
    *os << c.name;
}
class GroceryTextTest : public StoreTest, public ::testing::WithParamInterface<GroceryTextCase> {};

TEST_P(GroceryTextTest, NullEmptyAndBrokenTextsCountAsEmptyLists) {
    const GroceryTextCase& c = GetParam();
    // Every getter with an addition, and one without.
    struct Getter {
        // Pointers to members let one loop run the same texts through several shops. A null
        // addition marks a getter that is expected to use its base text alone.
        std::string RCS::*base;
        std::string RCS::*addition;
        SharedRecord<GroceryItems> (RCS::*get)();
    };
    const Getter getters[] = {
        {&RCS::groceryItemsJson, &RCS::groceryItemsJsonV2, &RCS::GroceryItems},
        {&RCS::groceryMakeUpItemsJson, &RCS::groceryMakeUpItemsJsonV2, &RCS::GroceryMakeUpItems},
        {&RCS::groceryBathRoomItemsJson, &RCS::groceryBathRoomItemsJsonV2, &RCS::GroceryBathRoomItems},
        {&RCS::groceryLaundryItemsJson, nullptr, &RCS::GroceryLaundryItems},
    };
    for (const Getter& g : getters) {
        RCS& store = Fresh();
        store.*g.base = c.base;
        // GroceryItems() also joins a third text. It is emptied so that its built-in items do not
        // mix with the two texts of the case.
        if (g.addition) store.groceryItemsJsonV3.clear();
        if (g.addition) store.*g.addition = c.addition;
        // The parentheses are needed, because a call binds tighter than the member pointer
        // operator.
        auto items = (store.*g.get)();
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(items->CheapItems, g.addition ? c.cheap : c.baseCheap) << c.base << " + " << c.addition;
    }
}

// An unusable text costs only its own items: a broken base still lets "v2" through, and a broken
// addition still leaves "a". Without an addition the broken base gives an empty list, hence the
// separate last column.
INSTANTIATE_TEST_SUITE_P(
    Texts, GroceryTextTest,
    ::testing::Values(
        GroceryTextCase{"NullBase", "null", R"({"CheapItems":["v2"]})", {"v2"}, {}},
        GroceryTextCase{"BrokenBase", "{\"Cheap", R"({"CheapItems":["v2"]})", {"v2"}, {}},
        GroceryTextCase{"NullAddition", R"({"CheapItems":["a"]})", "null", {"a"}, {"a"}},
        GroceryTextCase{"EmptyAddition", R"({"CheapItems":["a"]})", "", {"a"}, {"a"}},
        GroceryTextCase{"EmptyObjectAddition", R"({"CheapItems":["a"]})", "{}", {"a"}, {"a"}},
        GroceryTextCase{
            "WrongTypeAddition", R"({"CheapItems":["a"]})", R"({"CheapItems":"v2"})", {"a"}, {"a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, BuiltInGroceryListsReadAsTheirShops) {
    RCS& store = Fresh();
    EXPECT_FALSE(store.GroceryItems()->CheapItems.empty());
    EXPECT_FALSE(store.GroceryMakeUpItems()->CheapItems.empty());
    EXPECT_FALSE(store.GroceryClosetItems()->CheapItems.empty());
    EXPECT_FALSE(store.GroceryHalloweenItems()->CheapItems.empty());

    auto bathroom = store.GroceryBathRoomItems();
    EXPECT_EQ(bathroom->CheapItems.back(), "MrClean");
    EXPECT_EQ(bathroom->ExpensiveItems.back(), "MicroMint");
    EXPECT_EQ(bathroom->RewardedItems.back(), "ScrubDaddy");

    auto laundry = store.GroceryLaundryItems();
    EXPECT_EQ(laundry->CheapItems, L({"L_Snuggle_Box"}));
    EXPECT_EQ(laundry->ExpensiveItems, L({"L_Snuggle_Detergent"}));
    EXPECT_EQ(laundry->RewardedItems, L({"L_Finish", "L_Omo", "L_ColorCatcher"}));

    auto makeup = store.GroceryNewMakeupItems();
    // Empty is the expected content of this shop's list, unlike the lists checked at the top of
    // the test.
    EXPECT_TRUE(makeup->CheapItems.empty());
    EXPECT_EQ(makeup->ExpensiveItems, L({"M_NailPolish_Red", "M_Glitter_Blue", "M_Micellar_Water"}));
    EXPECT_EQ(makeup->RewardedItems.size(), 9u);
}

TEST_F(StoreTest, SeasonalGroceryListFollowsTheRemoteTextAtEveryCall) {
    RCS& store = Fresh();
    // The remote text takes the place of the whole built-in list and is not appended to it.
    values().SetValue("HalloweenItems", R"({"RewardedItems":["bat"]})");
    EXPECT_EQ(store.GroceryHalloweenItems()->RewardedItems, L({"bat"}));
    // "null" counts as an empty list here, not as a wish for the built-in one; only removing the
    // value brings that back.
    values().SetValue("HalloweenItems", "null");
    EXPECT_TRUE(store.GroceryHalloweenItems()->RewardedItems.empty());
    values().RemoveValue("HalloweenItems");
    // The last recorded read is the one made while the value was still "null", so the built-in
    // text is passed as default even when a remote value exists.
    EXPECT_EQ(remote().reads.back().def, RemoteValue(store.groceryHalloweenItemsJson));
    EXPECT_EQ(store.GroceryHalloweenItems()->CheapItems,
              RCS::TryGetJson<GroceryItems>(store.groceryHalloweenItemsJson, {})->CheapItems);

    eng::LogCapture log;
    values().SetValue("HalloweenItems", "{\"Cheap");
    // Broken text gives empty lists with a warning that names the key. It does not fall back to
    // the built-in items.
    EXPECT_TRUE(store.GroceryHalloweenItems()->CheapItems.empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "HalloweenItems"));
}

TEST_F(StoreTest, LevelEarningsFollowTheCurrentLevelKind) {
    RCS& store = Fresh();
    // Two different amounts, so the result shows which of the two fields was read.
    store.LevelCurrencyEarn = 100;
    store.LevelCurrencyEarnBonus = 200;
    LevelSystem* levels = Tovan::GetSystem<LevelSystem>();
    EXPECT_EQ(store.LevelBasedCurrencyEarn(), 100); // no level yet
    // The type of the current level object picks the amount. Going back to plain LevelData below
    // shows that the choice is made anew at each call and not remembered.
    levels->currentLevel = std::make_shared<BonusLevelData>();
    EXPECT_EQ(store.LevelBasedCurrencyEarn(), 200);
    levels->currentLevel = std::make_shared<LevelData>();
    EXPECT_EQ(store.LevelBasedCurrencyEarn(), 100);
}
