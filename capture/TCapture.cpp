// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/TCapture.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace dravemo {

namespace {

// Width and height of a rectangle without overflow; negative extents count as 0.
int64_t Extent(int32_t from, int32_t to) { return std::max<int64_t>(int64_t{to} - from, 0); }

// Saturates a 64-bit value to the int32 range.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

TRect ToRect(const ScreenRect& r) {
    // The far edges are computed in 64 bits and saturated, so a negative width or height gives a
    // zero-sized rectangle at its corner.
    return TRect{r.X, r.Y, Clamp32(int64_t{r.X} + std::max(r.Width, 0)),
                 Clamp32(int64_t{r.Y} + std::max(r.Height, 0))};
}

void RequireCanvas(const TBitmap& canvas) {
    // Only 32-bit canvases are accepted, since the screen copy and the cursor drawing both use
    // four bytes per pixel.
    if (canvas.PixelFormat() != TPixelFormat::pf32bit) {
        throw std::invalid_argument("The capture canvas must have 32 bits per pixel.");
    }
}

// Distance along one axis from a coordinate to the pixels from..to-1.
int64_t Gap(int64_t value, int64_t from, int64_t to) {
    // E.g. for pixels 10..19, value 5 gives 5, value 25 gives 25 - 19 = 6, and value 12 gives 0.
    if (value < from) return from - value;
    if (value >= to) return value - (to - 1);
    return 0;
}

// out = premultiplied source + destination * (255 - alpha) / 255, rounded to the nearest.
uint8_t Blend(uint32_t source, uint32_t alpha, uint8_t destination) {
    // E.g. source 100, alpha 128 and destination 200 give 100 + (200 * 127 + 127) / 255 = 100 +
    // 100 = 200; the cap at 255 handles a source larger than its alpha allows.
    const uint32_t value = source + (destination * (255 - alpha) + 127) / 255;
    return static_cast<uint8_t>(std::min<uint32_t>(value, 255));
}

}  // namespace

void TCapture::CaptureToCanvas(TBitmap& canvas, const TRect& rect) {
    RequireCanvas(canvas);
    // The copied area is the smaller of the rectangle and the canvas on each axis, so the canvas
    // is never overrun.
    const auto width =
        static_cast<int32_t>(std::min<int64_t>(Extent(rect.Left, rect.Right), canvas.Width()));
    const auto height =
        static_cast<int32_t>(std::min<int64_t>(Extent(rect.Top, rect.Bottom), canvas.Height()));
    if (width > 0 && height > 0) {
        // The screen copy starts at the rectangle's top left corner and fills the canvas from its
        // first pixel; the cursor is drawn even when nothing was copied.
        FScreen.CopyArea({rect.Left, rect.Top},
                         PixelBuffer{canvas.Bits(), width, height, canvas.Stride()});
    }
    // The cursor is placed relative to the rectangle's corner, matching the copy.
    if (FShowCursor) DrawMouse(canvas, rect.Left, rect.Top);
}

void TCapture::CaptureOverCanvas(TBitmap& canvas, const TRect& rect) {
    RequireCanvas(canvas);
    // A rectangle inside one monitor overwrites every pixel; any other may reach pixels the
    // screen does not have (beyond its edge, or between monitors of different sizes).
    const int64_t right = int64_t{rect.Left} + canvas.Width();
    // The far edges come from the canvas size, because that is the area the canvas will show.
    const int64_t bottom = int64_t{rect.Top} + canvas.Height();
    const std::vector<Monitor> monitors = FScreen.Monitors();
    // The canvas counts as covered only if its whole area lies inside a single monitor.
    const bool covered = std::any_of(monitors.begin(), monitors.end(), [&](const Monitor& m) {
        const TRect r = ToRect(m.Bounds);
        return rect.Left >= r.Left && rect.Top >= r.Top && right <= r.Right && bottom <= r.Bottom;
    });
    // Otherwise every byte is zeroed first, so pixels the screen does not supply stay 0 instead of
    // keeping old contents.
    if (!covered) std::fill_n(canvas.Bits(), size_t(canvas.Stride()) * canvas.Height(), uint8_t{0});
    CaptureToCanvas(canvas, rect);
}

