// Where a run finds its assets: `cmake --install` makes a game that runs from any folder with
// the assets it installed, and --assets or TIDYUP_ASSETS choose another folder.
#if defined(TIDYUP_EXE) && defined(TIDYUP_BINARY_DIR)

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/app_run.h"

namespace {

namespace fs = std::filesystem;
using tidyup_test::AppRun;

// Each test gets an empty scratch folder and an environment that does not already pick an asset
// folder, so what the game reports comes from the test's own arguments.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("TIDYUP_REMOTE");
        unsetenv("TIDYUP_ASSETS");
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process share the path, so it is emptied before use as well as after.
        dir_ = fs::temp_directory_path() / ("tidyup_install_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        unsetenv("TIDYUP_ASSETS");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(InstallTest, AnInstalledGameRunsFromAnywhereWithTheAssetsItInstalled) {
    const fs::path prefix = dir_ / "prefix";
    // Stripped: the game as it ships, and a fraction of the build's copy on disk.
    const std::string install = "cmake --install " + std::string(TIDYUP_BINARY_DIR) + " --strip --prefix " +
                                prefix.string() + " >" + (dir_ / "install.txt").string() + " 2>&1";
    // The command's output goes to a file and is read back only when the exit status is not 0.
    ASSERT_EQ(std::system(install.c_str()), 0) << tidyup_test::ReadAll(dir_ / "install.txt");
    const fs::path exe = prefix / "bin" / "tidyup";
    ASSERT_TRUE(fs::exists(exe));
    ASSERT_TRUE(fs::exists(prefix / "share" / "tidyup" / "assets" / "Levels" / "Level_001.json"));

    // Run from another folder, through a command of its own rather than the build's.
    const std::string run = "cd / && " + exe.string() + " --headless --data " + (dir_ / "data").string() +
                            " --drive - <<< state >" + (dir_ / "out.txt").string() + " 2>" +
                            (dir_ / "err.txt").string();
    // The here-string `<<<` is bash syntax, while std::system hands its command to sh, so bash is
    // called by name. The single quotes keep the outer shell from reading the redirections itself.
    ASSERT_EQ(std::system(("bash -c '" + run + "'").c_str()), 0) << tidyup_test::ReadAll(dir_ / "err.txt");
    const std::string err = tidyup_test::ReadAll(dir_ / "err.txt");
    EXPECT_NE(err.find("Assets from " + (prefix / "share" / "tidyup" / "assets").string() +
                       " (the install folder)"),
              std::string::npos)
        << err;
    EXPECT_NE(tidyup_test::ReadAll(dir_ / "out.txt").find("\"state\":\"Ready\""), std::string::npos);
}

TEST_F(InstallTest, TheOptionAndTheVariableChooseTheAssetsAndAFolderWithoutAssetsIsRefused) {
    const fs::path copy = dir_ / "copy";
    fs::copy(TIDYUP_ASSETS_DIR, copy, fs::copy_options::recursive);
    const std::string data = " --headless --data " + (dir_ / "data").string() + " --drive -";
    // `data` starts with a space, so it can follow the folder name directly.
    AppRun chosen = tidyup_test::RunTidyup(dir_, "--assets " + copy.string() + data, "state\n");
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
    EXPECT_NE(chosen.err.find("Assets from " + copy.string() + " (--assets)"), std::string::npos)
        << chosen.err;

    setenv("TIDYUP_ASSETS", copy.c_str(), 1);
    // No --assets here, so the variable alone has to pick the folder.
    AppRun fromVariable = tidyup_test::RunTidyup(dir_, data, "state\n");
    EXPECT_NE(fromVariable.err.find("Assets from " + copy.string() + " (TIDYUP_ASSETS)"), std::string::npos)
        << fromVariable.err;
    unsetenv("TIDYUP_ASSETS");

    // Nothing creates this folder, and the variable is already unset, so the option is the only
    // choice left. The run must end with code 2 and print no state line.
    AppRun refused = tidyup_test::RunTidyup(dir_, "--assets " + (dir_ / "empty").string() + data, "state\n");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("holds no game assets"), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.states.empty());
}

} // namespace

#endif
