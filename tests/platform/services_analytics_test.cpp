/*
 * Checks that analytics calls end up as whole JSON lines on disk and as matching records in
 * memory. The fixture gives a test its own data folder and installs a LocalAnalyticsService, so
 * calls made through AnalyticsService::GetInstance() can be compared with both the file and the
 * service's own records. The data path has to be set before the first event, because the file
 * lands there. Calls that take a callback are answered from engine frames, so a test must tick the
 * engine before it looks at an answer. The crash cases kill a forked writer or plant a
 * half-written line.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/services/services.h"

using namespace eng;
using namespace eng::services;
using nlohmann::ordered_json;

namespace {

// Splits at '\n' alone; binary mode leaves a '\r' in the line. getline also returns a last line
// that has no newline, so a torn tail counts as a line here.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Keeps the closing newline, which ReadLines drops, so a test can tell whether the last line was
// finished.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/tidyup_analytics_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Members are built before SetUp runs, so analytics_ already exists here. Its file lands
        // in dir_ only as long as the service looks the path up after construction.
        SetPersistentDataPath(dir_);
    }
    void TearDown() override {
        // The path is shared by the whole process, so it is reset before its folder disappears; a
        // later test would otherwise inherit a deleted folder.
        SetPersistentDataPath({});
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path file() const { return dir_ / LocalAnalyticsService::kFileName; }

    Engine engine_;
    std::filesystem::path dir_;
    std::shared_ptr<LocalAnalyticsService> analytics_ = std::make_shared<LocalAnalyticsService>();
    // Declared after analytics_ and engine_, so it is destroyed before both.
    ScopedService<AnalyticsService> scope_{analytics_};
};

TEST_F(AnalyticsTest, ParametersKeepOrderAndTypes) {
    AnalyticsParams p;
    p.Add("remaining item", 3)
        .Add("big", int64_t(5'000'000'000))
        .Add("tap_percentage", 62.5f)
        .Add("item", "milk")
        .Add("locked_timer_shelf", true)
        .Add("off", false)
        .AddEnum("result", RewardedVideoResult::Skipped)
        .AddEnum("odd", static_cast<RewardedVideoResult>(9));
    p.Add("remaining item", 2); // replaces in place
    // Comparing the dumped text checks order as well as values: the replaced key stays first with
    // 2. Booleans become the strings "True" and "False", while numbers stay JSON numbers.
    EXPECT_EQ(p.ToJson().dump(),
              R"({"remaining item":2,"big":5000000000,"tap_percentage":62.5,"item":"milk",)"
              R"("locked_timer_shelf":"True","off":"False","result":"Skipped","odd":"9"})");
    EXPECT_TRUE(std::holds_alternative<int>(*p.Find("remaining item")));
    EXPECT_TRUE(std::holds_alternative<int64_t>(*p.Find("big")));
    EXPECT_EQ(p.Text("tap_percentage"), "62.5");
    EXPECT_EQ(p.Text("absent"), "");
}

TEST_F(AnalyticsTest, EveryCallIsOneWholeJsonLineInTheDataFolder) {
    AnalyticsService& a = AnalyticsService::GetInstance();
    a.Event("settings_button_tapped", 4);
    a.Event("box_check", 4, AnalyticsParams().Add("action", "opened").Add("volume", 12));
    a.LevelStarted(5, "1203", AnalyticsParams().Add("level_type", "Fridge").Add("level_id", 1203));
    a.LevelCompleted(5, "1203", AnalyticsParams().Add("fill_percentage", 90), 3);
    a.LevelFailed(6, "57");
    a.Transaction("money", 6, -200, 1300, "UndoButtonCost");
    a.VerifyPurchase({"pnt_noads", "receipt-1", 3.99f, "USD", 3.99, "menu"},
                     [](const VerificationResult&) {});
    a.IsIapBanned([](bool, const std::string&) {});
    a.ShowPrivacySettings();
    // Texts that must not break a line: quotes, newlines, non-ASCII, broken UTF-8.
    const std::vector<std::string> nasty = {"say \"hi\"", "two\nlines\r\n", "caf\xC3\xA9 \xF0\x9F\x8D\x8E",
                                            "cut \xE2\x82", std::string(3000, 'x')};
    // 400 events over five texts use each text 80 times, so an awkward one is followed by further
    // writes that would show a broken line.
    for (int i = 0; i < 400; ++i)
        a.Event("stress", i, AnalyticsParams().Add("text", nasty[size_t(i) % nasty.size()]).Add("i", i));

    std::vector<std::string> lines = ReadLines(file());
    const auto& records = analytics_->records();
    ASSERT_EQ(lines.size(), records.size());
    // Nine single calls above plus 400 from the loop.
    ASSERT_EQ(lines.size(), 409u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // With exceptions turned off, a bad line gives a discarded value, so the failure message
        // can show the start of that line.
        ordered_json j = ordered_json::parse(lines[i], nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << lines[i].substr(0, 200);
        EXPECT_EQ(j["seq"], int64_t(i + 1));
        EXPECT_EQ(j["call"], records[i].call);
    }
    ordered_json event = ordered_json::parse(lines[1]);
    EXPECT_EQ(event["name"], "box_check");
    EXPECT_EQ(event["level"], 4);
    EXPECT_EQ(event["params"].dump(), R"({"action":"opened","volume":12})");
    EXPECT_FALSE(ordered_json::parse(lines[0]).contains("params")); // none given, none written

    ordered_json completed = ordered_json::parse(lines[3]);
    EXPECT_EQ(completed["call"], "level_completed");
    EXPECT_EQ(completed["level_id"], "1203");
    EXPECT_EQ(completed["score"], 3);
    EXPECT_FALSE(ordered_json::parse(lines[4]).contains("score"));
    ordered_json tx = ordered_json::parse(lines[5]);
    EXPECT_EQ(tx["amount"], -200);
    EXPECT_EQ(tx["balance"], 1300);
    EXPECT_EQ(tx["source"], "UndoButtonCost");
    EXPECT_EQ(ordered_json::parse(lines[10])["params"]["text"], "two\nlines\r\n");
    EXPECT_EQ(analytics_->Count("stress"), 400);
    EXPECT_EQ(analytics_->privacyViewsShown(), 1);
}

TEST_F(AnalyticsTest, AnswersArriveInALaterFrameAndSkipGoneOwners) {
    analytics_->SetIapBanned(true, "region");
    std::vector<std::string> got;
    AnalyticsService& a = AnalyticsService::GetInstance();
    a.IsIapBanned(
        [&](bool banned, const std::string& why) { got.push_back((banned ? "banned:" : "free:") + why); });
    a.VerifyPurchase({"pnt_noads", "r", 3.99f, "USD", 3.99, "menu"},
                     [&](const VerificationResult& r) { got.push_back(r.valid ? "valid" : "invalid"); });
    GameObject* listener = engine_.CreateGameObject("listener");
    // The second argument ties the callback to an object's life. Destroying that object before the
    // next frame must drop the answer.
    a.IsIapBanned([&](bool, const std::string&) { got.push_back("gone listener called"); }, listener);
    EXPECT_TRUE(got.empty()); // never inside the call

    engine_.DestroyImmediate(listener);
    engine_.Tick(0.02f);
    EXPECT_EQ(got, (std::vector<std::string>{"banned:region", "valid"}));
    // Further frames must neither repeat the two answers nor deliver the dropped one late.
    engine_.RunFrames(3, 0.02f);
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(AnalyticsTest, KilledWriterLeavesOnlyWholeLines) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips the exit handlers and static destructors it
    // shares with the test process.
    if (child == 0) {
        // Writes until killed; reports once enough lines are out.
        close(ready[0]);
        LocalAnalyticsService writer;
        writer.SetFilePath(file());
        std::string filler(2048, 'z');
        for (int i = 0; i < 20000; ++i) {
            writer.Event("spam", i, AnalyticsParams().Add("filler", filler).Add("i", i));
            // i = 50 is the 51st event, which is why the parent can expect more than 50 lines once
            // the byte arrives.
            if (i == 50) {
                char c = 1;
                if (write(ready[1], &c, 1) != 1) _exit(3);
            }
        }
        _exit(0);
    }
    // With the parent's write end closed, read returns 0 if the child dies early, instead of
    // blocking forever.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child to end means the file can no longer grow while it is read below.
    waitpid(child, &status, 0);

    std::string all = ReadAll(file());
    ASSERT_FALSE(all.empty());
    // ReadLines would hide a missing final newline, so the raw text is checked first.
    EXPECT_EQ(all.back(), '\n');
    std::vector<std::string> lines = ReadLines(file());
    EXPECT_GT(lines.size(), 50u);
    for (size_t i = 0; i < lines.size(); ++i) {
        ordered_json j = ordered_json::parse(lines[i], nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "line " << i;
        ASSERT_EQ(j["params"]["i"], int(i)); // none lost or doubled before the kill
    }

    // The next run appends after them.
    AnalyticsService::GetInstance().Event("after_restart", 1);
    std::vector<std::string> again = ReadLines(file());
    ASSERT_EQ(again.size(), lines.size() + 1);
    EXPECT_EQ(ordered_json::parse(again.back())["name"], "after_restart");
}

TEST_F(AnalyticsTest, TornLastLineDoesNotSwallowTheNextOne) {
    // One whole line, then a fragment without a newline, as a crash in mid-write would leave it.
    std::ofstream(file(), std::ios::binary) << "{\"seq\":1,\"call\":\"event\"}\n{\"seq\":2,\"ca";
    AnalyticsService::GetInstance().Event("first_after_crash", 1);
    AnalyticsService::GetInstance().Event("second_after_crash", 1);
    std::vector<std::string> lines = ReadLines(file());
    // The fragment must be closed with a newline before the first new record. That gives the whole
    // line, the fragment and two events; without it the first event would be glued to the fragment
    // and lost to a parser.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "{\"seq\":2,\"ca");
    EXPECT_EQ(ordered_json::parse(lines[2])["name"], "first_after_crash");
    EXPECT_EQ(ordered_json::parse(lines[3])["name"], "second_after_crash");
}

TEST_F(AnalyticsTest, UnwritableFileWarnsOnceAndKeepsRecording) {
    // The parent folder does not exist, so the file cannot be opened. Two failed writes must give
    // one warning, while both events stay in the in-memory records.
    analytics_->SetFilePath(dir_ / "no_such_folder" / "analytics.jsonl");
    LogCapture log;
    AnalyticsService::GetInstance().Event("a", 1);
    AnalyticsService::GetInstance().Event("b", 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(analytics_->EventNames(), (std::vector<std::string>{"a", "b"}));
}

} // namespace
