// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <mutex>
#include <vector>

#include "platform/Registry.h"
#include "platform/posix/RegistryCache.h"

namespace dravemo {

// The current user's hive kept in one regedit-style text file. Every operation sees the file's
// current content; an unchanged file is not parsed again. A write that changes a value rewrites
// the file atomically, under an exclusive lock on a companion lock file, so that concurrent
// writers (threads or processes) never lose each other's values; a write that changes nothing
// leaves the file alone. A symbolic link is written through and kept; the folder is made 0700
// and the file written 0600. A file that is not a registry file, or too large to be one, is
// kept aside ("<file>.bad", "<file>.bad.1", …) and reading goes on from an empty hive.
class RegistryFile : public Registry {
public:
    // Larger files are not read: no settings file grows this big, and parsing one would stall
    // the start for many seconds.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    explicit RegistryFile(QString path);
    // ${XDG_CONFIG_HOME:-$HOME/.config}/dravemo/registry.reg
    static QString DefaultPath();

    std::optional<RegValue> Read(const QString& key, const QString& name) override;
    void Write(const QString& key, const QString& name, const RegValue& value) override;
    void Delete(const QString& key, const QString& name) override;
    void OnKeptAside(std::function<void(const QString& keptAs)> tell) override;

    const QString& Path() const { return FPath; }
    // How many times the file's content was parsed.
    int Parses() const;

private:
    // The current document; an unreadable file is kept aside first, under the lock (taken here
    // unless `locked` says the caller holds it). Needs FMutex.
    const RegistryDocument& Current(bool locked);
    // Stores or (for nullopt) removes a value unless the file already says so.
    void Store(const QString& key, const QString& name, const std::optional<RegValue>& value);

    QString FPath;
    std::string FFilePath;  // FPath for the system calls
    mutable std::mutex FMutex;
    RegistryCache FCache;
    std::function<void(const QString&)> FTell;
    std::vector<QString> FUntold;  // kept aside before anyone listened
};

}  // namespace dravemo
