/*
 * Checks work run on another thread whose log lines are held back and whose result or exception
 * surfaces at Take. The capture on the test's thread shows when the lines arrive. A task dropped
 * without Take waits for its work and passes on its log all the same.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/core/background_task.h"
#include "platform/core/log.h"

using namespace eng;

namespace {

TEST(BackgroundTaskTest, ResultAndLogReachTheTakerInOrderAndFailuresAreThrownThere) {
    LogCapture log;
    BackgroundTask<int> task([] {
        Log::Info("first");
        Log::Warning("second");
        return 42;
    });
    while (!task.ready())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(log.entries().empty()) << "held back until taken";
    EXPECT_EQ(task.Take(), 42);
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].message, "first");
    EXPECT_EQ(log.entries()[1].level, LogLevel::Warning);
    // Taking the result uses the task up.
    EXPECT_FALSE(task.valid());

    BackgroundTask<int> failing([]() -> int { throw std::runtime_error("broken file"); });
    EXPECT_THROW(failing.Take(), std::runtime_error);
}

TEST(BackgroundTaskTest, ADroppedTaskWaitsForItsWorkAndStillLogs) {
    LogCapture log;
    {
        BackgroundTask<int> task([] {
            // Keeps the work unfinished when the scope ends, so the zero count afterwards shows
            // that the destructor waited.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Log::Error("late");
            return 1;
        });
        EXPECT_EQ(BackgroundTasksRunning(), 1);
    }
    EXPECT_EQ(BackgroundTasksRunning(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "late"));
    // Replacing a task drops the old one the same way.
    BackgroundTask<int> task([] { return 1; });
    task = BackgroundTask<int>([] { return 2; });
    EXPECT_EQ(task.Take(), 2);
}

} // namespace
