// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/RegistryCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "platform/posix/UniqueFd.h"

namespace dravemo {

namespace {

// Coarser than any local file system's time stamps and than the clock skew of a network one.
constexpr time_t kRecentSeconds = 2;

std::runtime_error ReadError(const std::string& path, int error) {
    return std::runtime_error("Cannot read the settings file \"" + path +
                              "\": " + std::strerror(error));
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

timespec Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// Whether a file read at `readAt` and last changed at `changed` may have changed again since
// without a new stamp.
bool IsRecent(const timespec& changed, const timespec& readAt) {
    return changed.tv_sec >= readAt.tv_sec - kRecentSeconds;
}

// Up to `limit` bytes of the file, or `limit` + 1 when there are more.
QByteArray ReadAtMost(int fd, qint64 limit, const std::string& path) {
    QByteArray bytes;
    qint64 size = 0;
    while (size <= limit) {
        bytes.resize(std::min<qint64>(limit + 1, std::max<qint64>(size * 2, 64 * 1024)));
        const ssize_t n = ::read(fd, bytes.data() + size, static_cast<size_t>(bytes.size() - size));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw ReadError(path, errno);
        }
        if (n == 0) break;
        size += n;
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace

bool RegistryCache::Stamp::operator==(const Stamp& other) const {
    return Device == other.Device && Inode == other.Inode && Size == other.Size &&
           SameTime(Modified, other.Modified) && SameTime(Changed, other.Changed);
}

RegistryCache::Stamp RegistryCache::StampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

const RegistryDocument* RegistryCache::Load(const std::string& path, qint64 limit) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return &FEmpty;
        throw ReadError(path, errno);
    }
    if (FValid && !FRecent && StampOf(st) == FStamp) return &FDocument;
    const timespec readAt = Now();
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        if (errno == ENOENT) return &FEmpty;
        throw ReadError(path, errno);
    }
    // What is read is the open file: its stamp is taken from it, not from the path.
    if (::fstat(fd.Get(), &st) != 0) throw ReadError(path, errno);
    if (!S_ISREG(st.st_mode)) throw ReadError(path, EISDIR);
    if (st.st_size > limit) return nullptr;
    QByteArray bytes = ReadAtMost(fd.Get(), limit, path);
    if (bytes.size() > limit) return nullptr;
    const Stamp stamp = StampOf(st);
    if (FValid && stamp == FStamp && bytes == FBytes) {
        FRecent = IsRecent(stamp.Changed, readAt);
        return &FDocument;
    }
    ++FParses;
    auto document = RegistryDocument::Parse(bytes);
    if (!document) {
        FValid = false;
        return nullptr;
    }
    Keep(stamp, std::move(bytes), std::move(*document), IsRecent(stamp.Changed, readAt));
    return &FDocument;
}

void RegistryCache::Stored(const std::string& path, QByteArray bytes, RegistryDocument document) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        FValid = false;
        return;
    }
    // The stamp is taken after the rename: until a read confirms the bytes, it proves nothing.
    Keep(StampOf(st), std::move(bytes), std::move(document), true);
}

void RegistryCache::Keep(const Stamp& stamp, QByteArray bytes, RegistryDocument document,
                         bool recent) {
    FStamp = stamp;
    FBytes = std::move(bytes);
    FDocument = std::move(document);
    FRecent = recent;
    FValid = true;
}

}  // namespace dravemo
