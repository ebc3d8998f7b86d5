// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <stdexcept>

#include "platform/posix/UniqueFd.h"

namespace dravemo {

namespace {

// Marks the hidden temporary names HiddenPath makes: "." + base + this mark + suffix.
constexpr std::string_view kHiddenMark = ".dravemo-";
// Names ending in this mark and a suffix, with no leading dot, also count as temporary for
// IsTemporaryName. Nothing here creates them.
constexpr std::string_view kEarlierMark = ".tmp-";
constexpr size_t kSuffixLength = 8;
// The longest name one folder entry may hold; HiddenPath cuts names to fit it.
constexpr size_t kNameMax = 255;

std::runtime_error FileError(const std::string& what, const std::string& path, int error) {
    return std::runtime_error(what + " \"" + path + "\": " + std::strerror(error));
}

std::string RandomSuffix() {
    // Each thread gets its own generator, seeded once, so threads never share its state.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    // Each of the 8 characters is one of 36 lowercase letters or digits, exactly the set
    // EndsWithMarkAndSuffix accepts.
    for (size_t i = 0; i < kSuffixLength; ++i) s += kDigits[generator() % 36];
    return s;
}

// Whether `name` ends with `mark` and a random suffix, with something before the mark.
bool EndsWithMarkAndSuffix(std::string_view name, std::string_view mark) {
    // At least one character must come before the mark. With ".tmp-" (5) and an 8-character
    // suffix, a 13-character name is refused and a 14-character one may pass.
    if (name.size() <= mark.size() + kSuffixLength) return false;
    const std::string_view suffix = name.substr(name.size() - kSuffixLength);
    for (char c : suffix) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    }
    return name.substr(name.size() - kSuffixLength - mark.size(), mark.size()) == mark;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A bare name lives in the current folder, and for "/x" the folder is the root.
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh hidden name beside `path`; the file name part is cut so that it fits a folder entry.
std::string HiddenPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Room is left for the leading dot, the 9-character mark and the 8-character suffix. That is
    // 255 - 1 - 9 - 8 = 237 bytes of the base, so the whole name is at most 255.
    const size_t room = kNameMax - 1 - kHiddenMark.size() - kSuffixLength;
    if (base.size() > room) base.resize(room);
    return folder + "." + base + std::string(kHiddenMark) + RandomSuffix();
}

// Flushes a folder's entries to disk; file systems that cannot flush a folder are let be.
void SyncFolder(const std::string& folder, const std::string& path) {
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid()) throw FileError("Cannot write the file", path, errno);
    // fsync fails with EINVAL or EROFS where a folder cannot be flushed. Those are let be, since
    // the rename has already happened.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != EROFS) {
        throw FileError("Cannot write the file", path, errno);
    }
}

}  // namespace

struct AtomicFile::Impl {
    std::string folder;
    std::string tempPath;  // empty while the file is unnamed
    UniqueFd fd;
    // Set once the rename has put the file in place, so the destructor leaves everything alone.
    bool committed = false;
};

AtomicFile::AtomicFile(const std::string& path, Method method, Access access)
    : FPath(path), FImpl(std::make_unique<Impl>()) {
    FImpl->folder = FolderOf(path);
    struct stat st {};
    // Only an existing regular file counts as replaced, and its permission bits carry over to the
    // new file.
    const bool replaces = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const bool ownerOnly = access == Access::OwnerOnly;
    // Examples: replacing a 0644 file gives 0644, even under a umask of 077. A new shared file
    // asks for 0666, which the umask narrows. OwnerOnly always gives 0600.
    const mode_t mode = ownerOnly ? 0600 : replaces ? (st.st_mode & 07777) : 0666;
    if (method == Method::Unnamed) {
        // O_TMPFILE makes a file with no name in the folder, so an abandoned write leaves no entry
        // behind. Where it is unsupported (EOPNOTSUPP, EISDIR), the named route below is taken
        // instead.
        const int fd = ::open(FImpl->folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            FImpl->fd = UniqueFd(fd);
        } else if (errno != EOPNOTSUPP && errno != EISDIR) {
            throw FileError("Cannot create the file", path, errno);
        }
    }
    // Up to 16 fresh random names are tried. O_EXCL makes creation fail rather than open an
    // existing file, and only EEXIST leads to another try.
    for (int attempt = 0; !FImpl->fd.Valid() && attempt < 16; ++attempt) {
        std::string temp = HiddenPath(path);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            FImpl->tempPath = std::move(temp);
            FImpl->fd = UniqueFd(fd);
        } else if (errno != EEXIST) {
            throw FileError("Cannot create the file", path, errno);
        }
    }
    // Reached only when all 16 names already existed.
    if (!FImpl->fd.Valid()) throw FileError("Cannot create the file", path, EEXIST);
    // The umask must not narrow the mode of a file that is replaced, nor the owner's own.
    if ((replaces || ownerOnly) && ::fchmod(FImpl->fd.Get(), mode) != 0) {
        throw FileError("Cannot create the file", path, errno);
    }
}

