// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/MarchingAnts.h"

namespace dravemo {

namespace {
// Every point from `from` up to, but not including, `to` along a horizontal or vertical line.
void Walk(std::vector<QPoint>& points, QPoint from, QPoint to) {
    // Each component is the sign of the difference, -1, 0 or 1; e.g. from (0, 0) to (3, 0) the
    // step is (1, 0) and the points are (0, 0), (1, 0), (2, 0).
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                      (to.y() > from.y()) - (to.y() < from.y()));
    for (QPoint p = from; p != to; p += step) points.push_back(p);
}
}  // namespace

std::vector<QPoint> OutlineWalk(int width, int height) {
    std::vector<QPoint> points;
    if (width <= 0 || height <= 0) return points;
    const int w = width, h = height;
    Walk(points, {0, 0}, {w - 1, 0});
    Walk(points, {w - 1, 0}, {w - 1, h - 1});
    Walk(points, {w - 1, h - 1}, {0, h - 1});
    // Ending at (0, -1) makes the last edge include (0, 0) itself.
    Walk(points, {0, h - 1}, {0, -1});
    return points;
}

bool MarchingAntsPixel(uint8_t& pattern) {
    // The bit moves up one place per pixel; after 128 the shift gives 0, which restarts the cycle
    // at 1.
    pattern = static_cast<uint8_t>(pattern << 1);
    if (pattern == 0) pattern = 1;
    return (pattern & 0xE0) != 0;
}

void DrawMarchingAnts(QImage& image, uint8_t& pattern) {
    DrawMarchingAnts(image, image.rect(), pattern);
}

void DrawMarchingAnts(QImage& image, const QRect& ring, uint8_t& pattern) {
    const QRect inside = image.rect();
    for (const QPoint& p : OutlineWalk(ring.width(), ring.height())) {
        const bool white = MarchingAntsPixel(pattern);
        const QPoint at = p + ring.topLeft();
        // The pattern has already advanced for a point that is skipped, so the dashes on the
        // visible part stay where they would be on the whole ring.
        if (inside.contains(at)) image.setPixel(at, white ? 0xFFFFFFFFu : 0xFF000000u);
    }
}

}  // namespace dravemo
