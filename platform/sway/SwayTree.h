// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ScreenSource.h"

namespace dravemo {

// One window of a sway desktop as its tree tells it, in the layout's coordinates (those of the
// session's X server as well).
struct SwayWindow {
    // The X window for the X server's windows, else the compositor's container id above every
    // 32-bit X window id.
    WindowId Id = WindowId::None;
    // The visible frame: the content with the borders and title bars the compositor draws.
    ScreenRect Frame;
    // Shown now: on a workspace that is shown, the tab shown, not hidden by a fullscreen window.
    bool Visible = false;
    bool Floating = false;
    bool Fullscreen = false;
    // The container id of its workspace.
    int64_t Workspace = 0;
};

// The windows of a sway desktop from one answer to get_tree: which has the focus, which is on
// top at a point and where each one is.
class SwayTree {
public:
    // Reads the JSON of a get_tree answer. Throws std::runtime_error for anything else.
    static SwayTree Parse(std::string_view json);

    // The focused window; None when the focus is on a workspace.
    WindowId Focused() const { return FFocused; }
    // The topmost visible window whose frame holds the point: a fullscreen window over its
    // workspace's other windows but that workspace's floating ones, floating windows over tiled
    // ones; the root container, standing for the desktop, where there is none.
    WindowId At(ScreenPoint point) const;
    // The window's visible frame; nullopt when the tree has no such window.
    std::optional<ScreenRect> Frame(WindowId window) const;
    // The windows: for each output the tiled ones, then the floating ones in the order drawn.
    const std::vector<SwayWindow>& Windows() const { return FWindows; }

    // Whether the id names a container of the compositor rather than an X window.
    static bool IsContainer(WindowId window) { return static_cast<uint64_t>(window) >> 32 != 0; }

private:
    std::vector<SwayWindow> FWindows;
    WindowId FFocused = WindowId::None;
    SwayWindow FRoot;
};

// The active outputs from the JSON of a get_outputs answer, in the compositor's order, with
// their places and sizes in the layout's coordinates, focus and scale; one flagged primary
// (the one at the origin, else the first: the compositor names none). Empty when there is no
// active output. Throws std::runtime_error for anything that is not such an answer.
std::vector<Monitor> ParseSwayOutputs(std::string_view json);

}  // namespace dravemo
