// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/fake/FakeScreenSource.h"

#include <algorithm>
#include <cstdint>

namespace dravemo {

uint32_t FakeScreenSource::PatternAt(int32_t x, int32_t y) {
    const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
    // Red holds bits 8 to 11 of x in its low nibble and of y in its high nibble. Green is y's low
    // byte and blue x's low byte, so colours repeat only every 4096 pixels on each axis. For x =
    // -1, ux is 0xFFFFFFFF, giving blue 0xFF and a red low nibble of 0xF.
    const uint32_t red = ((ux >> 8) & 0x0F) | (((uy >> 8) & 0x0F) << 4);
    return (red << 16) | ((uy & 0xFF) << 8) | (ux & 0xFF);
}

uint32_t FakeScreenSource::PictureAt(int32_t x, int32_t y) const {
    const auto it = FPixels.find({x, y});
    return it != FPixels.end() ? it->second : PatternAt(x, y);
}

bool FakeScreenSource::OnMonitor(int32_t x, int32_t y) const {
    return std::any_of(Screens.begin(), Screens.end(), [&](const Monitor& m) {
        // The right and bottom edges are exclusive. Subtracting in 64 bits avoids computing X +
        // Width, which could overflow.
        return x >= m.Bounds.X && int64_t{x} - m.Bounds.X < m.Bounds.Width && y >= m.Bounds.Y &&
               int64_t{y} - m.Bounds.Y < m.Bounds.Height;
    });
}

void FakeScreenSource::CopyArea(ScreenPoint origin, const PixelBuffer& target) {
    for (int32_t row = 0; row < target.Height; ++row) {
        uint8_t* line = target.Data + static_cast<int64_t>(row) * target.Stride;
        for (int32_t column = 0; column < target.Width; ++column) {
            const int64_t x = int64_t{origin.X} + column, y = int64_t{origin.Y} + row;
            // Target pixels past INT32_MAX or off every monitor are skipped and keep whatever
            // bytes the caller left there.
            if (x > INT32_MAX || y > INT32_MAX) continue;
            if (!OnMonitor(static_cast<int32_t>(x), static_cast<int32_t>(y))) continue;
            const uint32_t rgb = PictureAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
            uint8_t* p = line + static_cast<int64_t>(column) * 4;
            // Bytes go out as blue, green, red, then 0 in the fourth.
            p[0] = rgb & 0xFF;
            p[1] = (rgb >> 8) & 0xFF;
            p[2] = (rgb >> 16) & 0xFF;
            p[3] = 0;
        }
    }
}

CursorImage FakeScreenSource::Cursor() {
    CursorImage image = Shape;
    image.Position = Pointer;
    return image;
}

WindowId FakeScreenSource::WindowAt(ScreenPoint point) {
    ++Questions;
    if (WindowsFail) throw std::runtime_error("The fake screen does not answer.");
    // From the top of the stack down.
    for (size_t i = Windows.size(); i-- > 0;) {
        const ScreenRect& f = Windows[i].Frame;
        if (point.X >= f.X && int64_t{point.X} - f.X < f.Width && point.Y >= f.Y &&
            int64_t{point.Y} - f.Y < f.Height) {
            return Windows[i].Id;
        }
    }
    return Desktop;
}

std::optional<ScreenRect> FakeScreenSource::WindowFrame(WindowId window) {
    ++Questions;
    if (WindowsFail) throw std::runtime_error("The fake screen does not answer.");
    if (window == WindowId::None) return std::nullopt;
    for (const Window& w : Windows) {
        if (w.Id == window) return w.Frame;
    }
    // A Desktop id listed in Windows keeps its listed frame. Otherwise it gets the box around all
    // monitors: {-1920,0,1920,1080} and {0,0,2560,1440} give {-1920,0,4480,1440}.
    if (window != Desktop || Screens.empty()) return std::nullopt;
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const Monitor& m : Screens) {
        left = std::min(left, m.Bounds.X);
        top = std::min(top, m.Bounds.Y);
        right = std::max(right, m.Bounds.X + m.Bounds.Width);
        bottom = std::max(bottom, m.Bounds.Y + m.Bounds.Height);
    }
    return ScreenRect{left, top, right - left, bottom - top};
}

std::optional<ScreenColor> FakeScreenSource::PixelAt(ScreenPoint point) {
    if (!OnMonitor(point.X, point.Y)) return std::nullopt;
    const uint32_t rgb = PictureAt(point.X, point.Y);
    return ScreenColor{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                       static_cast<uint8_t>(rgb)};
}

namespace {

// Compares the fake desktop with what it was at the last call.
class FakeDesktopWatch : public DesktopWatch {
public:
    explicit FakeDesktopWatch(const FakeScreenSource& screen) : FScreen(screen) {}
    bool Changed() override {
        // The first call always reports a change. Later calls compare against the snapshot taken
        // at the previous call.
        const bool changed = FFirst || FPointer != FScreen.Pointer || FWindows != FScreen.Windows;
        FFirst = false;
        FPointer = FScreen.Pointer;
        FWindows = FScreen.Windows;
        return changed;
    }

private:
    // The watch holds a reference, so the screen must outlive it.
    const FakeScreenSource& FScreen;
    bool FFirst = true;
    ScreenPoint FPointer;
    std::vector<FakeScreenSource::Window> FWindows;
};

}  // namespace

std::unique_ptr<DesktopWatch> FakeScreenSource::WatchDesktop() {
    // Without Watchable, callers get no watch at all and must do without one.
    if (!Watchable) return nullptr;
    return std::make_unique<FakeDesktopWatch>(*this);
}

}  // namespace dravemo
