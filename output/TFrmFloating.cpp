// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/TFrmFloating.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <array>
#include <exception>

#include "capture/ScreenLayout.h"
#include "output/BitmapImage.h"
#include "output/BmpWriter.h"
#include "output/GifWriter.h"
#include "output/JpegWriter.h"
#include "output/PngWriter.h"
#include "output/WebPWriter.h"

namespace dravemo {

namespace {

struct FileTypeRow {
    const char* Name;
    const char* Patterns;  // as the dialog lists them
    const char* Suffix;    // added to a name typed without one
};
// The save dialog's types, in the order of TFloatFileType.
constexpr std::array<FileTypeRow, 5> kFileTypes{{{"PNG", "*.png", "png"},
                                                 {"JPG", "*.jpg *.jpeg", "jpg"},
                                                 {"GIF", "*.gif", "gif"},
                                                 {"BMP", "*.bmp", "bmp"},
                                                 {"WebP", "*.webp", "webp"}}};

QString FilterText(const FileTypeRow& row) {
    return QStringLiteral("%1 (%2)").arg(QLatin1String(row.Name), QLatin1String(row.Patterns));
}

}  // namespace

TFrmFloating::TFrmFloating(TFloatingHooks hooks)
    // An ordinary top-level window, not a utility window: window managers may hide the utility
    // windows of an application that is not active, and a pinned picture must stay.
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FHooks(std::move(hooks)) {
    setObjectName(QStringLiteral("FrmFloating"));
    // Never visible (there is no title bar), but window lists and tools read it.
    setWindowTitle(QStringLiteral("Dravemo"));
    // Shadows of borderless windows are the compositing manager's to draw, when one runs.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(311, 279);
    CreatePopup();
}

void TFrmFloating::CreatePopup() {
    Popup = new QMenu(this);
    Popup->setObjectName(QStringLiteral("Popup"));
    const auto item = [this](const char* name, const char* caption, void (TFrmFloating::*click)()) {
        QAction* action = Popup->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, click);
        return action;
    };
    BtnSave = item("BtnSave", "이미지 저장", &TFrmFloating::BtnSaveClick);
    Popup->addSeparator()->setObjectName(QStringLiteral("DivPop1"));
    BtnDelete = item("BtnDelete", "플로팅 삭제", &TFrmFloating::BtnDeleteClick);
    BtnDeleteAll = item("BtnDeleteAll", "모든 플로팅 삭제", &TFrmFloating::BtnDeleteAllClick);
}

void TFrmFloating::SetPicture(const TBitmap& bitmap) {
    FPicture = bitmap;
    FImage = BitmapToQImage(FPicture);
    update();
}

void TFrmFloating::SetScreenBounds(const TRect& rect) {
    // A picture finer than the rectangle it shows is shown at the rectangle's size.
    FPictureScale = rect.Width() > 0 && FPicture.Width() > rect.Width()
                        ? double(FPicture.Width()) / rect.Width()
                        : 1.0;
    setGeometry(NearestLogicalGeometry(rect));
}

void TFrmFloating::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    // One image pixel on one screen pixel, whatever the window's scale.
    FImage.setDevicePixelRatio(devicePixelRatioF() * FPictureScale);
    painter.drawImage(QPointF(0, 0), FImage);
}

void TFrmFloating::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The window manager moves the window while the button is held, as by a title bar.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    FDragOffset = event->globalPosition().toPoint() - pos();
}

void TFrmFloating::mouseMoveEvent(QMouseEvent* event) {
    if (FDragOffset && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *FDragOffset);
    }
}

void TFrmFloating::mouseReleaseEvent(QMouseEvent* /*event*/) { FDragOffset.reset(); }

void TFrmFloating::contextMenuEvent(QContextMenuEvent* event) { Popup->popup(event->globalPos()); }

void TFrmFloating::BtnSaveClick() {
    const QString folder = FHooks.SavePath ? FHooks.SavePath() : QString();
    QString file;
    TFloatFileType type = TFloatFileType::PNG;
    const bool chosen = FHooks.ChooseFile ? FHooks.ChooseFile(this, folder, file, type)
                                          : ShowSaveDialog(folder, file, type);
    if (!chosen || file.isEmpty()) return;
    try {
        SavePicture(file, type);
    } catch (const std::exception& e) {
        if (FHooks.ReportError) FHooks.ReportError(QString::fromUtf8(e.what()));
    }
}

bool TFrmFloating::ShowSaveDialog(const QString& folder, QString& file, TFloatFileType& type) {
    QFileDialog dialog(this, QString(), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileTypeRow& row : kFileTypes) filters << FilterText(row);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // A name typed without an extension gets the one of the chosen type.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& f) {
        const qsizetype index = filters.indexOf(f);
        if (index >= 0) dialog.setDefaultSuffix(QLatin1String(kFileTypes[index].Suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    file = dialog.selectedFiles().constFirst();
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    type = static_cast<TFloatFileType>(index < 0 ? 1 : index + 1);
    return true;
}

void TFrmFloating::SavePicture(const QString& file, TFloatFileType type) {
    switch (type) {
        case TFloatFileType::PNG:
            BitmapToPNGFile(FPicture, file);
            break;
        case TFloatFileType::JPG:
            BitmapToJPGFile(FPicture, file, FHooks.JpegQuality ? FHooks.JpegQuality() : 90);
            break;
        case TFloatFileType::GIF:
            BitmapToGIFFile(FPicture, file);
            break;
        case TFloatFileType::BMP:
            BitmapToBMPFile(FPicture, file);
            break;
        case TFloatFileType::WebP:
            BitmapToWebPFile(FPicture, file, FHooks.WebpQuality ? FHooks.WebpQuality() : 90);
            break;
    }
}

void TFrmFloating::BtnDeleteClick() {
    if (FHooks.FloatDelete) FHooks.FloatDelete(this);
}

void TFrmFloating::BtnDeleteAllClick() {
    if (FHooks.FloatDelete) FHooks.FloatDelete(nullptr);
}

void TFrmFloating::closeEvent(QCloseEvent* event) {
    // A close from the window manager (Alt+F4) takes the window out of the list as its menu does.
    if (!FHooks.FloatDelete) return;
    event->ignore();
    BtnDeleteClick();
}

}  // namespace dravemo
