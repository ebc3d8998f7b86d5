// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/EncoderFailure.h"

#include <QDir>
#include <QRegularExpression>

#include "services/Translation.h"

namespace dravemo {

namespace {

// Words of the encoder's error reports: "av_interleaved_write_frame(): No space left on
// device", "Error writing trailer", "Could not open file", "Permission denied".
const QRegularExpression kErrorWords(
    QStringLiteral("error|no space|denied|failed|cannot|could not|invalid|broken pipe|"
                   "not permitted|unable|read-only"),
    QRegularExpression::CaseInsensitiveOption);
// Reports that contain such words without naming a cause.
const QRegularExpression kNoCause(QStringLiteral("^Conversion failed|^Exiting normally"),
                                  QRegularExpression::CaseInsensitiveOption);
// This is matched case-insensitively against the chosen error line only, so a disk-full message
// printed earlier than the last error line is not reported as a full disk.
const QString kDiskFull = QStringLiteral("No space left on device");

}  // namespace

// Walks the lines from the latest back, so the first match is the last error printed. Each line is
// trimmed before both tests, so the "^" in kNoCause anchors at its first visible character.
// Example: with "Could not open file x" followed by "Conversion failed!", the second is skipped
// and the first returned.
QString LastErrorLine(const QStringList& messages) {
    for (auto line = messages.crbegin(); line != messages.crend(); ++line) {
        const QString text = line->trimmed();
        if (text.contains(kErrorWords) && !text.contains(kNoCause)) return text;
    }
    return {};
}

QString DescribeEncoderFailure(const EncoderEnd& end, const Mp4Summary& kept,
                               const QString& path) {
    QStringList lines;
    // A signal name, when set, is reported instead of the exit code; the two never appear
    // together.
    if (!end.SignalName.isEmpty()) {
        lines << TranslateText(QStringLiteral("The encoder was ended by the signal %1."))
                     .arg(end.SignalName);
    } else {
        lines << TranslateText(QStringLiteral("The encoder stopped with exit code %1."))
                     .arg(end.ExitCode);
    }
    // An empty result contains nothing, so neither the disk line nor the error line is added when
    // no error line was found.
    const QString error = LastErrorLine(end.Messages);
    if (error.contains(kDiskFull, Qt::CaseInsensitive))
        lines << TranslateText(QStringLiteral("The disk is full."));
    if (!error.isEmpty())
        lines << TranslateText(QStringLiteral("The encoder's last error: %1")).arg(error);
    // A file that exists but holds no video frames still counts as nothing recorded. The length
    // has one decimal: 12.34 seconds gives "12.3".
    if (kept.Exists && kept.VideoFrames > 0) {
        lines << TranslateText(QStringLiteral("The video \"%1\" was kept; it is %2 seconds long."))
                     .arg(QDir::toNativeSeparators(path), QString::number(kept.Seconds, 'f', 1));
    } else {
        lines << TranslateText(QStringLiteral("Nothing was recorded."));
    }
    return lines.join(u'\r');
}

}  // namespace dravemo