void TCapture::Capture(TBitmap& bitmap, const TRect& rect) { CaptureRect(bitmap, rect, false); }

void TCapture::CaptureRect(TBitmap& bitmap, const TRect& rect, bool onScreen) {
    // The extents are 64-bit, and an inverted rectangle gives 0.
    const int64_t width = Extent(rect.Left, rect.Right);
    const int64_t height = Extent(rect.Top, rect.Bottom);
    // Sizes beyond int are rejected before the bitmap is touched.
    if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max()) {
        throw std::length_error("The image is too large (" + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels).");
    }
    // A bitmap in another format is replaced by a default-constructed one before it is resized.
    if (bitmap.PixelFormat() != TPixelFormat::pf32bit) bitmap = TBitmap();
    // An empty rectangle only resizes the bitmap; the screen is not read and no cursor is drawn.
    if (width == 0 || height == 0) {
        bitmap.SetSize(static_cast<int>(width), static_cast<int>(height));
        return;
    }
    // The screen may give more pixels than the rectangle has coordinates (a scaled output):
    // the bitmap takes the picture's size, and the cursor is the desktop's business there.
    bool scaled = false;
    // The callback is given the picture's real size and returns the buffer to fill, so the bitmap
    // is sized to what the screen delivers.
    FScreen.CopyPicture(
        ScreenRect{rect.Left, rect.Top, static_cast<int32_t>(width), static_cast<int32_t>(height)},
        [&](int32_t w, int32_t h) {
            scaled = w != width || h != height;
            // Only an unscaled picture on screen fills every pixel, so only then is zero-filling
            // skipped; e.g. a 100 x 100 rectangle that comes back 150 x 150 is scaled and
            // zero-filled.
            if (onScreen && !scaled) {
                bitmap.SetSizeForOverwrite(w, h);
            } else {
                bitmap.SetSize(w, h);
            }
            return PixelBuffer{bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride()};
        });
    // On a scaled picture the cursor's coordinates would not match the bitmap's pixels, so it is
    // drawn only when unscaled.
    if (FShowCursor && !scaled) DrawMouse(bitmap, rect.Left, rect.Top);
}

void TCapture::Capture(TBitmap& bitmap, TWindowId window, TRect& rect) {
    // Window 0 asks for the monitor holding the cursor, and its bounds are written back to `rect`.
    if (window == TWindowId{0}) {
        // A monitor is part of the screen: its grab covers every pixel.
        rect = CursorMonitor();
        CaptureRect(bitmap, rect, true);
        return;
    }
    // When the window's frame is unknown, the rectangle the caller passed is used unchanged.
    if (const auto frame = WindowRect(window)) rect = *frame;
    CaptureRect(bitmap, rect, false);
}

std::optional<TRect> TCapture::WindowRect(TWindowId window) {
    const auto frame = FScreen.WindowFrame(window);
    if (!frame) return std::nullopt;
    return ToRect(*frame);
}

