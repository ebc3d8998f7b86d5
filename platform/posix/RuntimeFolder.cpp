// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/RuntimeFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/InstanceChannel.h"

namespace dravemo {

namespace {

using Problem = RuntimeFolderError::Problem;

// The user name of `uid`, or its number when it has none.
std::string OwnerName(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        return found->pw_name;
    }
    return std::to_string(uid);
}

RuntimeFolderError Refusal(const std::string& folder, Problem problem, const std::string& detail,
                           const std::string& why) {
    return RuntimeFolderError("The runtime folder " + folder + " cannot be used: " + why, folder,
                              problem, detail);
}

}  // namespace

std::string RuntimeFolderPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat base {};
    // A runtime directory that is named but missing counts as none.
    if (runtime && *runtime && ::stat(runtime, &base) == 0 && S_ISDIR(base.st_mode)) {
        return std::string(runtime) + "/dravemo";
    }
    return "/tmp/dravemo-" + std::to_string(::getuid());
}

std::string RuntimeFolder() {
    const std::string folder = RuntimeFolderPath();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const std::string reason = std::strerror(errno);
        throw Refusal(folder, Problem::CannotCreate, reason,
                      "it cannot be created (" + reason + ").");
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        const std::string reason = std::strerror(errno);
        throw Refusal(folder, Problem::CannotCreate, reason,
                      "it cannot be examined (" + reason + ").");
    }
    if (!S_ISDIR(st.st_mode)) {
        throw Refusal(
            folder, Problem::NotAFolder, {},
            S_ISLNK(st.st_mode) ? "it is a symbolic link, not a folder." : "it is not a folder.");
    }
    if (st.st_uid != ::getuid()) {
        const std::string owner = OwnerName(st.st_uid);
        throw Refusal(folder, Problem::OtherOwner, owner,
                      "it belongs to another user (" + owner + ").");
    }
    // The user's own folder with other permissions (opened up, or closed to the user) is set
    // back to 0700.
    if ((st.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        const std::string reason = std::strerror(errno);
        throw Refusal(folder, Problem::CannotProtect, reason,
                      "its permissions cannot be set to 0700 (" + reason + ").");
    }
    return folder;
}

}  // namespace dravemo
