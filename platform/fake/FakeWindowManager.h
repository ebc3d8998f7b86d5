// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <vector>

#include "platform/WindowManager.h"

namespace dravemo {

// Remembers which window was asked to the foreground and treats it as active from then on,
// which windows were kept off the taskbar, and the last shape of each window.
class FakeWindowManager : public WindowManager {
public:
    bool IsForeground(uintptr_t window) override { return window != 0 && window == Active; }
    void RequestForeground(uintptr_t window) override {
        Requests.push_back(window);
        Active = window;
    }
    void KeepOffTaskbar(uintptr_t window) override { OffTaskbar.push_back(window); }
    bool ShapeWindow(uintptr_t window, const std::vector<ScreenRect>& rects) override {
        if (!CanShape) return false;
        Shapes[window] = rects;
        return true;
    }
    bool ShowsShapes() override { return ShapesShown; }
    uintptr_t Active = 0;
    bool CanShape = true;
    bool ShapesShown = true;
    std::map<uintptr_t, std::vector<ScreenRect>> Shapes;
    std::vector<uintptr_t> OffTaskbar;
    std::vector<uintptr_t> Requests;
};

}  // namespace dravemo
