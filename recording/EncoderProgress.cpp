// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/EncoderProgress.h"

#include <QRegularExpression>

namespace dravemo {

QString ElapsedTimeIn(const QString& line) {
    static const QRegularExpression kTime(
        QStringLiteral("(?:^|\\s)time=(\\d{2,}:[0-5]\\d:[0-5]\\d(?:\\.\\d+)?)(?:\\s|$)"));
    const QRegularExpressionMatch match = kTime.match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace dravemo
