// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "capture/TBitmap.h"
#include "output/UploadBitmap.h"

namespace dravemo {

class Desktop;
class HttpClient;
class WindowManager;

// What the upload target uses of the program around it.
struct TUploadContext {
    HttpClient& Http;
    Desktop& Shell;
    // Keeps the progress bar off the taskbar and gives it the keyboard.
    WindowManager& Wm;
    // The configured upload host (https://host[:port], http://host[:port] or a bare host).
    QString Host;
    // A message box titled with the main window's caption.
    std::function<void(const QString& text, uint32_t flags)> ShowMessage;
    TUploadLimits Limits;
};

// The upload target: sends the capture to the image service under a progress bar while the
// user interface keeps running, then opens the image's address in the browser or says that
// the upload failed. Only a web address is opened: for any other answer the user is told that
// the service answered an address that is not one. Esc or a click on the bar cancels the
// upload quietly. Returns when the upload has ended; the bitmap stays the caller's. An error
// other than a failed upload (an address that is no address, an image that cannot be
// encoded) is thrown after the progress bar has closed.
void CaptureUpload(const TBitmap& bitmap, const TUploadContext& context);

}  // namespace dravemo
