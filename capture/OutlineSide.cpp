// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/OutlineSide.h"

#include <QPainter>

namespace dravemo {

// A frameless, always-on-top tool window that bypasses the window manager and takes no focus.
OutlineSide::OutlineSide()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("FrmLineSide"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::CrossCursor);
}

void OutlineSide::SetPart(const QImage& part) {
    FPart = part;
    // repaint paints at once instead of waiting for a later paint event.
    repaint();
}

void OutlineSide::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Until a part has been set, the window shows the palette's button colour.
    if (FPart.isNull()) {
        painter.fillRect(rect(), palette().button());
        return;
    }
    painter.drawImage(QPointF(0, 0), FPart);
}

}  // namespace dravemo
