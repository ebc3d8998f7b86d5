// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "tests/support/wayland/WaylandDesktop.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>

namespace dravemo::test {

#ifndef DRAVEMO_KWIN_FAKE_INPUT
#define DRAVEMO_KWIN_FAKE_INPUT ""
#endif
#ifndef DRAVEMO_PORTAL_SCREENSHOT
#define DRAVEMO_PORTAL_SCREENSHOT ""
#endif

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);
const char* const kSystemPath = "/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin";
// The portal backends' descriptions: the interfaces each offers, and for which desktops.
const char* const kPortalFiles = "/usr/share/xdg-desktop-portal/portals";

// Where a program is installed: a path as given, a command in the system's folders, or a helper
// in a libexec folder; empty when it is not there.
std::filesystem::path FindProgram(const std::string& name) {
    std::vector<std::filesystem::path> candidates;
    if (name.find('/') != std::string::npos) {
        candidates.push_back(name);
    } else {
        for (const char* folder :
             {"/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin", "/usr/libexec"}) {
            candidates.push_back(std::filesystem::path(folder) / name);
        }
        // Debian keeps some helpers in the architecture's own libexec folder.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib", error)) {
            candidates.push_back(entry.path() / "libexec" / name);
        }
    }
    for (const auto& candidate : candidates) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

struct Needed {
    const char* Program;
    const char* Package;
};

std::vector<Needed> NeededBy(DesktopKind kind) {
    std::vector<Needed> needed{{"dbus-daemon", "dbus-daemon"},
                               {"gdbus", "libglib2.0-bin"},
                               {"pipewire", "pipewire"},
                               {"wireplumber", "wireplumber"},
                               {"xdg-desktop-portal", "xdg-desktop-portal"},
                               {"Xwayland", "xwayland"},
                               {"xdpyinfo", "x11-utils"},
                               {"runuser", "util-linux"}};
    switch (kind) {
        case DesktopKind::Gnome:
            needed.insert(needed.end(), {{"gnome-shell", "gnome-shell"},
                                         {"gsettings", "libglib2.0-bin"},
                                         {"xdg-desktop-portal-gnome", "xdg-desktop-portal-gnome"},
                                         {"xdg-desktop-portal-gtk", "xdg-desktop-portal-gtk"}});
            break;
        case DesktopKind::KWin:
            needed.insert(needed.end(), {{"kwin_wayland", "kwin-wayland"},
                                         {"xdg-desktop-portal-kde", "xdg-desktop-portal-kde"}});
            break;
        case DesktopKind::Sway:
            needed.insert(needed.end(), {{"sway", "sway"},
                                         {"swaymsg", "sway"},
                                         {"xdg-desktop-portal-wlr", "xdg-desktop-portal-wlr"},
                                         {"xdg-desktop-portal-gtk", "xdg-desktop-portal-gtk"}});
            break;
    }
    return needed;
}

// The name of an entry of a folder whose name starts with `prefix`, of the given type; empty
// when there is none.
std::string EntryIn(const std::filesystem::path& folder, const std::string& prefix,
                    std::filesystem::file_type type) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && entry.symlink_status(error).type() == type) return name;
    }
    return {};
}

// The X display whose lock file names `pid` as its server ("":N"), empty when there is none.
// Compositors open Xwayland's sockets and lock file themselves, with their own process id.
std::string DisplayLockedBy(pid_t pid) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(".X") || !name.ends_with("-lock")) continue;
        int owner = 0;
        if (std::sscanf(ReadFile(entry.path()).c_str(), "%d", &owner) == 1 && owner == pid) {
            return ":" + name.substr(2, name.size() - 7);
        }
    }
    return {};
}

}  // namespace

std::string NameOf(DesktopKind kind) {
    switch (kind) {
        case DesktopKind::Gnome:
            return "GNOME Shell";
        case DesktopKind::KWin:
            return "KWin";
        case DesktopKind::Sway:
            return "sway";
    }
    return "?";
}

