// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The drag overlay on Wayland desktops: it freezes the portal's picture, covers the desktop's
// own panels, and a dragged rectangle is saved pixel for pixel.
#include <gtest/gtest.h>

#include <future>

#include "capture/DragSelection.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/wayland/DesktopFixture.h"
#include "tests/wayland/PatternCheck.h"

namespace dravemo::test {
namespace {

template <typename Desktop>
class WaylandDrag : public OnWaylandDesktop<Desktop> {
protected:
    // Starts dravemo hidden and opens the overlay; true once it covers the screen.
    bool OpenOverlay() {
        DravemoSession& session = *this->session;
        session.WriteSettings(PngSettings(2));
        dravemo = session.Start({"/start"});
        if (!session.WaitForInstance()) return false;
        capture = std::async(std::launch::async,
                             [&] { return session.SendCommand(R"({"command":"capture"})"); });
        return WaitUntil([&] { return !OverlayWindow().empty(); }, std::chrono::seconds(30));
    }
    void TearDown() override {
        // An overlay left open by a failed check would hold the command forever.
        if (capture.valid()) {
            Xdo({"key", "Escape"});
            capture.wait_for(std::chrono::seconds(5));
        }
        OnWaylandDesktop<Desktop>::TearDown();
    }
    RunResult Xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return this->session->RunThere(args);
    }
    // The visible window of ours that covers the whole screen; empty when there is none.
    std::string OverlayWindow() {
        const RunResult found = Xdo({"search", "--onlyvisible", "--classname", "dravemo"});
        std::istringstream ids(found.Output);
        for (std::string id; std::getline(ids, id);) {
            const Geometry g = WindowGeometry(id, this->session->Env(), this->desktop->User());
            if (g.X == 0 && g.Y == 0 && g.Width >= 1280 && g.Height >= 800) return id;
        }
        return {};
    }

    std::unique_ptr<ChildProcess> dravemo;
    std::future<std::optional<int32_t>> capture;
};
TYPED_TEST_SUITE(WaylandDrag, AllDesktops, DesktopNames);

TYPED_TEST(WaylandDrag, DraggedRectangleIsSavedPixelForPixel) {
    ASSERT_TRUE(this->OpenOverlay());
    this->Xdo({"mousemove", "200", "150", "mousedown", "1", "mousemove", "400", "300", "mousemove",
               "521", "333", "mouseup", "1"});
    ASSERT_EQ(this->capture.get(), 1);
    ASSERT_EQ(FilesIn(this->session->Desktop()), std::vector<std::string>{"D-001.png"});
    const DecodedImage shot = DecodePngRgb(ReadFile(this->session->Desktop() / "D-001.png"));
    ASSERT_EQ(shot.Width, 321);
    ASSERT_EQ(shot.Height, 183);
    EXPECT_EQ(PatternDifference(shot, 200, 150), "");
}

// GNOME keeps its top bar above ordinary windows: while the overlay is up, the screen holds
// the frozen picture darkened everywhere, the bar's place included, and no pixel of the live
// bar.
class GnomeDragOverlay : public WaylandDrag<Gnome> {};

TEST_F(GnomeDragOverlay, CoversTheTopBar) {
    picture.reset();  // the desktop itself, with its top bar, is the picture
    const DecodedImage before = DecodePngRgb(ReadFile(desktop->PortalScreenshot()));
    ASSERT_TRUE(before.Valid());
    ASSERT_TRUE(OpenOverlay());
    DecodedImage shown;
    long bright = 0, left = 0;
    WaitUntil([&] {
        shown = DecodePngRgb(ReadFile(desktop->PortalScreenshot()));
        if (!shown.Valid() || shown.Width != before.Width) return false;
        // The bar's light text and icons, live, would stay light; darkened they cannot.
        bright = left = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < before.Width; ++x) {
                if (before.At(x, y)[0] < 200) continue;
                ++bright;
                if (shown.At(x, y)[0] >= 200) ++left;
            }
        }
        return bright > 0 && left == 0;
    });
    EXPECT_GT(bright, 0) << "no top bar in the picture before the overlay";
    EXPECT_EQ(left, 0) << left << " of the bar's " << bright << " light pixels stay above the overlay";
    // Elsewhere too the screen is the frozen picture, darkened.
    for (const auto& [x, y] : {std::pair{640, 400}, std::pair{10, 700}, std::pair{1270, 40}}) {
        EXPECT_EQ(shown.At(x, y)[1], Darken(before.At(x, y)[1])) << x << "," << y;
    }
}

}  // namespace
}  // namespace dravemo::test
