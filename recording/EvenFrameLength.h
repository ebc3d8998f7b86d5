// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

namespace dravemo {

// A side of the frame the encoder is fed: twice the half of `length` rounded to the nearest
// whole number, an exact half to the even one (101 gives 100, 103 gives 104), so that the
// 4:2:0 video needs no odd side. Never below 2.
constexpr int EvenFrameLength(int length) {
    if (length < 2) return 2;
    int half = length / 2;
    if (length % 2 != 0 && half % 2 != 0) ++half;
    return 2 * half;
}

static_assert(EvenFrameLength(101) == 100 && EvenFrameLength(103) == 104 &&
              EvenFrameLength(75) == 76 && EvenFrameLength(100) == 100);

}  // namespace dravemo
