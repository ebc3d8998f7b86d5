// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

// The program path in the system's link to the running program file (/proc/self/exe). A file
// replaced while the program runs (a package update) is reported as "<path> (deleted)"; the
// path itself, which then holds the new version, is what later starts run.
QString ProgramPathFromLink(const QString& link);

}  // namespace dravemo
