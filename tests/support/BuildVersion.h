// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "Version.h"

namespace dravemo::test {

// The program's four-part version as this build defines it (project() in CMakeLists.txt), so
// that tests follow a new version without being edited.
inline std::string BuildVersion() {
    return std::to_string(kVersionMajor) + '.' + std::to_string(kVersionMinor) + '.' +
           std::to_string(kVersionRelease) + '.' + std::to_string(kVersionBuild);
}

}  // namespace dravemo::test
