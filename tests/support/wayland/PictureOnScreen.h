// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "tests/support/ChildProcess.h"
#include "tests/support/wayland/WaylandDesktop.h"

namespace dravemo::test {

// The picture client (wayland_picture) fullscreen on a desktop while the object lives: shown
// once constructed, with the pointer moved out of the way.
class PictureOnScreen {
public:
    // `solid`: a solid colour that changes once a second in place of the pattern.
    explicit PictureOnScreen(const WaylandDesktop& desktop, bool solid = false);

    // The size the compositor gave the window.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // What the client has printed so far: "shown WxH", "colour N RRGGBB", "pointer X Y" and
    // "key CODE" lines.
    std::string Output();

private:
    std::unique_ptr<ChildProcess> FClient;
    int FWidth = 0;
    int FHeight = 0;
};

}  // namespace dravemo::test
