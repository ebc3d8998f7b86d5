// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/portal/PortalScreenCast.h"

namespace dravemo {
namespace {

TEST(PortalScreenCast, CursorModeIsTheWantedOneWhereOfferedElseTheOtherElseNone) {
    struct Case {
        uint32_t Available;
        bool Embed;
        uint32_t Mode;
    };
    const Case cases[] = {
        {1 | 2 | 4, true, 2}, {1 | 2 | 4, false, 1},  // everything offered
        {1, true, 1},         {2, false, 2},          // only the other one
        {1 | 4, true, 1},     {4, true, 0},           // metadata alone is no picture mode
        {0, false, 0},                                // the property was not readable
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortalScreenCast::CursorMode(c.Available, c.Embed), c.Mode)
            << "available " << c.Available << " embed " << c.Embed;
    }
}

// A grant the desktop does not accept fails the step; the user's refusal and a missing answer
// are final and must not bring a second dialog.
TEST(PortalScreenCast, OnlyAFailedStepIsTriedAgainWithoutTheGrant) {
    using Status = PortalReply::Status;
    EXPECT_TRUE(PortalScreenCast::RetryWithoutGrant({Status::Answered, 2, {}, {}}));
    EXPECT_TRUE(PortalScreenCast::RetryWithoutGrant({Status::Failed, 2, {}, QStringLiteral("x")}));
    EXPECT_FALSE(PortalScreenCast::RetryWithoutGrant({Status::Answered, 1, {}, {}}));
    EXPECT_FALSE(PortalScreenCast::RetryWithoutGrant({Status::NoAnswer, 2, {}, {}}));
}

}  // namespace
}  // namespace dravemo
