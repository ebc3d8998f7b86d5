// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// Full screen to PNG in Wayland sessions, side by side in one run on headless desktops showing
// the test picture (1280 x 800):
//   sway:  Dravemo's capture (its command socket answers once the file is written) against
//          `grim` writing a PNG of the screen;
//   GNOME: Dravemo's capture against the least a portal capture can cost: one Screenshot
//          request, its file read, and the program's own PNG writer (portal_png_bench).
// Every command runs the same way, as the desktop's account; rounds alternate between the two.
// Prints the medians and their ratio; no pass mark.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/DravemoSession.h"
#include "tests/support/wayland/PictureOnScreen.h"
#include "tests/support/wayland/WaylandDesktop.h"

namespace {

using namespace dravemo::test;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 9;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds one call takes.
double Time(const std::function<bool()>& step) {
    const auto start = Clock::now();
    if (!step()) throw std::runtime_error("a benchmark step failed");
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Alternates the two steps for the rounds and prints their medians and ratio.
void Compare(const std::string& desktop, const std::string& peer,
             const std::function<bool()>& ours, const std::function<bool()>& theirs) {
    ours();  // the first capture loads what later ones reuse, in both
    theirs();
    std::vector<double> a, b;
    for (int i = 0; i < kRounds; ++i) {
        a.push_back(Time(ours));
        b.push_back(Time(theirs));
    }
    const double ma = Median(a), mb = Median(b);
    std::printf("%-6s dravemo /capture %7.1f ms   %-28s %7.1f ms   ratio %.2f\n",
                desktop.c_str(), ma, peer.c_str(), mb, ma / mb);
    std::fflush(stdout);
}

// Dravemo running hidden on the desktop with full screen to PNG chosen; each capture is
// checked to have written its file.
struct Dravemo {
    explicit Dravemo(const WaylandDesktop& desktop) : session(desktop) {
        session.WriteSettings(
            "\"area\"=dword:00000000\r\n\"saveto\"=dword:00000000\r\n\"mouse\"=dword:00000000\r\n"
            "\"hotkey_hint\"=dword:00000001\r\n");
        process = session.Start({"/start"});
        if (!session.WaitForInstance()) throw std::runtime_error("dravemo did not start");
    }
    bool Capture() {
        const size_t before = FilesIn(session.Desktop()).size();
        return session.SendCommand(R"({"command":"capture"})") == 1 &&
               FilesIn(session.Desktop()).size() == before + 1;
    }
    DravemoSession session;
    std::unique_ptr<ChildProcess> process;
};

void OnSway() {
    WaylandDesktop desktop(DesktopKind::Sway);
    PictureOnScreen picture(desktop);
    Dravemo dravemo(desktop);
    const std::string out = (dravemo.session.Home() / "grim.png").string();
    Compare("sway", "grim", [&] { return dravemo.Capture(); },
            [&] { return desktop.Run({"grim", out}).Exit == 0; });
}

void OnGnome() {
    WaylandDesktop desktop(DesktopKind::Gnome);
    PictureOnScreen picture(desktop);
    Dravemo dravemo(desktop);
    const std::string out = (dravemo.session.Home() / "portal.png").string();
    Compare("GNOME", "portal call + PNG write", [&] { return dravemo.Capture(); },
            [&] { return desktop.Run({DRAVEMO_PORTAL_PNG_BENCH, "1", out}).Exit == 0; });
}

}  // namespace

int main() {
    try {
        OnSway();
        OnGnome();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wayland_capture_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
