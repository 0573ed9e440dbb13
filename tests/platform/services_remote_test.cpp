/*
 * Checks how remote values are loaded, converted to the type being read, and replaced at run time.
 * Values live as JSON under string keys in a LocalRemoteValueStore that the fixture installs;
 * files, the service option, the environment and direct calls put them there. A typed read takes
 * the caller's default and returns it when the key is absent, null or not convertible. A source
 * that cannot be used leaves the earlier values alone and logs a warning, so much of the testing
 * consists of choosing defaults that differ from the stored value.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/services/services.h"

using namespace eng;
using namespace eng::services;
using nlohmann::json;

namespace {

class RemoteValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tidyup_remote_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
        auto p = dir_ / name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned.
        std::ofstream(p) << text;
        return p;
    }

    std::shared_ptr<LocalRemoteValueStore> store_ = std::make_shared<LocalRemoteValueStore>();
    ScopedService<RemoteValueStore> scope_{store_};
    std::filesystem::path dir_;
};

TEST_F(RemoteValuesTest, WithoutValuesEveryReadGivesItsDefault) {
    RemoteValueStore& r = RemoteValueStore::GetInstance();
    EXPECT_EQ(r.Get("social_feature_values", "{\"IsSocialFeatureActive\":false}"),
              "{\"IsSocialFeatureActive\":false}");
    EXPECT_EQ(r.Get("undo_button_cost", ""), "");
    EXPECT_EQ(r.GetInt("initial_undo_count", 5), 5);
    // The defaults in this test differ from zero where they can, so a read that returned a zero
    // value instead of its default would be noticed.
    EXPECT_EQ(r.GetLong("big", -7), -7);
    EXPECT_TRUE(r.GetBool("collider_input", true));
    EXPECT_FALSE(r.GetBool("zoning", false));
    EXPECT_FLOAT_EQ(r.GetFloat("baskets_duration_per_object", 1.0f), 1.0f);
    EXPECT_DOUBLE_EQ(r.GetDouble("d", 2.25), 2.25);
    // Reads are counted per key, and a read that falls back to the default counts too.
    EXPECT_EQ(store_->ReadCount("initial_undo_count"), 1);
}

TEST_F(RemoteValuesTest, OverrideFileChangesBoolNumberAndJsonText) {
    auto file = WriteFile("remote.json", R"({
        "is_open_box_enabled": true,
        "initial_undo_count": 9,
        "no_thanks_appear_duration": 3.5,
        "pass_conditon2": "{\"PassRatios\":[50,70,90]}",
        "level_segment_values": {"IsActive": false, "NumberOfUnitLevels": 4}
    })");
    // Loading through store_ is visible through GetInstance(), because the fixture installed this
    // same object.
    ASSERT_TRUE(store_->LoadFile(file));
    RemoteValueStore& r = RemoteValueStore::GetInstance();
    EXPECT_TRUE(r.GetBool("is_open_box_enabled", false));
    EXPECT_EQ(r.GetInt("initial_undo_count", 5), 9);
    EXPECT_FLOAT_EQ(r.GetFloat("no_thanks_appear_duration", 2.0f), 3.5f);
    // A JSON record kept as a string comes back as that exact text...
    EXPECT_EQ(r.Get("pass_conditon2", "x"), "{\"PassRatios\":[50,70,90]}");
    // ...and one written inline comes back as its compact text.
    EXPECT_EQ(json::parse(r.Get("level_segment_values", "")),
              json::parse(R"({"IsActive":false,"NumberOfUnitLevels":4})"));
    // Keys the file does not name keep their defaults.
    EXPECT_EQ(r.GetInt("rewarded_undo_count", 5), 5);
}

TEST_F(RemoteValuesTest, FileComesFromTheOptionOrTheEnvironment) {
    auto file = WriteFile("remote.json", R"({"rate_us_level": 4})");

    std::string error;
    ASSERT_TRUE(ApplyServiceOption("--remote", file.string(), &error)) << error;
    // The option takes effect on the installed service at once; the default of 2 would show that
    // it had not.
    EXPECT_EQ(RemoteValueStore::GetInstance().GetInt("rate_us_level", 2), 4);
    EXPECT_FALSE(ApplyServiceOption("--remote", (dir_ / "missing.json").string(), &error));
    EXPECT_NE(error.find("missing"), std::string::npos);

    ::setenv(LocalRemoteValueStore::kEnvironmentVariable, file.c_str(), 1);
    auto fromEnv = LocalRemoteValueStore::FromEnvironment();
    ::unsetenv(LocalRemoteValueStore::kEnvironmentVariable);
    // The variable is already unset here, so the file must have been read inside FromEnvironment.
    // The next line builds a second store without the variable and gets the default.
    EXPECT_EQ(fromEnv->GetInt("rate_us_level", 2), 4);
    EXPECT_EQ(LocalRemoteValueStore::FromEnvironment()->GetInt("rate_us_level", 2), 2);
}

TEST_F(RemoteValuesTest, UnusableFileKeepsTheValuesAndWarns) {
    store_->SetValue("zoning", true);
    struct Case {
        // The three cases fail at different stages: opening the file, parsing it, and finding that
        // valid JSON is not an object of keys.
        const char* name;
        const char* text; // null: no file at all
    } cases[] = {{"missing.json", nullptr}, {"broken.json", "{\"zoning\": fal"}, {"array.json", "[1, 2]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = c.text ? WriteFile(c.name, c.text) : dir_ / c.name;
        LogCapture log;
        EXPECT_FALSE(store_->LoadFile(path));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.name));
        // Read with a default of false, so a result of true proves that the value set before the
        // failed load is still there. For broken.json it also shows that nothing from the partial
        // text was applied.
        EXPECT_TRUE(store_->GetBool("zoning", false));
    }
}

TEST_F(RemoteValuesTest, AValueNestedTooDeepIsRefusedNamingItsKeyAndTheOthersStay) {
    // Builds nested empty arrays: a depth of 3 gives "[[[]]]".
    auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    // Deep enough to exhaust the stack of a recursive writer, as the text read does.
    auto path = WriteFile("deep.json", R"({"level_ids3": )" + nested(100000) + R"(, "deepest_kept": )" +
                                           nested(LocalRemoteValueStore::kMaxDepth) + R"(, "zoning": true})");
    LogCapture log;
    // Loading still succeeds. The refusal concerns one value, so the two other keys of the file
    // are kept.
    ASSERT_TRUE(store_->LoadFile(path));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Remote value 'level_ids3' nests deeper than 64 levels"));
    EXPECT_EQ(store_->Get("level_ids3", "1,2"), "1,2");
    // The limit is inclusive: a value of exactly kMaxDepth levels is stored and comes back as the
    // same text.
    EXPECT_EQ(store_->Get("deepest_kept", ""), nested(LocalRemoteValueStore::kMaxDepth));
    EXPECT_TRUE(store_->GetBool("zoning", false));
    // SetValue applies the same limit as LoadFile, so 65 levels are refused and the key stays
    // absent.
    EXPECT_FALSE(store_->SetValue("level_ids3", json::parse(nested(65))));
    EXPECT_EQ(store_->Get("level_ids3", "1,2"), "1,2");
}

TEST_F(RemoteValuesTest, ValuesParseAsTheTypeRead) {
    enum class As { Text, Int, Long, Bool, Float, Double };
    struct Case {
        json value;
        As as;
        std::string expected; // "default" when the read must fall back
    } cases[] = {
        {"7", As::Int, "7"},
        {3.0, As::Int, "3"},
        {3.5, As::Int, "default"},
        {"12a", As::Int, "default"},
        {3000000000LL, As::Int, "default"},
        {3000000000LL, As::Long, "3000000000"},
        {"-9000000000", As::Long, "-9000000000"},
        {true, As::Bool, "1"},
        {"TRUE", As::Bool, "1"},
        {" false ", As::Bool, "0"},
        {"yes", As::Bool, "default"},
        {1, As::Bool, "default"},
        {"2.5", As::Float, "2.5"},
        {4, As::Float, "4"},
        {1e300, As::Float, "default"},
        {1e300, As::Double, "1e+300"},
        {"abc", As::Double, "default"},
        {false, As::Double, "default"},
        {42, As::Text, "42"},
        {1.5, As::Text, "1.5"},
        {true, As::Text, "true"},
        {json::array({1, 2}), As::Text, "[1,2]"},
        {"null", As::Text, "null"}, // the text "null" is a value; JSON null is not
        {nullptr, As::Text, "default"},
        {nullptr, As::Int, "default"},
    };
    RemoteValueStore& r = RemoteValueStore::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump() + " read as " + std::to_string(int(c.as)));
        // The same key is reused, so each case also replaces the value left by the one before.
        store_->SetValue("k", c.value);
        std::string got;
        bool isDefault = false;
        switch (c.as) {
        case As::Text:
            got = r.Get("k", "<d>");
            isDefault = got == "<d>";
            break;
        case As::Int: {
            // No case holds -12345, so getting it back can only mean the default was used.
            int v = r.GetInt("k", -12345);
            isDefault = v == -12345;
            got = std::to_string(v);
            break;
        }
        case As::Long: {
            int64_t v = r.GetLong("k", -12345);
            isDefault = v == -12345;
            got = std::to_string(v);
            break;
        }
        case As::Bool: {
            // Two reads with opposite defaults tell a value from a fallback.
            bool a = r.GetBool("k", false), b = r.GetBool("k", true);
            isDefault = a != b;
            got = a ? "1" : "0";
            break;
        }
        case As::Float: {
            float v = r.GetFloat("k", -0.25f);
            // -0.25 is exact in binary, so comparing it with == is reliable.
            isDefault = v == -0.25f;
            got = json(double(v)).dump();
            break;
        }
        case As::Double: {
            double v = r.GetDouble("k", -0.25);
            isDefault = v == -0.25;
            got = json(v).dump();
            break;
        }
        }
        if (c.expected == "default") {
            EXPECT_TRUE(isDefault) << "got " << got;
        } else {
            EXPECT_FALSE(isDefault);
            // Compared as numbers because the texts may differ: a float read of 4 dumps as "4.0"
            // while the table says "4".
            if (c.as == As::Float || c.as == As::Double)
                EXPECT_DOUBLE_EQ(json::parse(got).get<double>(), json::parse(c.expected).get<double>());
            else
                EXPECT_EQ(got, c.expected);
        }
    }
}

TEST_F(RemoteValuesTest, WrongTypeWarnsOnceNamingTheKeyUntilTheValueChanges) {
    store_->SetValue("initial_undo_count", "many");
    LogCapture log;
    EXPECT_EQ(store_->GetInt("initial_undo_count", 5), 5);
    EXPECT_EQ(store_->GetInt("initial_undo_count", 5), 5);
    // Two reads of the same bad value give one warning, so code that reads a setting each frame
    // does not flood the log.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "initial_undo_count"));

    // Absent and null values are no fault: no warning.
    store_->SetValue("zoning", nullptr);
    EXPECT_FALSE(store_->GetBool("zoning", false));
    EXPECT_FALSE(store_->GetBool("absent_key", false));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    store_->SetValue("initial_undo_count", "still many");
    EXPECT_EQ(store_->GetInt("initial_undo_count", 5), 5);
    // Setting a new value re-arms the warning for that key, even though the new value is just as
    // unreadable.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(RemoteValuesTest, RunTimeChangesReachEveryLaterRead) {
    // Looks the service up and reads the value on each call, so the checks below would fail if a
    // result were remembered between reads.
    auto readEveryUse = [] { return RemoteValueStore::GetInstance().GetBool("ranking_system", false); };
    EXPECT_FALSE(readEveryUse());
    store_->SetValue("ranking_system", true);
    EXPECT_TRUE(readEveryUse());
    // The text "false" must read as a bool; the default is also false, and the change from true
    // shows the new value replaced the old.
    store_->SetValue("ranking_system", "false");
    EXPECT_FALSE(readEveryUse());
    store_->SetValue("ranking_system", true);
    store_->RemoveValue("ranking_system");
    // After removal the read is back to its default, not to a value set earlier.
    EXPECT_FALSE(readEveryUse());

    // SetValues takes a whole object and applies its keys in one call.
    ASSERT_TRUE(store_->SetValues(json{{"ranking_system", true}, {"level_end_popups", true}}));
    EXPECT_TRUE(readEveryUse());
    EXPECT_TRUE(RemoteValueStore::GetInstance().GetBool("level_end_popups", false));
    store_->ClearValues();
    EXPECT_FALSE(readEveryUse());
}

} // namespace
