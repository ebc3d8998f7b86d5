// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/WindowManager.h"

namespace dravemo {

// The window manager over EWMH: activation through the _NET_ACTIVE_WINDOW property and request,
// the taskbar through the window's _NET_WM_STATE; shapes through the SHAPE extension. All on the
// toolkit's own X connection, so that they follow its requests for the same windows in order.
// Without an X11 display every operation does nothing.
class X11WindowManager : public WindowManager {
public:
    // With `fullScreenCovers` windows that cover the monitors ask for the full-screen state: a
    // Wayland desktop keeps its panels above its X server's windows otherwise.
    // With `shapesShown` false the desktop shows shaped windows whole.
    explicit X11WindowManager(bool fullScreenCovers = false, bool shapesShown = true)
        : FFullScreenCovers(fullScreenCovers), FShapesShown(shapesShown) {}

    bool IsForeground(uintptr_t window) override;
    void RequestForeground(uintptr_t window) override;
    void KeepOffTaskbar(uintptr_t window) override;
    bool ShapeWindow(uintptr_t window, const std::vector<ScreenRect>& rects) override;
    void CoverAllMonitors(uintptr_t window) override;
    // Says the window draws its own frame, with no room for a shadow (_GTK_FRAME_EXTENTS of 0):
    // compositing window managers then draw none.
    void DrawNoShadow(uintptr_t window) override;
    bool ShowsShapes() override { return FShapesShown; }

private:
    bool FFullScreenCovers;
    bool FShapesShown;
};

}  // namespace dravemo
