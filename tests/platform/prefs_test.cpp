#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/file_io.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/prefs/preferences.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Each test gets its own data folder and a freshly read process-wide store.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int n = 0;
        dir = fs::temp_directory_path() /
              ("tidyup_prefs_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(dir);
        SetPersistentDataPath(dir);
        prefs().Reload();
    }
    void TearDown() override {
        prefs().DeleteAll(); // no keys leak into other tests of this binary
        SetPersistentDataPath({});
        fs::remove_all(dir);
    }
    static Preferences& prefs() { return Preferences::Instance(); }
    fs::path file() const { return dir / "prefs.json"; }
    fs::path dir;
};

TEST_F(PrefsTest, TypedValuesDefaultsAndTypeMismatch) {
    Preferences& p = prefs();
    EXPECT_FALSE(p.HasKey("n"));
    EXPECT_EQ(p.GetInt("n", 7), 7);
    p.SetInt("n", 42);
    p.SetFloat("f", 0.25f);
    p.SetString("s", "text");
    p.SetBool("b", true);
    EXPECT_EQ(p.GetInt("n"), 42);
    EXPECT_FLOAT_EQ(p.GetFloat("f"), 0.25f);
    EXPECT_EQ(p.GetString("s"), "text");
    EXPECT_TRUE(p.GetBool("b"));
    EXPECT_EQ(p.GetInt("b"), 1) << "a bool is an int 0/1";
    // Read with another type: the default, and the stored value stays.
    EXPECT_EQ(p.GetInt("f", -1), -1);
    EXPECT_FLOAT_EQ(p.GetFloat("n", -1), -1);
    EXPECT_EQ(p.GetString("n", "d"), "d");
    EXPECT_FALSE(p.GetBool("s", false));
    EXPECT_EQ(p.GetInt("n"), 42);
    // Setting with a new type replaces the key's type.
    p.SetString("n", "now text");
    EXPECT_EQ(p.GetInt("n", -1), -1);
    EXPECT_EQ(p.GetString("n"), "now text");

    p.DeleteKey("n");
    EXPECT_FALSE(p.HasKey("n"));
    EXPECT_TRUE(p.HasKey("s"));
    p.DeleteAll();
    EXPECT_EQ(p.size(), 0u);
}

TEST_F(PrefsTest, SurvivesRestartWithTypesAndExactValues) {
    Preferences& p = prefs();
    std::string backup(5000, 'Q');
    backup += "+/=\n\"\\ ünï";
    p.SetInt("Highest", 123);
    p.SetInt("Min", INT32_MIN);
    p.SetFloat("Volume", 0.1f);
    p.SetString("Game_BACKUP", backup);
    p.SetBool("Seen", false);
    ASSERT_TRUE(p.Save());
    p.SetInt("Highest", 999); // not saved: lost on restart

    p.Reload();
    EXPECT_EQ(p.GetInt("Highest"), 123);
    EXPECT_EQ(p.GetInt("Min"), INT32_MIN);
    EXPECT_EQ(p.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(p.GetString("Game_BACKUP"), backup);
    EXPECT_TRUE(p.HasKey("Seen"));
    EXPECT_FALSE(p.GetBool("Seen", true));
    EXPECT_EQ(p.GetFloat("Highest", -1), -1) << "an int stays an int through the file";

    // Another store on the same file (a second process) sees the same.
    Preferences other(file());
    EXPECT_EQ(other.GetInt("Highest"), 123);
    EXPECT_EQ(other.size(), p.size());
}

TEST_F(PrefsTest, SaveTornBeforeRenameKeepsTheOldFile) {
    Preferences& p = prefs();
    p.SetInt("level", 4);
    ASSERT_TRUE(p.Save());
    p.SetInt("level", 5);
    p.SetString("extra", "x");
    eng::testing::FailNextAtomicWriteBeforeRename();
    LogCapture log;
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not saved"));

    p.Reload();
    EXPECT_EQ(p.GetInt("level"), 4);
    EXPECT_FALSE(p.HasKey("extra"));
}

TEST_F(PrefsTest, CorruptFileStartsEmptyAndKeepsACopy) {
    const std::string garbage = "{\"int\": {\"a\": 1}, trailing garbage";
    ASSERT_TRUE(WriteFileAtomic(file(), garbage));
    LogCapture log;
    prefs().Reload();
    EXPECT_EQ(prefs().size(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unreadable"));
    EXPECT_EQ(ReadFile(dir / "prefs.json.bad"), garbage);

    prefs().SetInt("a", 2);
    ASSERT_TRUE(prefs().Save());
    prefs().Reload();
    EXPECT_EQ(prefs().GetInt("a"), 2);
}

TEST_F(PrefsTest, AFileThatIsNotAFileIsNotReadAndTheStoreStartsEmpty) {
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0); // would block a plain open for ever
    LogCapture log;
    prefs().Reload();
    EXPECT_EQ(prefs().size(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a regular file"));
    prefs().SetInt("a", 1);
    ASSERT_TRUE(prefs().Save()) << "a save puts a real file in its place";
    prefs().Reload();
    EXPECT_EQ(prefs().GetInt("a"), 1);
}

TEST_F(PrefsTest, MalformedEntriesAreDroppedOthersKept) {
    ASSERT_TRUE(WriteFileAtomic(
        file(),
        R"({"int": {"ok": 3, "frac": 1.5, "huge": 99999999999}, "float": {"f": "x", "g": 2}, "string": 5})"));
    LogCapture log;
    prefs().Reload();
    EXPECT_EQ(prefs().GetInt("ok"), 3);
    EXPECT_FLOAT_EQ(prefs().GetFloat("g"), 2.0f);
    EXPECT_EQ(prefs().size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "4 malformed"));
}

} // namespace
