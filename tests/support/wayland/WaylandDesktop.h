// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/wayland/DesktopAccount.h"
#include "tests/support/wayland/SessionProcesses.h"

namespace dravemo::test {

// The desktops the tests bring up.
enum class DesktopKind { Gnome, KWin, Sway };
std::string NameOf(DesktopKind kind);

// A desktop cannot start on this machine: a program is missing or the compositor fails here.
class DesktopUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The size of a desktop's one monitor, in pixels.
struct MonitorSize {
    int Width = 1280;
    int Height = 800;
};

// One headless Wayland desktop for the tests with one monitor, of 1280 x 800 unless another size
// is asked for: its compositor with Xwayland, a session bus, PipeWire and the desktop portal
// with the desktop's own backend, all run as the desktop account in a runtime folder and home
// folder of their own. It is up, portal included, once constructed, and everything it started
// has stopped once it is destroyed.
class WaylandDesktop : public TestDesktop {
public:
    // Throws DesktopUnavailable when the desktop cannot start here.
    explicit WaylandDesktop(DesktopKind kind, MonitorSize monitor = {});
    ~WaylandDesktop() override;
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    DesktopKind Kind() const { return FKind; }
    // What a program inside the session sees: WAYLAND_DISPLAY, DISPLAY (Xwayland), XAUTHORITY,
    // DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR, HOME, XDG_CURRENT_DESKTOP, XDG_SESSION_TYPE
    // and, on sway, SWAYSOCK.
    ChildProcess::Env Env() const override { return FEnv; }
    std::string User() const override { return FAccount.RunAs(); }
    const DesktopAccount& Account() const { return FAccount; }

    // Starts a program in the session as its account.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                        bool captureOutput = false) const;
    // Runs a program in the session as its account to its end.
    RunResult Run(const std::vector<std::string>& argv,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

    // GNOME: whether programs outside a sandbox may take screenshots without asking, as the
    // permission store keeps it ("yes" or "no"). The desktop starts with "yes", so that no
    // dialog ever waits for a click.
    void SetScreenshotPermission(bool allowed) const;
    // GNOME: stores the grant a user gives by letting a program share the first monitor for
    // good, as the portal keeps it, and returns the restore token that a program outside a
    // sandbox passes to share that monitor without a dialog.
    std::string GrantScreenCast() const;
    // Stops the session's PipeWire, as when the desktop's media server goes away: the screen
    // casts under way break, and no later one starts.
    void StopPipeWire() const { FProcesses->Stop("pipewire"); }
    // Moves the pointer to a point of the screen (KWin: fake input; sway: its seat command).
    // GNOME's headless shell has no pointer to move.
    void MovePointer(int x, int y) const;
    // KWin: presses keys (evdev codes) together and releases them, through fake input.
    void PressKeys(const std::vector<int>& codes) const;
    // Takes a screenshot through the desktop portal as a program of the session does, without
    // a dialog; the file the portal wrote.
    std::filesystem::path PortalScreenshot() const;

    // The end of every log of the session, for a failure message.
    std::string Logs() const;

private:
    // A backend of the desktop portal: its log name, bus name, command and environment.
    struct PortalBackend {
        std::string Name;
        std::string BusName;
        std::vector<std::string> Command;
        ChildProcess::Env Env;
    };

    void StartSessionBus();
    void StartPipeWire();
    void StartGnomeShell();
    void StartKWin();
    void StartSway();
    // The portal's backends, each under its bus name, then the portal itself with all the
    // interfaces the tests use.
    void StartPortal(const std::vector<PortalBackend>& backends);

    // Waits for a file (a socket) that a program of the session makes.
    void WaitForFile(const std::filesystem::path& file, const std::string& program);
    // Waits until a bus name has an owner.
    void WaitForBusName(const std::string& name, const std::string& program);
    // Finds the X display of the compositor's Xwayland and waits until it answers.
    void WaitForXwayland(const std::string& compositor, pid_t pid);
    // Gives the session's displays to what the bus starts on demand, as a desktop's own session
    // does.
    void ShareEnvWithBus();
    // Throws DesktopUnavailable with the program's log when it has ended.
    void ExpectRunning(const std::string& program);
    [[noreturn]] void Fail(const std::string& program, const std::string& what) const;
    // The environment of the session's own programs, with `more` laid over it.
    ChildProcess::Env SessionEnv(const ChildProcess::Env& more = {}) const;

    DesktopKind FKind;
    MonitorSize FMonitor;
    DesktopAccount FAccount;
    // Runtime folder (run/), home folder (home/), logs (log/) and the session's settings.
    TempDir FFolder;
    std::filesystem::path FRuntime;
    ChildProcess::Env FEnv;
    std::unique_ptr<SessionProcesses> FProcesses;
};

}  // namespace dravemo::test
