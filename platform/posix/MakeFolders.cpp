// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/MakeFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace dravemo {

void MakeFolders(const std::string& folder, mode_t mode) {
    struct stat st {};
    // A folder that already exists costs one stat and no mkdir at all.
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    // Each '/' after the first character ends one prefix, and the last pass takes the whole path:
    // for "/a/b" the prefixes are "/a", then "/a/b".
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        // Prefixes ending in '/', which come from "//" or a trailing slash, are skipped.
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), mode) != 0) {
            const int error = errno;
            // EEXIST passes only when the entry in the way is a directory; a file there is
            // reported as ENOTDIR.
            if (error != EEXIST || ::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                throw std::runtime_error("Cannot create the folder \"" + part +
                                         "\": " + std::strerror(error == EEXIST ? ENOTDIR : error));
            }
        }
        if (end == std::string::npos) return;
    }
}

}  // namespace dravemo
