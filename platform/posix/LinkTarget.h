// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace dravemo {

// The file `path` stands for once the symbolic links it names are followed: `path` itself when
// it is no link (or does not exist), else the end of the chain of links, which need not exist
// yet. Replacing that file, not the link, keeps a link that points into another folder (a
// dotfile manager's) working. Throws std::runtime_error for a loop of links.
std::string LinkTarget(const std::string& path);

}  // namespace dravemo