void TCapture::DrawMouse(TBitmap& canvas, int32_t left, int32_t top) {
    RequireCanvas(canvas);
    const CursorImage cursor = FScreen.Cursor();
    // Nothing is drawn for an empty cursor or one with fewer pixels than its size needs.
    if (cursor.Empty() ||
        cursor.Pixels.size() < static_cast<size_t>(cursor.Width) * cursor.Height) {
        return;
    }
    // The canvas position of the cursor image's top-left pixel.
    const int64_t x0 = int64_t{cursor.Position.X} - cursor.HotX - left;
    const int64_t y0 = int64_t{cursor.Position.Y} - cursor.HotY - top;
    // The row and column ranges clip the cursor to the canvas on all four sides, possibly to
    // nothing.
    const int64_t firstRow = std::max<int64_t>(0, -y0);
    const int64_t lastRow = std::min<int64_t>(cursor.Height, canvas.Height() - y0);
    const int64_t firstColumn = std::max<int64_t>(0, -x0);
    const int64_t lastColumn = std::min<int64_t>(cursor.Width, canvas.Width() - x0);
    for (int64_t row = firstRow; row < lastRow; ++row) {
        uint8_t* line = canvas.ScanLine(static_cast<int>(y0 + row));
        const uint32_t* source = cursor.Pixels.data() + row * cursor.Width;
        for (int64_t column = firstColumn; column < lastColumn; ++column) {
            const uint32_t argb = source[column];
            const uint32_t alpha = argb >> 24;
            // Canvas pixels are 4 bytes, B, G, R, X; the three colour bytes are blended and the
            // fourth is left unchanged.
            uint8_t* pixel = line + (x0 + column) * 4;
            pixel[0] = Blend(argb & 0xFF, alpha, pixel[0]);
            pixel[1] = Blend((argb >> 8) & 0xFF, alpha, pixel[1]);
            pixel[2] = Blend((argb >> 16) & 0xFF, alpha, pixel[2]);
        }
    }
}

TPoint TCapture::CursorPos() {
    const ScreenPoint p = FScreen.CursorPosition();
    return {p.X, p.Y};
}

TWindowId TCapture::WindowUnderCursor() {
    // A known pointer picks the window under it; otherwise no window if the screen picks windows
    // itself, or the active window if it does not.
    if (const auto p = FScreen.KnownCursorPosition()) return FScreen.WindowAt(*p);
    return FScreen.PicksWindowsItself() ? TWindowId::None : FScreen.ActiveWindow();
}

TRect TCapture::CursorMonitor() {
    // Without a known pointer position, PointerMonitor falls back to the focused, primary or first
    // monitor.
    const auto p = FScreen.KnownCursorPosition();
    return PointerMonitor(FScreen.Monitors(),
                          p ? std::optional<TPoint>(TPoint{p->X, p->Y}) : std::nullopt);
}

std::optional<uint32_t> TCapture::PixelAt(TPoint point) {
    const auto colour = FScreen.PixelAt({point.X, point.Y});
    if (!colour) return std::nullopt;
    // Packed with blue in the high byte and red in the low one, the reverse of TBitmap::PixelRGB's
    // order.
    return (uint32_t{colour->Blue} << 16) | (uint32_t{colour->Green} << 8) | colour->Red;
}

TRect TCapture::MonitorAt(const std::vector<Monitor>& monitors, TPoint point) {
    // An empty monitor list throws rather than returning a rectangle.
    if (monitors.empty()) throw std::runtime_error("The screen reports no monitor.");
    const Monitor* nearest = &monitors.front();
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const Monitor& m : monitors) {
        const TRect bounds = ToRect(m.Bounds);
        const int64_t dx = Gap(point.X, bounds.Left, bounds.Right);
        const int64_t dy = Gap(point.Y, bounds.Top, bounds.Bottom);
        // A monitor holding the point is returned at once; otherwise the nearest by squared edge
        // distance wins, and ties keep the earlier monitor.
        if (dx == 0 && dy == 0) return bounds;
        // Squared distance; exact for any gap below 2^26 pixels, and never overflows.
        const auto fx = static_cast<double>(dx), fy = static_cast<double>(dy);
        const double distance = fx * fx + fy * fy;
        if (distance < nearestDistance) {
            nearest = &m;
            nearestDistance = distance;
        }
    }
    return ToRect(nearest->Bounds);
}

TRect TCapture::PointerMonitor(const std::vector<Monitor>& monitors, std::optional<TPoint> point) {
    // A known point picks the monitor by position; otherwise the focused monitor, then the primary
    // one, then the first.
    if (point) return MonitorAt(monitors, *point);
    if (monitors.empty()) throw std::runtime_error("The screen reports no monitor.");
    const auto focused =
        std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.Focused; });
    if (focused != monitors.end()) return ToRect(focused->Bounds);
    const auto primary =
        std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.Primary; });
    return ToRect(primary != monitors.end() ? primary->Bounds : monitors.front().Bounds);
}

}  // namespace dravemo
