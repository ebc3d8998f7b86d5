// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/ScreenLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdint>

namespace dravemo {

PixelGrid GridOf(const ScreenScale& screen) {
    // The grid is anchored at the screen's logical top left corner, the point that keeps its
    // physical position.
    return PixelGrid(screen.Ratio, screen.Logical.topLeft());
}

ScreenRect PhysicalArea(const ScreenScale& screen) {
    const PixelGrid grid = GridOf(screen);
    // The corner goes through the grid's position conversion and the width and height through its
    // length conversion.
    return ScreenRect{grid.PhysicalX(screen.Logical.x()), grid.PhysicalY(screen.Logical.y()),
                      grid.PhysicalLength(screen.Logical.width()),
                      grid.PhysicalLength(screen.Logical.height())};
}

PixelGrid GridAtPhysical(const std::vector<ScreenScale>& screens, TPoint physical,
                         const PixelGrid& fallback) {
    // Screens are tried in the order given, and the first whose physical area holds the point
    // wins.
    for (const ScreenScale& screen : screens) {
        const ScreenRect area = PhysicalArea(screen);
        if (QRect(area.X, area.Y, area.Width, area.Height).contains(physical.X, physical.Y))
            return GridOf(screen);
    }
    return fallback;
}

QRect NearestLogicalGeometry(const TRect& physical) {
    // The grid comes from the screen that holds the rectangle's top left corner, or a default grid
    // when none does.
    const PixelGrid grid =
        GridAtPhysical(ApplicationScreens(), {physical.Left, physical.Top}, PixelGrid());
    return {grid.LogicalX(physical.Left), grid.LogicalY(physical.Top),
            std::max(1, grid.LogicalLength(physical.Right - physical.Left)),
            std::max(1, grid.LogicalLength(physical.Bottom - physical.Top))};
}

PixelGrid GridAtLogical(const std::vector<ScreenScale>& screens, QPoint logical,
                        const PixelGrid& fallback) {
    for (const ScreenScale& screen : screens) {
        // Scaled screens' logical areas may overlap, so a point held by two screens takes the
        // first one's grid.
        if (screen.Logical.contains(logical)) return GridOf(screen);
    }
    return fallback;
}

std::vector<ScreenScale> ApplicationScreens() {
    std::vector<ScreenScale> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.push_back({screen->geometry(), screen->devicePixelRatio()});
    return screens;
}

std::vector<Monitor> ApplicationMonitors() {
    std::vector<Monitor> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        // The primary monitor is found by comparing screen pointers.
        monitors.push_back(
            {PhysicalArea({screen->geometry(), screen->devicePixelRatio()}), screen == primary});
    }
    return monitors;
}

TRect DesktopBounds(const std::vector<Monitor>& monitors) {
    if (monitors.empty()) return {};
    // The 64-bit accumulators keep X + Width from overflowing, and the starting extremes are
    // replaced by the first monitor.
    int64_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const Monitor& m : monitors) {
        left = std::min<int64_t>(left, m.Bounds.X);
        top = std::min<int64_t>(top, m.Bounds.Y);
        // A negative width or height counts as 0, so such a monitor only adds its corner.
        right = std::max<int64_t>(right, int64_t{m.Bounds.X} + std::max(m.Bounds.Width, 0));
        bottom = std::max<int64_t>(bottom, int64_t{m.Bounds.Y} + std::max(m.Bounds.Height, 0));
    }
    // Kept to sizes an int32 width can express; such a desktop is still far too large for a
    // bitmap, which says so.
    right = std::min<int64_t>(right, left + INT32_MAX);
    // E.g. with top = -100 and a bottom beyond INT32_MAX - 100, bottom becomes INT32_MAX - 100, so
    // the height still fits an int32.
    bottom = std::min<int64_t>(bottom, top + INT32_MAX);
    // Saturates a value into the int32 range.
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return TRect{clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

}  // namespace dravemo
