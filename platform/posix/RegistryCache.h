// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <string>

#include "platform/posix/RegistryDocument.h"

namespace dravemo {

// The last parsed version of the settings file, known by its stamp (device, inode, size,
// modification and change times): an unchanged file is not read or parsed again, yet another
// program's change is seen. A change made within the file system's time resolution of the
// previous one may leave the stamp as it was, so a version changed in the last seconds is
// trusted only after its bytes were read and found equal. Not thread-safe: its owner locks.
class RegistryCache {
public:
    // The document the file at `path` holds now; a missing file is an empty document. Null when
    // the content is no registry file or larger than `limit` bytes (the caller sets it aside).
    // Throws std::runtime_error when the file exists but cannot be read.
    const RegistryDocument* Load(const std::string& path, qint64 limit);
    // Takes note of the content just written to `path` and its parsed form.
    void Stored(const std::string& path, QByteArray bytes, RegistryDocument document);
    // How many times a file's content was parsed.
    int Parses() const { return FParses; }

private:
    struct Stamp {
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = -1;
        timespec Modified{};
        timespec Changed{};
        bool operator==(const Stamp&) const;
    };
    static Stamp StampOf(const struct stat& st);
    void Keep(const Stamp& stamp, QByteArray bytes, RegistryDocument document, bool recent);

    bool FValid = false;
    bool FRecent = false;  // changed too lately for the stamp alone to prove it unchanged
    Stamp FStamp;
    QByteArray FBytes;
    RegistryDocument FDocument;
    RegistryDocument FEmpty;
    int FParses = 0;
};

}  // namespace dravemo
