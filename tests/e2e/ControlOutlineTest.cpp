// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/DravemoSession.h"
#include "tests/e2e/ScreenChecks.h"

namespace dravemo::test {
namespace {

// The window-control mode of the real program: the outline around the window under the
// cursor on a screen that shows a known picture, at the scale factor the test names.
class ControlOutline : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        background = PaintKnownPicture(session.Home() / "pattern.png", 3, session.Env());
        session.WriteSettings("\"area\"=dword:00000004\r\n\"mouse\"=dword:00000000\r\n");
        session.Extra["QT_SCALE_FACTOR"] = GetParam();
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
    Picture Screenshot() const {
        const auto file = session.Home() / "screen.png";
        test::Run({"import", "-window", "root", file.string()}, session.Env());
        return Decode(file, session.Env());
    }
    // The points of the one-pixel ring `distance` pixels outside `frame`, clockwise from its top
    // left.
    static std::vector<std::pair<int, int>> RingPoints(const Geometry& f, int distance) {
        std::vector<std::pair<int, int>> points;
        const int l = f.X - distance, t = f.Y - distance, r = f.X + f.Width + distance - 1,
                  b = f.Y + f.Height + distance - 1;
        for (int x = l; x < r; ++x) points.emplace_back(x, t);
        for (int y = t; y < b; ++y) points.emplace_back(r, y);
        for (int x = r; x > l; --x) points.emplace_back(x, b);
        for (int y = b; y > t; --y) points.emplace_back(l, y);
        return points;
    }
    // The colours of the ring just outside `frame`: 'B' black, 'W' white, '?' anything else;
    // empty without a screenshot.
    std::string Ring(const Geometry& f) const {
        const Picture shot = Screenshot();
        if (shot.Width != 1280) return {};
        std::string out;
        for (const auto& [x, y] : RingPoints(f, 1)) {
            const uint8_t* p = shot.At(x, y);
            out += p[0] == 0 && p[1] == 0 && p[2] == 0         ? 'B'
                   : p[0] == 255 && p[1] == 255 && p[2] == 255 ? 'W'
                                                               : '?';
        }
        return out;
    }
    // Whether two pictures of the screen agree all along the ring `distance` pixels outside
    // `frame` (0: the frame's own edge).
    static bool SameRing(const Picture& a, const Picture& b, const Geometry& f, int distance) {
        if (a.Width != 1280 || b.Width != 1280) return false;
        for (const auto& [x, y] : RingPoints(f, distance)) {
            if (std::memcmp(a.At(x, y), b.At(x, y), 3) != 0) return false;
        }
        return true;
    }
    static bool Dashed(const std::string& ring) {
        return !ring.empty() && ring.find('?') == std::string::npos &&
               ring.find('B') != std::string::npos && ring.find('W') != std::string::npos;
    }

    DravemoSession session;
    Picture background;
    std::unique_ptr<ChildProcess> dravemo;
};

TEST_P(ControlOutline, FollowsTheWindowUnderTheCursorOnePixelOutsideItsFrameWithMarchingDashes) {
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

// The ring is one device pixel wide and lies wholly outside the window, so that a capture of the
// outlined window holds exactly what the screen shows without the outline.
TEST_P(ControlOutline, CaptureOfTheOutlinedWindowHoldsNoDash) {
    // At odd coordinates, away from the main window.
    ChildProcess other({"xmessage", "-geometry", "+101+451", "-title", "Target", "outline me"},
                       session.Env());
    ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows("^Target$").size() == 1; }));
    const Geometry target = Frame(session.VisibleWindows("^Target$").front());
    // The pointer on the desktop: the outline goes around the whole screen, out of sight.
    test::Run({"xdotool", "mousemove", "1279", "799"}, session.Env());
    Picture before;
    ASSERT_TRUE(WaitUntil([&] { return SameRing(before = Screenshot(), background, target, 1); }));
    // On the title bar: the outline's dashes show near the window's edge.
    test::Run({"xdotool", "mousemove", std::to_string(target.X + target.Width / 2),
               std::to_string(target.Y + 3)},
              session.Env());
    ASSERT_TRUE(WaitUntil([&] {
        const Picture now = Screenshot();
        if (now.Width != 1280) return false;
        for (int distance = 0; distance <= 2; ++distance) {
            for (const auto& [x, y] : RingPoints(target, distance)) {
                const uint8_t* p = now.At(x, y);
                const bool dash = (p[0] == 0 || p[0] == 255) && p[1] == p[0] && p[2] == p[0];
                if (dash && std::memcmp(p, before.At(x, y), 3) != 0) return true;
            }
        }
        return false;
    }));

    ASSERT_EQ(session.SendCommand(R"({"command":"capture"})"), 1);
    std::vector<std::string> files;
    ASSERT_TRUE(WaitUntil([&] { return !(files = FilesIn(session.Desktop())).empty(); }));
    const Picture shot = Decode(session.Desktop() / files.front(), session.Env());
    ASSERT_EQ(shot.Width, target.Width);
    ASSERT_EQ(shot.Height, target.Height);
    for (int y = 0; y < shot.Height; ++y) {
        for (int x = 0; x < shot.Width; ++x) {
            ASSERT_EQ(std::memcmp(shot.At(x, y), before.At(target.X + x, target.Y + y), 3), 0)
                << "the capture differs at " << x << "," << y << " of " << target;
        }
    }
    // Where the ring lies: just outside the window, one pixel wide.
    std::string ring;
    EXPECT_TRUE(Dashed(ring = Ring(target))) << ring;
    EXPECT_TRUE(SameRing(Screenshot(), background, target, 2)) << "the ring is wider than a pixel";
}

INSTANTIATE_TEST_SUITE_P(Scales, ControlOutline, ::testing::Values("1", "1.5"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "1" ? "Scale1" : "Scale1_5";
                         });

}  // namespace
}  // namespace dravemo::test
