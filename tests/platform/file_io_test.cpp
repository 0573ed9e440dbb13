/*
 * Tests atomic file replacement, bounded reads, removal of abandoned temporary files and the
 * choice of the data folder, on the real file system. Each test works in a fresh folder under the
 * system's temporary directory, which the fixture deletes afterwards. Failures are provoked with
 * real obstacles, such as a folder in the way, a FIFO or a device, and with one hook that stops a
 * write before its rename. The code needs a POSIX system for fork, mkfifo and the environment
 * calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/core/file_io.h"
#include "platform/core/paths.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the tests within one process apart. An id can come round again, so leftovers under the
        // same name are removed first.
        static int n = 0;
        dir = fs::temp_directory_path() /
              ("tidyup_fileio_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Counts direct entries of any kind, so a subfolder counts as one.
    int FilesIn(const fs::path& folder) const {
        int count = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(folder))
            ++count;
        return count;
    }
    fs::path dir;
};

TEST_F(FileIoTest, WritesReplacesAndReadsBackExactBytes) {
    fs::path file = dir / "sub" / "deeper" / "Save.dat";
    // The length is needed because the literal contains a zero byte; without it the string would
    // end after "a".
    std::string bytes("a\0b\xff\n", 5);
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    EXPECT_EQ(ReadFile(file), bytes) << "missing folders are made; binary bytes survive";
    ASSERT_TRUE(WriteFileAtomic(file, "second"));
    EXPECT_EQ(ReadFile(file), "second");
    ASSERT_TRUE(WriteFileAtomic(file, ""));
    // An empty file reads as an empty string, a missing one as nullopt, so callers can tell the
    // two apart.
    EXPECT_EQ(ReadFile(file), "");
    EXPECT_EQ(FilesIn(file.parent_path()), 1) << "no temporary file is left behind";
    EXPECT_EQ(ReadFile(dir / "absent"), std::nullopt);
    EXPECT_EQ(ReadFile(dir), std::nullopt) << "a folder is not a file";
}

TEST_F(FileIoTest, WriteTornBeforeRenameKeepsTheOldFileWhole) {
    fs::path file = dir / "Save.dat";
    ASSERT_TRUE(WriteFileAtomic(file, "old contents"));
    eng::testing::FailNextAtomicWriteBeforeRename();
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(file, "new contents that never land", &error));
    EXPECT_FALSE(error.empty());
    // The target is touched only by the rename, so a write cut short before it leaves the earlier
    // bytes complete.
    EXPECT_EQ(ReadFile(file), "old contents");
    // The hook is one-shot: the next write goes through.
    ASSERT_TRUE(WriteFileAtomic(file, "new"));
    EXPECT_EQ(ReadFile(file), "new");
}

TEST_F(FileIoTest, FailedRenameReportsAndCleansUp) {
    fs::path target = dir / "taken";
    // A file can't be renamed over a folder, so the write gets as far as its last step and must
    // then remove its temporary file.
    fs::create_directories(target / "inside");
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(target, "x", &error));
    EXPECT_NE(error.find("rename"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(FilesIn(dir), 1) << "the temporary file is removed";
    EXPECT_FALSE(WriteFileAtomic(dir / "", "x", &error)) << "a path without a file name";
}

TEST_F(FileIoTest, RegularFileReadRefusesWhatIsNotAFileOrIsTooLarge) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::optional<std::string> bytes;
        const char* error; // part of the reason
    };
    // The inner lambda copies t because it runs long after text() has returned.
    auto text = [](std::string t) {
        return [t](const fs::path& p) { std::ofstream(p, std::ios::binary) << t; };
    };
    // The reads below allow 10 bytes: exactly 10 pass and 11 are refused. The link is judged by
    // what it points to, not by being a link.
    const Case cases[] = {
        {"regular", text("0123456789"), "0123456789", ""},
        {"empty", text(""), "", ""},
        {"over_the_cap", text("0123456789!"), std::nullopt, "larger than 10 bytes"},
        {"missing", [](const fs::path&) {}, std::nullopt, "No such file"},
        {"folder", [](const fs::path& p) { fs::create_directories(p); }, std::nullopt, "not a regular file"},
        // A FIFO nobody writes to would block a plain open for ever.
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, std::nullopt,
         "not a regular file"},
        // A device reads without end.
        {"link_to_dev_zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, std::nullopt,
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / c.name;
        c.make(p);
        std::string error;
        EXPECT_EQ(ReadRegularFile(p, 10, &error), c.bytes);
        // An empty expected text is found in any string, so the rows that succeed don't check the
        // message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(FileIoTest, StaleTemporaryFilesOfDeadWritersAreRemovedAndOthersKept) {
    // A pid that is surely not running: a child that has ended.
    const pid_t child = ::fork();
    // _exit leaves at once, so the child doesn't run the parent's exit handlers or the remaining
    // tests. The parent then has to wait for it, since an ended child keeps its process id until
    // it is collected.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child), self = std::to_string(::getpid()),
                      alive = std::to_string(::getppid());
    const std::vector<std::string> removed = {"Save.dat.tmp" + dead + "_0_17"};
    // Each name misses one condition: the real file, this process's id, the id of the living
    // parent, another target's name, and two endings without the full pid_number_number form.
    const std::vector<std::string> kept = {"Save.dat",
                                           "Save.dat.tmp" + self + "_0_1",
                                           "Save.dat.tmp" + alive + "_3_9",
                                           "prefs.json.tmp" + dead + "_0_1",
                                           "Save.dat.tmpx",
                                           "Save.dat.tmp12"};
    for (const auto& name : removed)
        std::ofstream(dir / name) << "torn";
    for (const auto& name : kept)
        std::ofstream(dir / name) << "keep";
    EXPECT_EQ(RemoveStaleTempFiles(dir, "Save.dat"), 1);
    for (const auto& name : removed)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
}

TEST_F(FileIoTest, PersistentDataPathFollowsOverrideThenEnvironment) {
    // Copies the value, because a later setenv may invalidate what getenv returned. Nullopt
    // records that the variable was unset, which differs from empty and must be restored with
    // unsetenv.
    auto saveEnv = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restoreEnv = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    auto xdg = saveEnv("XDG_DATA_HOME"), home = saveEnv("HOME");

    SetPersistentDataPath(dir / "custom");
    EXPECT_EQ(PersistentDataPath(), dir / "custom");
    EXPECT_TRUE(fs::is_directory(dir / "custom")) << "made on first use";

    // An empty path lifts the override. XDG_DATA_HOME is then used, and once that is unset,
    // .local/share under HOME.
    SetPersistentDataPath({});
    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    EXPECT_EQ(PersistentDataPath(), dir / "xdg" / "tidyup");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    EXPECT_EQ(PersistentDataPath(), dir / "home" / ".local" / "share" / "tidyup");
    EXPECT_TRUE(fs::is_directory(dir / "home" / ".local" / "share" / "tidyup"));
    EXPECT_NE(PersistentDataPath(), fs::current_path());

    restoreEnv("XDG_DATA_HOME", xdg);
    restoreEnv("HOME", home);
}

} // namespace
