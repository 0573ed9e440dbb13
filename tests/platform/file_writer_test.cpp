/*
 * Exercises a background file writer against a real scratch folder. WriteSoon queues text for a
 * path, Flush waits until the queue is on disk, and TakeOutcomes then hands over the results for
 * one path. Each test starts with an empty folder, so file contents and outcome counts come from
 * that test alone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/file_io.h"
#include "platform/core/file_writer.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("tidyup_writer_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FileWriterTest, ABurstOfWritesEndsOnTheLastAndCostsOneWrite) {
    FileWriter writer;
    // A large write keeps the thread busy while the burst for the other file comes in.
    writer.WriteSoon(dir / "large", std::string(size_t(64) << 20, 'x'));
    for (int i = 0; i < 100; ++i)
        writer.WriteSoon(dir / "Save.dat", "save " + std::to_string(i));
    writer.Flush();
    EXPECT_EQ(ReadFile(dir / "Save.dat"), "save 99");
    const auto outcomes = writer.TakeOutcomes(dir / "Save.dat");
    ASSERT_EQ(outcomes.size(), 1u) << "the waiting writes gave way to the newest";
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_TRUE(writer.TakeOutcomes(dir / "Save.dat").empty()) << "taken once";
    // One write for the large file and one for "save 99"; the other 99 saves never reached the
    // disk.
    EXPECT_EQ(writer.writesDone(), 2u);
}

TEST_F(FileWriterTest, AFailedWriteIsReportedAndTheWriterGoesOn) {
    FileWriter writer;
    // A plain file stands where the next path needs a folder, so that write has to fail.
    std::ofstream(dir / "plain") << "a file, not a folder";
    writer.WriteSoon(dir / "plain" / "Save.dat", "lost");
    writer.WriteSoon(dir / "Save.dat", "kept");
    writer.Flush();
    const auto failed = writer.TakeOutcomes(dir / "plain" / "Save.dat");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_FALSE(failed[0].ok);
    EXPECT_NE(failed[0].error.find("cannot create"), std::string::npos) << failed[0].error;
    EXPECT_EQ(ReadFile(dir / "Save.dat"), "kept");
}

TEST_F(FileWriterTest, QueuedWritesLandBeforeTheWriterStops) {
    {
        // Leaving this scope without a Flush makes the destructor finish the five queued writes.
        FileWriter writer;
        for (int i = 0; i < 5; ++i)
            writer.WriteSoon(dir / ("file" + std::to_string(i)), "bytes");
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ReadFile(dir / ("file" + std::to_string(i))), "bytes");
}

} // namespace
