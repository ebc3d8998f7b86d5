// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/TFrmLine.h"

#include <QCloseEvent>
#include <QPainter>
#include <stdexcept>

#include "capture/MarchingAnts.h"
#include "capture/OutlinePlacement.h"
#include "capture/ScreenLayout.h"

namespace dravemo {

uint8_t DashPattern = 0;

namespace {
constexpr int kWindowControlMode = 4;
// Ticks between two drawings of the dashes.
constexpr int kDrawEvery = 10;
}  // namespace

TFrmLine::TFrmLine(TCapture& capture, WindowManager& wm, QWidget* mainWindow,
                   std::function<int()> captureMode)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
      FCapture(capture),
      FWm(wm),
      FMainWindow(mainWindow),
      FCaptureMode(std::move(captureMode)),
      FSides(!wm.ShowsShapes()) {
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
    // Before the window first appears: only its edge shows until it has found its place.
    if (!FSides) CutTo(PixelGrid(devicePixelRatioF()).CoverPhysical(rect()));
    // The sides come back with the next placement.
    FPlaced = QRect();
    FWatch = FCapture.WatchDesktop();
    FStale = true;
    Timer1->start();
}

void TFrmLine::hideEvent(QHideEvent* event) {
    for (const auto& side : FSideWindows) side->hide();
    QWidget::hideEvent(event);
}

void TFrmLine::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    FWatch.reset();
    for (const auto& side : FSideWindows) side->hide();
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
    // The watch is read on every tick, so that nothing piles up while another mode is chosen.
    if (!FWatch || FWatch->Changed()) FStale = true;
    if (FCaptureMode() != kWindowControlMode) return;
    if (FStale) {
        FStale = false;
        bool followed = false;
        try {
            followed = Follow();
        } catch (const std::runtime_error&) {
            // The screen did not answer this time (a compositor slow to answer its socket):
            // the outline stays where it is and asks again on the next tick.
        }
        if (!followed) {
            FStale = true;
            return;
        }
    }
    if (Delay < kDrawEvery) {
        ++Delay;
        return;
    }
    Delay = 0;
    DrawOutline();
}

bool TFrmLine::Follow() {
    const TPoint cursor = FCapture.CursorPos();
    TWindowId target = TWindowId::None;
    if (FJumpedAt && *FJumpedAt == cursor) {
        // The outline left the cursor when it jumped; it stays with the main window until the
        // cursor moves, rather than flicking between the two every tick.
        target = static_cast<TWindowId>(FMainWindow->winId());
    } else {
        FJumpedAt.reset();
        target = FCapture.WindowUnderCursor();
        // On the outline itself: show where the main window is.
        if (target == static_cast<TWindowId>(winId()) && FMainWindow) {
            target = static_cast<TWindowId>(FMainWindow->winId());
            FJumpedAt = cursor;
        }
    }
    const auto rect = FCapture.WindowRect(target);
    if (!rect) return false;
    PlaceAround(*rect);
    return true;
}

void TFrmLine::PlaceAround(const TRect& target) {
    // The grid of the screen that holds the target's centre, as the window system chooses the
    // screen of a window by its centre.
    const std::vector<ScreenScale> screens = ApplicationScreens();
    const TPoint centre{target.Left + target.Width() / 2, target.Top + target.Height() / 2};
    const PixelGrid grid = GridAtPhysical(
        screens, centre, screens.empty() ? PixelGrid(devicePixelRatioF()) : GridOf(screens[0]));
    const OutlinePlacement placement = PlaceOutline(target, grid);
    if (FSides) return PlaceSides(placement);
    if (placement.Geometry != geometry()) {
        setGeometry(placement.Geometry);
        // Outside the window manager's stacking: stay above what was raised meanwhile.
        raise();
    }
    if (placement.Ring != FRing) CutTo(placement.Ring);
}

void TFrmLine::CutTo(const QRect& ring) {
    FRing = ring;
    if (FWm.ShapeWindow(winId(), RingStrips(ring))) return;
    // Without device-pixel shapes: the logical pixels that cover the ring.
    QRegion strips;
    for (const ScreenRect& s : RingStrips(ring)) strips += QRect(s.X, s.Y, s.Width, s.Height);
    setMask(PixelGrid(devicePixelRatioF()).CoverLogical(strips));
}

void TFrmLine::PlaceSides(const OutlinePlacement& placement) {
    if (placement.Geometry == FPlaced && placement.Ring == FRing) return;
    FPlaced = placement.Geometry;
    FRing = placement.Ring;
    const PixelGrid local(devicePixelRatioF());
    FSideAreas.clear();
    for (const ScreenRect& s : RingStrips(FRing)) {
        FSideAreas.push_back(local.CoverLogical(QRect(s.X, s.Y, s.Width, s.Height)));
    }
    if (FSideAreas.empty()) return;
    setGeometry(FSideAreas.front().translated(FPlaced.topLeft()));
    raise();
    while (FSideWindows.size() + 1 < FSideAreas.size()) {
        FSideWindows.push_back(std::make_unique<OutlineSide>());
    }
    for (size_t i = 0; i < FSideWindows.size(); ++i) {
        OutlineSide& side = *FSideWindows[i];
        if (i + 1 >= FSideAreas.size()) {
            side.hide();
            continue;
        }
        side.setGeometry(FSideAreas[i + 1].translated(FPlaced.topLeft()));
        side.show();
        side.raise();
    }
}

void TFrmLine::ShowSides() {
    const PixelGrid local(devicePixelRatioF());
    for (size_t i = 0; i < FSideAreas.size(); ++i) {
        QImage part = FOutline.copy(local.CoverPhysical(FSideAreas[i]));
        part.setDevicePixelRatio(devicePixelRatioF());
        if (i == 0) {
            FTopPart = part;
            repaint();
        } else if (i - 1 < FSideWindows.size()) {
            FSideWindows[i - 1]->SetPart(part);
        }
    }
}

void TFrmLine::DrawOutline() {
    if (FSides) {
        const QSize device =
            PixelGrid(devicePixelRatioF()).CoverPhysical(QRect(QPoint(), FPlaced.size())).size();
        if (FOutline.size() != device) {
            FOutline = QImage(device, QImage::Format_RGB32);
            FOutline.fill(palette().button().color());
        }
        DrawMarchingAnts(FOutline, FRing, DashPattern);
        FDrawnRing = FRing;
        ShowSides();
        return;
    }
    const QSize device = PixelGrid(devicePixelRatioF()).CoverPhysical(rect()).size();
    if (FOutline.size() != device) {
        FOutline = QImage(device, QImage::Format_RGB32);
        FOutline.fill(palette().button().color());
    }
    DrawMarchingAnts(FOutline, FRing, DashPattern);
    FDrawnRing = FRing;
    FOutline.setDevicePixelRatio(devicePixelRatioF());
    repaint();
}

void TFrmLine::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (FSides) {
        if (FTopPart.isNull() || FDrawnRing != FRing) {
            painter.fillRect(rect(), palette().button());
        } else {
            painter.drawImage(QPointF(0, 0), FTopPart);
        }
        return;
    }
    const QSize device = PixelGrid(devicePixelRatioF()).CoverPhysical(rect()).size();
    if (FOutline.size() != device || FDrawnRing != FRing) {
        painter.fillRect(rect(), palette().button());
        return;
    }
    painter.drawImage(QPointF(0, 0), FOutline);
}

}  // namespace dravemo
