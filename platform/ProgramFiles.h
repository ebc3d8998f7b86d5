// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace dravemo {

// The full path of the running program file, as the system reports it for this process;
// empty when it cannot be determined.
QString ExecutablePath();
// The folder that holds the running program file (no trailing separator); empty when unknown.
QString ExecutableDir();

// Where the program's module `file` (a part loaded on first use) is looked for, in order:
// next to the program (the build folder), then in ../lib/dravemo from it (a program installed
// in <prefix>/bin with its modules in <prefix>/lib/dravemo). Only the bare name, left to the
// system's library search path, when the program's folder is unknown.
std::vector<std::string> ModuleLocations(const QString& executableDir, const QString& file);

}  // namespace dravemo
