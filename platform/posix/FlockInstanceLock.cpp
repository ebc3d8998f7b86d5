// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/FlockInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace dravemo {

// The file name is fixed, so every instance using the same folder contends for the same lock.
FlockInstanceLock::FlockInstanceLock(std::string folder) : FPath(folder + "/DravemoMutex") {}

bool FlockInstanceLock::TryAcquire() {
    // The lock is already held by this object, so asking again succeeds without a second flock.
    if (FFd.Valid()) return true;
    UniqueFd fd(::open(FPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.Valid()) {
        throw std::runtime_error("Cannot open " + FPath + ": " + std::strerror(errno));
    }
    // LOCK_NB makes flock return at once, and EWOULDBLOCK means another process holds the lock. On
    // that return `fd` is closed, which holds no lock.
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        throw std::runtime_error("Cannot lock " + FPath + ": " + std::strerror(errno));
    }
    FFd = std::move(fd);  // held until the process ends
    return true;
}

}  // namespace dravemo
