// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include "capture/TBitmap.h"

namespace dravemo {

// Enlarges the bitmap in place to three times its width and height, smoothly: each new pixel
// is the average of the source area of one pixel's size centred on it, so an edge between two
// colours gets one blended step on each side instead of hard blocks. The result has 32 bits
// per pixel, whatever the source had.
void EnlargeThreeTimes(TBitmap& bitmap);

}  // namespace dravemo
