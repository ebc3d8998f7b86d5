// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/TxtWriter.h"

#include "platform/AtomicFile.h"
#include "platform/LocaleText.h"

namespace dravemo {

// Writes into an AtomicFile and commits only after every line is encoded, so an encoding or write
// error leaves the target untouched.
void LinesToTXTFile(const QStringList& lines, const QString& path) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += ToLocaleText(line);
        bytes += "\r\n";
    }
    // toStdString() gives the path in UTF-8, which is the encoding AtomicFile expects.
    AtomicFile file(path.toStdString());
    file.Write(bytes.constData(), static_cast<size_t>(bytes.size()));
    file.Commit();
}

}  // namespace dravemo
