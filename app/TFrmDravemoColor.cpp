// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The main window's colour picker: the live sample, the picked colours and their menu.
#include <QFont>
#include <exception>
#include <optional>

#include "app/ColorListDelegate.h"
#include "app/ColorText.h"
#include "app/RectangleShape.h"
#include "app/TFrmDravemo.h"
#include "output/ClipboardOutput.h"

namespace dravemo {

void TFrmDravemo::CreateColorCard() {
    ShpColor = new RectangleShape(Card2);
    ShpColor->setObjectName(QStringLiteral("ShpColor"));
    ShpColor->setGeometry(0, 0, 15, 15);
    LblColor = new QLabel(QStringLiteral("FFFFFF"), Card2);
    LblColor->setObjectName(QStringLiteral("LblColor"));
    LblColor->move(23, 0);
    LstColor = new QListWidget(Card2);
    LstColor->setObjectName(QStringLiteral("LstColor"));
    LstColor->setGeometry(0, 21, 145, 75);
    QFont courier(QStringLiteral("Courier New"), 9);
    courier.setStyleHint(QFont::Monospace);
    LstColor->setFont(courier);
    LstColor->setUniformItemSizes(true);
    LstColor->setItemDelegate(
        new ColorListDelegate([this](int length) { return Scaled(length); }, LstColor));
    LstColor->setContextMenuPolicy(Qt::CustomContextMenu);

    Pick = new QMenu(this);
    Pick->setObjectName(QStringLiteral("Pick"));
    N5 = Pick->addAction(QStringLiteral("복사"));
    N5->setObjectName(QStringLiteral("N5"));
    N7 = Pick->addAction(QStringLiteral("삭제"));
    N7->setObjectName(QStringLiteral("N7"));
    connect(N5, &QAction::triggered, this, [this] { N5Click(); });
    connect(N7, &QAction::triggered, this, [this] { N7Click(); });
    connect(LstColor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Pick->popup(LstColor->viewport()->mapToGlobal(at)); });
    connect(TmrColor, &QTimer::timeout, this, [this] { TmrColorTimer(); });
    // Right-clicks on the swatch and the label open the main popup menu.
    ShpColor->installEventFilter(this);
    LblColor->installEventFilter(this);
}

void TFrmDravemo::TmrColorTimer() {
    if (!FCapture) return;
    try {
        const auto colour = FCapture->PixelAt(FCapture->CursorPos());
        // Off the screen (between monitors) the last colour stays.
        if (!colour) return;
        LblColor->setText(ColorText(*colour));
        ShpColor->SetBrushColor(QColor(*colour & 0xFF, (*colour >> 8) & 0xFF, *colour >> 16));
    } catch (const std::exception&) {
        // A screen read that failed once is tried again on the next tick.
    }
}

void TFrmDravemo::CaptureColor() {
    // Where single pixels cannot be read live, the desktop's own picker gives the colour, and
    // the swatch shows it until the next one.
    if (FPorts.Screen.PicksColorsItself()) {
        const std::optional<ScreenColor> picked = FPorts.Screen.PickColor();
        if (!picked) return;
        const uint32_t colour = picked->Red | (picked->Green << 8) | (uint32_t{picked->Blue} << 16);
        LblColor->setText(ColorText(colour));
        ShpColor->SetBrushColor(QColor(picked->Red, picked->Green, picked->Blue));
    }
    const QString text = LblColor->text();
    LstColor->insertItem(0, text);
    TextToClipboard(text, FPorts.Boxes, MessageTitle());
}

void TFrmDravemo::N5Click() {
    if (QListWidgetItem* item = LstColor->currentItem(); item && item->isSelected()) {
        TextToClipboard(item->text(), FPorts.Boxes, MessageTitle());
    }
}

void TFrmDravemo::N7Click() {
    if (QListWidgetItem* item = LstColor->currentItem(); item && item->isSelected()) {
        delete LstColor->takeItem(LstColor->row(item));
    }
}

}  // namespace dravemo
