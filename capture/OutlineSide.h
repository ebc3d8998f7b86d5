// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>

namespace dravemo {

// One side of the window-control outline as a window of its own, for desktops that show every
// window's whole rectangle whatever its shape: it shows its part of the outline's drawing and
// covers nothing else.
class OutlineSide : public QWidget {
public:
    OutlineSide();

    // The side's part of the outline's drawing, in device pixels.
    void SetPart(const QImage& part);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPart;
};

}  // namespace dravemo
