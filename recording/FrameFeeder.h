// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "capture/TBitmap.h"
#include "recording/FramePacer.h"
#include "recording/PacingClock.h"

namespace dravemo {

// Writes the region's frames to the encoder at exactly 30 a second by the wall clock, on a
// thread of its own so that a slow encoder never holds up the window. Published frames wait in
// a short queue and are written in order, one each time a frame is due, so that an encoder that
// stalls for a moment (as it does while starting) loses none; when none came since the last
// one, that one is written again, so that the video lasts as long as the recording.
class FrameFeeder {
public:
    // Writes the bytes of one frame; false when the reader has gone.
    using Sink = std::function<bool(const uint8_t* data, size_t size)>;
    static constexpr int kFramesPerSecond = 30;
    // How long before a frame is due the region is grabbed for it: the grab takes a
    // millisecond or two, and the grabbing thread may be busy for a few more.
    static constexpr std::chrono::milliseconds kGrabLead{8};

    FrameFeeder(int width, int height, Sink sink,
                const PacingClock& clock = SteadyPacingClock::Instance());
    ~FrameFeeder();
    FrameFeeder(const FrameFeeder&) = delete;
    FrameFeeder& operator=(const FrameFeeder&) = delete;

    // Frames that may wait for the writer (a quarter of a second: an encoder's start from a cold
    // cache); beyond them the oldest waiting one is replaced.
    static constexpr size_t kQueuedFrames = 8;

    // Hands over a new frame of the feeder's size without copying it: `frame` comes back
    // holding a buffer of the same size (an older frame's), to be overwritten by the next grab.
    void Publish(TBitmap& frame);
    // Starts the writing thread; the first frame is due at once.
    void Start();
    // Stops writing and waits for the thread (a write in progress ends first).
    void Stop();

    // When the next grab should be made so that it is published `lead` before the first frame
    // due after it: grabs made on this schedule come once a frame, each in time for its write.
    FramePacer::Clock::time_point NextGrabTime(FramePacer::Clock::duration lead = kGrabLead) const;
    // How long from now until NextGrabTime, in whole milliseconds for a timer (never negative).
    std::chrono::milliseconds NextGrabDelay() const;

    // Writes every frame due by now and returns when the next one is due. The thread's step;
    // a test drives it on its own clock without Start.
    FramePacer::Clock::time_point WriteDueFrames();

    int64_t FramesWritten() const { return FWritten; }
    // Frames that were written again because no new one had come.
    int64_t RepeatedFrames() const { return FRepeated; }
    // Published frames dropped unwritten because the queue was full (the writer was late).
    int64_t ReplacedFrames() const { return FReplaced; }
    // Whether the sink reported its reader gone or failed; nothing more is written then.
    bool SinkClosed() const { return FSinkClosed; }

private:
    void Run();
    FramePacer::Clock::time_point NextGrabTimeAfter(FramePacer::Clock::time_point now,
                                                    FramePacer::Clock::duration lead) const;

    const PacingClock& FClock;
    Sink FSink;
    const int FWidth;
    const int FHeight;
    // The frame being written (the thread's), the published ones waiting in order, and spare
    // buffers to hand back to the grabber.
    TBitmap FFront;
    std::deque<TBitmap> FQueue;
    std::vector<TBitmap> FSpare;
    std::mutex FLock;
    std::condition_variable FWake;
    bool FStopping = false;
    // Set before the thread starts (or by the first step) and never changed after.
    std::optional<FramePacer> FPacer;
    std::atomic<int64_t> FWritten{0};
    std::atomic<int64_t> FRepeated{0};
    std::atomic<int64_t> FReplaced{0};
    std::atomic<bool> FSinkClosed{false};
    std::thread FThread;
};

}  // namespace dravemo
