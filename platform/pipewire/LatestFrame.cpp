// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/pipewire/LatestFrame.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace dravemo {

// Only the last row needs just `Width * 4` bytes rather than a whole stride: Width 100, Height 2
// and Stride 512 need 1 * 512 + 400 = 912 bytes, so with Offset 16 the Size must be at least 928.
bool HoldsWholeFrame(const FrameChunk& chunk) {
    if (!chunk.Data || chunk.Width <= 0 || chunk.Height <= 0) return false;
    const size_t row = static_cast<size_t>(chunk.Width) * 4;
    // A negative stride is rejected before it is converted to size_t.
    if (chunk.Stride < 0 || static_cast<size_t>(chunk.Stride) < row) return false;
    const size_t needed =
        static_cast<size_t>(chunk.Height - 1) * static_cast<size_t>(chunk.Stride) + row;
    // Offset is compared with Size first, so the subtraction cannot wrap around.
    return chunk.Offset <= chunk.Size && chunk.Size - chunk.Offset >= needed;
}

// The two buffers' strides may differ; each row copies only `width * 4` bytes, so padding is never
// touched.
void CopyPixels(const PixelBuffer& source, const PixelBuffer& target) {
    if (!source.Data || !target.Data) return;
    const int32_t width = std::min(source.Width, target.Width);
    const int32_t height = std::min(source.Height, target.Height);
    if (width <= 0 || height <= 0) return;
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(target.Data + static_cast<ptrdiff_t>(y) * target.Stride,
                    source.Data + static_cast<ptrdiff_t>(y) * source.Stride,
                    static_cast<size_t>(width) * 4);
    }
}

bool LatestFrame::Store(const FrameChunk& chunk) {
    if (!HoldsWholeFrame(chunk)) return false;
    // The stored copy is packed at `Width * 4` bytes per row, which drops the source's padding.
    const int32_t stride = chunk.Width * 4;
    FBack.Pixels.resize(static_cast<size_t>(stride) * static_cast<size_t>(chunk.Height));
    FBack.Width = chunk.Width;
    FBack.Height = chunk.Height;
    // The chunk's data is only read: the cast drops a const the buffer type does not have.
    CopyPixels(
        {const_cast<uint8_t*>(chunk.Data + chunk.Offset), chunk.Width, chunk.Height, chunk.Stride},
        {FBack.Pixels.data(), chunk.Width, chunk.Height, stride});
    // The pixels were copied into the back buffer without the lock. Only the swap is locked, and
    // afterwards `FBack` holds the previous front, which the next frame overwrites.
    const std::lock_guard lock(FLock);
    std::swap(FFront, FBack);
    ++FCount;
    return true;
}

bool LatestFrame::CopyTo(const PixelBuffer& target, ScreenPoint from) const {
    const std::lock_guard lock(FLock);
    // A width of 0 means no frame has been stored yet.
    if (FFront.Width <= 0) return false;
    // The point is clamped into the frame: with Width 1920, from.X 2000 becomes 1920, and a copy 0
    // pixels wide follows, which copies nothing but still returns true. A negative from.X becomes
    // 0.
    const int32_t x = std::clamp(from.X, 0, FFront.Width);
    const int32_t y = std::clamp(from.Y, 0, FFront.Height);
    const int32_t stride = FFront.Width * 4;
    // The source starts at row y, column x, and spans the rest of the frame, `Width - x` by
    // `Height - y`.
    CopyPixels({const_cast<uint8_t*>(FFront.Pixels.data()) + static_cast<ptrdiff_t>(y) * stride +
                    static_cast<ptrdiff_t>(x) * 4,
                FFront.Width - x, FFront.Height - y, stride},
               target);
    return true;
}

}  // namespace dravemo
