// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace dravemo {

// Moves the file `path` to the first free name of "<path>.bad", "<path>.bad.1",
// "<path>.bad.2", … in the same folder and returns that name. An earlier file of those names is
// never replaced, even by another process doing the same at the same moment. Throws
// std::runtime_error when the file cannot be moved.
std::string KeepAside(const std::string& path);

}  // namespace dravemo
