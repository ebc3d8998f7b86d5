// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/ScreenSource.h"

namespace dravemo {

class PortalScreenshot;

// The screen of a Wayland session. The program's own windows and the X11 ones live on the
// session's X server, which also tells the pointer, the monitors and its windows; but it sees
// none of the desktop's pixels, so every picture is one screenshot from the desktop portal,
// cut to the rectangle asked for. Windows the X server does not know (native Wayland ones) and
// colours are left to the desktop's own pickers.
class PortalScreenSource : public ScreenSource {
public:
    // `layout` answers for the pointer, monitors and windows (the X server, or a compositor
    // that tells its windows' places); `portal` takes the pictures.
    PortalScreenSource(std::unique_ptr<ScreenSource> layout, std::unique_ptr<PortalScreenshot> portal,
                       bool layoutKnowsAllWindows);
    ~PortalScreenSource() override;

    void CopyArea(ScreenPoint origin, const PixelBuffer& target) override;
    // One screenshot; where the desktop's picture has more pixels than its X server has
    // coordinates (a scaled output), the rectangle is cut from it at the picture's resolution.
    void CopyPicture(const ScreenRect& rect, const PictureTarget& target) override;
    void CheckAccess() override;
    bool PickArea(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) override;
    bool PicksWindowsItself() override { return !FLayoutKnowsAllWindows; }
    bool PicksColorsItself() override { return true; }
    std::optional<ScreenColor> PickColor() override;
    // The desktop puts the pointer into its pictures or leaves it out as it likes: no cursor
    // is painted over them.
    CursorImage Cursor() override { return {}; }
    ScreenPoint CursorPosition() override { return FLayout->CursorPosition(); }
    std::optional<ScreenPoint> KnownCursorPosition() override {
        return FLayout->KnownCursorPosition();
    }
    std::vector<Monitor> Monitors() override { return FLayout->Monitors(); }
    WindowId ActiveWindow() override { return FLayout->ActiveWindow(); }
    // None where the layout finds only its background (a native window, unknown to it).
    WindowId WindowAt(ScreenPoint point) override;
    std::optional<ScreenRect> WindowFrame(WindowId window) override {
        return FLayout->WindowFrame(window);
    }
    // Single pixels are not read live: each read would be a whole screenshot.
    std::optional<ScreenColor> PixelAt(ScreenPoint) override { return std::nullopt; }
    std::unique_ptr<DesktopWatch> WatchDesktop() override { return FLayout->WatchDesktop(); }

    // Copies the rectangle at `origin` (screen coordinates, the picture's (0, 0) at the
    // screen's) out of `picture` into `target`; parts outside the picture are left as they were.
    static void CopyOut(const QImage& picture, ScreenPoint origin, const PixelBuffer& target);

    // The rectangle's pixels in a picture of `picture` pixels that shows a screen of `screen`
    // coordinates (width and height of both, from the screen's (0, 0)).
    static ScreenRect PictureRect(const ScreenRect& rect, ScreenPoint picture, ScreenPoint screen);

    // How long the user has to answer the desktop's question or finish its picker.
    static constexpr std::chrono::seconds kAnswerTime{60};

private:
    // The right and bottom edges of the monitors, in the layout's coordinates.
    ScreenPoint ScreenEdges();

    std::unique_ptr<ScreenSource> FLayout;
    std::unique_ptr<PortalScreenshot> FPortal;
    bool FLayoutKnowsAllWindows;
};

}  // namespace dravemo