WaylandDesktop::WaylandDesktop(DesktopKind kind, MonitorSize monitor)
    : FKind(kind),
      FMonitor(monitor),
      FAccount(DesktopAccount::ForThisProcess()),
      FRuntime(FFolder / "run") {
    for (const Needed& needed : NeededBy(kind)) {
        if (FindProgram(needed.Program).empty()) {
            throw DesktopUnavailable(NameOf(kind) + " needs " + needed.Program +
                                     " (Debian package " + needed.Package + ")");
        }
    }
    const std::filesystem::path home = FFolder / "home";
    for (const auto& folder : {FRuntime, home / "Pictures", FFolder / "log"}) {
        std::filesystem::create_directories(folder);
    }
    ::chmod(FFolder.Path().c_str(), 0755);
    ::chmod(FRuntime.c_str(), 0700);
    // Xwayland's sockets; the folder is there on a machine that has run X before.
    std::filesystem::create_directories("/tmp/.X11-unix");
    if (::getuid() == 0) ::chmod("/tmp/.X11-unix", 01777);
    HandOver(FFolder.Path(), FAccount.RunAs());
    FProcesses = std::make_unique<SessionProcesses>(FAccount.RunAs(), FAccount.Uid(), FRuntime,
                                                    FFolder / "log");
    FEnv = {{"HOME", home.string()},
            {"XDG_RUNTIME_DIR", FRuntime.string()},
            {"XDG_SESSION_TYPE", "wayland"},
            {"XDG_CURRENT_DESKTOP", kind == DesktopKind::Gnome  ? "GNOME"
                                    : kind == DesktopKind::KWin ? "KDE"
                                                                : "sway"}};
    // Nothing of the desktop the tests themselves were started from.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SWAYSOCK", "DBUS_SESSION_BUS_ADDRESS",
          "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
          "XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
          "SESSION_MANAGER", "KDE_FULL_SESSION", "KDE_SESSION_VERSION", "GNOME_SETUP_DISPLAY"}) {
        FEnv[std::string("-") + name] = "";
    }
    StartSessionBus();
    switch (kind) {
        case DesktopKind::Gnome:
            StartGnomeShell();
            break;
        case DesktopKind::KWin:
            StartKWin();
            break;
        case DesktopKind::Sway:
            StartSway();
            break;
    }
}

WaylandDesktop::~WaylandDesktop() {
    FProcesses->StopAll();
    if (FKind == DesktopKind::Sway) {
        std::error_code ignored;
        std::filesystem::remove("/tmp/out.png", ignored);
    }
}

ChildProcess::Env WaylandDesktop::SessionEnv(const ChildProcess::Env& more) const {
    ChildProcess::Env env =
        Overlay(FEnv, {{"PATH", kSystemPath}, {"NO_AT_BRIDGE", "1"}, {"GTK_A11Y", "none"}});
    return Overlay(env, more);
}

std::unique_ptr<ChildProcess> WaylandDesktop::Start(const std::vector<std::string>& argv,
                                                    bool captureOutput) const {
    return std::make_unique<ChildProcess>(argv, SessionEnv(), captureOutput, FAccount.RunAs());
}

RunResult WaylandDesktop::Run(const std::vector<std::string>& argv,
                              std::chrono::milliseconds timeout) const {
    return test::Run(argv, SessionEnv(), timeout, FAccount.RunAs());
}

