/*
 * Pins the contents of the remote key table and of two kinds of defaults. The tests walk
 * RemoteKeyList() row by row, counting groups and checking names, read types and JSON defaults.
 * The last one cuts the level id list apart with Split and checks its length, its distinct ids and
 * both ends.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/config/remote_keys.h"
#include <nlohmann/json.hpp>

#include "platform/core/format.h"

using namespace game;

namespace {

// Keeps empty pieces, so "1,,2" gives three and a trailing separator adds an empty last one. For
// the last piece the length is huge, and substr cuts it to what is left.
std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        out.emplace_back(text.substr(start, at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

} // namespace

TEST(RemoteKeyList, HoldsEveryKeyOnceInItsGroup) {
    int a = 0, once = 0, b = 0, c = 0;
    std::set<std::string_view> keys;
    std::set<std::string_view> names;
    for (const auto& row : RemoteKeyList()) {
        a += row.group == RemoteKeyGroup::A;
        once += row.group == RemoteKeyGroup::Once;
        b += row.group == RemoteKeyGroup::B;
        c += row.group == RemoteKeyGroup::C;
        keys.insert(row.key);
        EXPECT_TRUE(names.insert(row.name).second) << "two rows go to " << row.name;
        EXPECT_FALSE(row.key.empty());
        // Only text reads may carry JSON, and only JSON defaults are given by the reader.
        if (row.json || row.givenDefault) {
            EXPECT_EQ(row.type, RemoteReadType::Text) << row.key;
        }
    }
    EXPECT_EQ(a, 69);
    EXPECT_EQ(once, 4);
    EXPECT_EQ(b, 71);
    // The four groups add up to 146 rows, so exactly one row repeats a key.
    EXPECT_EQ(c, 2);
    // "is_srdebugger_enabled" is read at start-up and again by two features.
    EXPECT_EQ(keys.size(), 145u);
}

TEST(RemoteKeyList, JsonDefaultsAreEmptyOrJsonObjects) {
    for (const auto& row : RemoteKeyList()) {
        if (!row.json || row.givenDefault) continue;
        const std::string& text = std::get<std::string>(row.def);
        if (text.empty()) continue; // "undo_button_cost" and "level_end_inter" pass no text
        // With exceptions off, bad text gives a discarded value that is no object, so the failure
        // names its key.
        auto parsed = nlohmann::json::parse(text, nullptr, false);
        EXPECT_TRUE(parsed.is_object()) << row.key << ": " << text;
    }
}

TEST(RemoteKeyList, LevelIdsDefaultHas320SlotsOf247Levels) {
    std::vector<std::string> ids = Split(remote_defaults::LevelIDs, ',');
    ASSERT_EQ(ids.size(), 320u);
    std::set<int> distinct;
    for (const auto& id : ids) {
        int value = 0;
        ASSERT_TRUE(eng::TryParseInt(id, value)) << "'" << id << "'";
        distinct.insert(value);
    }
    EXPECT_EQ(distinct.size(), 247u);
    EXPECT_TRUE(remote_defaults::LevelIDs.starts_with("55,56,1203,57,1001,1148,1149,1027,1025,1028,"));
    EXPECT_TRUE(remote_defaults::LevelIDs.ends_with(",1059,63,65,66,1005,1125"));
}
