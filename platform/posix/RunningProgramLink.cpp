// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/RunningProgramLink.h"

#include <QFileInfo>

namespace dravemo {

QString ProgramPathFromLink(const QString& link) {
    static const QString kReplaced = QStringLiteral(" (deleted)");
    // A file really named so is running as it is.
    if (!link.endsWith(kReplaced) || QFileInfo::exists(link)) return link;
    return link.chopped(kReplaced.size());
}

}  // namespace dravemo
