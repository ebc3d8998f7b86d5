// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace dravemo {

// Draws the colour picker's list items: the colour text at a fixed indent and, before it, a
// small black-edged swatch of the colour the text names. A selected item has white text on
// blue; the swatch keeps its colour.
class ColorListDelegate : public QStyledItemDelegate {
public:
    // `scaled` turns a design length at 96 dots per inch into the list's pixels.
    ColorListDelegate(std::function<int(int)> scaled, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<int(int)> FScaled;
};

}  // namespace dravemo
