// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace dravemo {

// What the window manager is asked about the program's top-level windows: bringing one to the
// foreground past its focus-stealing prevention, and keeping one out of the taskbar.
class WindowManager {
public:
    virtual ~WindowManager() = default;
    // Whether the window (a native window id) is the active window of the desktop.
    virtual bool IsForeground(uintptr_t window) = 0;
    // Asks the window manager to raise and activate the window.
    virtual void RequestForeground(uintptr_t window) = 0;
    // Keeps a window that has not been shown yet out of the taskbar and the pager.
    virtual void KeepOffTaskbar(uintptr_t window) = 0;
};

}  // namespace dravemo
