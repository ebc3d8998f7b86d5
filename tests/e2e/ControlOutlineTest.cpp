// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "tests/e2e/DravemoSession.h"
#include "tests/e2e/ScreenChecks.h"

namespace dravemo::test {
namespace {

// The window-control mode of the real program: the outline around the window under the
// cursor on a screen that shows a known picture.
class ControlOutline : public ::testing::Test {
protected:
    void SetUp() override {
        PaintKnownPicture(session.Home() / "pattern.png", 3, session.Env());
        session.WriteSettings("\"area\"=dword:00000004\r\n\"mouse\"=dword:00000000\r\n");
        dravemo = session.Start();
        ASSERT_TRUE(session.WaitForInstance());
        ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }));
    }
    // The window's visible frame: its client area and the window manager's decorations.
    Geometry Frame(const std::string& id) const {
        Geometry g = WindowGeometry(id, session.Env());
        const std::string extents =
            test::Run({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}, session.Env()).Output;
        int left = 0, right = 0, top = 0, bottom = 0;
        const size_t at = extents.find('=');
        if (at != std::string::npos) {
            std::sscanf(extents.c_str() + at + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
        }
        return {g.X - left, g.Y - top, g.Width + left + right, g.Height + top + bottom};
    }
    // The colours of the one-pixel ring just outside `frame`, clockwise from its top left:
    // 'B' black, 'W' white, '?' anything else; empty without a screenshot.
    std::string Ring(const Geometry& f) const {
        const auto file = session.Home() / "screen.png";
        test::Run({"import", "-window", "root", file.string()}, session.Env());
        const Picture shot = Decode(file, session.Env());
        if (shot.Width != 1280) return {};
        std::string out;
        const auto add = [&](int x, int y) {
            const uint8_t* p = shot.At(x, y);
            out += p[0] == 0 && p[1] == 0 && p[2] == 0         ? 'B'
                   : p[0] == 255 && p[1] == 255 && p[2] == 255 ? 'W'
                                                               : '?';
        };
        const int l = f.X - 1, t = f.Y - 1, r = f.X + f.Width, b = f.Y + f.Height;
        for (int x = l; x < r; ++x) add(x, t);
        for (int y = t; y < b; ++y) add(r, y);
        for (int x = r; x > l; --x) add(x, b);
        for (int y = b; y > t; --y) add(l, y);
        return out;
    }
    static bool Dashed(const std::string& ring) {
        return !ring.empty() && ring.find('?') == std::string::npos &&
               ring.find('B') != std::string::npos && ring.find('W') != std::string::npos;
    }

    DravemoSession session;
    std::unique_ptr<ChildProcess> dravemo;
};

TEST_F(ControlOutline, FollowsTheWindowUnderTheCursorOnePixelOutsideItsFrameWithMarchingDashes) {
    ChildProcess other({"xmessage", "-geometry", "+500+300", "-title", "Target", "outline me"},
                       session.Env());
    ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows("^Target$").size() == 1; }));
    const Geometry target = Frame(session.VisibleWindows("^Target$").front());
    // On the title bar, which stands for the whole window.
    test::Run({"xdotool", "mousemove", std::to_string(target.X + target.Width / 2),
               std::to_string(target.Y + 3)},
              session.Env());
    std::string first;
    ASSERT_TRUE(WaitUntil([&] { return Dashed(first = Ring(target)); })) << first;
    std::string second;
    EXPECT_TRUE(WaitUntil([&] { return Dashed(second = Ring(target)) && second != first; }))
        << "the dashes do not move: " << second;

    // On the outline itself: it goes to the main window.
    test::Run({"xdotool", "mousemove", std::to_string(target.X - 1), std::to_string(target.Y + 10)},
              session.Env());
    const Geometry main = Frame(session.VisibleWindows().front());
    std::string around;
    EXPECT_TRUE(WaitUntil([&] { return Dashed(around = Ring(main)); })) << around;
}

}  // namespace
}  // namespace dravemo::test