AtomicFile::~AtomicFile() {
    // A committed file has already been renamed into place and its descriptor closed.
    if (FImpl->committed) return;
    // The descriptor is closed first. For an unnamed file, tempPath is empty and closing alone
    // discards the file.
    FImpl->fd.Reset();
    if (!FImpl->tempPath.empty()) ::unlink(FImpl->tempPath.c_str());
}

// True only while an O_TMPFILE file has not yet been linked to a name, which Commit does.
bool AtomicFile::IsUnnamed() const { return FImpl->fd.Valid() && FImpl->tempPath.empty(); }

const std::string& AtomicFile::TemporaryPath() const { return FImpl->tempPath; }

void AtomicFile::Write(const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop carries on from where it stopped. An
        // interruption by a signal is retried.
        const ssize_t n = ::write(FImpl->fd.Get(), p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("Cannot write the file", FPath, errno);
        }
        // A write of zero bytes would loop forever, so it is reported as a full disk.
        if (n == 0) throw FileError("Cannot write the file", FPath, ENOSPC);
        p += n;
        size -= static_cast<size_t>(n);
    }
}

void AtomicFile::Commit() {
    // The data reaches the disk before the rename, so after a crash the final name never shows a
    // partly written file.
    if (::fsync(FImpl->fd.Get()) != 0) throw FileError("Cannot write the file", FPath, errno);
    if (FImpl->tempPath.empty()) {
        // An unnamed file gets a hidden name first: linking never replaces a file, renaming
        // does. The /proc form works without the privilege the empty-path form needs.
        const std::string self = "/proc/self/fd/" + std::to_string(FImpl->fd.Get());
        // Attempts 0 to 15 each use a fresh name, and only EEXIST earns another try.
        for (int attempt = 0; FImpl->tempPath.empty(); ++attempt) {
            std::string hidden = HiddenPath(FPath);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                FImpl->tempPath = std::move(hidden);
            } else if (errno != EEXIST || attempt == 15) {
                throw FileError("Cannot write the file", FPath, errno);
            }
        }
    }
    // Release takes the descriptor out of UniqueFd so that a failed close is reported here and the
    // descriptor is not closed a second time.
    if (::close(FImpl->fd.Release()) != 0) throw FileError("Cannot write the file", FPath, errno);
    // rename replaces any file at FPath in one step, so readers see either the old file or the
    // whole new one.
    if (::rename(FImpl->tempPath.c_str(), FPath.c_str()) != 0) {
        throw FileError("Cannot replace the file", FPath, errno);
    }
    // Set before the folder sync, because the file is already in place. If the sync throws, the
    // destructor must not unlink anything.
    FImpl->committed = true;
    SyncFolder(FImpl->folder, FPath);
}

bool AtomicFile::IsTemporaryName(std::string_view name) {
    // Hidden names are "." + base + ".dravemo-" + suffix. The mark is checked after the leading
    // dot, which also requires a non-empty base.
    if (name.starts_with('.') && EndsWithMarkAndSuffix(name.substr(1), kHiddenMark)) return true;
    return !name.starts_with('.') && EndsWithMarkAndSuffix(name, kEarlierMark);
}

int AtomicFile::RemoveStaleTemporaries(const std::string& folder, std::chrono::seconds age) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return 0;
    const int dirFd = ::dirfd(dir.get());
    const time_t now = ::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // Only dot names pass, so names of the ".tmp-" form are never removed here.
        if (!name.starts_with('.') || !IsTemporaryName(name)) continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Links are not followed, and only regular files owned by this user are removed.
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        // Files younger than `age` may belong to a writer still at work, so they are left.
        if (now - st.st_mtime < age.count()) continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    return removed;
}

}  // namespace dravemo
