// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QRegion>
#include <cmath>

#include "capture/OutlinePlacement.h"

namespace dravemo {
namespace {

// At every scale and wherever the target lies on the grid, the ring is the one-pixel edge just
// outside the target, inside a window that the window system can place, and that window is
// less than one logical pixel larger on each side.
TEST(OutlinePlacement, RingLiesJustOutsideTheTargetInAWindowOnTheGrid) {
    const TRect targets[] = {{100, 50, 400, 250}, {101, 51, 402, 253},  {0, 0, 1280, 800},
                             {-7, -3, 20, 11},    {640, 399, 641, 400}, {5, 5, 5, 5}};
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        for (const QPoint origin : {QPoint(0, 0), QPoint(1280, 0), QPoint(-1921, -3)}) {
            const PixelGrid grid(scale, origin);
            for (TRect target : targets) {
                target = {target.Left + origin.x(), target.Top + origin.y(),
                          target.Right + origin.x(), target.Bottom + origin.y()};
                SCOPED_TRACE(testing::Message() << "scale " << scale << " origin " << origin.x()
                                                << " target " << target.Left << "," << target.Top
                                                << " " << target.Width() << "x" << target.Height());
                const OutlinePlacement p = PlaceOutline(target, grid);
                const QRect window(grid.PhysicalX(p.Geometry.x()), grid.PhysicalY(p.Geometry.y()),
                                   grid.PhysicalLength(p.Geometry.width()),
                                   grid.PhysicalLength(p.Geometry.height()));
                const QRect ring = p.Ring.translated(window.topLeft());
                EXPECT_EQ(ring,
                          QRect(target.Left - 1, target.Top - 1, std::max(target.Width(), 0) + 2,
                                std::max(target.Height(), 0) + 2));
                EXPECT_TRUE(window.contains(ring));
                const int slack = static_cast<int>(std::ceil(scale));
                EXPECT_LT(ring.left() - window.left(), slack);
                EXPECT_LT(ring.top() - window.top(), slack);
                EXPECT_LT(window.right() - ring.right(), slack);
                EXPECT_LT(window.bottom() - ring.bottom(), slack);
            }
        }
    }
}

// The strips cover the ring's edge, each pixel once, and nothing inside it.
TEST(OutlinePlacement, StripsCoverTheEdgeOnce) {
    for (const QRect ring : {QRect(3, 4, 10, 6), QRect(0, 0, 1, 1), QRect(0, 0, 5, 1),
                             QRect(0, 0, 1, 5), QRect(0, 0, 2, 2), QRect(2, 1, 2, 3)}) {
        SCOPED_TRACE(testing::Message() << ring.width() << "x" << ring.height());
        QRegion covered;
        int area = 0;
        for (const ScreenRect& s : RingStrips(ring)) {
            covered += QRect(s.X, s.Y, s.Width, s.Height);
            area += s.Width * s.Height;
        }
        const QRegion edge = QRegion(ring) - QRegion(ring.adjusted(1, 1, -1, -1));
        EXPECT_EQ(covered, edge);
        int edgeArea = 0;
        for (const QRect& r : edge) edgeArea += r.width() * r.height();
        EXPECT_EQ(area, edgeArea);
    }
    EXPECT_TRUE(RingStrips(QRect()).empty());
}

}  // namespace
}  // namespace dravemo
