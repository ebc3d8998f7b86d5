// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/TBitmap.h"
#include "capture/TRect.h"

namespace dravemo {

// Where an enlarged picture goes: rows of 4-byte pixels `Stride` bytes apart, blue, green and
// red at the byte offsets given, and `Alpha` in the fourth byte.
struct EnlargeTarget {
    uint8_t* Pixels = nullptr;
    size_t Stride = 0;
    int Blue = 0, Green = 1, Red = 2, AlphaAt = 3;
    uint8_t Alpha = 0;
};

// Writes the rectangle of the picture (inside it, not empty) three times larger into the
// target, which holds 3 x its width by 3 x its height pixels, smoothly as EnlargeThreeTimes
// does; pixels beyond the rectangle's edges repeat its edge. Throws std::runtime_error when
// the result would be too large to address.
void EnlargeThreeTimesInto(const TBitmap& picture, const TRect& rect, const EnlargeTarget& target);

// Enlarges the bitmap in place to three times its width and height, smoothly: each new pixel
// is the average of the source area of one pixel's size centred on it, so an edge between two
// colours gets one blended step on each side instead of hard blocks. The result has 32 bits
// per pixel, whatever the source had.
void EnlargeThreeTimes(TBitmap& bitmap);

}  // namespace dravemo
