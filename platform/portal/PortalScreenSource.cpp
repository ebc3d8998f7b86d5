// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/portal/PortalScreenSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/portal/PortalScreenshot.h"

namespace dravemo {

// Serves screen pixels on a desktop where only the portal can read the screen. Each copy asks
// PortalScreenshot for a picture and cuts the wanted rectangle out of it, while monitors and
// windows come from the layout source. Picture pixels may differ from layout coordinates, so
// PictureRect scales a layout rectangle by the ratio of the picture size to the layout's far edges
// from ScreenEdges. CopyOut clips to both the picture and the target and copies 4-byte pixels row
// by row. CheckAccess runs before each portal call and throws Unavailable when the portal offers
// no screenshots.
PortalScreenSource::PortalScreenSource(std::unique_ptr<ScreenSource> layout,
                                       std::unique_ptr<PortalScreenshot> portal,
                                       bool layoutKnowsAllWindows)
    : FLayout(std::move(layout)),
      FPortal(std::move(portal)),
      FLayoutKnowsAllWindows(layoutKnowsAllWindows) {}

PortalScreenSource::~PortalScreenSource() = default;

void PortalScreenSource::CheckAccess() {
    if (!FPortal->Available()) {
        throw ScreenAccessError(ScreenAccessError::Reason::Unavailable,
                                "The desktop portal offers no screenshots.");
    }
}

void PortalScreenSource::CopyArea(ScreenPoint origin, const PixelBuffer& target) {
    CheckAccess();
    // When Take gives no picture, the target is left untouched.
    const std::optional<QImage> picture = FPortal->Take(false, kAnswerTime);
    if (picture) CopyOut(*picture, origin, target);
}

void PortalScreenSource::CopyPicture(const ScreenRect& rect, const PictureTarget& target) {
    CheckAccess();
    const std::optional<QImage> picture = FPortal->Take(false, kAnswerTime);
    if (!picture) return;
    const ScreenRect pixels =
        PictureRect(rect, {picture->width(), picture->height()}, ScreenEdges());
    CopyOut(*picture, {pixels.X, pixels.Y}, target(pixels.Width, pixels.Height));
}

ScreenRect PortalScreenSource::PictureRect(const ScreenRect& rect, ScreenPoint picture,
                                           ScreenPoint screen) {
    // Scaling is skipped when the layout has no extent or the sizes already match. Example:
    // picture 3840×2160, screen 1920×1080 and rect {10, 20, 100, 50} give sx = sy = 2, left 20 and
    // top 40. Width is round(110·2) − 20 = 200 and height is round(70·2) − 40 = 100.
    if (screen.X <= 0 || screen.Y <= 0 || (picture.X == screen.X && picture.Y == screen.Y)) {
        return rect;
    }
    const double sx = double(picture.X) / screen.X;
    const double sy = double(picture.Y) / screen.Y;
    const auto at = [](int64_t v, double s) { return static_cast<int32_t>(std::llround(v * s)); };
    const int32_t left = at(rect.X, sx), top = at(rect.Y, sy);
    // The edges are rounded and the size is taken as their difference, so adjacent rectangles meet
    // without gaps. The 64-bit sums keep X + Width from overflowing.
    return {left, top, at(int64_t{rect.X} + rect.Width, sx) - left,
            at(int64_t{rect.Y} + rect.Height, sy) - top};
}

ScreenPoint PortalScreenSource::ScreenEdges() {
    ScreenPoint edges;
    for (const Monitor& m : FLayout->Monitors()) {
        edges.X = std::max(edges.X, m.Bounds.X + m.Bounds.Width);
        edges.Y = std::max(edges.Y, m.Bounds.Y + m.Bounds.Height);
    }
    return edges;
}

void PortalScreenSource::CopyOut(const QImage& picture, ScreenPoint origin,
                                 const PixelBuffer& target) {
    const int64_t left = std::max<int64_t>(origin.X, 0);
    const int64_t top = std::max<int64_t>(origin.Y, 0);
    const int64_t right = std::min<int64_t>(int64_t{origin.X} + target.Width, picture.width());
    const int64_t bottom = std::min<int64_t>(int64_t{origin.Y} + target.Height, picture.height());
    // For example, origin (−10, 5) with a target 100 wide over a 1920-wide picture gives picture
    // columns 0 to 90, written from target column 10. Nothing is copied when the two do not
    // overlap.
    if (left >= right || top >= bottom) return;
    const size_t bytes = static_cast<size_t>(right - left) * 4;
    for (int64_t y = top; y < bottom; ++y) {
        const uchar* from = picture.constScanLine(static_cast<int>(y)) + left * 4;
        // Target offsets are measured from origin, so target rows and columns that fall outside
        // the picture keep their old contents.
        uint8_t* to = target.Data + (y - origin.Y) * int64_t{target.Stride} + (left - origin.X) * 4;
        std::memcpy(to, from, bytes);
    }
}

bool PortalScreenSource::PickArea(std::vector<uint8_t>& pixels, int32_t& width,
                                  int32_t& height) {
    CheckAccess();
    const std::optional<QImage> picture = FPortal->Take(true, kAnswerTime);
    if (!picture) return false;
    width = picture->width();
    height = picture->height();
    // The buffer is packed with a stride of width × 4, so the whole picture is copied into it.
    pixels.resize(static_cast<size_t>(width) * height * 4);
    CopyOut(*picture, {0, 0}, PixelBuffer{pixels.data(), width, height, width * 4});
    return true;
}

std::optional<ScreenColor> PortalScreenSource::PickColor() {
    CheckAccess();
    return FPortal->PickColor(kAnswerTime);
}

WindowId PortalScreenSource::WindowAt(ScreenPoint point) {
    const WindowId window = FLayout->WindowAt(point);
    if (FLayoutKnowsAllWindows || window == WindowId::None) return window;
    // The X server's root window stands for everything it cannot see.
    const std::optional<ScreenRect> frame = FLayout->WindowFrame(window);
    if (!frame) return WindowId::None;
    const ScreenPoint edges = ScreenEdges();
    // A frame that reaches from the origin past every monitor edge is taken as the whole screen
    // and reported as no window.
    const bool wholeScreen = frame->X <= 0 && frame->Y <= 0 &&
                             frame->X + frame->Width >= edges.X &&
                             frame->Y + frame->Height >= edges.Y;
    return wholeScreen ? WindowId::None : window;
}

}  // namespace dravemo
