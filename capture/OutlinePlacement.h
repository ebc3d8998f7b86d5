// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <vector>

#include "capture/PixelGrid.h"
#include "capture/TRect.h"
#include "platform/ScreenSource.h"

namespace dravemo {

// Where the window-control outline goes around a target rectangle. The ring is one device pixel
// wide and lies just outside the target. A window at a fractional scale reaches only some device
// positions and lengths, so the outline's window covers the ring, may be a pixel larger, and is
// cut to the ring.
struct OutlinePlacement {
    // The window's logical geometry.
    QRect Geometry;
    // The ring's outer rectangle in the window's own device pixels; the ring is its edge.
    QRect Ring;
    bool operator==(const OutlinePlacement&) const = default;
};

// The placement around `target` (physical pixels) for a window on the screen whose pixel grid
// is `grid`.
OutlinePlacement PlaceOutline(const TRect& target, const PixelGrid& grid);

// The one-pixel strips along the edge of `ring`: top, bottom, left and right, each pixel once.
std::vector<ScreenRect> RingStrips(const QRect& ring);

}  // namespace dravemo
