// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "capture/TBitmap.h"
#include "recording/FramePacer.h"
#include "recording/PacingClock.h"

namespace dravemo {

// Writes the region's frames to the encoder at exactly 30 a second by the wall clock, on a
// thread of its own so that a slow encoder never holds up the window. The newest published
// frame is written when one is due; when none came since the last one, that one is written
// again, so that the video lasts as long as the recording.
class FrameFeeder {
public:
    // Writes the bytes of one frame; false when the reader has gone.
    using Sink = std::function<bool(const uint8_t* data, size_t size)>;
    static constexpr int kFramesPerSecond = 30;

    FrameFeeder(int width, int height, Sink sink,
                const PacingClock& clock = SteadyPacingClock::Instance());
    ~FrameFeeder();
    FrameFeeder(const FrameFeeder&) = delete;
    FrameFeeder& operator=(const FrameFeeder&) = delete;

    // Hands over a new frame of the feeder's size by swapping buffers: `frame` comes back
    // holding an older frame, to be overwritten by the next grab.
    void Publish(TBitmap& frame);
    // Starts the writing thread; the first frame is due at once.
    void Start();
    // Stops writing and waits for the thread (a write in progress ends first).
    void Stop();

    // Writes every frame due by now and returns when the next one is due. The thread's step;
    // a test drives it on its own clock without Start.
    FramePacer::Clock::time_point WriteDueFrames();

    int64_t FramesWritten() const { return FWritten; }
    // Frames that were written again because no new one had come.
    int64_t RepeatedFrames() const { return FRepeated; }
    // Whether the sink reported its reader gone or failed; nothing more is written then.
    bool SinkClosed() const { return FSinkClosed; }

private:
    void Run();

    const PacingClock& FClock;
    Sink FSink;
    // The frame being written (the thread's) and the newest published one.
    TBitmap FFront;
    TBitmap FPending;
    bool FHasPending = false;
    std::mutex FLock;
    std::condition_variable FWake;
    bool FStopping = false;
    std::optional<FramePacer> FPacer;
    std::atomic<int64_t> FWritten{0};
    std::atomic<int64_t> FRepeated{0};
    std::atomic<bool> FSinkClosed{false};
    std::thread FThread;
};

}  // namespace dravemo
