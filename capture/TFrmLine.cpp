// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/TFrmLine.h"

#include <QCloseEvent>
#include <QPainter>

#include "capture/MarchingAnts.h"
#include "capture/ScreenLayout.h"

namespace dravemo {

uint8_t DashPattern = 0;

namespace {
constexpr int kWindowControlMode = 4;
// Ticks between two drawings of the dashes.
constexpr int kDrawEvery = 10;
}  // namespace

TFrmLine::TFrmLine(TCapture& capture, QWidget* mainWindow, std::function<int()> captureMode)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
      FCapture(capture),
      FMainWindow(mainWindow),
      FCaptureMode(std::move(captureMode)) {
    setObjectName(QStringLiteral("FrmLine"));
    setWindowTitle(QStringLiteral("FrmLine"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::CrossCursor);
    DashPattern = 0;
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &TFrmLine::Timer1Timer);
}

void TFrmLine::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Timer1->start();
}

void TFrmLine::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    QWidget::closeEvent(event);
}

void TFrmLine::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A click on the outline leaves the focus where it was: with the main window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FMainWindow &&
        FMainWindow->isVisible()) {
        FMainWindow->activateWindow();
    }
}

void TFrmLine::Timer1Timer() {
    if (FCaptureMode() != kWindowControlMode) return;
    const TPoint cursor = FCapture.CursorPos();
    TWindowId target = TWindowId::None;
    if (FJumpedAt && *FJumpedAt == cursor) {
        // The outline left the cursor when it jumped; it stays with the main window until the
        // cursor moves, rather than flicking between the two every tick.
        target = static_cast<TWindowId>(FMainWindow->winId());
    } else {
        FJumpedAt.reset();
        target = FCapture.WindowFromPoint(cursor);
        // On the outline itself: show where the main window is.
        if (target == static_cast<TWindowId>(winId()) && FMainWindow) {
            target = static_cast<TWindowId>(FMainWindow->winId());
            FJumpedAt = cursor;
        }
    }
    const auto rect = FCapture.WindowRect(target);
    if (!rect) return;
    PlaceAround(*rect);
    if (Delay < kDrawEvery) {
        ++Delay;
        return;
    }
    Delay = 0;
    DrawOutline();
}

void TFrmLine::PlaceAround(const TRect& target) {
    const TRect outer{target.Left - 1, target.Top - 1, target.Right + 1, target.Bottom + 1};
    const QRect geometry = NearestLogicalGeometry(outer);
    if (geometry == this->geometry()) return;
    setGeometry(geometry);
    // Outside the window manager's stacking: stay above what was raised meanwhile.
    raise();
}

void TFrmLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The window is its one-pixel edge only: device pixels, covered in logical units.
    const PixelGrid local(devicePixelRatioF());
    const QRect device = local.CoverPhysical(rect());
    QRegion ring(device);
    ring -= QRegion(device.adjusted(1, 1, -1, -1));
    setMask(local.CoverLogical(ring));
}

void TFrmLine::DrawOutline() {
    const QSize device = PixelGrid(devicePixelRatioF()).CoverPhysical(rect()).size();
    if (FOutline.size() != device) {
        FOutline = QImage(device, QImage::Format_RGB32);
        FOutline.fill(palette().button().color());
    }
    DrawMarchingAnts(FOutline, DashPattern);
    FOutline.setDevicePixelRatio(devicePixelRatioF());
    repaint();
}

void TFrmLine::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QSize device = PixelGrid(devicePixelRatioF()).CoverPhysical(rect()).size();
    if (FOutline.size() != device) {
        painter.fillRect(rect(), palette().button());
        return;
    }
    painter.drawImage(QPointF(0, 0), FOutline);
}

}  // namespace dravemo
