// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/CircleShape.h"

#include <QPainter>
#include <algorithm>

namespace dravemo {

CircleShape::CircleShape(const QColor& colour, QWidget* parent) : QWidget(parent), FColour(colour) {}

void CircleShape::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FColour);
    // The diameter is the shorter side, so the circle always fits; in a 100×60 widget side is 60
    // and the square starts at (20, 0).
    const int side = std::min(width(), height());
    painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

}  // namespace dravemo
