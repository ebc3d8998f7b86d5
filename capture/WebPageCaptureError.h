// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <stdexcept>

namespace dravemo {

// A whole web page that could not be captured. The message says so, in the current language,
// and then why: "The web page could not be captured.", an empty line, the translated reason.
class WebPageCaptureError : public std::runtime_error {
public:
    explicit WebPageCaptureError(const QString& reason);
};

}  // namespace dravemo
