// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/FrameFeeder.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace dravemo {

SteadyPacingClock& SteadyPacingClock::Instance() {
    static SteadyPacingClock clock;
    return clock;
}

FrameFeeder::FrameFeeder(int width, int height, Sink sink, const PacingClock& clock)
    : FClock(clock), FSink(std::move(sink)), FFront(width, height), FPending(width, height) {}

FrameFeeder::~FrameFeeder() { Stop(); }

void FrameFeeder::Publish(TBitmap& frame) {
    if (frame.Width() != FPending.Width() || frame.Height() != FPending.Height() ||
        frame.PixelFormat() != FPending.PixelFormat())
        return;
    std::lock_guard lock(FLock);
    std::swap(frame, FPending);
    FHasPending = true;
}

void FrameFeeder::Start() {
    if (FThread.joinable()) return;
    FPacer.emplace(FClock.Now(), kFramesPerSecond);
    FThread = std::thread([this] { Run(); });
}

void FrameFeeder::Stop() {
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
}

FramePacer::Clock::time_point FrameFeeder::WriteDueFrames() {
    if (!FPacer) FPacer.emplace(FClock.Now(), kFramesPerSecond);
    while (!FSinkClosed && FWritten < FPacer->FramesDue(FClock.Now())) {
        bool fresh = false;
        {
            std::lock_guard lock(FLock);
            if (FStopping) break;
            if (FHasPending) {
                std::swap(FFront, FPending);
                FHasPending = false;
                fresh = true;
            }
        }
        const size_t bytes = static_cast<size_t>(FFront.Stride()) * FFront.Height();
        bool written = false;
        try {
            written = FSink(FFront.Bits(), bytes);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "dravemo: cannot hand a frame to the encoder: %s\n", error.what());
        }
        if (!written) {
            FSinkClosed = true;
            break;
        }
        ++FWritten;
        // The first frame counts as fresh: it is the one copied before the start.
        if (!fresh && FWritten > 1) ++FRepeated;
    }
    return FPacer->DueTime(FWritten);
}

void FrameFeeder::Run() {
    while (!FSinkClosed) {
        const auto next = WriteDueFrames();
        std::unique_lock lock(FLock);
        if (FStopping) break;
        FWake.wait_until(lock, next, [this] { return FStopping; });
        if (FStopping) break;
    }
}

}  // namespace dravemo