void WaylandDesktop::StartSessionBus() {
    const std::filesystem::path socket = FRuntime / "bus";
    FProcesses->Launch("dbus-daemon",
                       {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                        "--address=unix:path=" + socket.string()},
                       SessionEnv());
    WaitForFile(socket, "dbus-daemon");
    FEnv["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket.string();
}

void WaylandDesktop::StartPipeWire() {
    FProcesses->Launch("pipewire", {"pipewire"}, SessionEnv());
    WaitForFile(FRuntime / "pipewire-0", "pipewire");
    FProcesses->Launch("wireplumber", {"wireplumber"}, SessionEnv());
}

void WaylandDesktop::StartGnomeShell() {
    // A session mode of the shell's own without the overview, which would open over everything
    // at the start.
    const std::filesystem::path share = FFolder / "share";
    WriteFile(share / "gnome-shell" / "modes" / "dravemo-test.json",
              R"({"parentMode": "user", "hasOverview": false})");
    // The shell stops at the start where systemd's seat folder exists but no system bus
    // answers: an empty bus of the session's own stands in for it.
    const std::filesystem::path systemBus = FRuntime / "system-bus";
    FProcesses->Launch("system-bus",
                       {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                        "--address=unix:path=" + systemBus.string()},
                       SessionEnv());
    WaitForFile(systemBus, "system-bus");
    HandOver(FFolder.Path(), FAccount.RunAs());
    // No notification banners over the picture, no blanking and no lock screen.
    for (const std::vector<std::string>& setting :
         {std::vector<std::string>{"org.gnome.desktop.notifications", "show-banners", "false"},
          std::vector<std::string>{"org.gnome.desktop.session", "idle-delay", "0"},
          std::vector<std::string>{"org.gnome.desktop.screensaver", "lock-enabled", "false"}}) {
        std::vector<std::string> argv{"gsettings", "set"};
        argv.insert(argv.end(), setting.begin(), setting.end());
        const RunResult set = Run(argv);
        if (set.Exit != 0) Fail("dbus-daemon", "gsettings failed: " + set.Output);
    }
    ChildProcess& shell = FProcesses->Launch(
        "gnome-shell",
        {"gnome-shell", "--wayland", "--headless", "--virtual-monitor",
         std::to_string(FMonitor.Width) + "x" + std::to_string(FMonitor.Height),
         "--wayland-display", "wayland-gnome", "--mode=dravemo-test"},
        SessionEnv({{"XDG_DATA_DIRS", share.string() + ":/usr/local/share:/usr/share"},
                    {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + systemBus.string()}}));
    WaitForFile(FRuntime / "wayland-gnome", "gnome-shell");
    FEnv["WAYLAND_DISPLAY"] = "wayland-gnome";
    // The shell's screenshot service is up once the shell has started.
    WaitForBusName("org.gnome.Shell.Screenshot", "gnome-shell");
    WaitForXwayland("gnome-shell", shell.Pid());
    ShareEnvWithBus();
    StartPipeWire();
    StartPortal({{"xdg-desktop-portal-gnome",
                  "org.freedesktop.impl.portal.desktop.gnome",
                  {FindProgram("xdg-desktop-portal-gnome").string()},
                  {}},
                 {"xdg-desktop-portal-gtk",
                  "org.freedesktop.impl.portal.desktop.gtk",
                  {FindProgram("xdg-desktop-portal-gtk").string()},
                  {}}});
    SetScreenshotPermission(true);
}

void WaylandDesktop::StartKWin() {
    // The installed kwin_wayland carries the file capability cap_sys_resource, and exec refuses
    // it where that capability is not allowed (containers); a copy carries none.
    const std::filesystem::path kwin = FFolder / "bin" / "kwin_wayland";
    std::filesystem::create_directories(kwin.parent_path());
    std::filesystem::copy_file(FindProgram("kwin_wayland"), kwin);
    // KWin offers fake input only to a program that a desktop file authorises, as it reads them
    // at its start.
    std::error_code error;
    const std::filesystem::path fakeInput =
        std::filesystem::canonical(DRAVEMO_KWIN_FAKE_INPUT, error);
    WriteFile(
        FFolder / "home" / ".local" / "share" / "applications" / "dravemo-kwin-fake-input.desktop",
        "[Desktop Entry]\nType=Application\nName=Dravemo test input\nExec=" + fakeInput.string() +
            "\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n");
    HandOver(FFolder.Path(), FAccount.RunAs());
    const ChildProcess::Env kde{{"KDE_FULL_SESSION", "true"}, {"KDE_SESSION_VERSION", "5"}};
    ChildProcess& compositor =
        FProcesses->Launch("kwin",
                           {kwin.string(), "--virtual", "--width", std::to_string(FMonitor.Width),
                            "--height", std::to_string(FMonitor.Height), "--xwayland",
                            "--no-lockscreen", "--socket", "wayland-kwin"},
                           SessionEnv(kde));
    WaitForFile(FRuntime / "wayland-kwin", "kwin");
    FEnv["WAYLAND_DISPLAY"] = "wayland-kwin";
    WaitForXwayland("kwin", compositor.Pid());
    ShareEnvWithBus();
    StartPipeWire();
    ChildProcess::Env portal = kde;
    portal["QT_QPA_PLATFORM"] = "wayland";
    StartPortal({{"xdg-desktop-portal-kde",
                  "org.freedesktop.impl.portal.desktop.kde",
                  {FindProgram("xdg-desktop-portal-kde").string()},
                  portal}});
}

void WaylandDesktop::StartSway() {
    const std::filesystem::path config = FFolder / "sway.conf";
    const std::string resolution =
        std::to_string(FMonitor.Width) + "x" + std::to_string(FMonitor.Height);
    WriteFile(config, "xwayland enable\noutput HEADLESS-1 resolution " + resolution +
                          " position 0 0\ndefault_border none\n");
    const std::filesystem::path portalConfig = FFolder / "xdpw.conf";
    // Screen casts of the one screen without asking.
    WriteFile(portalConfig, "[screencast]\nchooser_type=none\noutput_name=HEADLESS-1\n");
    HandOver(FFolder.Path(), FAccount.RunAs());
    ChildProcess& compositor = FProcesses->Launch("sway", {"sway", "-c", config.string()},
                                                  SessionEnv({{"WLR_BACKENDS", "headless"},
                                                              {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                              {"WLR_RENDERER", "pixman"}}));
    std::string socket, ipc;
    const bool up = WaitUntil(
        [&] {
            ExpectRunning("sway");
            socket = EntryIn(FRuntime, "wayland-", std::filesystem::file_type::socket);
            ipc = EntryIn(FRuntime, "sway-ipc.", std::filesystem::file_type::socket);
            return !socket.empty() && !ipc.empty();
        },
        kStartTimeout);
    if (!up) Fail("sway", "sway made no Wayland socket");
    FEnv["WAYLAND_DISPLAY"] = socket;
    FEnv["SWAYSOCK"] = (FRuntime / ipc).string();
    WaitForXwayland("sway", compositor.Pid());
    ShareEnvWithBus();
    StartPipeWire();
    // The portal writes every screenshot to this one file, whoever asks.
    std::error_code ignored;
    std::filesystem::remove("/tmp/out.png", ignored);
    StartPortal({{"xdg-desktop-portal-wlr",
                  "org.freedesktop.impl.portal.desktop.wlr",
                  {FindProgram("xdg-desktop-portal-wlr").string(), "-c", portalConfig.string()},
                  {}}});
}

void WaylandDesktop::StartPortal(const std::vector<PortalBackend>& backends) {
    // The portal looks only at this desktop's backends: it would start any other one installed
    // for an interface its own backends lack.
    const std::filesystem::path portals = FFolder / "portals";
    std::filesystem::create_directories(portals);
    // It offers Screenshot only with an Access backend, which sway has from GTK's.
    for (const char* file :
         FKind == DesktopKind::Gnome
             ? std::vector<const char*>{"gnome.portal", "gtk.portal", "gnome-shell.portal"}
         : FKind == DesktopKind::KWin ? std::vector<const char*>{"kde.portal"}
                                      : std::vector<const char*>{"wlr.portal", "gtk.portal"}) {
        std::filesystem::copy_file(std::filesystem::path(kPortalFiles) / file, portals / file);
    }
    for (const PortalBackend& backend : backends) {
        FProcesses->Launch(backend.Name, backend.Command, SessionEnv(backend.Env));
    }
    for (const PortalBackend& backend : backends) WaitForBusName(backend.BusName, backend.Name);
    FProcesses->Launch("xdg-desktop-portal",
                       {FindProgram("xdg-desktop-portal").string(), "--replace"},
                       SessionEnv({{"XDG_DESKTOP_PORTAL_DIR", portals.string()}}));
    WaitForBusName("org.freedesktop.portal.Desktop", "xdg-desktop-portal");
    // The portal owns its name before every interface is there.
    std::vector<std::string> interfaces{"org.freedesktop.portal.Screenshot"};
    if (FKind == DesktopKind::KWin) interfaces.push_back("org.freedesktop.portal.GlobalShortcuts");
    std::string offered;
    const bool ready = WaitUntil(
        [&] {
            ExpectRunning("xdg-desktop-portal");
            offered =
                Run({"gdbus", "introspect", "--session", "--dest", "org.freedesktop.portal.Desktop",
                     "--object-path", "/org/freedesktop/portal/desktop"})
                    .Output;
            return std::all_of(interfaces.begin(), interfaces.end(), [&](const std::string& i) {
                return offered.find("interface " + i + " ") != std::string::npos;
            });
        },
        kStartTimeout);
    if (!ready) Fail("xdg-desktop-portal", "the portal lacks an interface:\n" + offered);
}

void WaylandDesktop::WaitForFile(const std::filesystem::path& file, const std::string& program) {
    const bool made = WaitUntil(
        [&] {
            ExpectRunning(program);
            return std::filesystem::exists(file);
        },
        kStartTimeout);
    if (!made) Fail(program, program + " made no " + file.string());
}

void WaylandDesktop::WaitForBusName(const std::string& name, const std::string& program) {
    // Short waits, so that a program that has ended is seen at once.
    const bool owned = WaitUntil(
        [&] {
            ExpectRunning(program);
            return Run({"gdbus", "wait", "--session", "--timeout", "1", name}).Exit == 0;
        },
        kStartTimeout);
    if (!owned) Fail(program, program + " did not take the bus name " + name);
}

void WaylandDesktop::WaitForXwayland(const std::string& compositor, pid_t pid) {
    std::string display;
    if (!WaitUntil(
            [&] {
                ExpectRunning(compositor);
                return !(display = DisplayLockedBy(pid)).empty();
            },
            kStartTimeout)) {
        Fail(compositor, compositor + " started no Xwayland");
    }
    FEnv["DISPLAY"] = display;
    // GNOME and KWin admit X clients with a cookie; sway's Xwayland admits the local user.
    const std::string cookie =
        EntryIn(FRuntime, FKind == DesktopKind::Gnome ? ".mutter-Xwaylandauth." : "xauth_",
                std::filesystem::file_type::regular);
    if (!cookie.empty()) FEnv["XAUTHORITY"] = (FRuntime / cookie).string();
    // The first client starts an Xwayland that waits for one.
    if (!WaitUntil([&] { return Run({"xdpyinfo"}, std::chrono::seconds(5)).Exit == 0; },
                   kStartTimeout)) {
        Fail(compositor, "Xwayland on " + display + " does not answer");
    }
}

void WaylandDesktop::ShareEnvWithBus() {
    std::string variables;
    for (const auto& [name, value] : FEnv) {
        if (name.front() == '-') continue;
        variables += (variables.empty() ? "'" : ", '") + name + "': '" + value + "'";
    }
    const RunResult updated =
        Run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
             "/org/freedesktop/DBus", "--method",
             "org.freedesktop.DBus.UpdateActivationEnvironment", "{" + variables + "}"});
    if (updated.Exit != 0) Fail("dbus-daemon", "the bus kept its environment: " + updated.Output);
}

