// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace dravemo {

// Writes the lines to a text file, each followed by CR LF (the last one too), in the system's
// character set without a byte-order mark. The file is replaced whole or not at all; throws
// std::runtime_error naming the file and the reason.
void LinesToTXTFile(const QStringList& lines, const QString& path);

}  // namespace dravemo
