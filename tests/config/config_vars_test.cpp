/*
 * Checks the live remote settings against the rows of the key list. Each property of ConfigVars is
 * paired by index with a row of group B and read through its accessor, while the fixture's
 * recording store shows which key, type and default were asked for. Those properties go to the
 * store on every read, whereas the flags of group Once are read when the instance is made and stay
 * fixed until ResetInstance. The remaining tests cover defaults held as JSON text and stored
 * values of the wrong type.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "config/config_fixture.h"
#include "game/config/config_vars.h"
#include "game/config/meta_records.h"
#include "game/framework/constants.h"
#include "platform/json/json.h"

using namespace game;

namespace {

// A value of the row's type that differs from its default, different again for `round`.
nlohmann::json Changed(const RemoteValue& def, int round) {
    return std::visit(
        [round](const auto& v) -> nlohmann::json {
            using V = std::decay_t<decltype(v)>;
            // bool has to be singled out before the arithmetic branch, where it would be promoted
            // to a number. A default of 10 becomes 10 + 7 * 1 = 17 in round 0 and 24 in round 1; a
            // bool flips in round 0 and is back at its default in round 1.
            if constexpr (std::is_same_v<V, bool>)
                return round % 2 == 0 ? !v : v;
            else if constexpr (std::is_same_v<V, std::string>)
                return "changed " + std::to_string(round);
            else
                return v + 7 * (round + 1) + 0;
        },
        def);
}

// `like` lends only its type: JSON 17 with an int default becomes a RemoteValue holding an int, so
// the later comparison covers type and value together.
RemoteValue AsValue(const nlohmann::json& j, const RemoteValue& like) {
    return std::visit([&](const auto& v) -> RemoteValue { return j.get<std::decay_t<decltype(v)>>(); }, like);
}

class ConfigVarsTest : public ConfigTest {};

} // namespace

TEST_F(ConfigVarsTest, EveryPropertyReadsItsKeyWithItsDefaultAtEveryUse) {
    const auto rows = Rows(RemoteKeyGroup::B);
    const auto& properties = ConfigVars::Properties();
    ASSERT_EQ(properties.size(), rows.size());
    const ConfigVars& vars = ConfigVars::Instance();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(std::string(row.key));
        ASSERT_EQ(properties[i].name, row.name);
        // Making the instance already read the Once flags, and earlier rows left reads too;
        // clearing leaves just the two made below.
        remote().reads.clear();
        EXPECT_EQ(properties[i].read(vars), row.def);
        EXPECT_EQ(properties[i].read(vars), row.def);
        ASSERT_EQ(remote().reads.size(), 2u); // no caching
        EXPECT_EQ(remote().reads[0].key, row.key);
        EXPECT_EQ(remote().reads[0].type, row.type);
        EXPECT_EQ(remote().reads[0].def, row.def);
    }
}

TEST_F(ConfigVarsTest, EveryPropertyFollowsARemoteChangeAtItsNextRead) {
    const auto rows = Rows(RemoteKeyGroup::B);
    const auto& properties = ConfigVars::Properties();
    const ConfigVars& vars = ConfigVars::Instance();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].key));
        for (int round = 0; round < 2; ++round) {
            nlohmann::json value = Changed(rows[i].def, round);
            values().SetValue(std::string(rows[i].key), value);
            EXPECT_EQ(properties[i].read(vars), AsValue(value, rows[i].def));
        }
        values().RemoveValue(std::string(rows[i].key));
        EXPECT_EQ(properties[i].read(vars), rows[i].def);
    }
}

TEST_F(ConfigVarsTest, FourFlagsAreReadOnceWhenTheInstanceIsMade) {
    const auto rows = Rows(RemoteKeyGroup::Once);
    ConfigVars& vars = ConfigVars::Instance();
    ASSERT_EQ(remote().reads.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(remote().reads[i].key, rows[i].key);
        EXPECT_EQ(remote().reads[i].def, RemoteValue(false));
        // Set only after the instance took its reads, so the new value must not show in `vars`.
        values().SetValue(std::string(rows[i].key), true);
    }
    ConfigVars::Instance();
    (void)vars.levelLoopFromIndex();
    EXPECT_FALSE(vars.bannerOff || vars.newBasketSystem || vars.selectedBasketHighlight ||
                 vars.interstitialPreloaderScreen);
    for (const auto& row : rows)
        EXPECT_EQ(remote().CountReads(std::string(row.key)), 1);

    // The next start sees the change.
    ConfigVars::ResetInstance();
    const ConfigVars& next = ConfigVars::Instance();
    EXPECT_TRUE(next.bannerOff && next.newBasketSystem && next.selectedBasketHighlight &&
                next.interstitialPreloaderScreen);
}

TEST_F(ConfigVarsTest, RecordTextDefaultsAreTheTextsOfDefaultRecords) {
    const ConfigVars& vars = ConfigVars::Instance();

    auto camera = CameraTransform::FromJson(vars.HalloweenCameraAngle());
    ASSERT_TRUE(camera.has_value());
    EXPECT_FLOAT_EQ(camera->Position.x, -32.6f);
    EXPECT_FLOAT_EQ(camera->Position.y, 13.1f);
    EXPECT_FLOAT_EQ(camera->Position.z, 0.1f);
    EXPECT_FLOAT_EQ(camera->Rotation.x, 16.032f);
    EXPECT_FLOAT_EQ(camera->Rotation.y, 90.0f);
    EXPECT_FLOAT_EQ(camera->Rotation.z, 0.0f);

    HalloweenParams halloween;
    // Starts at the opposite of the expected value, so the true checked below can only have come
    // from the text.
    halloween.IsHalloweenActive = false;
    ASSERT_TRUE(eng::JsonRead(vars.HalloweenValues(), halloween).clean());
    EXPECT_TRUE(halloween.IsHalloweenActive);
    EXPECT_EQ(halloween.HalloweenStartLevel, 3);
    EXPECT_EQ(halloween.HalloweenOfferLevelInterval, 2);
    EXPECT_EQ(halloween.OfferMaxShowCount, 2);

    // Comparing parsed JSON keeps spacing and key order in the default texts from mattering.
    auto parse = [](const std::string& text) { return nlohmann::json::parse(text); };
    EXPECT_EQ(parse(vars.customRankingItemPoints()), parse(R"({"allCustomItems":[]})"));
    EXPECT_EQ(parse(vars.gashaponAllGiftRewards()), parse(R"({"giftRewardsList":[]})"));
    EXPECT_EQ(parse(vars.weightChallengeAllContent()), parse(R"({"allWeightChallengeContentList":[]})"));
    // An empty list of reward groups carries no array at all.
    EXPECT_EQ(parse(vars.gashaponAllRewardsFromRemote()), nlohmann::json::object());
}

TEST_F(ConfigVarsTest, AValueOfTheWrongTypeGivesTheDefault) {
    // Text for a number and a number for a flag: neither is converted, so 10 and false remain.
    values().SetValue("level_loop_index", "ten");
    values().SetValue("is_move_count_active", 3);
    const ConfigVars& vars = ConfigVars::Instance();
    EXPECT_EQ(vars.levelLoopFromIndex(), 10);
    EXPECT_FALSE(vars.IsMoveCountActive());
}
