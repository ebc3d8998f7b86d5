// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

#include "app/CaptureInterfaces.h"
#include "app/CaptureUpload.h"
#include "platform/MessageBoxes.h"

namespace dravemo {

// The save targets of the running program: the image writers, the clipboard and the printer,
// and the windows and services of the other targets.
class ProgramCaptureDestinations : public CaptureDestinations {
public:
    // `applicationTitle` gives the title of the clipboard's and the upload's failure messages;
    // the recording requests go to the main window's recording control; uploads go through
    // `http` to the upload server and open their address with `shell`, their progress bar
    // kept off the taskbar through `wm`.
    ProgramCaptureDestinations(MessageBoxes& boxes, std::function<QString()> applicationTitle,
                               std::function<void()> recordStart, std::function<void()> recordStop,
                               HttpClient& http, Desktop& shell, WindowManager& wm);

    void ToPNGFile(TBitmap& bitmap, const QString& path) override;
    void ToJPGFile(TBitmap& bitmap, const QString& path, int quality) override;
    void ToGIFFile(TBitmap& bitmap, const QString& path) override;
    void ToBMPFile(TBitmap& bitmap, const QString& path) override;
    void ToWebPFile(TBitmap& bitmap, const QString& path, int quality) override;
    void ToTXTFile(std::unique_ptr<TBitmap> bitmap) override;
    void ToClipboard(TBitmap& bitmap) override;
    void ToPrinter(TBitmap& bitmap, int pixelsPerInch) override;
    void ToFloating(TBitmap& bitmap, const TRect& rect) override;
    bool UploadServerReady() override;
    void Upload(TBitmap& bitmap) override;
    void RecordStart() override;
    void RecordStop() override;
    // Where the floating target opens its windows.
    void SetFloatingTarget(std::function<void(const TBitmap&, const TRect&)> open) {
        FOpenFloating = std::move(open);
    }
    // Where the TXT target hands its capture for recognition.
    void SetTextTarget(std::function<void(std::unique_ptr<TBitmap>)> recognize) {
        FRecognize = std::move(recognize);
    }

    // Where uploads go (empty: no server) and who asks the user for a server when there is
    // none. By default the environment's or the built-in server, and a message saying that
    // there is none.
    void SetUploadServer(std::function<QString()> server, std::function<void()> askForServer) {
        FUploadServer = std::move(server);
        FAskForServer = std::move(askForServer);
    }

    // How long an upload may take (tests shorten it).
    TUploadLimits UploadLimits;

private:
    MessageBoxes& FBoxes;
    std::function<QString()> FApplicationTitle;
    std::function<void()> FRecordStart;
    std::function<void()> FRecordStop;
    HttpClient& FHttp;
    Desktop& FShell;
    WindowManager& FWm;
    std::function<void(const TBitmap&, const TRect&)> FOpenFloating;
    std::function<void(std::unique_ptr<TBitmap>)> FRecognize;
    std::function<QString()> FUploadServer;
    std::function<void()> FAskForServer;
};

}  // namespace dravemo
