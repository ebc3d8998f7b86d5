// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QWidget>
#include <functional>
#include <optional>

#include "capture/TBitmap.h"
#include "capture/TRect.h"

namespace dravemo {

class TFrmFloating;

// The save file types of a floating window, in the order of the save dialog's type list.
enum class TFloatFileType : int { PNG = 1, JPG, GIF, BMP, WebP };

// What a floating window needs from the program around it.
struct TFloatingHooks {
    // The folder the save dialog starts in.
    std::function<QString()> SavePath;
    // The current JPEG and WebP qualities of the main window.
    std::function<int()> JpegQuality;
    std::function<int()> WebpQuality;
    // Closes one floating window, or every one for null.
    std::function<void(TFrmFloating*)> FloatDelete;
    // Shows an error nobody else handles.
    std::function<void(const QString&)> ReportError;
    // Asks for a file name and a type, starting in `folder`; false when cancelled. Empty: the
    // file-save dialog.
    std::function<bool(QWidget* owner, const QString& folder, QString& file, TFloatFileType& type)>
        ChooseFile;
};

// A borderless, always-on-top window that pins a captured picture on the screen at 1:1 in
// physical pixels. It is dragged by the picture and its context menu saves the picture or
// closes floating windows. It is a normal top-level window with no owner, so it stays when the
// main window hides and while another application is active.
class TFrmFloating : public QWidget {
public:
    explicit TFrmFloating(TFloatingHooks hooks);

    // Takes a copy of the picture.
    void SetPicture(const TBitmap& bitmap);
    const TBitmap& Picture() const { return FPicture; }
    // Places the window over the screen rectangle (physical pixels), as near as the window
    // system's logical pixels allow.
    void SetScreenBounds(const TRect& rect);

    // The context menu's handlers.
    void BtnSaveClick();
    void BtnDeleteClick();
    void BtnDeleteAllClick();
    // Writes the picture to `file` as `type`, whatever the file name's extension.
    void SavePicture(const QString& file, TFloatFileType type);

    QMenu* Popup = nullptr;
    QAction* BtnSave = nullptr;
    QAction* BtnDelete = nullptr;
    QAction* BtnDeleteAll = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreatePopup();
    // The file-save dialog with the five picture types.
    bool ShowSaveDialog(const QString& folder, QString& file, TFloatFileType& type);

    TFloatingHooks FHooks;
    TBitmap FPicture;
    QImage FImage;
    // Picture pixels per screen pixel: more than 1 where the picture was taken at a finer
    // resolution than the screen's coordinates (a scaled Wayland output).
    double FPictureScale = 1.0;
    // The grab point while the window is moved by hand (when the window manager cannot move it).
    std::optional<QPoint> FDragOffset;
};

}  // namespace dravemo
