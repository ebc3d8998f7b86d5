// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/FrameFeeder.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace dravemo {

// A function-local static, made on the first call and shared by every feeder built with the
// default clock.
SteadyPacingClock& SteadyPacingClock::Instance() {
    static SteadyPacingClock clock;
    return clock;
}

// FFront starts as a buffer of the feeder's size, so a due frame can be written even before
// anything is published.
FrameFeeder::FrameFeeder(int width, int height, Sink sink, const PacingClock& clock)
    : FClock(clock), FSink(std::move(sink)), FWidth(width), FHeight(height), FFront(width, height) {}

FrameFeeder::~FrameFeeder() { Stop(); }

// A frame of another size or format is ignored and stays with the caller unchanged.
void FrameFeeder::Publish(TBitmap& frame) {
    if (frame.Width() != FWidth || frame.Height() != FHeight ||
        frame.PixelFormat() != TPixelFormat::pf32bit)
        return;
    TBitmap spare;
    {
        std::lock_guard lock(FLock);
        // When the queue is full, the oldest waiting frame becomes a spare. Example: with 8
        // waiting, the ninth publish drops the first.
        if (FQueue.size() >= kQueuedFrames) {
            FSpare.push_back(std::move(FQueue.front()));
            FQueue.pop_front();
            ++FReplaced;
        }
        FQueue.push_back(std::move(frame));
        if (!FSpare.empty()) {
            spare = std::move(FSpare.back());
            FSpare.pop_back();
        }
    }
    // A buffer is made only while the queue grows: a few at most, once.
    frame = spare.Empty() ? TBitmap(FWidth, FHeight) : std::move(spare);
}

void FrameFeeder::Start() {
    // A second Start while the thread runs does nothing. The pacer is set before the thread
    // exists, so the thread only reads it.
    if (FThread.joinable()) return;
    FPacer.emplace(FClock.Now(), kFramesPerSecond);
    FThread = std::thread([this] { Run(); });
}

void FrameFeeder::Stop() {
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    // FStopping was set under the lock, so a thread about to wait sees it through the predicate.
    // The notify wakes one already waiting.
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
}

FramePacer::Clock::time_point FrameFeeder::NextGrabTime(FramePacer::Clock::duration lead) const {
    return NextGrabTimeAfter(FClock.Now(), lead);
}

std::chrono::milliseconds FrameFeeder::NextGrabDelay() const {
    const auto now = FClock.Now();
    // Rounded up so that a timer never fires before the grab time (3.2 ms gives 4 ms). The clamp
    // covers a grab time already past.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(NextGrabTimeAfter(now, kGrabLead) - now);
    return std::max(std::chrono::milliseconds{0}, wait);
}

FramePacer::Clock::time_point FrameFeeder::NextGrabTimeAfter(FramePacer::Clock::time_point now,
                                                             FramePacer::Clock::duration lead) const {
    // Before Start there is no schedule, so the next grab is now.
    if (!FPacer) return now;
    // The first frame that is not yet due `lead` from now is the next one a grab can make.
    return FPacer->DueTime(FPacer->FramesDue(now + lead)) - lead;
}

FramePacer::Clock::time_point FrameFeeder::WriteDueFrames() {
    if (!FPacer) FPacer.emplace(FClock.Now(), kFramesPerSecond);
    // A thread that fell behind writes several frames in a row until the count catches up with the
    // schedule.
    while (!FSinkClosed && FWritten < FPacer->FramesDue(FClock.Now())) {
        bool fresh = false;
        {
            std::lock_guard lock(FLock);
            // Stop is checked between frames, so it waits for at most the write in progress.
            if (FStopping) break;
            // With nothing queued, FFront stays and is written again. Otherwise the old front
            // becomes a spare for Publish.
            if (!FQueue.empty()) {
                FSpare.push_back(std::move(FFront));
                FFront = std::move(FQueue.front());
                FQueue.pop_front();
                fresh = true;
            }
        }
        const size_t bytes = static_cast<size_t>(FFront.Stride()) * FFront.Height();
        bool written = false;
        // A thrown error is treated like a false return: the sink is marked closed and nothing
        // more is written.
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
    // Also reached after a break; once the sink is closed, Run's loop ends.
    return FPacer->DueTime(FWritten);
}

void FrameFeeder::Run() {
    while (!FSinkClosed) {
        const auto next = WriteDueFrames();
        std::unique_lock lock(FLock);
        if (FStopping) break;
        // The predicate makes Stop end the wait at once. Otherwise the wait lasts until the next
        // frame is due.
        FWake.wait_until(lock, next, [this] { return FStopping; });
        if (FStopping) break;
    }
}

}  // namespace dravemo
