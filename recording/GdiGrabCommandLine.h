// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include "recording/EncoderCommandLine.h"

namespace dravemo {

// The Windows encoder's inputs: the desktop grabber (the monitor, or the frame window titled
// "Virtual_Screen" in region mode) and DirectShow sound devices.
class GdiGrabCommandLine : public EncoderCommandLine {
public:
    QString Arguments(const RecordingRequest& request) const override;
    QString DeviceListArguments() const override;
    QString AudioDeviceFrom(const QString& listing) const override;
};

}  // namespace dravemo
