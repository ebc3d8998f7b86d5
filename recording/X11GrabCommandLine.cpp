// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/X11GrabCommandLine.h"

#include <QRegularExpression>
#include <QStringList>

#include "recording/CommandLineQuoting.h"
#include "recording/EncoderTemplate.h"

namespace dravemo {

namespace {

// The heading above the sound sources in the encoder's listing.
const QString kSourcesHeading = QStringLiteral("Auto-detected sources for pulse:");

// A fragmented MP4 with a fragment every second, each written out at once rather than held in
// the output buffer: the file is playable at every moment, so whatever ends the encoder (a
// kill, a full disk, a lost session) keeps all but the last second. Fragments need not start
// at a key frame (the video plays on from the first one), so the encoder keeps its own key
// frame interval: a key frame every second would make a still desktop's video seven times
// larger.
const QString kPlayableAtEveryMoment = QStringLiteral(
    "-movflags +empty_moov+default_base_moof -frag_duration 1000000 -flush_packets 1");

// ":0" names screen 0 of display 0; the grabber's input is written ":D.S+X,Y".
QString WithScreen(QString display) {
    const qsizetype colon = display.lastIndexOf(u':');
    if (colon >= 0 && !display.mid(colon).contains(u'.')) display += QStringLiteral(".0");
    return display;
}

}  // namespace

X11GrabCommandLine::X11GrabCommandLine(QString display) : FScreen(WithScreen(std::move(display))) {}

QString X11GrabCommandLine::Arguments(const RecordingRequest& request) const {
    const TRect& area = request.Area;
    const QString size =
        QStringLiteral("%1x%2").arg(area.Right - area.Left).arg(area.Bottom - area.Top);
    EncoderInputs inputs;
    if (request.Region) {
        inputs.Video = QStringLiteral(
                           "-f rawvideo -pix_fmt bgra -video_size %1 -framerate 30 "
                           "-i /dev/fd/3")
                           .arg(size);
    } else {
        inputs.Video = QStringLiteral("-f x11grab -framerate 30 -video_size ") + size;
        if (!request.Mouse) inputs.Video += QStringLiteral(" -draw_mouse 0");
        inputs.Video +=
            QStringLiteral(" -i %1+%2,%3").arg(ArgumentText(FScreen)).arg(area.Left).arg(area.Top);
    }
    if (!request.AudioDevice.isEmpty())
        inputs.Audio = QStringLiteral("-f pulse -i ") + ArgumentText(request.AudioDevice);
    inputs.Limit = request.Limit;
    inputs.Container = kPlayableAtEveryMoment;
    inputs.Output = QuotedArgument(request.Output);
    return FillEncoderTemplate(inputs);
}

QString X11GrabCommandLine::DeviceListArguments() const {
    return QStringLiteral("-hide_banner -sources pulse");
}

QString X11GrabCommandLine::AudioDeviceFrom(const QString& listing) const {
    // Below the heading each source is a line "* name [description]" for the default one
    // or "  name [description]"; anything else ends the list.
    const qsizetype heading = listing.indexOf(kSourcesHeading);
    if (heading < 0) return {};
    const QStringList lines = listing.mid(heading + kSourcesHeading.size())
                                  .split(QRegularExpression(QStringLiteral("[\r\n]")));
    QString first;
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        const bool isDefault = line.startsWith(QStringLiteral("* "));
        if (!isDefault && !line.startsWith(QStringLiteral("  "))) break;
        const QString name = line.mid(2).section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (name.isEmpty()) continue;
        if (isDefault) return name;
        if (first.isEmpty()) first = name;
    }
    return first;
}

}  // namespace dravemo
