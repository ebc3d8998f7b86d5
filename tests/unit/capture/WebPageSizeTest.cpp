// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "capture/WebPageSize.h"

namespace dravemo {
namespace {

struct SizeCase {
    const char* Name;
    TPageExtents Extents;
    int Width, Height, CaptureWidth;
};

// The body's width plus 25 (the 19 of the border and scroll-bar allowance, cut off again, and
// 6), raised to the root's and the frames' extents, the 100 rule before the cut.
const SizeCase kCases[] = {
    {"BodyAlone", {{800, 3000}, {0, 0}, {}}, 825, 3000, 806},
    {"RootWiderAndTaller", {{800, 3000}, {1200, 3100}, {}}, 1200, 3100, 1181},
    {"RootNarrowerThanBodyWithAllowance", {{800, 300}, {820, 200}, {}}, 825, 300, 806},
    {"FramesRaiseBoth", {{300, 200}, {320, 250}, {{1000, 150}, {400, 5000}}}, 1000, 5000, 981},
    {"SmallWidthBecomes1024", {{60, 3000}, {70, 3000}, {}}, 1024, 3000, 1005},
    {"SmallHeightBecomes768", {{800, 99}, {800, 99}, {}}, 825, 768, 806},
    {"EmptyPage", {{0, 0}, {0, 0}, {}}, 1024, 768, 1005},
    {"Exactly100StaysSmall", {{75, 100}, {0, 0}, {}}, 100, 100, 81},
    {"FrameAloneCanLiftTheMinimum", {{10, 10}, {10, 10}, {{150, 120}}}, 150, 120, 131},
    {"HugeNumbersDoNotOverflow",
     {{0x7fffffff, 0x7fffffff}, {0, 0}, {}},
     0x7fffffff,
     0x7fffffff,
     0x7fffffff - 19},
};

class PageSizeRule : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PageSizeRule, Computes) {
    const SizeCase& c = GetParam();
    const TPageSize size = PageSize(c.Extents);
    EXPECT_EQ(size.Width, c.Width);
    EXPECT_EQ(size.Height, c.Height);
    EXPECT_EQ(size.CaptureWidth, c.CaptureWidth);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageSizeRule, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace dravemo
