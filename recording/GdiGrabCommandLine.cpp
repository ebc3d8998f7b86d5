// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/GdiGrabCommandLine.h"

#include "recording/EncoderTemplate.h"
#include "services/TextBetween.h"

namespace dravemo {

QString GdiGrabCommandLine::Arguments(const RecordingRequest& request) const {
    QString video;
    if (request.Region) {
        // Area is not used in region mode; the window named here is the input.
        video = QStringLiteral("-i title=\"Virtual_Screen\" -draw_mouse 0");
    } else {
        // The monitor's own top: a monitor above or below the first does not start at 0.
        const TRect& area = request.Area;
        // The size comes from the corners: Left 1920 and Right 3840 give a width of 1920.
        video = QStringLiteral("-offset_x %1 -offset_y %2 -video_size %3x%4 -i desktop")
                    .arg(area.Left)
                    .arg(area.Top)
                    .arg(area.Right - area.Left)
                    .arg(area.Bottom - area.Top);
        // Mouse applies only to the desktop grab; the region branch always sets -draw_mouse 0.
        if (!request.Mouse) video += QStringLiteral(" -draw_mouse 0");
    }
    EncoderInputs inputs;
    inputs.Video = QStringLiteral("-f gdigrab ") + video + QStringLiteral(" -framerate 30");
    if (!request.AudioDevice.isEmpty())
        inputs.Audio = QStringLiteral("-f dshow -i audio=\"") + request.AudioDevice + u'"';
    inputs.Limit = request.Limit;
    // Quoted here because EncoderInputs expects an output that is already quoted.
    inputs.Output = u'"' + request.Output + u'"';
    return FillEncoderTemplate(inputs);
}

QString GdiGrabCommandLine::DeviceListArguments() const {
    return QStringLiteral("-list_devices true -f dshow -i dummy");
}

QString GdiGrabCommandLine::AudioDeviceFrom(const QString& listing) const {
    // The first audio device listed, by its alternative name.
    const QString heading = QStringLiteral("DirectShow audio devices");
    // The search starts at the audio section heading when the listing has one, and otherwise at
    // the "(audio)" tag. The first quoted alternative name after that start is what is returned.
    const QString devices = listing.contains(heading)
                                ? TextBetween(listing, heading, QString())
                                : TextBetween(listing, QStringLiteral("(audio)"), QString());
    return TextBetween(devices, QStringLiteral("Alternative name \""), QStringLiteral("\""));
}

}  // namespace dravemo
