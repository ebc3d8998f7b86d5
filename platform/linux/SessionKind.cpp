// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/linux/SessionKind.h"

#include <cstdlib>

namespace dravemo {

namespace {

// An unset variable comes back as an empty string, so unset and empty are treated alike.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

// The override is checked first and compared case-sensitively: DRAVEMO_SESSION=x11 with
// WAYLAND_DISPLAY set gives X11, while "X11" is ignored and detection goes on.
SessionKind DetectSession(const SessionEnvironment& environment) {
    if (environment.Override == "x11") return SessionKind::X11;
    if (environment.Override == "wayland") return SessionKind::Wayland;
    if (!environment.WaylandDisplay.empty() || environment.SessionType == "wayland") {
        return SessionKind::Wayland;
    }
    // With no hint of Wayland, X11 is the default.
    return SessionKind::X11;
}

SessionKind CurrentSession() {
    return DetectSession({Variable("DRAVEMO_SESSION"), Variable("WAYLAND_DISPLAY"),
                          Variable("XDG_SESSION_TYPE")});
}

}  // namespace dravemo
