// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/ProgramCaptureDestinations.h"

#include <stdexcept>

#include "app/TFrmUploadServer.h"
#include "output/BmpWriter.h"
#include "output/ClipboardOutput.h"
#include "output/GifWriter.h"
#include "output/JpegWriter.h"
#include "output/PngWriter.h"
#include "output/PrinterOutput.h"
#include "output/WebPWriter.h"
#include "services/ServiceAddresses.h"

namespace dravemo {

namespace {
// Being noreturn lets the optional targets below call it with nothing after it; the message names
// the missing feature, for example "Text recognition is not available in this version of Dravemo."
[[noreturn]] void NotAvailable(const char* what) {
    throw std::runtime_error(std::string(what) + " is not available in this version of Dravemo.");
}
}  // namespace

// The floating, text and ask-for-server hooks start empty, while the upload server defaults to
// UploadHost with an empty argument until SetUploadServer replaces it.
ProgramCaptureDestinations::ProgramCaptureDestinations(MessageBoxes& boxes,
                                                       std::function<QString()> applicationTitle,
                                                       std::function<void()> recordStart,
                                                       std::function<void()> recordStop,
                                                       HttpClient& http, Desktop& shell,
                                                       WindowManager& wm)
    : FBoxes(boxes),
      FApplicationTitle(std::move(applicationTitle)),
      FRecordStart(std::move(recordStart)),
      FRecordStop(std::move(recordStop)),
      FHttp(http),
      FShell(shell),
      FWm(wm),
      FUploadServer([] { return UploadHost(QString()); }) {}

// Each file target hands the bitmap straight to its writer, which throws when the file cannot be
// written.
void ProgramCaptureDestinations::ToPNGFile(TBitmap& bitmap, const QString& path) {
    BitmapToPNGFile(bitmap, path);
}
void ProgramCaptureDestinations::ToJPGFile(TBitmap& bitmap, const QString& path, int quality) {
    BitmapToJPGFile(bitmap, path, quality);
}
void ProgramCaptureDestinations::ToGIFFile(TBitmap& bitmap, const QString& path) {
    BitmapToGIFFile(bitmap, path);
}
void ProgramCaptureDestinations::ToBMPFile(TBitmap& bitmap, const QString& path) {
    BitmapToBMPFile(bitmap, path);
}
void ProgramCaptureDestinations::ToWebPFile(TBitmap& bitmap, const QString& path, int quality) {
    BitmapToWebPFile(bitmap, path, quality);
}
void ProgramCaptureDestinations::ToClipboard(TBitmap& bitmap) {
    // The title is fetched on every call, so a changed caption appears in the clipboard's failure
    // message.
    BitmapToClipboard(bitmap, FBoxes, FApplicationTitle());
}
void ProgramCaptureDestinations::ToPrinter(TBitmap& bitmap, int pixelsPerInch) {
    BitmapToPrinter(bitmap, pixelsPerInch);
}

// With no recognizer set through SetTextTarget, the call throws, and the bitmap held by the
// parameter is freed as the exception leaves.
void ProgramCaptureDestinations::ToTXTFile(std::unique_ptr<TBitmap> bitmap) {
    if (!FRecognize) NotAvailable("Text recognition");
    FRecognize(std::move(bitmap));
}
// With no window opener set through SetFloatingTarget, the floating target throws instead of
// showing anything.
void ProgramCaptureDestinations::ToFloating(TBitmap& bitmap, const TRect& rect) {
    if (!FOpenFloating) NotAvailable("The floating window");
    FOpenFloating(bitmap, rect);
}
// The server function runs on each check, so a server set after start-up counts at once; with
// none, the ask-for-server hook runs if set, otherwise a message box does, and false comes back
// either way.
bool ProgramCaptureDestinations::UploadServerReady() {
    if (!FUploadServer().isEmpty()) return true;
    if (FAskForServer) {
        FAskForServer();
    } else {
        FBoxes.Show(FApplicationTitle(), NoUploadServerText(),
                    mb::OK | mb::ICONINFORMATION | mb::SETFOREGROUND | mb::TOPMOST);
    }
    return false;
}
void ProgramCaptureDestinations::Upload(TBitmap& bitmap) {
    // The host is read once here and copied into the context, so this upload keeps it even if the
    // setting changes meanwhile; the message lambda may use this because CaptureUpload has
    // returned before Upload does.
    CaptureUpload(bitmap, {FHttp, FShell, FWm, FUploadServer(),
                           [this](const QString& text, uint32_t flags) {
                               FBoxes.Show(FApplicationTitle(), text, flags);
                           },
                           UploadLimits});
}
// The constructor's recording functions are called without a check, so both must have been given.
void ProgramCaptureDestinations::RecordStart() { FRecordStart(); }
void ProgramCaptureDestinations::RecordStop() { FRecordStop(); }

}  // namespace dravemo
