// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include "recording/EncoderCommandLine.h"

namespace dravemo {

// The encoder's inputs on an X11 desktop: its own screen grabber for the monitor, the frames
// Dravemo writes to the inherited descriptor 3 in region mode, and the sound server's sources.
class X11GrabCommandLine : public EncoderCommandLine {
public:
    // `display` is the X display name the encoder grabs (":0", ":1.0").
    explicit X11GrabCommandLine(QString display);
    QString Arguments(const RecordingRequest& request) const override;
    QString DeviceListArguments() const override;
    // The source the listing marks as the default, else the first one listed.
    QString AudioDeviceFrom(const QString& listing) const override;

private:
    QString FScreen;
};

}  // namespace dravemo
