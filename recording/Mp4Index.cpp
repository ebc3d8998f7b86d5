// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/Mp4Index.h"

#include <QFile>
#include <QtEndian>

namespace dravemo {

bool Mp4HasIndex(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 fileSize = file.size();
    qint64 at = 0;
    // Each top-level box: a 32-bit big-endian size (1: a 64-bit size follows the type; 0: to
    // the end of the file) and a four-letter type.
    while (at + 8 <= fileSize) {
        if (!file.seek(at)) return false;
        uchar header[16];
        if (file.read(reinterpret_cast<char*>(header), 8) != 8) return false;
        qint64 size = qFromBigEndian<quint32>(header);
        const QByteArray type(reinterpret_cast<const char*>(header + 4), 4);
        if (size == 1) {
            if (file.read(reinterpret_cast<char*>(header + 8), 8) != 8) return false;
            size = static_cast<qint64>(qFromBigEndian<quint64>(header + 8));
        } else if (size == 0) {
            size = fileSize - at;
        }
        if (size < 8 || size > fileSize - at) return false;
        if (type == "moov") return true;
        at += size;
    }
    return false;
}

}  // namespace dravemo
