// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/ScreenSource.h"

namespace dravemo {

// One frame as a producer hands it over: `Height` rows of `Width` 32-bit pixels, `Stride`
// bytes apart, starting `Offset` bytes into a block of `Size` bytes.
struct FrameChunk {
    const uint8_t* Data = nullptr;
    size_t Size = 0;
    size_t Offset = 0;
    int32_t Stride = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// Whether the chunk holds a whole frame inside its block: a data pointer, a positive size, a
// stride of at least one row, and every row within the block.
bool HoldsWholeFrame(const FrameChunk& chunk);

// Copies the top left part that both share, row by row, from `source` to `target`.
void CopyPixels(const PixelBuffer& source, const PixelBuffer& target);

// The newest frame of a stream, written by the stream's thread and read by any other. Frames go
// into a back buffer first and are swapped in under a short lock, so a reader never waits for a
// frame being written, and a writer only for a copy being read.
class LatestFrame {
public:
    // Keeps a copy of the chunk's frame; false, keeping the last one, for a chunk that does not
    // hold a whole frame.
    bool Store(const FrameChunk& chunk);
    // Copies the newest frame from its point `from` on into `target` (see CopyPixels); false
    // before the first one. Nothing is copied from outside the frame.
    bool CopyTo(const PixelBuffer& target, ScreenPoint from = {}) const;
    // How many frames have been stored.
    uint64_t Count() const { return FCount.load(); }

private:
    struct Frame {
        std::vector<uint8_t> Pixels;
        int32_t Width = 0;
        int32_t Height = 0;
    };

    // Written only by the thread that stores frames.
    Frame FBack;
    mutable std::mutex FLock;
    Frame FFront;
    std::atomic<uint64_t> FCount{0};
};

}  // namespace dravemo