void WaylandDesktop::ExpectRunning(const std::string& program) {
    if (FProcesses->Ended(program)) Fail(program, program + " has ended");
}

void WaylandDesktop::Fail(const std::string& program, const std::string& what) const {
    throw DesktopUnavailable(NameOf(FKind) + ": " + what + "\n" + program + ".log:\n" +
                             FProcesses->LogTail(program));
}

void WaylandDesktop::SetScreenshotPermission(bool allowed) const {
    // Programs outside a sandbox have the empty application id.
    const RunResult stored =
        Run({"gdbus", "call", "--session", "--dest", "org.freedesktop.impl.portal.PermissionStore",
             "--object-path", "/org/freedesktop/impl/portal/PermissionStore", "--method",
             "org.freedesktop.impl.portal.PermissionStore.SetPermission", "screenshot", "true",
             "screenshot", "\"\"", allowed ? "['yes']" : "['no']"});
    if (stored.Exit != 0) {
        throw std::runtime_error("the permission store refused the screenshot permission: " +
                                 stored.Output);
    }
}

std::string WaylandDesktop::GrantScreenCast() const {
    if (FKind != DesktopKind::Gnome)
        throw std::runtime_error("screen-cast grants are GNOME's only");
    // The monitor as GNOME's portal names it in a grant: connector, vendor, product and serial
    // lead Mutter's description of the first monitor; the name is vendor:product:serial.
    const RunResult state =
        Run({"gdbus", "call", "--session", "--dest", "org.gnome.Mutter.DisplayConfig",
             "--object-path", "/org/gnome/Mutter/DisplayConfig", "--method",
             "org.gnome.Mutter.DisplayConfig.GetCurrentState"});
    const std::regex firstMonitor(R"(\(\('[^']*', '([^']*)', '([^']*)', '([^']*)'\))");
    std::smatch match;
    if (state.Exit != 0 || !std::regex_search(state.Output, match, firstMonitor)) {
        throw std::runtime_error("Mutter did not describe its monitors: " + state.Output);
    }
    const std::string monitor = match[1].str() + ":" + match[2].str() + ":" + match[3].str();
    const std::string now = std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
    // A token of its own for each grant: the portal takes only UUIDs.
    std::string token;
    std::ifstream("/proc/sys/kernel/random/uuid") >> token;
    if (token.empty()) throw std::runtime_error("no UUID for the screen-cast grant");
    const std::string store = "org.freedesktop.impl.portal.PermissionStore";
    const std::vector<std::string> call{"gdbus",
                                        "call",
                                        "--session",
                                        "--dest",
                                        store,
                                        "--object-path",
                                        "/org/freedesktop/impl/portal/PermissionStore",
                                        "--method"};
    // Programs outside a sandbox have the empty application id.
    std::vector<std::string> permit = call;
    permit.insert(permit.end(),
                  {store + ".SetPermission", "screencast", "true", token, "\"\"", "['yes']"});
    // GNOME's data: its name, version 1, and the sources: (0, monitor, its name).
    std::vector<std::string> data = call;
    data.insert(data.end(), {store + ".SetValue", "screencast", "true", token,
                             "<('GNOME', uint32 1, <(int64 " + now + ", int64 " + now +
                                 ", [(uint32 0, uint32 1, <'" + monitor + "'>)])>)>"});
    for (const std::vector<std::string>& argv : {permit, data}) {
        const RunResult stored = Run(argv);
        if (stored.Exit != 0) {
            throw std::runtime_error("the permission store refused the screen-cast grant: " +
                                     stored.Output);
        }
    }
    return token;
}

