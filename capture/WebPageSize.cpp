// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/WebPageSize.h"

#include <algorithm>

namespace dravemo {

TPageSize PageSize(const TPageExtents& extents) {
    constexpr int allowance = kPageEdgeAllowance + kPageScrollBarAllowance;
    // 64-bit sums: a page may report any number, and the allowance must not overflow it.
    long long width = static_cast<long long>(extents.Body.Width) + allowance + 6;
    long long height = extents.Body.Height;
    auto raise = [&](const TPageExtents::Extent& e) {
        width = std::max<long long>(width, e.Width);
        height = std::max<long long>(height, e.Height);
    };
    raise(extents.Body);
    raise(extents.Root);
    for (const auto& frame : extents.Frames) raise(frame);
    if (width < 100) width = 1024;
    if (height < 100) height = 768;
    constexpr long long kLargest = 0x7fffffff;
    TPageSize size;
    size.Width = static_cast<int>(std::min(width, kLargest));
    size.Height = static_cast<int>(std::min(height, kLargest));
    size.CaptureWidth = size.Width - allowance;
    return size;
}

}  // namespace dravemo
