// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"

namespace dravemo {

// Where the program's module `file` (a part loaded on first use) is looked for, in order:
// next to the program (the build folder), then in ../lib/dravemo from it (a program installed
// in <prefix>/bin with its modules in <prefix>/lib/dravemo). Only the bare name, left to the
// system's library search path, when the program's folder is unknown.
std::vector<std::string> ModuleLocations(const QString& executableDir, const QString& file);

// One of the program's modules (a part loaded on first use), opened, with its entry point.
// The module stays in the process for good: what it made may outlive this object.
struct ProgramModule {
    SharedLibrary Library;
    void* Entry = nullptr;
};

// Opens the first of `locations` (ModuleLocations) that loads and exports `entry`. A path that
// names no file is passed over without opening anything; `beforeOpening` (when given) runs
// before the first file is opened. Empty when none can be used, with every place's reason in
// `failure`, one a line.
std::optional<ProgramModule> OpenProgramModule(const std::vector<std::string>& locations,
                                               const std::string& entry, std::string& failure,
                                               const std::function<void()>& beforeOpening = {});

}  // namespace dravemo
