// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/PlatformEncoderCommandLine.h"

#include <QtGlobal>

#include "recording/GdiGrabCommandLine.h"
#include "recording/X11GrabCommandLine.h"

namespace dravemo {

std::unique_ptr<EncoderCommandLine> PlatformEncoderCommandLine() {
#ifdef Q_OS_WIN
    return std::make_unique<GdiGrabCommandLine>();
#else
    return std::make_unique<X11GrabCommandLine>(qEnvironmentVariable("DISPLAY"));
#endif
}

}  // namespace dravemo
