// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/e2e/DravemoSession.h"
#include "tests/e2e/ScreenChecks.h"

namespace dravemo::test {
namespace {

// The floating target of the real program on a screen that shows a known picture. The main
// window starts hidden, so the visible windows titled "Dravemo" are the floating windows.
class FloatingOnScreen : public ::testing::Test {
protected:
    explicit FloatingOnScreen(WindowManagerKind manager = WindowManagerKind::Openbox)
        : session("1280x800x24", manager) {}

    void SetUp() override {
        pattern = session.Home() / "pattern.png";
        expected = PaintKnownPicture(pattern, 5, session.Env());
        ASSERT_EQ(expected.Bytes.size(), 1280u * 800 * 3);
    }
    // Starts the program with the floating target and the region (100, 50) 300 x 200 (the frame
    // at (94, 19): 6-pixel border, 25-pixel header).
    void Start(const std::string& settings = "\"area\"=dword:00000001\r\n",
               const std::string& scale = "1") {
        session.WriteSettings(settings +
                              "\"saveto\"=dword:0000000a\r\n\"mouse\"=dword:00000000\r\n"
                              "\"left\"=dword:0000005e\r\n\"top\"=dword:00000013\r\n"
                              "\"width\"=dword:0000012c\r\n\"height\"=dword:000000c8\r\n");
        ChildProcess::Env env = session.Env();
        env["QT_SCALE_FACTOR"] = scale;
        dravemo =
            std::make_unique<ChildProcess>(std::vector<std::string>{DRAVEMO_BINARY, "/start"}, env);
        ASSERT_TRUE(session.WaitForInstance());
    }
    std::vector<std::string> Floating() const { return session.VisibleWindows("^Dravemo$"); }
    void Capture(size_t windowsAfter) {
        ASSERT_EQ(session.SendCommand(R"({"command":"capture"})"), 1);
        ASSERT_TRUE(WaitUntil([&] { return Floating().size() == windowsAfter; }))
            << Floating().size() << " floating windows";
    }
    // Whether the screen shows the first picture's rectangle at its place, while the desktop
    // behind now shows another picture.
    std::string Mismatch(int left, int top, int width, int height) {
        const auto file = session.Home() / "screen.png";
        test::Run({"import", "-window", "root", file.string()}, session.Env());
        const Picture shot = Decode(file, session.Env());
        if (shot.Width != 1280 || shot.Height != 800) return "no screenshot";
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                if (std::memcmp(shot.At(x, y), expected.At(x, y), 3) != 0) {
                    return "differs at " + std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
        return {};
    }
    void PaintAnotherPicture() {
        const auto other = session.Home() / "other.png";
        PaintKnownPicture(other, 6, session.Env());
    }
    // Opens the context menu of the window at the screen point and picks an item by keys.
    void MenuCommand(int x, int y, const std::vector<std::string>& keys) {
        const size_t before = ProgramWindows();
        test::Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "3"},
                  session.Env());
        // The menu is a window of its own.
        ASSERT_TRUE(WaitUntil([&] { return ProgramWindows() > before; }));
        std::vector<std::string> argv{"xdotool", "key", "--delay", "100"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        test::Run(argv, session.Env());
    }
    // The program's visible windows, menus included.
    size_t ProgramWindows() const {
        const std::string ids =
            test::Run({"xdotool", "search", "--onlyvisible", "--classname", "dravemo"},
                      session.Env())
                .Output;
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), '\n'));
    }
    std::string ActiveWindowName() const {
        return test::Run({"xdotool", "getactivewindow", "getwindowname"}, session.Env()).Output;
    }

    DravemoSession session;
    std::filesystem::path pattern;
    Picture expected;
    std::unique_ptr<ChildProcess> dravemo;
};

