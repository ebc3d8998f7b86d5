// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <thread>

#include "app/ExitDeadline.h"

namespace dravemo {
namespace {

// A process that does not unwind by itself is ended at the deadline, and says so.
TEST(ExitDeadline, EndsAProcessThatDoesNotEndByItself) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ArmExitDeadline(std::chrono::seconds(1));
            std::this_thread::sleep_for(std::chrono::seconds(30));
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "did not end after the end of the session");
}

}  // namespace
}  // namespace dravemo
