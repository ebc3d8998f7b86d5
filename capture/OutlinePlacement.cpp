// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/OutlinePlacement.h"

#include <algorithm>

namespace dravemo {

namespace {
// Far beyond any screen; keeps the arithmetic below from overflowing on a nonsensical frame.
constexpr int32_t kFar = 1 << 24;
int32_t Near(int32_t v) { return std::clamp(v, -kFar, kFar); }
}  // namespace

OutlinePlacement PlaceOutline(const TRect& target, const PixelGrid& grid) {
    const int32_t left = Near(target.Left) - 1, top = Near(target.Top) - 1;
    const int32_t right = std::max(Near(target.Right), left + 1) + 1;
    const int32_t bottom = std::max(Near(target.Bottom), top + 1) + 1;
    // The last logical position at or before the ring's left and top edges...
    int x = grid.LogicalX(left);
    while (grid.PhysicalX(x) > left) --x;
    int y = grid.LogicalY(top);
    while (grid.PhysicalY(y) > top) --y;
    // ... and the shortest logical size that reaches its right and bottom edges from there.
    const int windowLeft = grid.PhysicalX(x), windowTop = grid.PhysicalY(y);
    return {QRect(x, y, grid.LogicalLengthAtLeast(right - windowLeft),
                  grid.LogicalLengthAtLeast(bottom - windowTop)),
            QRect(left - windowLeft, top - windowTop, right - left, bottom - top)};
}

std::vector<ScreenRect> RingStrips(const QRect& ring) {
    if (ring.isEmpty()) return {};
    const int w = ring.width(), h = ring.height();
    std::vector<ScreenRect> strips{{ring.x(), ring.y(), w, 1}};
    if (h > 1) strips.push_back({ring.x(), ring.y() + h - 1, w, 1});
    if (h > 2) {
        strips.push_back({ring.x(), ring.y() + 1, 1, h - 2});
        if (w > 1) strips.push_back({ring.x() + w - 1, ring.y() + 1, 1, h - 2});
    }
    return strips;
}

}  // namespace dravemo
