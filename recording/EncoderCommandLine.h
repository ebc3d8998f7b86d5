// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "capture/TRect.h"

namespace dravemo {

// What one recording asks of the encoder.
struct RecordingRequest {
    // Region mode: the encoder reads the frames Dravemo copies for it, of Area's size.
    // Otherwise it grabs the screen itself at Area, the monitor under the cursor.
    bool Region = false;
    TRect Area;
    // Draw the mouse cursor (region mode paints it into the frames instead).
    bool Mouse = true;
    // The sound source to record; empty for none.
    QString AudioDevice;
    // The duration option ("-t 1800") or empty.
    QString Limit;
    // The MP4 file to write.
    QString Output;
};

// Builds the encoder's arguments for one platform's screen and sound inputs.
class EncoderCommandLine {
public:
    virtual ~EncoderCommandLine() = default;
    // Everything after the program's name for a recording.
    virtual QString Arguments(const RecordingRequest& request) const = 0;
    // The arguments that make the encoder list the sound sources and exit.
    virtual QString DeviceListArguments() const = 0;
    // The sound source to use from that listing; empty when it names none.
    virtual QString AudioDeviceFrom(const QString& listing) const = 0;
};

}  // namespace dravemo
