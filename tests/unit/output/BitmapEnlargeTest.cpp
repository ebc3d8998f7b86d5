// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "output/BitmapEnlarge.h"

namespace dravemo::test {
namespace {

TEST(EnlargeThreeTimes, TripleSizeWithUniformAreasKeptAndEdgesBlendedOneStepEachSide) {
    // Black then white across; the same in every row.
    TBitmap bitmap(2, 2);
    for (int y = 0; y < 2; ++y) bitmap.SetPixelRGB(1, y, 0xFFFFFF);
    EnlargeThreeTimes(bitmap);
    ASSERT_EQ(bitmap.Width(), 6);
    ASSERT_EQ(bitmap.Height(), 6);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf32bit);
    const uint8_t expected[6] = {0, 0, 85, 170, 255, 255};
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const uint8_t* p = bitmap.ScanLine(y) + x * 4;
            EXPECT_EQ(p[0], expected[x]) << x << "," << y;
            EXPECT_EQ(p[1], expected[x]) << x << "," << y;
            EXPECT_EQ(p[2], expected[x]) << x << "," << y;
        }
    }
}

TEST(EnlargeThreeTimes, ChannelsAndDirectionsStaySeparate) {
    // One column of three pixels: red, green, blue from the top; 24 bits per pixel.
    TBitmap bitmap(1, 3, TPixelFormat::pf24bit);
    bitmap.SetPixelRGB(0, 0, 0xFF0000);
    bitmap.SetPixelRGB(0, 1, 0x00FF00);
    bitmap.SetPixelRGB(0, 2, 0x0000FF);
    EnlargeThreeTimes(bitmap);
    ASSERT_EQ(bitmap.Width(), 3);
    ASSERT_EQ(bitmap.Height(), 9);
    // Rows 3..5 belong to the green pixel: its outer rows take a third of red above and of
    // blue below, and those pixels a third of green in turn.
    EXPECT_EQ(bitmap.PixelRGB(1, 0), 0xFF0000u);
    EXPECT_EQ(bitmap.PixelRGB(1, 2), 0xAA5500u);
    EXPECT_EQ(bitmap.PixelRGB(1, 3), 0x55AA00u);
    EXPECT_EQ(bitmap.PixelRGB(1, 4), 0x00FF00u);
    EXPECT_EQ(bitmap.PixelRGB(1, 5), 0x00AA55u);
    EXPECT_EQ(bitmap.PixelRGB(1, 6), 0x0055AAu);
    EXPECT_EQ(bitmap.PixelRGB(0, 8), 0x0000FFu);
}

TEST(EnlargeThreeTimes, ACaptureOf200By100Becomes600By300AndAnEmptyOneStaysEmpty) {
    TBitmap bitmap(200, 100);
    EnlargeThreeTimes(bitmap);
    EXPECT_EQ(bitmap.Width(), 600);
    EXPECT_EQ(bitmap.Height(), 300);
    TBitmap empty;
    EnlargeThreeTimes(empty);
    EXPECT_TRUE(empty.Empty());
}

}  // namespace
}  // namespace dravemo::test
