// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The test desktops themselves: the picture client is all the screen shows, the program's
// windows reach the screen through Xwayland, and KWin takes input from the tests.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include "tests/e2e/ScreenChecks.h"
#include "tests/wayland/DesktopFixture.h"
#include "tests/wayland/PatternCheck.h"

namespace dravemo::test {
namespace {

template <typename Desktop>
class WaylandHarness : public OnWaylandDesktop<Desktop> {};
TYPED_TEST_SUITE(WaylandHarness, AllDesktops, DesktopNames);

// What the desktop's own screenshot shows is the pattern, pixel for pixel: no panel,
// notification or pointer is in the way of the captures the other tests compare.
TYPED_TEST(WaylandHarness, ThePortalScreenshotIsThePatternPixelForPixel) {
    EXPECT_EQ(this->picture->Width(), 1280);
    EXPECT_EQ(this->picture->Height(), 800);
    const std::filesystem::path file = this->desktop->PortalScreenshot();
    const DecodedImage shot = DecodePngRgb(ReadFile(file));
    std::filesystem::remove(file);
    ASSERT_EQ(shot.Width, 1280);
    ASSERT_EQ(shot.Height, 800);
    EXPECT_EQ(PatternDifference(shot, 0, 0), "");
}

TYPED_TEST(WaylandHarness, DravemoWindowAppearsThroughXwayland) {
    DravemoSession& session = *this->session;
    auto dravemo = session.Start();
    std::vector<std::string> windows;
    ASSERT_TRUE(WaitUntil([&] { return (windows = session.VisibleWindows()).size() == 1; }))
        << windows.size() << " windows";
    const Geometry g = WindowGeometry(windows.front(), session.Env(), this->desktop->User());
    EXPECT_GT(g.Width, 100) << g;
    EXPECT_GT(g.Height, 100) << g;
    ASSERT_TRUE(session.WaitForInstance());
    session.Send(0x0400, 2);
    EXPECT_EQ(dravemo->Wait(std::chrono::seconds(20)), 0);
}

// KWin's fake input, which stands for a person at the keyboard on KWin: its pointer moves and key
// presses reach the window in front.
class KWinFakeInput : public OnWaylandDesktop<KWin> {};

TEST_F(KWinFakeInput, PointerMovesAndKeyPressesReachTheWindowInFront) {
    desktop->MovePointer(300, 200);
    EXPECT_TRUE(WaitUntil([&] {
        return picture->Output().find("pointer 300 200\n") != std::string::npos;
    })) << picture->Output();
    desktop->PressKeys({KEY_LEFTCTRL, KEY_A});
    EXPECT_TRUE(WaitUntil([&] {
        return picture->Output().find("key 29\nkey 30\n") != std::string::npos;
    })) << picture->Output();
}

}  // namespace
}  // namespace dravemo::test
