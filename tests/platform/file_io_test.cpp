#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/core/file_io.h"
#include "platform/core/paths.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int n = 0;
        dir = fs::temp_directory_path() /
              ("tidyup_fileio_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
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
    std::string bytes("a\0b\xff\n", 5);
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    EXPECT_EQ(ReadFile(file), bytes) << "missing folders are made; binary bytes survive";
    ASSERT_TRUE(WriteFileAtomic(file, "second"));
    EXPECT_EQ(ReadFile(file), "second");
    ASSERT_TRUE(WriteFileAtomic(file, ""));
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
    EXPECT_EQ(ReadFile(file), "old contents");
    // The hook is one-shot: the next write goes through.
    ASSERT_TRUE(WriteFileAtomic(file, "new"));
    EXPECT_EQ(ReadFile(file), "new");
}

TEST_F(FileIoTest, FailedRenameReportsAndCleansUp) {
    fs::path target = dir / "taken";
    fs::create_directories(target / "inside");
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(target, "x", &error));
    EXPECT_NE(error.find("rename"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(FilesIn(dir), 1) << "the temporary file is removed";
    EXPECT_FALSE(WriteFileAtomic(dir / "", "x", &error)) << "a path without a file name";
}

TEST_F(FileIoTest, PersistentDataPathFollowsOverrideThenEnvironment) {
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