void WaylandDesktop::MovePointer(int x, int y) const {
    RunResult moved;
    if (FKind == DesktopKind::KWin) {
        moved = Run({DRAVEMO_KWIN_FAKE_INPUT, "move", std::to_string(x), std::to_string(y)});
    } else if (FKind == DesktopKind::Sway) {
        moved =
            Run({"swaymsg", "seat", "-", "cursor", "set", std::to_string(x), std::to_string(y)});
    } else {
        return;
    }
    if (moved.Exit != 0) throw std::runtime_error("the pointer did not move: " + moved.Output);
}

void WaylandDesktop::PressKeys(const std::vector<int>& codes) const {
    if (FKind != DesktopKind::KWin) throw std::logic_error("only KWin has fake input");
    std::string list;
    for (int code : codes) list += (list.empty() ? "" : ",") + std::to_string(code);
    const RunResult pressed = Run({DRAVEMO_KWIN_FAKE_INPUT, "key", list});
    if (pressed.Exit != 0) throw std::runtime_error("no key press: " + pressed.Output);
}

std::filesystem::path WaylandDesktop::PortalScreenshot() const {
    const RunResult shot = Run({DRAVEMO_PORTAL_SCREENSHOT});
    const std::string path = shot.Output.substr(0, shot.Output.find('\n'));
    if (shot.Exit != 0 || path.empty() || path.front() != '/') {
        throw std::runtime_error("no portal screenshot: " + shot.Output);
    }
    return path;
}

std::string WaylandDesktop::Logs() const { return FProcesses->LogTails(15); }

}  // namespace dravemo::test
