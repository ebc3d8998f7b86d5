// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace dravemo {

// The time a frame feed is paced by: the steady clock, or a test's own.
class PacingClock {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~PacingClock() = default;
    virtual Clock::time_point Now() const = 0;
};

// The system's monotonic clock.
class SteadyPacingClock : public PacingClock {
public:
    Clock::time_point Now() const override { return Clock::now(); }
    static SteadyPacingClock& Instance();
};

}  // namespace dravemo
