// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// Captures of the real program on Wayland desktops, where the picture comes from the desktop
// portal: the session is found without being named, and what is saved is what the screen
// shows, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <future>

#include "tests/e2e/ScreenChecks.h"
#include "tests/wayland/DesktopFixture.h"
#include "tests/wayland/PatternCheck.h"

namespace dravemo::test {
namespace {

// The frame at (99, 60) around a region of 480 x 360, its header 25 pixels high.
std::string RegionSettings() {
    return PngSettings(1) +
           "\"left\"=dword:00000063\r\n\"top\"=dword:0000003c\r\n"
           "\"width\"=dword:000001e0\r\n\"height\"=dword:00000168\r\n";
}
const Geometry kFrame{99, 60, 480 + 12, 25 + 360 + 12};

template <typename Desktop>
class WaylandCapture : public OnWaylandDesktop<Desktop> {
protected:
    // Starts dravemo hidden in the notification area and has it capture once; the files it
    // saved.
    std::vector<std::string> CaptureOnce() {
        DravemoSession& session = *this->session;
        dravemo = session.Start({"/start"});
        EXPECT_TRUE(session.WaitForInstance());
        EXPECT_EQ(session.SendCommand(R"({"command":"capture"})"), 1);
        return FilesIn(session.Desktop());
    }
    DecodedImage Saved(const std::string& name) const {
        return DecodePngRgb(ReadFile(this->session->Desktop() / name));
    }

    std::unique_ptr<ChildProcess> dravemo;
};
TYPED_TEST_SUITE(WaylandCapture, AllDesktops, DesktopNames);

TYPED_TEST(WaylandCapture, FullScreenToPngIsTheScreenPixelForPixel) {
    this->session->WriteSettings(PngSettings(0));
    ASSERT_EQ(this->CaptureOnce(), std::vector<std::string>{"D-001.png"});
    const DecodedImage shot = this->Saved("D-001.png");
    ASSERT_EQ(shot.Width, 1280);
    ASSERT_EQ(shot.Height, 800);
    EXPECT_EQ(PatternDifference(shot, 0, 0), "");
}

TYPED_TEST(WaylandCapture, RegionToPngIsTheInsideOfTheFramePixelForPixel) {
    DravemoSession& session = *this->session;
    session.WriteSettings(RegionSettings());
    this->dravemo = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    // The frame opens for the stored mode, where the settings put it.
    std::vector<std::string> frames;
    ASSERT_TRUE(WaitUntil([&] {
        return (frames = session.VisibleWindows(" - Dravemo$")).size() == 1;
    })) << frames.size()
        << " frames";
    const Geometry frame = WindowGeometry(frames.front(), session.Env(), this->desktop->User());
    EXPECT_EQ(frame, kFrame);
    ASSERT_EQ(session.SendCommand(R"({"command":"capture"})"), 1);
    ASSERT_EQ(FilesIn(session.Desktop()), std::vector<std::string>{"D-001.png"});
    const DecodedImage shot = this->Saved("D-001.png");
    ASSERT_EQ(shot.Width, 480);
    ASSERT_EQ(shot.Height, 360);
    // Inside the 6-pixel border, below the header.
    EXPECT_EQ(PatternDifference(shot, frame.X + 6, frame.Y + 25 + 6), "");
}

// GNOME asks the user before a program takes a screenshot; the answer "no" is kept in the
// permission store.
class GnomeScreenshotPermission : public OnWaylandDesktop<Gnome> {};

TEST_F(GnomeScreenshotPermission, RefusedPermissionShowsAMessageAndWritesNoFile) {
    desktop->SetScreenshotPermission(false);
    struct GrantAgain {
        ~GrantAgain() { desktop->SetScreenshotPermission(true); }
    } grantAgain;
    session->WriteSettings(PngSettings(0));
    auto dravemo = session->Start({"/start"});
    ASSERT_TRUE(session->WaitForInstance());
    ASSERT_TRUE(session->VisibleWindows().empty()) << "only in the notification area at first";
    // The message waits for a click, and the command's answer waits for the message.
    auto answer = std::async(std::launch::async,
                             [&] { return session->SendCommand(R"({"command":"capture"})"); });
    EXPECT_TRUE(WaitUntil([&] { return session->VisibleWindows().size() == 1; })) << "no message";
    EXPECT_EQ(FilesIn(session->Desktop()), std::vector<std::string>{});
    dravemo.reset();
    answer.wait();
}

// At an output scale of 2 the session's X server counts logical pixels while the screen has
// twice as many each way: the region is saved at the screen's full resolution, exactly as the
// desktop's own screenshot shows it.
class SwayScaledOutput : public OnWaylandDesktop<Sway> {};

TEST_F(SwayScaledOutput, RegionIsSavedAtTheScreensFullResolution) {
    ASSERT_EQ(desktop->Run({"swaymsg", "output", "HEADLESS-1", "scale", "2"}).Exit, 0);
    struct ScaleBack {
        ~ScaleBack() { desktop->Run({"swaymsg", "output", "HEADLESS-1", "scale", "1"}); }
    } scaleBack;
    // The frame at (20, 20) around a region of 200 x 150: its inside starts at (26, 51).
    session->WriteSettings(PngSettings(1) +
                           "\"left\"=dword:00000014\r\n\"top\"=dword:00000014\r\n"
                           "\"width\"=dword:000000c8\r\n\"height\"=dword:00000096\r\n");
    auto dravemo = session->Start({"/start"});
    ASSERT_TRUE(session->WaitForInstance());
    ASSERT_TRUE(WaitUntil([&] { return session->VisibleWindows(" - Dravemo$").size() == 1; }));
    ASSERT_EQ(session->SendCommand(R"({"command":"capture"})"), 1);
    ASSERT_EQ(FilesIn(session->Desktop()), std::vector<std::string>{"D-001.png"});
    const DecodedImage shot = DecodePngRgb(ReadFile(session->Desktop() / "D-001.png"));
    const DecodedImage screen = DecodePngRgb(ReadFile(desktop->PortalScreenshot()));
    ASSERT_EQ(screen.Width, 1280) << "the screen's own pixels";
    ASSERT_EQ(shot.Width, 400);
    ASSERT_EQ(shot.Height, 300);
    long differing = 0;
    for (int y = 0; y < shot.Height; ++y) {
        for (int x = 0; x < shot.Width; ++x) differing += shot.Rgb(x, y) != screen.Rgb(52 + x, 102 + y);
    }
    EXPECT_EQ(differing, 0) << "of " << shot.Width * shot.Height;
}

}  // namespace
}  // namespace dravemo::test
