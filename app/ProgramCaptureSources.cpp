// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/ProgramCaptureSources.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "capture/TFrmDrag.h"
#include "capture/WebPageCaptureError.h"
#include "services/Translation.h"

namespace dravemo {

ProgramCaptureSources::ProgramCaptureSources(TCapture& capture, std::function<TRect()> regionRect,
                                             ScreenSource& screen, QWidget* owner,
                                             WindowManager& activation,
                                             std::function<WebPageWindow*()> webPage)
    : FCapture(capture),
      FRegionRect(std::move(regionRect)),
      FScreen(screen),
      FOwner(owner),
      FActivation(activation),
      FWebPage(std::move(webPage)) {}

void ProgramCaptureSources::GrabFullScreen(TBitmap& bitmap, TRect& rect) {
    FCapture.Capture(bitmap, TWindowId::None, rect);
}

void ProgramCaptureSources::GrabForegroundWindow(TBitmap& bitmap, TRect& rect) {
    GrabWindow(bitmap, FCapture.ForegroundWindow(), rect);
}

void ProgramCaptureSources::GrabWindowUnderCursor(TBitmap& bitmap, TRect& rect) {
    GrabWindow(bitmap, FCapture.WindowUnderCursor(), rect);
}

void ProgramCaptureSources::GrabWindow(TBitmap& bitmap, TWindowId window, TRect& rect) {
    if (window != TWindowId::None || !FScreen.PicksWindowsItself()) {
        FCapture.Capture(bitmap, window, rect);
        return;
    }
    // A window the program cannot see: the desktop's own picker lets the user choose it. A
    // cancelled pick leaves the bitmap empty.
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    if (!FScreen.PickArea(pixels, width, height) || width <= 0 || height <= 0) return;
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    bitmap.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(bitmap.ScanLine(y), pixels.data() + size_t(y) * width * 4, size_t(width) * 4);
    }
    const TRect monitor = FCapture.CursorMonitor();
    rect = TRect{monitor.Left, monitor.Top, monitor.Left + width, monitor.Top + height};
}

void ProgramCaptureSources::GrabWebPage(TBitmap& bitmap) {
    WebPageWindow* window = FWebPage ? FWebPage() : nullptr;
    if (!window)
        throw WebPageCaptureError(TranslateText(QStringLiteral("No web page window is open.")));
    window->CapturePage(bitmap);
}

std::unique_ptr<TBitmap> ProgramCaptureSources::DragSelect(TRect& rect) {
    std::unique_ptr<TBitmap> bitmap;
    auto overlay = std::make_unique<TFrmDrag>(FOwner, FScreen, &FActivation);
    overlay->Capture(bitmap, rect);
    // From here on the overlay deletes itself when its modal loop ends. A loop ended from
    // outside (the program quitting) delivered nothing, whatever the variable holds.
    if (overlay.release()->exec() != QDialog::Accepted) bitmap.reset();
    return bitmap;
}

void ProgramCaptureSources::CaptureColor() {
    if (FCaptureColor) return FCaptureColor();
    throw std::runtime_error("The colour picker is not available in this version of Dravemo.");
}

}  // namespace dravemo
