// Remote values declared by the features that read them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_fixture.h"
#include "game/config/feature_values.h"

namespace {

using game::FeatureValue;
using game::FeatureValues;

struct Prize {
    int coins = 0;
    std::vector<int> tiers;
    // Names each member for whatever visitor is passed in, which is how the JSON keys are matched
    // to `coins` and `tiers`.
    template <class V> void Fields(V& v) {
        v("coins", coins);
        v("tiers", tiers);
    }
};

const FeatureValue<int> kKeys{"test_chest_keys", 3};
const FeatureValue<bool> kOn{"test_chest_on", false};
const FeatureValue<std::string> kTitle{"test_chest_title", "Chest"};
const FeatureValue<Prize> kPrize{"test_chest_prize", Prize{50, {1, 2}}};
// Shares its key with kKeys but reads for itself, with 1 as its own fallback: a stored 5 gives 2 *
// 5 = 10.
const FeatureValue<int> kDoubled{"test_chest_keys", 0,
                                 [](const FeatureValue<int>& v) {
                                     return 2 * eng::services::RemoteValueStore::GetInstance().GetInt(v.key, 1);
                                 }};

using FeatureValuesTest = ConfigTest;

TEST_F(FeatureValuesTest, EachValueIsReadOnItsFirstAskAndKeptUntilARefresh) {
    EXPECT_EQ(FeatureValues::Get(kKeys), 3) << "nothing remote: the default";
    values().SetValue("test_chest_keys", 5);
    EXPECT_EQ(FeatureValues::Get(kKeys), 3) << "kept from the first read";
    EXPECT_EQ(remote().CountReads("test_chest_keys"), 1);
    FeatureValues::Refresh();
    EXPECT_EQ(FeatureValues::Get(kKeys), 5);
    EXPECT_EQ(FeatureValues::Get(kDoubled), 10) << "a reader of its own";

    values().SetValue("test_chest_on", true);
    values().SetValue("test_chest_title", "Treasure");
    EXPECT_TRUE(FeatureValues::Get(kOn));
    EXPECT_EQ(FeatureValues::Get(kTitle), "Treasure");
    // kKeys and kDoubled count separately although they share a key; with kOn and kTitle that
    // makes 4.
    EXPECT_EQ(FeatureValues::Count(), 4u);

    // A fresh engine starts with an empty store.
    Restart();
    EXPECT_EQ(FeatureValues::Count(), 0u);
}

TEST_F(FeatureValuesTest, ARecordReadsFromJsonAndKeepsItsDefaultWhenTheTextIsEmptyNullOrBroken) {
    struct Case {
        const char* text;
        int coins;
        size_t tiers;
    };
    // The default prize has 50 coins and 2 tiers, so every row but the first expects exactly
    // those, including the one whose `coins` is text instead of a number.
    for (const Case& c : {Case{R"({"coins": 80, "tiers": [1, 2, 3]})", 80, 3}, Case{"", 50, 2},
                          Case{"null", 50, 2}, Case{"{broken", 50, 2}, Case{R"({"coins": "many"})", 50, 2}}) {
        SCOPED_TRACE(c.text);
        values().SetValue("test_chest_prize", c.text);
        // Without the refresh, the 80 coins of the first case would be kept for the cases after
        // it.
        FeatureValues::Refresh();
        const Prize& p = FeatureValues::Get(kPrize);
        EXPECT_EQ(p.coins, c.coins);
        EXPECT_EQ(p.tiers.size(), c.tiers);
    }
}

} // namespace
