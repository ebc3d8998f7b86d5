// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/WebPageCaptureError.h"

#include "services/Translation.h"

namespace dravemo {

WebPageCaptureError::WebPageCaptureError(const QString& reason)
    : std::runtime_error((TranslateText(QStringLiteral("The web page could not be captured.")) +
                          QStringLiteral("\r\r") + reason)
                             .toStdString()) {}

}  // namespace dravemo
