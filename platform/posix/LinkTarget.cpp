// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/LinkTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace dravemo {

namespace {
// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
}  // namespace

std::string LinkTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> target(st.st_size > 0 ? st.st_size + 1 : 4096);
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        // A link changed under our feet: its present state is read once more.
        if (n < 0 || static_cast<size_t>(n) >= target.size()) continue;
        const std::string next(target.data(), static_cast<size_t>(n));
        const size_t slash = current.rfind('/');
        current = next.starts_with('/') || slash == std::string::npos
                      ? next
                      : current.substr(0, slash + 1) + next;
    }
    throw std::runtime_error("Too many symbolic links at \"" + path + "\"");
}

}  // namespace dravemo
