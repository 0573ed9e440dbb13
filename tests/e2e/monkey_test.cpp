// Random play: seeded scripts of random driver commands across levels and windows, played by
// the tidyup executable (under the sanitizers in the test build). No crash, hang, sanitizer
// report or error line, and every state line keeps the invariants (tools/monkey/monkey.h).
// tools/monkey runs the same for millions of commands.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "monkey/monkey.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCommands = 750;

class MonkeyTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        unsetenv("TIDYUP_REMOTE");
        unsetenv("TIDYUP_ASSETS");
        dir_ = fs::temp_directory_path() /
               ("tidyup_monkey_e2e_" + std::to_string(getpid()) + "_" + std::to_string(GetParam()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(MonkeyTest, RandomPlayKeepsTheInvariantsAndLogsNoError) {
    const monkey::RunReport r =
        monkey::Run(TIDYUP_EXE, dir_ / "data", uint64_t(GetParam()), kCommands, 240.0);
    EXPECT_EQ(r.states, kCommands);
    for (const std::string& f : r.failures)
        ADD_FAILURE() << f;
    std::cout << "seed " << GetParam() << ": " << r.states << " commands in " << r.seconds << " s, "
              << r.driveFailures << " not carried out\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Values(1, 2, 3, 4));

} // namespace

#endif
