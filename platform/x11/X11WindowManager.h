// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/WindowManager.h"

namespace dravemo {

// The window manager over EWMH: activation through the _NET_ACTIVE_WINDOW property and request,
// the taskbar through the window's _NET_WM_STATE, on the toolkit's own X connection. Without an X11 display every
// operation does nothing.
class X11WindowManager : public WindowManager {
public:
    bool IsForeground(uintptr_t window) override;
    void RequestForeground(uintptr_t window) override;
    void KeepOffTaskbar(uintptr_t window) override;
};

}  // namespace dravemo
