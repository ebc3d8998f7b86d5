// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <string>

namespace dravemo {

// Creates each missing folder of the absolute path `folder` from the top down with `mode`
// (less the umask); folders that exist are left as they are. Throws std::runtime_error naming
// the folder that cannot be made.
void MakeFolders(const std::string& folder, mode_t mode);

}  // namespace dravemo
