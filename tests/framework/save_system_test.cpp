/*
 * Saves typed values, restarts the game and checks what comes back, including after damaged files,
 * failed writes and pauses. Systems offer their fields under string keys through SavedFields, and
 * the store keeps them in a file with a Base64 copy in the preferences. Reading tries the file
 * first, then the copy, and otherwise starts a first run. Most tests prepare the disk, call
 * Restart and only then fetch the store, because that is when it reads. Pointers to systems belong
 * to the game before the restart and must be fetched again.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <stack>
#include <string>
#include <thread>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/base64.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/save_system.h"
#include "platform/core/file_io.h"
#include "platform/core/file_writer.h"
#include "platform/core/log.h"

using namespace game;

namespace {

enum class StateKind { Initial, Ready, Playing, Won };

struct Scores {
    int best = 0;
    std::vector<double> recent;
    std::string owner = "nobody";
    // One list of names serves both directions: the visitor passed in decides whether the fields
    // are read or written. The names are the keys on disk, so renaming one loses the stored value.
    template <class V> void Fields(V& v) {
        v("best", best);
        v("recent", recent);
        v("owner", owner);
    }
    // The defaulted comparison treats -0.0 and 0.0 as equal, so a lost sign has to be checked
    // separately.
    bool operator==(const Scores&) const = default;
};

// A system with a saved field of every kind the store keeps.
class Everything : public BaseSystem<Everything> {
public:
    bool flag = false;
    int count = 1;
    double amount = 0.5;
    float ratio = 0.25f;
    eng::DateTime when;
    std::string text = "default";
    std::vector<std::string> names;
    std::stack<StateKind> history;
    StateKind state = StateKind::Initial;
    Scores scores;
    std::shared_ptr<Scores> shared = std::make_shared<Scores>();
    std::map<std::string, int> counters;
    // Not a saved field. It counts loads, which lets a test tell a reload from values that merely
    // happen to be the same.
    int postLoads = 0;

    // Binds each key to the live member. The store uses the same list for loading and for
    // collecting values before a write, so a field left out here is neither saved nor restored.
    void SavedFields(SavedFieldVisitor& v) override {
        v("Test.Flag", flag);
        v("Test.Count", count);
        v("Test.Amount", amount);
        v("Test.Ratio", ratio);
        v("Test.When", when);
        v("Test.Text", text);
        v("Test.Names", names);
        v("Test.History", history);
        v("Test.State", state);
        v("Test.Scores", scores);
        v("Test.Shared", shared);
        v("Test.Counters", counters);
    }
    void PostLoad() override { ++postLoads; }
};

class SaveSystemTest : public FrameworkTest {
protected:
    std::filesystem::path SavePath() const { return dataDir() / "Save.dat"; }
    static std::string BackupKey() { return SaveSystem::BackupKey(); }

    // Creates the directory first, because these tests may write before the store has made it, and
    // writes in binary so the bytes reach the disk as given.
    void WriteSaveFile(const std::string& bytes) {
        std::filesystem::create_directories(dataDir());
        std::ofstream(SavePath(), std::ios::binary) << bytes;
    }
    // Stores the text as it is, so a valid backup must be encoded by the caller and a broken one
    // can be passed directly. It is saved at once because a restart follows.
    void SetBackup(const std::string& text) {
        eng::Preferences::Instance().SetString(BackupKey(), text);
        eng::Preferences::Instance().Save();
    }
    // Decodes the file independently of the running store, so it shows what the disk holds and not
    // what is in memory. A missing or unreadable file fails the test and gives what was decoded so
    // far.
    SaveData ReadFileData() {
        SaveData d;
        auto bytes = eng::ReadFile(SavePath());
        EXPECT_TRUE(bytes.has_value());
        if (bytes) {
            EXPECT_TRUE(DecodeSaveData(*bytes, d, nullptr));
        }
        return d;
    }
    // Counts the announcements of a write in the log. The file itself may be finished later by the
    // writer's thread, so this says how many writes were started and not that they are on disk.
    static int SaveWrites(const eng::LogCapture& log) {
        int n = 0;
        for (const auto& e : log.entries())
            n += e.message == "Saving data to local...";
        return n;
    }
};

TEST_F(SaveSystemTest, EveryValueTypeSurvivesARestartUnchanged) {
    const eng::DateTime when = eng::DateTime::FromParts(2026, 12, 27, 14, 30, 15.1234567);
    {
        auto* sys = Tovan::GetSystem<Everything>();
        auto* save = Tovan::GetSystem<SaveSystem>();
        ASSERT_TRUE(save->isFirstRun());
        EXPECT_EQ(sys->postLoads, 0);
        sys->flag = true;
        // Edge values are chosen on purpose: the smallest int, a fraction that binary numbers
        // cannot hold exactly, quotes with a line break, and an empty string between two others.
        // Each would show a different loss in the text form.
        sys->count = std::numeric_limits<int>::min();
        sys->amount = 5.0; // whole, yet a double
        sys->ratio = 0.1f;
        sys->when = when;
        sys->text = "héllo \"quoted\"\n";
        sys->names = {"a", "", "c"};
        // The order matters: the last one pushed, Playing, must be on top again after loading. A
        // stack restored in reverse would have Initial there.
        for (auto s : {StateKind::Initial, StateKind::Ready, StateKind::Playing})
            sys->history.push(s);
        sys->state = StateKind::Won;
        sys->scores = {42, {1.5, -0.0, 1e300}, "me"};
        sys->shared->best = 7;
        sys->counters = {{"x", 1}, {"y", -2}};
        save->Set("Direct.Nan", std::numeric_limits<double>::quiet_NaN());
        save->Set("Direct.Inf", -std::numeric_limits<double>::infinity());
        save->Set("Direct.Max", std::numeric_limits<int>::max());
        save->Set("Direct.Empty", std::vector<int>{});
        save->PersistAllSavedData();
    }
    Restart();
    auto* sys = Tovan::GetSystem<Everything>();
    auto* save = Tovan::GetSystem<SaveSystem>();
    EXPECT_FALSE(save->isFirstRun());
    // The load ran PostLoad once. On the first run above it was not called.
    EXPECT_EQ(sys->postLoads, 1);
    EXPECT_TRUE(sys->flag);
    EXPECT_EQ(sys->count, std::numeric_limits<int>::min());
    EXPECT_EQ(sys->amount, 5.0);
    EXPECT_EQ(sys->ratio, 0.1f);
    EXPECT_EQ(sys->when, when);
    EXPECT_EQ(sys->text, "héllo \"quoted\"\n");
    EXPECT_EQ(sys->names, (std::vector<std::string>{"a", "", "c"}));
    ASSERT_EQ(sys->history.size(), 3u);
    EXPECT_EQ(sys->history.top(), StateKind::Playing);
    EXPECT_EQ(sys->state, StateKind::Won);
    EXPECT_EQ(sys->scores, (Scores{42, {1.5, -0.0, 1e300}, "me"}));
    EXPECT_TRUE(std::signbit(sys->scores.recent[1]));
    EXPECT_EQ(sys->shared->best, 7);
    EXPECT_EQ(sys->counters, (std::map<std::string, int>{{"x", 1}, {"y", -2}}));
    // A NaN is unequal to itself, so it cannot be compared like the others.
    EXPECT_TRUE(std::isnan(save->Get<double>("Direct.Nan")));
    EXPECT_EQ(save->Get<double>("Direct.Inf"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(save->Get<int>("Direct.Max"), std::numeric_limits<int>::max());
    EXPECT_TRUE(save->HasKey("Direct.Empty"));
    // The kinds themselves come back: an int is never a double, nor a whole double an int.
    const SaveData& data = *save->saveData();
    EXPECT_EQ(data.at("Test.Count").kind(), SaveValue::Kind::Int);
    EXPECT_EQ(data.at("Test.Amount").kind(), SaveValue::Kind::Double);
    EXPECT_EQ(data.at("Test.When").kind(), SaveValue::Kind::DateTime);
    eng::LogCapture log;
    // The stored double 5.0 is not turned into an int here: the caller gets the default, -1,
    // together with one warning. TryGet is the call that converts.
    EXPECT_EQ(save->Get<int>("Test.Amount", -1), -1);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
}

// One starting state of the disk and what the store must make of it. An empty warning means that
// no warning text is looked for, not that none may appear.
struct FirstRunCase {
    const char* name;
    bool file;
    std::string fileBytes;
    bool backup;
    std::string backupText;
    bool firstRun;
    int value; // of "K", -1 when absent
    const char* warning;
    bool keptAside = false; // the file is damaged: moved to "Save.dat.bad"
};
// Found by the test library through its name. Without it a failing case would print the raw bytes
// of the struct.
void PrintTo(const FirstRunCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveFirstRunTest : public SaveSystemTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(SaveFirstRunTest, ReadFallsBackFromFileToBackupToFirstRun) {
    const FirstRunCase& c = GetParam();
    // Both sources are prepared before the restart, since the store reads them once when it is
    // fetched afterwards.
    if (c.file) WriteSaveFile(c.fileBytes);
    if (c.backup) SetBackup(c.backupText);
    Restart();
    eng::LogCapture log;
    auto* save = Tovan::GetSystem<SaveSystem>();
    EXPECT_EQ(save->isFirstRun(), c.firstRun);
    EXPECT_EQ(save->Get<int>("K", -1), c.value);
    // The key is true on a first run and false after a load, from the file or from the backup, so
    // it tells the two starts apart by a second route.
    EXPECT_EQ(save->Get<bool>(SaveKeys::IsInitialUndo), c.firstRun);
    if (*c.warning) {
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, c.warning)) << c.warning;
    }
    EXPECT_EQ(log.Contains(eng::LogLevel::Info, "First run..."), c.firstRun);
    EXPECT_EQ(std::filesystem::exists(dataDir() / "Save.dat.bad"), c.keptAside);
    // What the next write puts in the file and the backup is what was loaded, never the damage.
    save->Write();
    // File and backup must decode to the same data. This also shows that a damaged source has been
    // replaced by the write and is not carried along.
    const auto backup = Base64Decode(eng::Preferences::Instance().GetString(BackupKey()));
    ASSERT_TRUE(backup.has_value());
    SaveData written;
    ASSERT_TRUE(DecodeSaveData(*backup, written, nullptr));
    EXPECT_EQ(ReadFileData(), written);
    EXPECT_EQ(written.count("K") ? *written.at("K").as<int32_t>() : -1, c.value);
}

const std::string kGood = R"({"K":7})";
const std::string kOther = R"({"K":3})";
// Closed properly, so the text is well formed and its depth of 30000 is the one thing wrong with
// it. The reader stops at 64 levels.
const std::string kDeep = std::string(30000, '[') + std::string(30000, ']');

// Each entry gives the file, the backup, whether a first run follows, the expected value of K, the
// warning and whether the file is moved aside. An empty dictionary falls back to the backup and
// gives 7, but is not damage, so it is not moved. A wrong type counts as damage for levels and
// currencies but not for the sound setting, where the file is kept and K stays 1. The padding
// alone is as long as the size limit, so the text around it takes the file over.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFirstRunTest,
    ::testing::Values(
        FirstRunCase{"NoFileNoBackup", false, "", false, "", true, -1, ""},
        FirstRunCase{"EmptyDictionaryGoodBackup", true, "{}", true, Base64Encode(kGood), false, 7,
                     "preferences"},
        FirstRunCase{"EmptyFileGoodBackup", true, "", true, Base64Encode(kGood), false, 7,
                     "Reading error: ", true},
        FirstRunCase{"BrokenFileGoodBackup", true, "{\"K\":", true, Base64Encode(kGood), false, 7,
                     "Reading error: ", true},
        FirstRunCase{"BrokenFileBackupNotBase64", true, "garbage", true, "%%not base64%%", true, -1, "Base64",
                     true},
        FirstRunCase{"BrokenFileBackupUndecodable", true, "[1,2]", true,
                     Base64Encode("{\"K\":{\"$what\":1}}"), true, -1, "does not decode", true},
        FirstRunCase{"GoodFileWinsOverBackup", true, kOther, true, Base64Encode(kGood), false, 3, ""},
        FirstRunCase{"BackupOnly", false, "", true, Base64Encode(kGood), false, 7, "preferences"},
        // Nested too deep to read without running out of stack: damaged.
        FirstRunCase{"DeepFileGoodBackup", true, R"({"K":1,"Tovan.Game.History":)" + kDeep + "}", true,
                     Base64Encode(kGood), false, 7, "values nest deeper than 64 levels", true},
        FirstRunCase{"DeepBackupNoFile", false, "", true, Base64Encode(R"({"K":1,"L":)" + kDeep + "}"), true,
                     -1, "backup in the preferences is damaged"},
        // Progress of the wrong type: damaged, unlike other keys of the wrong type.
        FirstRunCase{"TextLevelGoodBackup", true, R"({"K":1,"Tovan.Level.HighestLevelNumber":"text"})", true,
                     Base64Encode(kGood), false, 7, "'Tovan.Level.HighestLevelNumber' holds a text", true},
        FirstRunCase{"TextCoinsNoBackup", true, R"({"K":1,"Tovan.Currency.GOLD":"text"})", false, "", true,
                     -1, "kept as", true},
        FirstRunCase{"TextCoinsDamagedBackup", true, R"({"K":1,"Tovan.Currency.KEY":[1]})", true,
                     Base64Encode(R"({"K":2,"Tovan.Level.CurrentLevelNumber":true})"), true, -1,
                     "'Tovan.Level.CurrentLevelNumber' holds a bool", true},
        FirstRunCase{"TextSettingIsNoDamage", true, R"({"K":1,"Tovan.Sound.IsSoundEnabled":"text"})", true,
                     Base64Encode(kGood), false, 1, ""},
        FirstRunCase{"OversizedFileGoodBackup", true,
                     R"({"K":1,"Pad":")" + std::string(SaveSystem::kMaxFileBytes, 'x') + R"("})", true,
                     Base64Encode(kGood), false, 7, "larger than", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveSystemTest, FirstRunKeepsConstructorValuesAndRunsNoPostLoad) {
    auto* sys = Tovan::GetSystem<Everything>();
    EXPECT_EQ(sys->count, 1);
    EXPECT_EQ(sys->postLoads, 0);
    // The defaults went into the store, so the first write holds them.
    EXPECT_EQ(Tovan::GetSystem<SaveSystem>()->Get<int>("Test.Count"), 1);
}

// The file knows one key. Its 12 replaces the constructor's 1, while a field the file lacks keeps
// its default and is added to the store under its key.
TEST_F(SaveSystemTest, StoredKeysKeepTheirValueAndNewFieldsGetTheirDefault) {
    WriteSaveFile(R"({"Test.Count":12})");
    Restart();
    auto* sys = Tovan::GetSystem<Everything>();
    EXPECT_EQ(sys->count, 12);
    EXPECT_EQ(Tovan::GetSystem<SaveSystem>()->Get<std::string>("Test.Text"), "default");
}

TEST_F(SaveSystemTest, WriteInterruptedBeforeTheRenameLeavesTheOldFileReadable) {
    auto* save = Tovan::GetSystem<SaveSystem>();
    save->Set("K", 1);
    // Puts a complete file with K = 1 on disk, which the failed write below must leave untouched.
    save->PersistAllSavedData();
    save->Set("K", 2);
    eng::LogCapture log;
    // Makes the write stop after the temporary file and before it takes the old one's place, as if
    // the process had ended there.
    eng::testing::FailNextAtomicWriteBeforeRename();
    save->PersistAllSavedData();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Writing error: "));
    EXPECT_EQ(ReadFileData().at("K"), SaveValue(1));
    // The backup is written in every case.
    auto backup = Base64Decode(eng::Preferences::Instance().GetString(BackupKey()));
    ASSERT_TRUE(backup.has_value());
    SaveData fromBackup;
    ASSERT_TRUE(DecodeSaveData(*backup, fromBackup, nullptr));
    EXPECT_EQ(fromBackup.at("K"), SaveValue(2));

    // The file wins whenever it is readable, so the game comes back with 1 although the backup
    // holds the newer 2.
    Restart();
    EXPECT_EQ(Tovan::GetSystem<SaveSystem>()->Get<int>("K"), 1);
}

TEST_F(SaveSystemTest, BackgroundWritesAndForegroundReloadsFieldsAndRunsPostLoad) {
    // Starting from a file makes this a loaded game and not a first run, which decides whether
    // coming to the foreground copies values back.
    WriteSaveFile(R"({"Test.Count":4})");
    Restart();
    auto* sys = Tovan::GetSystem<Everything>();
    ASSERT_EQ(sys->postLoads, 1);
    sys->count = 5;
    // Going to the background collects the live fields before writing, so the 5 reaches the file
    // without a call to the store.
    engine().SendApplicationPause(true);
    EXPECT_EQ(ReadFileData().at("Test.Count"), SaveValue(5));

    sys->count = 99; // lost: the file is what comes back
    engine().SendApplicationPause(false);
    EXPECT_EQ(sys->count, 5);
    EXPECT_EQ(sys->postLoads, 2);
}

// The counterpart of the test above. The file does hold 5 after the pause, yet the live 99 stays
// and PostLoad does not run, because the game began without a save.
TEST_F(SaveSystemTest, ForegroundAfterAFirstRunCopiesNothingBack) {
    auto* sys = Tovan::GetSystem<Everything>();
    sys->count = 5;
    engine().SendApplicationPause(true);
    EXPECT_EQ(ReadFileData().at("Test.Count"), SaveValue(5));
    sys->count = 99;
    engine().SendApplicationPause(false);
    EXPECT_EQ(sys->count, 99);
    EXPECT_EQ(sys->postLoads, 0);
}

TEST_F(SaveSystemTest, AWinAndABalanceChangeReachTheDiskInTheirFrameWithoutAPause) {
    auto* sys = Tovan::GetSystem<Everything>();
    auto* save = Tovan::GetSystem<SaveSystem>();
    eng::LogCapture log;
    // Set on the member alone. The write has to collect it from the system, as no one hands it to
    // the store.
    sys->count = 42;
    EventManager::Send(GameWonEvent::Create());
    save->PersistSoon(); // a second request in the same frame shares the write
    engine().RunFrames(1, 0.1f);
    // The win and the explicit request fall into one frame and are served by a single write.
    EXPECT_EQ(SaveWrites(log), 1);
    // Written by the writer's thread: give it the time a disk takes.
    for (int i = 0; i < 200 && !std::filesystem::exists(SavePath()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above lasts at most 200 times 10 ms, 2 s. The flush then waits for what the writer
    // still has queued, so the file is not read half way through.
    eng::FileWriter::Shared().Flush();
    EXPECT_EQ(ReadFileData().at("Test.Count"), SaveValue(42)) << "a kill from here on keeps the win";
    engine().RunFrames(5, 0.1f);
    EXPECT_EQ(SaveWrites(log), 1) << "no request, no write";
}

TEST_F(SaveSystemTest, AWholeNumberWhereADoubleBelongsReadsAsThatNumber) {
    // Numbers without a decimal point are read as ints. Where a double or a float is asked for
    // they are widened, so 300 gives 300.0; the other direction is refused by Get.
    WriteSaveFile(R"({"Tovan.Currency.GOLD":300,"Test.Amount":2,"Test.Ratio":1})");
    Restart();
    auto* sys = Tovan::GetSystem<Everything>();
    EXPECT_EQ(Tovan::GetSystem<SaveSystem>()->Get<double>("Tovan.Currency.GOLD"), 300.0);
    EXPECT_EQ(sys->amount, 2.0);
    EXPECT_EQ(sys->ratio, 1.0f);
}

TEST_F(SaveSystemTest, AStartRemovesTheTemporaryFilesAKilledWriteLeft) {
    // A child that ends at once supplies a process id that was really in use. Waiting for it
    // matters: until then the id would still belong to an ended but unreaped process and could
    // look alive.
    const pid_t child = ::fork();
    // Leaves without running exit handlers or destructors, which belong to the parent and would
    // act on its files and buffers a second time.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0); // a writer that is gone
    // The id of the writing process is part of the temporary name, which is how leftovers of an
    // ended process can be told from files still being written.
    const std::string tail = ".tmp" + std::to_string(child) + "_0_7";
    std::filesystem::create_directories(dataDir());
    std::ofstream(dataDir() / ("Save.dat" + tail)) << "{\"torn";
    std::ofstream(dataDir() / ("prefs.json" + tail)) << "{\"torn";
    Restart();
    Tovan::GetSystem<SaveSystem>();
    EXPECT_FALSE(std::filesystem::exists(dataDir() / ("Save.dat" + tail)));
    EXPECT_FALSE(std::filesystem::exists(dataDir() / ("prefs.json" + tail)));
}

// Totals are chosen half a second or more away from the 90 s mark, so rounding in the 0.1 s frames
// cannot move a write across a check. None has happened after 89.5 s, and one after 90.5 s.
TEST_F(SaveSystemTest, PeriodicWriteEveryNinetySecondsOfGameTimeRestartingOnResume) {
    Tovan::GetSystem<SaveSystem>();
    eng::LogCapture log;
    engine().RunSeconds(89.5, 0.1f);
    EXPECT_EQ(SaveWrites(log), 0);
    engine().RunSeconds(1.0, 0.1f);
    EXPECT_EQ(SaveWrites(log), 1);
    eng::FileWriter::Shared().Flush(); // the write itself is the writer thread's
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
    // Reaches 180.5 s in total, which passes the second mark at 180 s but not a third.
    engine().RunSeconds(90.0, 0.1f);
    EXPECT_EQ(SaveWrites(log), 2);

    // Scaled time counts: at double speed 45 s of real time make a period.
    engine().RunSeconds(30.0, 0.1f); // 30 s into the period
    // The pause writes on its own account, which is the third write. Had the period not started
    // again on resume, the 30.5 s already gone would bring the next write too early.
    engine().SendApplicationPause(true);
    engine().SendApplicationPause(false); // the period starts again here
    EXPECT_EQ(SaveWrites(log), 3);
    engine().SetTimeScale(2.0f);
    // At double speed 44.5 s count as 89 s, just short of the period. One more second makes 91 s
    // and brings the fourth write.
    engine().RunSeconds(44.5, 0.1f);
    EXPECT_EQ(SaveWrites(log), 3);
    engine().RunSeconds(1.0, 0.1f);
    EXPECT_EQ(SaveWrites(log), 4);
}

TEST_F(SaveSystemTest, TypedAccessRefusesEmptyKeysAndMissingRecords) {
    auto* save = Tovan::GetSystem<SaveSystem>();
    eng::LogCapture log;
    save->Set("", 5);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Key is null or empty"));
    EXPECT_EQ(save->Get<int>("", 8), 8);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                             "Key is null or empty. Returning default value for requested type."));
    // A null record is refused with a warning and leaves no entry, so later reads see a missing
    // key and not an empty record.
    save->Set("R", std::shared_ptr<Scores>());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Value is null"));
    EXPECT_FALSE(save->HasKey("R"));
    EXPECT_FALSE(save->HasKey(""));
    EXPECT_EQ(save->Get<int>("absent", 3), 3);
    // The second default finds the key taken and changes nothing, which is what lets loaded values
    // survive when the systems offer their defaults.
    save->SetDefault("D", 1);
    save->SetDefault("D", 2);
    EXPECT_EQ(save->Get<int>("D"), 1);
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text is parsed if it is a
// number, true gives 1, and values an int cannot hold, such as NaN or 1e12, give 0.
TEST_F(SaveSystemTest, TryGetIntConvertsWhatItCanAndOtherwiseGivesZero) {
    auto* save = Tovan::GetSystem<SaveSystem>();
    save->Set("text", "12");
    save->Set("word", "twelve");
    save->Set("half", 2.5);
    save->Set("upper", 3.5);
    save->Set("nan", std::nan(""));
    save->Set("huge", 1e12);
    save->Set("flag", true);
    save->Set("when", eng::DateTime::FromParts(2026, 1, 1));
    const std::pair<const char*, int> cases[] = {{"text", 12}, {"word", 0}, {"half", 2},
                                                 {"upper", 4}, {"nan", 0},  {"huge", 0},
                                                 {"flag", 1},  {"when", 0}, {"absent", 0}};
    eng::LogCapture log;
    for (auto [key, expected] : cases)
        EXPECT_EQ(save->TryGet<int>(key), expected) << key;
    // Unlike Get, this call stays silent when a conversion fails, so a caller cannot tell a stored
    // 0 from a failure by the log.
    EXPECT_EQ(log.entries().size(), 0u);
}

// The first Get builds the object from the stored data and the store keeps it, so later calls
// return the same pointer and not a fresh copy.
TEST_F(SaveSystemTest, RecordReadFromDiskIsHandedOutByReference) {
    auto* save = Tovan::GetSystem<SaveSystem>();
    save->Set("Scores", Scores{1, {}, "a"});
    save->PersistAllSavedData();
    Restart();
    save = Tovan::GetSystem<SaveSystem>();
    auto first = save->Get<std::shared_ptr<Scores>>("Scores");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->owner, "a");
    // Changed through the pointer and never set again. The write below must still contain the 50,
    // so the store has to turn the shared object back into data at that time.
    first->best = 50;
    EXPECT_EQ(save->Get<std::shared_ptr<Scores>>("Scores"), first);
    save->Write();
    EXPECT_EQ(ReadFileData().at("Scores"), SaveTraits<Scores>::To(Scores{50, {}, "a"}));
}

TEST_F(SaveSystemTest, DeletingTheSaveAndTheBackup) {
    auto* save = Tovan::GetSystem<SaveSystem>();
    // Makes both copies exist first, so the checks after the deletion cannot pass on an empty
    // disk.
    save->PersistAllSavedData();
    ASSERT_TRUE(save->HasSave());
    ASSERT_TRUE(save->HasBackup());
    eng::LogCapture log;
    save->DeleteSave();
    save->DeleteBackup();
    EXPECT_FALSE(save->HasSave());
    EXPECT_FALSE(save->HasBackup());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Save deleted successfully: " + SavePath().string()));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, BackupKey()));
    // Spelled out because the key is part of what is stored on devices: under another name,
    // existing backups would no longer be found.
    EXPECT_EQ(BackupKey(), "tidyup_BACKUP");
}

// Lengths 0 to 4 cover the endings with no, two and one padding sign. The last text is given its
// length, 3, because it starts with a zero byte that would otherwise end it.
TEST(Base64Test, RoundTripsAndRejectsMalformedText) {
    for (const std::string& s :
         std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\0\xff\x10", 3)})
        EXPECT_EQ(Base64Decode(Base64Encode(s)), s);
    EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");
    // The decoder is strict. In order, these have a length that is no multiple of four, a foreign
    // sign, too few symbols for one byte, padding in the middle, data after the padding, and a
    // trailing line break that is not skipped.
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "Zm=v", "Zg==Zg==", "Zm9v\n"})
        EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

} // namespace
