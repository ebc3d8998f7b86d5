// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The main window's floating windows.
#include "app/TCaptureDispatch.h"
#include "app/TFrmDravemo.h"

namespace dravemo {

void TFrmDravemo::BitmapToFloating(const TBitmap& bitmap, const TRect& rect) {
    TFloatingHooks hooks;
    hooks.SavePath = [this] { return SavePath; };
    hooks.JpegQuality = [this] { return QualityFromText(JpegQualityText()); };
    hooks.WebpQuality = [this] { return QualityFromText(WebpQualityText()); };
    hooks.FloatDelete = [this](TFrmFloating* form) { FloatDelete(form); };
    hooks.ReportError = [this](const QString& message) { ReportError(message); };
    auto form = std::make_unique<TFrmFloating>(std::move(hooks));
    form->SetPicture(bitmap);
    form->SetScreenBounds(rect);
    // A pinned picture is not a task of its own.
    FPorts.Wm.KeepOffTaskbar(form->winId());
    form->show();
    FloatList.Add(std::move(form));
}

void TFrmDravemo::FloatDelete(TFrmFloating* AForm) { FloatList.Delete(AForm); }

}  // namespace dravemo
