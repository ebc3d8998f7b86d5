// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/ColorListDelegate.h"

#include <QPainter>

#include "app/ColorText.h"

namespace dravemo {

ColorListDelegate::ColorListDelegate(std::function<int(int)> scaled, QObject* parent)
    : QStyledItemDelegate(parent), FScaled(std::move(scaled)) {}

QSize ColorListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& /*index*/) const {
    // Every row is 15 design pixels tall whatever the font; the width follows the view's row
    // rectangle.
    return {option.rect.width(), FScaled(15)};
}

// LstColorDrawItem
void ColorListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QRect& r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The whole row is filled first, so the text, swatch and edge drawn afterwards sit on top of
    // this background.
    painter->fillRect(r, selected ? QColor(51, 153, 255) : QColor(Qt::white));
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->setClipRect(r);
    painter->setPen(selected ? Qt::white : Qt::black);
    painter->setFont(option.font);
    // The text starts at an x of FScaled(20) from the view's left edge, not from r.left(), which
    // leaves room for the swatch; the clip keeps long text inside the row.
    painter->drawText(QRect(FScaled(20), r.top(), r.right() - FScaled(20) + 1, r.height()),
                      Qt::AlignLeft | Qt::AlignTop, text);
    // At 96 dots per inch, a row at (0, 0) that is 15 high gives a swatch from (2, 2) to (14, 12).
    const QRect swatch(QPoint(r.left() + FScaled(2), r.top() + FScaled(2)),
                       QPoint(FScaled(15) - 1, r.bottom() - FScaled(2)));
    // A text that is not six hexadecimal digits gets no fill, and the row background shows inside
    // the edge.
    if (const auto colour = ColorOfText(text)) painter->fillRect(swatch, *colour);
    painter->setPen(QPen(Qt::black, 0));
    // QRect's right() and bottom() are the last pixels inside it, so the outline is drawn one
    // pixel beyond them and closes back at the top left.
    const QPolygon edge{swatch.topLeft(), QPoint(swatch.right() + 1, swatch.top()),
                        swatch.bottomRight() + QPoint(1, 1),
                        QPoint(swatch.left(), swatch.bottom() + 1), swatch.topLeft()};
    painter->drawPolyline(edge);
    painter->restore();
}

}  // namespace dravemo
