// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "platform/linux/SessionKind.h"
#include "platform/portal/PortalScreenSource.h"

namespace dravemo {
namespace {

TEST(DetectSession, WaylandFromEitherVariableUnlessOverridden) {
    struct Case {
        SessionEnvironment environment;
        SessionKind expected;
    };
    const Case cases[] = {
        {{"", "", ""}, SessionKind::X11},
        {{"", "", "x11"}, SessionKind::X11},
        {{"", "wayland-0", ""}, SessionKind::Wayland},
        {{"", "", "wayland"}, SessionKind::Wayland},
        {{"x11", "wayland-0", "wayland"}, SessionKind::X11},
        {{"wayland", "", "x11"}, SessionKind::Wayland},
        // Anything else in the override leaves the detection to the session.
        {{"Wayland", "", ""}, SessionKind::X11},
        {{"tty", "wayland-1", ""}, SessionKind::Wayland},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectSession(c.environment), c.expected)
            << c.environment.Override << "|" << c.environment.WaylandDisplay << "|"
            << c.environment.SessionType;
    }
}

// A picture whose pixel (x, y) is 0xFF000000 | x << 8 | y: where a copy came from shows.
QImage NumberedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, 0xFF000000u | x << 8 | y);
    }
    return picture;
}

TEST(PortalScreenSource, CopiesTheRectangleAndLeavesWhatLiesOutside) {
    const QImage picture = NumberedPicture(20, 10);
    struct Case {
        ScreenPoint origin;
        int width, height;
    };
    const Case cases[] = {{{0, 0}, 20, 10}, {{5, 3}, 4, 2}, {{-2, -1}, 5, 4}, {{18, 8}, 5, 5},
                          {{25, 0}, 3, 3}};
    for (const Case& c : cases) {
        std::vector<uint32_t> target(size_t(c.width) * c.height, 0xDEADBEEF);
        PortalScreenSource::CopyOut(
            picture, c.origin,
            PixelBuffer{reinterpret_cast<uint8_t*>(target.data()), c.width, c.height, c.width * 4});
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int sx = c.origin.X + x, sy = c.origin.Y + y;
                const bool inside = sx >= 0 && sy >= 0 && sx < 20 && sy < 10;
                EXPECT_EQ(target[size_t(y) * c.width + x],
                          inside ? picture.pixel(sx, sy) : 0xDEADBEEFu)
                    << c.origin.X << "," << c.origin.Y << " at " << x << "," << y;
            }
        }
    }
}

// At an output scale of 2 the X server's coordinates are half the picture's pixels.
TEST(PortalScreenSource, MapsScreenRectanglesOntoThePicturesPixels) {
    struct Case {
        ScreenRect rect;
        ScreenPoint picture, screen;
        ScreenRect expected;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, {1280, 800}, {1280, 800}, {10, 20, 30, 40}},
        {{10, 20, 30, 40}, {2560, 1600}, {1280, 800}, {20, 40, 60, 80}},
        {{0, 0, 1280, 800}, {2560, 1600}, {1280, 800}, {0, 0, 2560, 1600}},
        // 1.5: edges rounded, so that neighbouring rectangles share their edge.
        {{1, 1, 3, 3}, {1920, 1200}, {1280, 800}, {2, 2, 4, 4}},
        // Nothing known of the screen: the rectangle as it is.
        {{5, 5, 10, 10}, {2560, 1600}, {0, 0}, {5, 5, 10, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortalScreenSource::PictureRect(c.rect, c.picture, c.screen), c.expected)
            << c.rect.X << "," << c.rect.Y << " " << c.picture.X;
    }
}

}  // namespace
}  // namespace dravemo
