// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "capture/TBitmap.h"

namespace dravemo::bench {

// What one fed recording did: its length by the wall clock, the feeder's counts, the time of
// each frame's copy and hand-over (by the wall clock and on the CPU), and the CPU seconds of
// this process and of the encoder.
struct FedRecording {
    double Seconds = 0;
    int64_t Written = 0;
    int64_t Repeated = 0;
    // Repeats while the encoder starts up (its first frames are slow), told apart.
    int64_t RepeatedInFirstSecond = 0;
    int64_t Replaced = 0;
    std::vector<double> CopyMs;
    std::vector<double> CopyCpuMs;
    double OwnCpu = 0;
    double EncoderCpu = 0;

    // The frames due by the wall clock: one at the start and 30 a second after it.
    int64_t Due() const;
};

// Records for `length` as the recorder does in region mode: `copy` fills the frame on a precise
// Qt timer on the feeder's schedule (one copy for each frame, just before it is due; false when
// it copied nothing new, so that the feeder repeats the last frame), and the
// feeder writes the frames at 30 a second through a pipe to ffmpeg started with `arguments`
// (which read the frames from /dev/fd/3). Runs an event loop: needs a QCoreApplication.
FedRecording RecordFed(const QString& arguments, int width, int height,
                       const std::function<bool(TBitmap&)>& copy, std::chrono::milliseconds length);

}  // namespace dravemo::bench
