// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dravemo {

// A point of the screen in physical pixels.
struct ScreenPoint {
    int32_t X = 0;
    int32_t Y = 0;
    constexpr bool operator==(const ScreenPoint&) const = default;
};

// A rectangle of the screen in physical pixels: origin and size.
struct ScreenRect {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    constexpr bool operator==(const ScreenRect&) const = default;
};

// A caller-owned block of 32-bit pixels, bytes B, G, R, X, rows top-down, `Stride` bytes apart
// (at least 4 * Width).
struct PixelBuffer {
    uint8_t* Data = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0;
};

// The current mouse cursor: premultiplied ARGB pixels (alpha in the top byte), row-major,
// Width x Height; the hot spot inside it and the hot spot's screen position.
struct CursorImage {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t HotX = 0;
    int32_t HotY = 0;
    ScreenPoint Position;
    std::vector<uint32_t> Pixels;
    bool Empty() const { return Width <= 0 || Height <= 0; }
};

// One monitor of the screen.
struct Monitor {
    ScreenRect Bounds;
    bool Primary = false;
    // Whether the desktop has it in focus (a Wayland compositor tells; an X server never does).
    bool Focused = false;
    // Device pixels of the desktop's pictures per screen pixel on this monitor: a Wayland
    // compositor's output scale, 1 where the display does not scale.
    double Scale = 1.0;
};

// Leaves exactly one monitor of the list flagged primary: the first one flagged, else the one
// that holds the origin, else the first.
inline void KeepOnePrimary(std::vector<Monitor>& monitors) {
    const auto holdsOrigin = [](const Monitor& m) {
        return m.Bounds.X <= 0 && m.Bounds.Y <= 0 && m.Bounds.X + m.Bounds.Width > 0 &&
               m.Bounds.Y + m.Bounds.Height > 0;
    };
    auto primary =
        std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.Primary; });
    if (primary == monitors.end()) {
        primary = std::find_if(monitors.begin(), monitors.end(), holdsOrigin);
        if (primary == monitors.end()) primary = monitors.begin();
    }
    for (auto it = monitors.begin(); it != monitors.end(); ++it) it->Primary = it == primary;
}

// One pixel's colour.
struct ScreenColor {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    constexpr bool operator==(const ScreenColor&) const = default;
};

// A window of the desktop, opaque to the program; None means no window.
enum class WindowId : uint64_t { None = 0 };

// Tells whether the pointer or the desktop's windows may have changed, without asking the
// display: the display reports the changes on its own. Stops watching when dropped.
class DesktopWatch {
public:
    virtual ~DesktopWatch() = default;
    // Whether the pointer has moved, or a top-level window has appeared, gone, moved, changed
    // its size or its place in the stack, since the last call (or the start, for the first).
    // True as well when the watch cannot tell any more.
    virtual bool Changed() = 0;
};

// The desktop gave no pixels: it refused (the user said no), did not answer in time, or has no
// way to give them to this program at all.
class ScreenAccessError : public std::runtime_error {
public:
    enum class Reason { Refused, NoAnswer, Unavailable };
    ScreenAccessError(Reason reason, const std::string& detail)
        : std::runtime_error(detail), FReason(reason) {}
    Reason Why() const { return FReason; }

private:
    Reason FReason;
};

// Read access to what the screen shows: pixels, cursor, monitors and windows. All coordinates
// are physical pixels of the whole screen. Failures of the display connection throw
// std::runtime_error.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;

    // Copies the screen rectangle at `origin` of the target's size into `target`; pixels of
    // the rectangle that lie outside the screen are left as they were. Throws
    // ScreenAccessError when the desktop gives no pixels.
    virtual void CopyArea(ScreenPoint origin, const PixelBuffer& target) = 0;
    // Receives the size of a picture about to be copied and gives the block to copy it into.
    using PictureTarget = std::function<PixelBuffer(int32_t width, int32_t height)>;
    // Copies the screen rectangle at the screen's full resolution. Where the desktop scales
    // its outputs (a Wayland output at scale 2 seen through its X server) one coordinate holds
    // more than one pixel, so the picture's size goes to `target` first. Everywhere else the
    // picture has the rectangle's size, as CopyArea copies it.
    virtual void CopyPicture(const ScreenRect& rect, const PictureTarget& target) {
        CopyArea({rect.X, rect.Y}, target(rect.Width, rect.Height));
    }
    // Throws ScreenAccessError when the desktop cannot give pixels at all, so that the user
    // learns it at start-up rather than at the first capture.
    virtual void CheckAccess() {}
    // Lets the user choose a window or an area with the desktop's own picker and returns its
    // picture (B, G, R, X rows in `pixels`, `width` x `height`); false when the user cancelled.
    // Throws ScreenAccessError where the desktop has no picker, or refuses.
    virtual bool PickArea(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) {
        (void)pixels, (void)width, (void)height;
        throw ScreenAccessError(ScreenAccessError::Reason::Unavailable,
                                "The desktop offers no window picker.");
    }
    // Whether the desktop's own picker chooses windows here in place of the program: windows it
    // cannot tell about (a Wayland desktop that keeps its windows' places to itself).
    virtual bool PicksWindowsItself() { return false; }
    // Whether colours come from the desktop's own picker (PickColor) because single pixels
    // cannot be read live (PixelAt answers nullopt then).
    virtual bool PicksColorsItself() { return false; }
    // The colour of the point the user clicks in the desktop's own picker; nullopt when the user
    // cancelled. Throws ScreenAccessError where there is no such picker, or it refuses.
    virtual std::optional<ScreenColor> PickColor() {
        throw ScreenAccessError(ScreenAccessError::Reason::Unavailable,
                                "The desktop offers no colour picker.");
    }
    // The current cursor shape and position; empty when no cursor image is available.
    virtual CursorImage Cursor() = 0;
    // The mouse pointer's position; where the display cannot tell it now (see
    // KnownCursorPosition), where it saw the pointer last.
    virtual ScreenPoint CursorPosition() = 0;
    // The mouse pointer's position where the display knows it now; nullopt where it sees the
    // pointer only over some windows (the X server of a Wayland session, with the pointer over
    // a window of the compositor's own).
    virtual std::optional<ScreenPoint> KnownCursorPosition() { return CursorPosition(); }
    // The monitors, in the system's order, exactly one flagged primary; never empty.
    virtual std::vector<Monitor> Monitors() = 0;
    // The window that has the keyboard focus as the desktop reports it; None when none.
    virtual WindowId ActiveWindow() = 0;
    // The innermost visible window under the point, window-manager decorations counting as
    // their client window; the desktop's own window when no other is there.
    virtual WindowId WindowAt(ScreenPoint point) = 0;
    // The window's visible frame (without invisible borders and shadows); nullopt when the
    // window does not exist.
    virtual std::optional<ScreenRect> WindowFrame(WindowId window) = 0;
    // The colour of one screen pixel; nullopt outside the screen.
    virtual std::optional<ScreenColor> PixelAt(ScreenPoint point) = 0;
    // Starts watching the pointer and the windows; nullptr when the display cannot report
    // their changes (then anything may have changed at any time).
    virtual std::unique_ptr<DesktopWatch> WatchDesktop() = 0;
};

}  // namespace dravemo
