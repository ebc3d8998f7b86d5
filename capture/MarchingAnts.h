// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

namespace dravemo {

// The points of a width x height outline in drawing order: the top edge left to right, the
// right edge downwards, the bottom edge right to left and the left edge upwards back to the
// start, each edge without its last point, so (0, 0) comes first and last.
std::vector<QPoint> OutlineWalk(int width, int height);

// Advances the 8-step dash cycle 1, 2, 4, ... 128 held in `pattern` (0 counts as before the
// start) and says whether the pixel is white: 5 black pixels, then 3 white.
bool MarchingAntsPixel(uint8_t& pattern);

// Draws the dashed outline along the image's edge, carrying the cycle on in `pattern`.
void DrawMarchingAnts(QImage& image, uint8_t& pattern);
// The same along the edge of `ring`, a rectangle of the image; points outside the image are
// passed over (the cycle still advances).
void DrawMarchingAnts(QImage& image, const QRect& ring, uint8_t& pattern);

}  // namespace dravemo
