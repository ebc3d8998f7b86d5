// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pipewire/LatestFrame.h"

namespace dravemo {
namespace {

// A block as a producer hands it over: `offset` bytes of padding, then `height` rows of `stride`
// bytes whose pixels carry their own place (x in the first byte, y in the second, 0xAB, 0xCD)
// and whose padding is 0xEE.
std::vector<uint8_t> Block(size_t offset, int width, int height, int stride) {
    std::vector<uint8_t> bytes(offset + static_cast<size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bytes.data() + offset + static_cast<size_t>(y) * stride + x * 4;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 0xAB;
            p[3] = 0xCD;
        }
    }
    return bytes;
}

// The pixel at (x, y) of a target holds that place.
::testing::AssertionResult HoldsPlace(const std::vector<uint8_t>& target, int stride, int x,
                                      int y) {
    const uint8_t* p = target.data() + static_cast<size_t>(y) * stride + x * 4;
    if (p[0] == x && p[1] == y && p[2] == 0xAB && p[3] == 0xCD)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") holds " << int(p[0]) << ","
                                         << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
}

TEST(LatestFrame, CopiesAFrameWithOffsetAndPaddedRowsPixelForPixel) {
    const std::vector<uint8_t> block = Block(64, 5, 3, 32);
    LatestFrame frame;
    ASSERT_TRUE(frame.Store({block.data(), block.size(), 64, 32, 5, 3}));

    // A target with padded rows of its own: the padding stays untouched.
    std::vector<uint8_t> target(3 * 24, 0x11);
    ASSERT_TRUE(frame.CopyTo({target.data(), 5, 3, 24}));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_TRUE(HoldsPlace(target, 24, x, y));
        for (int i = 20; i < 24; ++i) EXPECT_EQ(target[y * 24 + i], 0x11) << "row " << y;
    }
}

TEST(LatestFrame, CopiesOnlyWhatTargetAndFrameShare) {
    const std::vector<uint8_t> block = Block(0, 4, 4, 16);
    LatestFrame frame;
    ASSERT_TRUE(frame.Store({block.data(), block.size(), 0, 16, 4, 4}));

    std::vector<uint8_t> small(2 * 2 * 4, 0x11);
    ASSERT_TRUE(frame.CopyTo({small.data(), 2, 2, 8}));
    EXPECT_TRUE(HoldsPlace(small, 8, 1, 1));

    // A larger target keeps what lies beyond the frame.
    std::vector<uint8_t> large(6 * 6 * 4, 0x11);
    ASSERT_TRUE(frame.CopyTo({large.data(), 6, 6, 24}));
    EXPECT_TRUE(HoldsPlace(large, 24, 3, 3));
    EXPECT_EQ(large[4 * 24 + 4 * 4], 0x11);
}

// A region's frames: copied from a point inside the frame, never from beyond its edges.
TEST(LatestFrame, CopiesFromAPointOfTheFrame) {
    const std::vector<uint8_t> block = Block(0, 5, 4, 20);
    LatestFrame frame;
    ASSERT_TRUE(frame.Store({block.data(), block.size(), 0, 20, 5, 4}));

    std::vector<uint8_t> target(2 * 2 * 4, 0x11);
    ASSERT_TRUE(frame.CopyTo({target.data(), 2, 2, 8}, {3, 2}));
    EXPECT_EQ(target[0], 3);
    EXPECT_EQ(target[1], 2);
    EXPECT_EQ(target[8 + 4], 4);
    EXPECT_EQ(target[8 + 5], 3);

    // Near the edge only what lies inside is copied; points outside copy nothing.
    std::vector<uint8_t> edge(2 * 2 * 4, 0x11);
    ASSERT_TRUE(frame.CopyTo({edge.data(), 2, 2, 8}, {4, 3}));
    EXPECT_EQ(edge[0], 4);
    EXPECT_EQ(edge[4], 0x11);
    EXPECT_EQ(edge[8], 0x11);
    for (const ScreenPoint outside : {ScreenPoint{9, 0}, ScreenPoint{0, 7}}) {
        std::vector<uint8_t> none(16, 0x11);
        EXPECT_TRUE(frame.CopyTo({none.data(), 2, 2, 8}, outside));
        EXPECT_EQ(none, std::vector<uint8_t>(16, 0x11));
    }
}

TEST(LatestFrame, GivesNothingBeforeTheFirstFrame) {
    LatestFrame frame;
    std::vector<uint8_t> target(16, 0x11);
    EXPECT_FALSE(frame.CopyTo({target.data(), 2, 2, 8}));
    EXPECT_EQ(target, std::vector<uint8_t>(16, 0x11));
}

// Chunks that do not hold a whole frame are refused and the last good frame stays.
TEST(LatestFrame, SkipsChunksThatDoNotHoldAWholeFrame) {
    const std::vector<uint8_t> good = Block(0, 4, 2, 16);
    const std::vector<uint8_t> other(64, 0x77);
    struct Case {
        const char* What;
        FrameChunk Chunk;
    };
    const Case cases[] = {
        {"no data", {nullptr, 64, 0, 16, 4, 2}},
        {"zero width", {other.data(), 64, 0, 16, 0, 2}},
        {"zero height", {other.data(), 64, 0, 16, 4, 0}},
        {"stride below a row", {other.data(), 64, 0, 12, 4, 2}},
        {"negative stride", {other.data(), 64, 0, -16, 4, 2}},
        {"block one byte short", {other.data(), 31, 0, 16, 4, 2}},
        {"offset beyond the block", {other.data(), 64, 65, 16, 4, 2}},
        {"offset leaves too little", {other.data(), 64, 40, 16, 4, 2}},
    };
    LatestFrame frame;
    ASSERT_TRUE(frame.Store({good.data(), good.size(), 0, 16, 4, 2}));
    for (const Case& c : cases) {
        EXPECT_FALSE(HoldsWholeFrame(c.Chunk)) << c.What;
        EXPECT_FALSE(frame.Store(c.Chunk)) << c.What;
    }
    EXPECT_EQ(frame.Count(), 1u) << "a refused chunk counts as a frame";
    std::vector<uint8_t> target(32, 0);
    ASSERT_TRUE(frame.CopyTo({target.data(), 4, 2, 16}));
    EXPECT_TRUE(HoldsPlace(target, 16, 3, 1));

    // The last row needs only its pixels, not a whole stride.
    EXPECT_TRUE(HoldsWholeFrame({other.data(), 16 + 16, 0, 16, 4, 2}));
}

}  // namespace
}  // namespace dravemo
