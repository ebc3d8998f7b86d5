// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>

namespace dravemo {

// A rectangle filling the widget: the brush colour inside a one-pixel black edge.
class RectangleShape : public QWidget {
public:
    explicit RectangleShape(QWidget* parent);
    QColor BrushColor() const { return FBrush; }
    void SetBrushColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FBrush = Qt::white;
};

}  // namespace dravemo
