// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <thread>

#include "platform/posix/PosixConsoleProcesses.h"
#include "recording/ConsoleErrors.h"
#include "recording/ProcessTimer.h"
#include "recording/ProcessTimerRegistry.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestApplication.h"

namespace dravemo {
namespace {

// The registry is a single shared instance, so a timer left registered would change the counts
// seen by later tests.
class ProcessTimerTest : public ::testing::Test {
protected:
    void SetUp() override { test::TestApplication(); }
    PosixConsoleProcesses processes;
    TProcessTimerRegistry& registry = TProcessTimerRegistry::Instance();
};

// A second SetEnabled(true) must not register the timer again; Ending both disables the timer and
// unregisters it.
TEST_F(ProcessTimerTest, EnablingTwiceRegistersOnceAndEndingUnregisters) {
    TProcessTimer timer(processes);
    timer.SetEnabled(true);
    timer.SetEnabled(true);
    EXPECT_EQ(registry.Count(), 1u);
    timer.Ending();
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(registry.Count(), 0u);
}

TEST_F(ProcessTimerTest, TicksCountSecondsAndWakeTheWorker) {
    TProcessTimer timer(processes);
    timer.Beginning();
    // Events are pumped inside the wait because the ticks are delivered through this thread's
    // event loop.
    ASSERT_TRUE(test::WaitUntil([&] {
        QCoreApplication::processEvents();
        return timer.SinceBeginning() >= 2;
    }));
    EXPECT_GE(timer.SinceLastOutput(), 2);
    timer.NewOutput();
    EXPECT_EQ(timer.SinceLastOutput(), 0);
    // A zero timeout only polls, so index 0 shows the ticks have already signalled the timer's
    // event.
    Waitable* const event[] = {&timer.Event()};
    EXPECT_EQ(processes.WaitAny(event, std::chrono::milliseconds(0)), 0);
    timer.Beginning();  // a new run starts from zero again
    EXPECT_EQ(timer.SinceBeginning(), 0);
    timer.Ending();
}

// A plain std::thread has no event loop, so enabling throws EProcessTimer and leaves the timer off
// and unregistered.
TEST_F(ProcessTimerTest, ThreadWithoutEventLoopCannotStartIt) {
    TProcessTimer timer(processes);
    std::string message;
    std::thread([&] {
        try {
            timer.SetEnabled(true);
        } catch (const EProcessTimer& e) {
            message = e.what();
        }
    }).join();
    EXPECT_EQ(message, "could not start timer");
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(registry.Count(), 0u);
}

}  // namespace
}  // namespace dravemo
