// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "recording/EncoderCommandLine.h"

namespace dravemo {

// The encoder command line of the desktop this build runs on: the desktop grabber and
// DirectShow on Windows, the X11 grabber of $DISPLAY and the sound server elsewhere.
std::unique_ptr<EncoderCommandLine> PlatformEncoderCommandLine();

}  // namespace dravemo
