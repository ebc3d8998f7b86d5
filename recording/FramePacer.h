// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>

namespace dravemo {

// The wall-clock schedule of a frame feed: frame n is due n / rate seconds after the start,
// computed from the start each time so that no rounding adds up over a long recording.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    FramePacer(Clock::time_point start, int framesPerSecond)
        : FStart(start), FRate(framesPerSecond) {}

    Clock::time_point DueTime(int64_t frame) const {
        return FStart + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::nanoseconds(frame * 1'000'000'000 / FRate));
    }

    // How many frames should have been written by `now`: frame 0 is due at the start.
    int64_t FramesDue(Clock::time_point now) const {
        if (now < FStart) return 0;
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - FStart);
        return elapsed.count() * FRate / 1'000'000'000 + 1;
    }

private:
    Clock::time_point FStart;
    int64_t FRate;
};

}  // namespace dravemo
