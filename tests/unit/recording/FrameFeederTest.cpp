// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "recording/FrameFeeder.h"

namespace dravemo {
namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand.
class HandClock : public PacingClock {
public:
    Clock::time_point Now() const override { return FNow; }
    void Advance(std::chrono::nanoseconds by) { FNow += by; }

private:
    Clock::time_point FNow = Clock::time_point{} + 1h;
};

// Remembers the first pixel's blue byte of every frame written.
struct FrameLog {
    std::vector<uint8_t> Marks;
    size_t Size = 0;
    bool Open = true;
    FrameFeeder::Sink Sink() {
        return [this](const uint8_t* data, size_t size) {
            if (!Open) return false;
            Marks.push_back(data[0]);
            Size = size;
            return true;
        };
    }
};

TBitmap Marked(int width, int height, uint8_t mark) {
    TBitmap frame(width, height);
    frame.ScanLine(0)[0] = mark;
    return frame;
}

TEST(FrameFeeder, WritesOneFramePerThirtiethOfASecondOfTheClock) {
    HandClock clock;
    FrameLog log;
    FrameFeeder feeder(6, 4, log.Sink(), clock);
    TBitmap frame = Marked(6, 4, 1);
    feeder.Publish(frame);
    feeder.WriteDueFrames();  // frame 0 at the start
    EXPECT_EQ(log.Marks, std::vector<uint8_t>{1});
    EXPECT_EQ(log.Size, 6u * 4u * 4u);

    // Early: nothing is due yet, and the next frame is due a thirtieth after the start.
    clock.Advance(20ms);
    const auto next = feeder.WriteDueFrames();
    EXPECT_EQ(log.Marks.size(), 1u);
    EXPECT_EQ(next - (clock.Now() - 20ms), std::chrono::nanoseconds(33'333'333));

    // Ten seconds in: frames 0 to 300, however the steps fell.
    for (int step = 0; step < 100; ++step) {
        clock.Advance(99'800us);
        feeder.WriteDueFrames();
    }
    EXPECT_EQ(feeder.FramesWritten(), 301);
    EXPECT_EQ(static_cast<int64_t>(log.Marks.size()), feeder.FramesWritten());
}

TEST(FrameFeeder, ASlowGrabRepeatsTheLastFrameAndANewOneIsWrittenNext) {
    HandClock clock;
    FrameLog log;
    FrameFeeder feeder(2, 2, log.Sink(), clock);
    TBitmap frame = Marked(2, 2, 7);
    feeder.Publish(frame);
    feeder.WriteDueFrames();
    // 100 ms without a new frame: frames 1 to 3 repeat the last one.
    clock.Advance(100ms);
    feeder.WriteDueFrames();
    EXPECT_EQ(log.Marks, (std::vector<uint8_t>{7, 7, 7, 7}));
    EXPECT_EQ(feeder.RepeatedFrames(), 3);

    // A new frame is written next, and the repeats stop.
    TBitmap next = Marked(2, 2, 8);
    feeder.Publish(next);
    clock.Advance(34ms);
    feeder.WriteDueFrames();
    EXPECT_EQ(log.Marks, (std::vector<uint8_t>{7, 7, 7, 7, 8}));
    EXPECT_EQ(feeder.RepeatedFrames(), 3);
}

// A writer held up (an encoder starting) writes the frames grabbed meanwhile in order, one per
// due frame, and loses none until the queue is full; then the oldest waiting one goes.
TEST(FrameFeeder, FramesGrabbedWhileTheWriterIsLateAreWrittenInOrder) {
    HandClock clock;
    FrameLog log;
    FrameFeeder feeder(2, 2, log.Sink(), clock);
    TBitmap frame = Marked(2, 2, 0);
    feeder.Publish(frame);
    feeder.WriteDueFrames();
    for (uint8_t mark = 1; mark <= 3; ++mark) {
        frame.ScanLine(0)[0] = mark;
        feeder.Publish(frame);
    }
    clock.Advance(100ms);  // frames 1 to 3 due at once
    feeder.WriteDueFrames();
    EXPECT_EQ(log.Marks, (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(feeder.RepeatedFrames(), 0);
    EXPECT_EQ(feeder.ReplacedFrames(), 0);

    const uint8_t published = FrameFeeder::kQueuedFrames + 2;
    for (uint8_t mark = 1; mark <= published; ++mark) {
        frame.ScanLine(0)[0] = 10 + mark;
        feeder.Publish(frame);
    }
    clock.Advance(1s);
    feeder.WriteDueFrames();
    EXPECT_EQ(feeder.ReplacedFrames(), 2);
    // The newest frames in order (the two oldest dropped), then the last one repeated.
    std::vector<uint8_t> expected;
    for (uint8_t mark = 3; mark <= published; ++mark) expected.push_back(10 + mark);
    expected.push_back(10 + published);
    const std::vector<uint8_t> next(log.Marks.begin() + 4, log.Marks.begin() + 4 + static_cast<long>(expected.size()));
    EXPECT_EQ(next, expected);
}

// Grabs follow the writes: each is made `lead` before the first frame not yet due by then, so
// one grab comes for each frame written, whenever the previous one ended.
TEST(FrameFeeder, SchedulesEachGrabJustBeforeTheNextFrameIsDue) {
    HandClock clock;
    FrameLog log;
    FrameFeeder feeder(2, 2, log.Sink(), clock);
    const auto start = clock.Now();
    feeder.WriteDueFrames();  // the schedule starts with frame 0, due now
    const auto frame = [&](int n) { return start + std::chrono::nanoseconds(n * 1'000'000'000LL / 30); };
    struct Step {
        std::chrono::microseconds At;  // since the start
        int NextFrame;                 // the frame the next grab is for
    };
    const Step steps[] = {
        {0us, 1},        // just after frame 0 was grabbed
        {25'000us, 1},   // the grab for frame 1 ran a little early
        {26'000us, 2},   // ... or just on time: frame 2 is next
        {40'000us, 2},   // a late grab still serves frame 2
        {60'000us, 3},   // within the lead of frame 2: too late for it
        {1'000'000us, 31},
    };
    for (const Step& step : steps) {
        clock.Advance(start + step.At - clock.Now());
        EXPECT_EQ(feeder.NextGrabTime(8ms), frame(step.NextFrame) - 8ms) << step.At.count() << " us";
    }
    // The timer's delay rounds up to whole milliseconds: 1 s in, frame 31 is due at 1033.3 ms,
    // its grab at 1025.3 ms.
    EXPECT_EQ(feeder.NextGrabDelay(), 26ms);
}

TEST(FrameFeeder, PublishSwapsBuffersAndRefusesAFrameOfAnotherSize) {
    HandClock clock;
    FrameLog log;
    FrameFeeder feeder(4, 2, log.Sink(), clock);
    TBitmap frame = Marked(4, 2, 5);
    const uint8_t* pixels = frame.Bits();
    feeder.Publish(frame);
    EXPECT_NE(frame.Bits(), pixels);  // handed over without a copy
    EXPECT_EQ(frame.Width(), 4);

    TBitmap wrong = Marked(3, 2, 6);
    feeder.Publish(wrong);
    feeder.WriteDueFrames();
    EXPECT_EQ(log.Marks, std::vector<uint8_t>{5});
}

TEST(FrameFeeder, AReaderThatHasGoneEndsTheFeed) {
    HandClock clock;
    FrameLog log;
    FrameFeeder feeder(2, 2, log.Sink(), clock);
    feeder.WriteDueFrames();
    log.Open = false;
    clock.Advance(1s);
    feeder.WriteDueFrames();
    EXPECT_TRUE(feeder.SinkClosed());
    EXPECT_EQ(feeder.FramesWritten(), 1);
    clock.Advance(1s);
    feeder.WriteDueFrames();
    EXPECT_EQ(log.Marks.size(), 1u);
}

TEST(FrameFeeder, ItsThreadKeepsBehindTheSteadyClockAndStopsWriting) {
    std::atomic<int> written{0};
    FrameFeeder feeder(2, 2, [&](const uint8_t*, size_t) { return ++written, true; });
    const auto start = std::chrono::steady_clock::now();
    feeder.Start();
    std::this_thread::sleep_for(500ms);
    feeder.Stop();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int after = written;
    // It wrote frames, and never ran ahead of the clock.
    EXPECT_GE(after, 5);
    EXPECT_LE(after, seconds * 30 + 1);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(written, after);
}

}  // namespace
}  // namespace dravemo
