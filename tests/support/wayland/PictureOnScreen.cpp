// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "tests/support/wayland/PictureOnScreen.h"

#include <cstdio>
#include <stdexcept>

namespace dravemo::test {

#ifndef DRAVEMO_WAYLAND_PICTURE
#define DRAVEMO_WAYLAND_PICTURE ""
#endif

PictureOnScreen::PictureOnScreen(const WaylandDesktop& desktop, bool solid) {
    // The desktop starts the client as the desktop account, which may differ from this process's
    // own, so the check runs as that account first; without it, a folder closed to the account
    // would show up only as a client that printed nothing.
    if (!desktop.Account().CanRun(DRAVEMO_WAYLAND_PICTURE)) {
        throw std::runtime_error(std::string("the desktop account cannot run ") +
                                 DRAVEMO_WAYLAND_PICTURE +
                                 ": every folder of the build must be open to it (mode 755)");
    }
    std::vector<std::string> argv{DRAVEMO_WAYLAND_PICTURE};
    if (solid) argv.push_back("--solid");
    FClient = desktop.Start(argv, true);
    size_t shown = std::string::npos;
    WaitUntil(
        [&] {
            const bool running = FClient->Running();
            shown = FClient->Output().find("shown ");
            return shown != std::string::npos || !running;
        },
        std::chrono::seconds(20));
    // Both numbers must parse: output holding "shown 1280x800" gives 1280 and 800. A client that
    // exited or timed out before printing that line throws, with everything it printed in the
    // message.
    if (shown == std::string::npos ||
        std::sscanf(FClient->Output().c_str() + shown, "shown %dx%d", &FWidth, &FHeight) != 2) {
        throw std::runtime_error("the picture client showed nothing: " + FClient->Output());
    }
    // Pointer images are no part of the picture; the client hides the pointer over itself.
    desktop.MovePointer(FWidth - 1, FHeight - 1);
}

std::string PictureOnScreen::Output() {
    FClient->Running();
    return FClient->Output();
}

}  // namespace dravemo::test
