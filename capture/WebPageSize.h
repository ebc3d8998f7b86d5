// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

namespace dravemo {

// The scroll extents a page reports, in CSS pixels.
struct TPageExtents {
    struct Extent {
        int Width = 0;
        int Height = 0;
    };
    Extent Body;
    // The document element (the page's root element).
    Extent Root;
    // The document elements of the frames, in frame order, up to the first one that could not
    // be read (a frame from another origin).
    std::vector<Extent> Frames;
};

// The size at which a whole page is drawn, and the width kept of the drawing.
struct TPageSize {
    int Width = 0;
    int Height = 0;
    // The drawing's width less the view's border and vertical scroll bar allowance.
    int CaptureWidth = 0;
};

// The allowance for the browser view's border and vertical scroll bar, added to the body's
// width before drawing and cut off the right of the drawing afterwards.
inline constexpr int kPageEdgeAllowance = 2;
inline constexpr int kPageScrollBarAllowance = 17;

// The drawing size of a page: the body's width plus the allowances and 6, its height, each
// raised to the root element's and the frames' extents where larger; a width or height under
// 100 becomes 1024 or 768.
TPageSize PageSize(const TPageExtents& extents);

}  // namespace dravemo
