// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "capture/TCapture.h"

namespace dravemo {

// The position in the outline's 8-pixel dash cycle, one for the whole program: it carries on
// from one drawing to the next, so the dashes march.
extern uint8_t DashPattern;

// The window-control mode's indicator: a one-pixel outline with marching black and white
// dashes, one pixel outside the rectangle a capture of the window under the cursor takes. It
// follows that window every 10 ms and redraws its dashes every eleventh tick. It only shows;
// the capture finds the window itself. It frees itself when closed.
class TFrmLine : public QWidget {
public:
    // `mainWindow` gets the focus back and stands in for the outline when the cursor is on it;
    // `captureMode` is the main window's current mode (following runs only in mode 4).
    TFrmLine(TCapture& capture, QWidget* mainWindow, std::function<int()> captureMode);

    // One 10 ms tick: follow the window under the cursor, and every eleventh time draw.
    void Timer1Timer();
    // Draws the dashes along the window's edge (in device pixels).
    void DrawOutline();

    QTimer* Timer1 = nullptr;
    int Delay = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Moves the window to the physical rectangle and cuts it to its one-pixel edge.
    void PlaceAround(const TRect& target);

    TCapture& FCapture;
    QWidget* FMainWindow;
    std::function<int()> FCaptureMode;
    // The last drawing, in device pixels; the grey background shows until the next one after
    // a change of size.
    QImage FOutline;
    // Where the cursor was when it lay on the outline and the outline went to the main window.
    std::optional<TPoint> FJumpedAt;
};

}  // namespace dravemo