TEST_F(FloatingOnScreen, RegionCaptureIsPinnedOverItsRectangleAtOneToOneOffTheTaskbar) {
    Start();
    Capture(1);
    EXPECT_EQ(WindowGeometry(Floating().front(), session.Env()), (Geometry{100, 50, 300, 200}));
    // On top, and no entry in the taskbar.
    const std::string state =
        test::Run({"xprop", "-id", Floating().front(), "_NET_WM_STATE"}, session.Env()).Output;
    EXPECT_NE(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
    EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
    PaintAnotherPicture();
    std::string problem;
    EXPECT_TRUE(WaitUntil([&] { return (problem = Mismatch(100, 50, 300, 200)).empty(); }))
        << problem;
}

TEST_F(FloatingOnScreen, DraggingThePictureMovesTheWindow) {
    Start();
    Capture(1);
    const std::string id = Floating().front();
    test::Run({"xdotool", "mousemove", "200", "100", "mousedown", "1"}, session.Env());
    for (int step = 1; step <= 10; ++step) {
        test::Run({"xdotool", "mousemove", std::to_string(200 + 20 * step),
                   std::to_string(100 + 20 * step)},
                  session.Env());
    }
    // As a user does, the button is let go where the window has followed the pointer to: a busy
    // window manager may still be behind the last moves.
    Geometry moved;
    EXPECT_TRUE(WaitUntil([&] {
        return (moved = WindowGeometry(id, session.Env())) == Geometry{300, 250, 300, 200};
    })) << moved;
    test::Run({"xdotool", "mouseup", "1"}, session.Env());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(WindowGeometry(id, session.Env()), (Geometry{300, 250, 300, 200}));
}

TEST_F(FloatingOnScreen, FullScreenCaptureAtScale1_5IsShownPixelForPixel) {
    Start("\"area\"=dword:00000000\r\n", "1.5");
    Capture(1);
    EXPECT_EQ(WindowGeometry(Floating().front(), session.Env()), (Geometry{0, 0, 1280, 800}));
    PaintAnotherPicture();
    std::string problem;
    EXPECT_TRUE(WaitUntil([&] { return (problem = Mismatch(0, 0, 1280, 800)).empty(); }))
        << problem;
}

TEST_F(FloatingOnScreen, DeleteClosesItsOwnWindowAndDeleteAllClosesEvery) {
    Start();
    Capture(1);
    Capture(2);
    // The last menu item: "모든 플로팅 삭제".
    MenuCommand(200, 100, {"Up", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return Floating().empty(); })) << Floating().size();
    Capture(1);
    Capture(2);
    // The one before it: "플로팅 삭제".
    MenuCommand(200, 100, {"Up", "Up", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return Floating().size() == 1; })) << Floating().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Floating().size(), 1u);
}

TEST_F(FloatingOnScreen, SavingAsJpgUsesTheMainWindowsJpegQuality) {
    // The quality list's fifth entry, "60".
    Start("\"area\"=dword:00000001\r\n\"jpeg_quality\"=dword:00000004\r\n");
    Capture(1);
    const auto saved = session.Home() / "saved";
    MenuCommand(200, 100, {"Down", "Return"});
    // The save dialog, ready for typing.
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindowName() == "Save As\n"; })) << ActiveWindowName();
    // The file name, then the type list ("JPG" is the second type) and the Save button.
    test::Run({"xdotool", "type", "--delay", "20", saved.string()}, session.Env());
    test::Run({"xdotool", "key", "--delay", "100", "Tab", "Down", "Return"}, session.Env());
    const auto file = session.Home() / "saved.jpg";
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file); }));
    EXPECT_EQ(
        test::Run({"identify", "-format", "%m %w %h %Q", file.string()}, session.Env()).Output,
        "JPEG 300 200 60");
}

// The floating target under each window manager the tests run: openbox, and KWin, which hides the
// utility windows of an application that is not active.
class FloatingUnderWindowManager : public FloatingOnScreen,
                                   public ::testing::WithParamInterface<WindowManagerKind> {
protected:
    FloatingUnderWindowManager() : FloatingOnScreen(GetParam()) {}
};

TEST_P(FloatingUnderWindowManager, PinnedPictureStaysOnTopWhileAnotherApplicationIsActive) {
    Start();
    Capture(1);
    const std::string id = Floating().front();
    const auto property = [&](const char* name) {
        return test::Run({"xprop", "-id", id, name}, session.Env()).Output;
    };
    // A normal window above the others, in no taskbar and no pager.
    const std::string type = property("_NET_WM_WINDOW_TYPE");
    EXPECT_NE(type.find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << type;
    EXPECT_EQ(type.find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos) << type;
    const std::string state = property("_NET_WM_STATE");
    for (const char* wanted :
         {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        EXPECT_NE(state.find(wanted), std::string::npos) << state;
    }

    // Another application, partly under the picture, becomes the active one.
    ChildProcess other(
        {"xmessage", "-geometry", "400x300+200+100", "-title", "Other", "another application"},
        session.Env());
    ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows("^Other$").size() == 1; }));
    test::Run({"xdotool", "windowactivate", "--sync", session.VisibleWindows("^Other$").front()},
              session.Env());
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindowName() == "Other\n"; })) << ActiveWindowName();
    PaintAnotherPicture();
    // A window manager hides such windows a moment after the activation: the picture is watched
    // for a while, and shows over everything all the time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
        ASSERT_EQ(Mismatch(100, 50, 300, 200), "");
    } while (std::chrono::steady_clock::now() < end);
    EXPECT_EQ(ActiveWindowName(), "Other\n");
}

INSTANTIATE_TEST_SUITE_P(Managers, FloatingUnderWindowManager,
                         ::testing::Values(WindowManagerKind::Openbox, WindowManagerKind::KWin),
                         [](const ::testing::TestParamInfo<WindowManagerKind>& info) {
                             return info.param == WindowManagerKind::KWin ? "KWin" : "Openbox";
                         });

}  // namespace
}  // namespace dravemo::test
