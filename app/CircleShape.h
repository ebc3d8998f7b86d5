// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>

namespace dravemo {

// A filled circle centred in the widget, as wide as the widget's shorter side.
class CircleShape : public QWidget {
public:
    CircleShape(const QColor& colour, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FColour;
};

}  // namespace dravemo
