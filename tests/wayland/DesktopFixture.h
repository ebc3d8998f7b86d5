// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "tests/e2e/DravemoSession.h"
#include "tests/support/wayland/PictureOnScreen.h"
#include "tests/support/wayland/WaylandDesktop.h"

namespace dravemo::test {

// Settings of a capture in one mode into a PNG file on the desktop folder, without the pointer.
inline std::string PngSettings(int area) {
    char lines[128];
    std::snprintf(
        lines, sizeof lines,
        "\"area\"=dword:%08x\r\n\"saveto\"=dword:00000000\r\n\"mouse\"=dword:00000000\r\n", area);
    return lines;
}

// The desktops as types, so that one typed test suite runs on each.
template <DesktopKind K>
struct On {
    static constexpr DesktopKind Kind = K;
};
using Gnome = On<DesktopKind::Gnome>;
using KWin = On<DesktopKind::KWin>;
using Sway = On<DesktopKind::Sway>;
using AllDesktops = ::testing::Types<Gnome, KWin, Sway>;
// Names the suites Suite/Gnome, Suite/KWin and Suite/Sway.
struct DesktopNames {
    template <typename T>
    static std::string GetName(int) {
        return T::Kind == DesktopKind::Gnome  ? "Gnome"
               : T::Kind == DesktopKind::KWin ? "KWin"
                                              : "Sway";
    }
};

// A test suite on one Wayland desktop: the desktop starts once for the suite; each test has the
// picture client freshly fullscreen on it (whatever windows the test before left in focus) and
// a dravemo session of its own with a clean home folder and the capture-key hint acknowledged.
// A desktop that cannot start here skips the tests with the reason, unless
// DRAVEMO_REQUIRE_DESKTOPS is set (continuous integration), where it fails them.
template <typename Desktop>
class OnWaylandDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            desktop = std::make_unique<WaylandDesktop>(Desktop::Kind);
        } catch (const DesktopUnavailable& e) {
            unavailable = e.what();
            if (!Required()) std::cout << "SUITE UNAVAILABLE: " << unavailable << std::endl;
        } catch (const std::exception& e) {
            broken = e.what();
        }
    }
    static void TearDownTestSuite() { desktop.reset(); }

    void SetUp() override {
        if (!broken.empty()) FAIL() << broken;
        if (!unavailable.empty()) {
            if (Required()) FAIL() << unavailable;
            GTEST_SKIP() << unavailable;
        }
        ASSERT_TRUE(desktop->Account().CanRun(DRAVEMO_BINARY))
            << "the desktop account cannot run " << DRAVEMO_BINARY
            << ": every folder of the build must be open to it (mode 755)";
        picture = std::make_unique<PictureOnScreen>(*desktop);
        session = std::make_unique<DravemoSession>(*desktop);
        // Where the portal has no global shortcuts the first start says how to bind the capture
        // command: acknowledged here as by a user who has seen it, so that it does not stand in
        // front of what a test looks at.
        session->BaseSettings = "\"hotkey_hint\"=dword:00000001\r\n";
        session->WriteSettings("");
    }
    void TearDown() override {
        if (HasFailure() && desktop) std::cout << "Desktop logs:\n" << desktop->Logs();
        session.reset();
        picture.reset();
    }

    static bool Required() { return std::getenv("DRAVEMO_REQUIRE_DESKTOPS") != nullptr; }

    static inline std::unique_ptr<WaylandDesktop> desktop;
    static inline std::string unavailable;
    static inline std::string broken;
    std::unique_ptr<PictureOnScreen> picture;
    std::unique_ptr<DravemoSession> session;
};

}  // namespace dravemo::test
