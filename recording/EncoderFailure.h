// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "recording/Mp4Summary.h"

namespace dravemo {

// How an encoder run that was not asked to stop ended.
struct EncoderEnd {
    uint32_t ExitCode = 0;
    // The signal that ended it ("SIGKILL"); empty when it exited by itself.
    QString SignalName;
    // Its last output lines other than progress reports, the latest last.
    QStringList Messages;
};

// The encoder's last line that reports an error; empty when it printed none. Statistics and
// the closing "Conversion failed!" say nothing about the cause and are passed over.
QString LastErrorLine(const QStringList& messages);

// What the user is told, in the interface language, after the encoder ended on its own with an
// error: why it ended, whether the disk is full, its last error line, and the video at `path`
// that was kept (with its length) or that nothing was recorded. Lines end with CR.
QString DescribeEncoderFailure(const EncoderEnd& end, const Mp4Summary& kept, const QString& path);

}  // namespace dravemo
