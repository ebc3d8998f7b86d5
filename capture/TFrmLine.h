// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "capture/OutlinePlacement.h"
#include "capture/OutlineSide.h"
#include "capture/TCapture.h"
#include "platform/WindowManager.h"

namespace dravemo {

// The position in the outline's 8-pixel dash cycle, one for the whole program: it carries on
// from one drawing to the next, so the dashes march.
extern uint8_t DashPattern;

// The window-control mode's indicator: a one-pixel outline with marching black and white
// dashes, one pixel outside the rectangle a capture of the window under the cursor takes. It
// follows that window on a 10 ms tick and redraws its dashes every eleventh tick. It asks the
// screen where the window is only when the desktop reports that the pointer or the windows have
// changed. It only shows; the capture finds the window itself. It frees itself when closed.
// Where the desktop shows windows whole whatever their shapes, the ring is four windows: this
// one along the top side, and one for each other side (at a fractional scale a side's window
// may be a device pixel wider than the ring).
class TFrmLine : public QWidget {
public:
    // `mainWindow` gets the focus back and stands in for the outline when the cursor is on it;
    // `captureMode` is the main window's current mode (following runs only in mode 4); `wm` cuts
    // the window to its ring in device pixels.
    TFrmLine(TCapture& capture, WindowManager& wm, QWidget* mainWindow,
             std::function<int()> captureMode);

    // One 10 ms tick: follow the window under the cursor if anything changed, and every
    // eleventh time draw.
    void Timer1Timer();
    // Draws the dashes along the ring (in device pixels).
    void DrawOutline();

    QTimer* Timer1 = nullptr;
    int Delay = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Finds the window under the cursor and goes around it; false when that window is gone.
    bool Follow();
    // Moves the window over the physical rectangle's ring and cuts it to the ring.
    void PlaceAround(const TRect& target);
    // Cuts the window to the ring (device pixels of the window).
    void CutTo(const QRect& ring);
    // Puts this window over the top side of the placement's ring and a window over each other
    // side.
    void PlaceSides(const OutlinePlacement& placement);
    // Hands each side its part of the drawing.
    void ShowSides();

    TCapture& FCapture;
    WindowManager& FWm;
    QWidget* FMainWindow;
    std::function<int()> FCaptureMode;
    // Says when the pointer or the windows changed; null when the screen cannot tell, and then
    // every tick asks.
    std::unique_ptr<DesktopWatch> FWatch;
    // Whether the outline may no longer be where the window under the cursor is.
    bool FStale = true;
    // The ring in the window's device pixels, and the one the last drawing followed.
    QRect FRing;
    QRect FDrawnRing;
    // The last drawing, in device pixels; the grey background shows until the next one after
    // a change of place.
    QImage FOutline;
    // Where the cursor was when it lay on the outline and the outline went to the main window.
    std::optional<TPoint> FJumpedAt;
    // Whether the ring is four windows, as the desktop shows windows whole.
    bool FSides;
    // Four windows: the logical geometry the ring's window would have, each side's logical area
    // within it, the windows of the sides after the top one, and the top side's drawing.
    QRect FPlaced;
    std::vector<QRect> FSideAreas;
    std::vector<std::unique_ptr<OutlineSide>> FSideWindows;
    QImage FTopPart;
};

}  // namespace dravemo
