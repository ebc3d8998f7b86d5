// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace dravemo {

// Which kind of desktop session the program runs in: it decides where the screen's pixels, the
// capture key and the windows' places come from.
enum class SessionKind { X11, Wayland };

// The environment that tells the session's kind.
struct SessionEnvironment {
    std::string Override;       // DRAVEMO_SESSION: "x11" or "wayland" decides
    std::string WaylandDisplay; // WAYLAND_DISPLAY
    std::string SessionType;    // XDG_SESSION_TYPE
};

// Wayland when WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland", unless DRAVEMO_SESSION
// names the kind; any other DRAVEMO_SESSION value is ignored.
SessionKind DetectSession(const SessionEnvironment& environment);
// The same for this process's environment.
SessionKind CurrentSession();

}  // namespace dravemo
