// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ScreenSource.h"

namespace dravemo {

// What the window manager and the window system are asked about the program's top-level
// windows: bringing one to the foreground past its focus-stealing prevention, keeping one out of
// the taskbar, cutting one to a shape finer than the toolkit's logical pixels.
class WindowManager {
public:
    virtual ~WindowManager() = default;
    // Whether the window (a native window id) is the active window of the desktop.
    virtual bool IsForeground(uintptr_t window) = 0;
    // Asks the window manager to raise and activate the window.
    virtual void RequestForeground(uintptr_t window) = 0;
    // Keeps a window that has not been shown yet out of the taskbar and the pager.
    virtual void KeepOffTaskbar(uintptr_t window) = 0;
    // Cuts the window to the rectangles, given in its own device pixels: only they show and take
    // the pointer. False when the window system cannot, and the window is left as it was.
    virtual bool ShapeWindow(uintptr_t window, const std::vector<ScreenRect>& rects) = 0;
    // Keeps the window manager from drawing a shadow around a window whose own pixels must be
    // all that shows around it (the region frame: a shadow would fall into its inside).
    virtual void DrawNoShadow(uintptr_t window) { (void)window; }
    // Whether the desktop shows a shaped window only where its shape is and lets the pointer
    // through elsewhere; false where it shows and hit-tests every window's whole rectangle (the
    // X server of a wlroots compositor such as sway).
    virtual bool ShowsShapes() { return true; }
    // Asks that a window cover every monitor whole, above the desktop's own panels (the
    // full-screen state stretched over all monitors), where the desktop keeps its panels above
    // other windows and moves windows off them. Nothing where the window's own place suffices.
    // Called before the window is shown and again once it is.
    virtual void CoverAllMonitors(uintptr_t window) { (void)window; }
};

}  // namespace dravemo
