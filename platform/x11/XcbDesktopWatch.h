// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/ScreenSource.h"
#include "platform/x11/XcbConnection.h"

namespace dravemo {

// Watches an X desktop on a connection of its own, which carries nothing else: every pointer
// motion, as the RECORD extension reports the server's device events (warps included), and the
// structure events of the root window's children, which are the top-level windows or the window
// manager's frames around them. Asking whether anything changed only reads what the server has
// sent; it sends no request.
class XcbDesktopWatch : public DesktopWatch {
public:
    // Throws std::runtime_error when the display cannot be opened or has no RECORD extension.
    explicit XcbDesktopWatch(const std::string& display);

    bool Changed() override;

private:
    XcbConnection FConnection;
    // The sequence number of the request whose replies carry the recorded motion.
    unsigned int FRecording = 0;
    bool FFirst = true;
    // Set when the recording has ended: from then on everything may have changed.
    bool FLost = false;
};

}  // namespace dravemo
