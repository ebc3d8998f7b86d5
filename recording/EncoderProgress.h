// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

// The elapsed time of one of the encoder's progress lines ("... time=00:01:02.50 ..."), or
// empty when the line has none or only a placeholder ("time=N/A", or the negative time some
// encoders print before the first packet): only "hh:mm:ss" with optional fractions counts.
QString ElapsedTimeIn(const QString& line);

}  // namespace dravemo
