// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// A recording's region cut out of a monitor's stream: where the screen rectangle lies in the
// stream's pixels, and what is copied from there.
#include <gtest/gtest.h>

#include "platform/fake/FakeScreenStreams.h"
#include "recording/StreamRegion.h"

namespace dravemo::test {
namespace {

std::unique_ptr<ScreenStream> Stream(int32_t width, int32_t height) {
    return std::make_unique<FakeScreenStream>(width, height, "", std::make_shared<FakeStreamState>());
}

TEST(StreamRegion, MapsScreenRectanglesOntoTheStreamsPixels) {
    struct Case {
        const char* What;
        TRect Monitor;
        int32_t StreamWidth, StreamHeight;
        TRect Screen;
        TRect Expected;
    };
    const Case cases[] = {
        {"same scale", {0, 0, 1280, 800}, 1280, 800, {100, 50, 300, 250}, {100, 50, 300, 250}},
        {"second monitor", {1280, 0, 2560, 1024}, 1280, 1024, {1300, 10, 1400, 60}, {20, 10, 120, 60}},
        {"scale 2", {0, 0, 640, 400}, 1280, 800, {10, 20, 110, 70}, {20, 40, 220, 140}},
        {"scale 1.5", {0, 0, 1280, 720}, 1920, 1080, {101, 3, 201, 103}, {151, 4, 301, 154}},
        {"whole monitor", {0, 0, 640, 400}, 1280, 800, {0, 0, 640, 400}, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases) {
        StreamRegion region(Stream(c.StreamWidth, c.StreamHeight), c.Monitor);
        EXPECT_EQ(region.StreamRect(c.Screen), c.Expected) << c.What;
    }
}

TEST(StreamRegion, CopiesTheRectangleFromTheNewestFrame) {
    StreamRegion region(Stream(1280, 800), {0, 0, 1280, 800});
    ASSERT_TRUE(region.WaitForFirstFrame(std::chrono::milliseconds(10)));
    TBitmap frame(4, 2);
    ASSERT_TRUE(region.CopyIfChanged({300, 7, 304, 9}, frame));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = frame.ScanLine(y) + x * 4;
            EXPECT_EQ(p[0], static_cast<uint8_t>(300 + x)) << x << "," << y;
            EXPECT_EQ(p[1], 7 + y) << x << "," << y;
            EXPECT_EQ(p[2], 0x5A);
        }
    }
}

// A still screen is copied once: the same rectangle of the same frame is not copied again,
// a new frame or a moved rectangle is.
TEST(StreamRegion, CopiesOnlyWhatChanged) {
    auto state = std::make_shared<FakeStreamState>();
    StreamRegion region(std::make_unique<FakeScreenStream>(64, 64, "", state), {0, 0, 64, 64});
    TBitmap frame(2, 2);
    EXPECT_TRUE(region.CopyIfChanged({0, 0, 2, 2}, frame));
    frame.ScanLine(0)[0] = 0xEE;
    EXPECT_FALSE(region.CopyIfChanged({0, 0, 2, 2}, frame));
    EXPECT_EQ(frame.ScanLine(0)[0], 0xEE) << "copied although nothing changed";
    ++state->Frames;
    EXPECT_TRUE(region.CopyIfChanged({0, 0, 2, 2}, frame));
    EXPECT_EQ(frame.ScanLine(0)[0], 0);
    EXPECT_TRUE(region.CopyIfChanged({5, 0, 7, 2}, frame));
    EXPECT_EQ(frame.ScanLine(0)[0], 5);
    EXPECT_FALSE(region.CopyIfChanged({5, 0, 7, 2}, frame));
}

// A stream that the desktop ended before its first frame gives up at once: with an hour's limit
// a wait that missed the end would outlast the test's own time-out.
TEST(StreamRegion, AStreamEndedBeforeItsFirstFrameIsNoFrame) {
    class Silent : public FakeScreenStream {
    public:
        using FakeScreenStream::FakeScreenStream;
        bool CopyLatest(const PixelBuffer&, ScreenPoint) override { return false; }
        uint64_t FramesReceived() const override { return 0; }
    };
    auto state = std::make_shared<FakeStreamState>();
    state->End.Mark();
    StreamRegion region(std::make_unique<Silent>(64, 64, "", state), {0, 0, 64, 64});
    EXPECT_FALSE(region.WaitForFirstFrame(std::chrono::hours(1)));
}

}  // namespace
}  // namespace dravemo::test
