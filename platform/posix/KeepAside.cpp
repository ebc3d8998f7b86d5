// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/KeepAside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace dravemo {

namespace {

// Enough for any number of broken files a person keeps; a bound so that nothing loops forever.
constexpr int kMaxNames = 100000;

// Renames without replacing: 0, or the errno. File systems without the no-replace rename get a
// hard link and an unlink, which never replaces either.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

std::string KeepAside(const std::string& path) {
    for (int number = 0; number < kMaxNames; ++number) {
        const std::string name = path + ".bad" + (number ? "." + std::to_string(number) : "");
        const int error = RenameNoReplace(path, name);
        if (error == 0) return name;
        if (error != EEXIST) {
            throw std::runtime_error("Cannot keep \"" + path + "\" aside as \"" + name +
                                     "\": " + std::strerror(error));
        }
    }
    throw std::runtime_error("Cannot keep \"" + path + "\" aside: every name is taken");
}

}  // namespace dravemo
