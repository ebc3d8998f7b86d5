// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/RectangleShape.h"

#include <QPainter>

namespace dravemo {

// Setting the same colour again schedules no repaint; a different one calls update(), which
// repaints on a later paint event rather than at once.
RectangleShape::RectangleShape(QWidget* parent) : QWidget(parent) {}

void RectangleShape::SetBrushColor(const QColor& colour) {
    if (colour == FBrush) return;
    FBrush = colour;
    update();
}

void RectangleShape::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), FBrush);
    painter.setPen(QPen(Qt::black, 0));
    // The zero-width pen is a cosmetic one-pixel line; shrinking the rectangle by one keeps its
    // right and bottom edges inside, e.g. a 100x50 widget gets edges at x 0 and 99.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace dravemo
