// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/RegistryFile.h"

#include <fcntl.h>
#include <sys/file.h>

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/AtomicFile.h"
#include "platform/posix/KeepAside.h"
#include "platform/posix/LinkTarget.h"
#include "platform/posix/MakeFolders.h"
#include "platform/posix/UniqueFd.h"

namespace dravemo {

namespace {

// Holds an exclusive flock on the hive's companion lock file.
class HiveLock {
public:
    explicit HiveLock(const std::string& hivePath) {
        const std::string lockPath = hivePath + ".lock";
        FFd = UniqueFd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!FFd.Valid()) {
            throw std::runtime_error("Cannot open the settings lock \"" + lockPath +
                                     "\": " + std::strerror(errno));
        }
        while (::flock(FFd.Get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                throw std::runtime_error("Cannot lock the settings: " +
                                         std::string(std::strerror(errno)));
            }
        }
    }

private:
    UniqueFd FFd;  // closing the descriptor releases the lock
};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

// The settings are the user's own: their folder is made 0700.
void MakeSettingsFolder(const std::string& file) { MakeFolders(FolderOf(file), 0700); }

}  // namespace

RegistryFile::RegistryFile(QString path) : FPath(std::move(path)), FFilePath(FPath.toStdString()) {}

QString RegistryFile::DefaultPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/dravemo/registry.reg");
}

int RegistryFile::Parses() const {
    std::lock_guard guard(FMutex);
    return FCache.Parses();
}

const RegistryDocument& RegistryFile::Current(bool locked) {
    if (const RegistryDocument* document = FCache.Load(FFilePath, kMaxFileSize)) return *document;
    if (!locked) {
        // Moving the file is a change: made under the lock, to what the file holds then.
        HiveLock lock(FFilePath);
        return Current(true);
    }
    // The file a link points to is moved, so that the link finds a fresh file there later.
    const QString keptAs = QString::fromStdString(KeepAside(LinkTarget(FFilePath)));
    if (FTell) {
        FTell(keptAs);
    } else {
        FUntold.push_back(keptAs);
    }
    const RegistryDocument* empty = FCache.Load(FFilePath, kMaxFileSize);
    if (!empty) throw std::runtime_error("The settings file \"" + FFilePath + "\" is unreadable");
    return *empty;
}

std::optional<RegValue> RegistryFile::Read(const QString& key, const QString& name) {
    std::lock_guard guard(FMutex);
    try {
        return Current(false).Read(key, name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void RegistryFile::Store(const QString& key, const QString& name,
                         const std::optional<RegValue>& value) {
    std::lock_guard guard(FMutex);
    // Most writes store what is there already: those need neither the lock nor a rewrite.
    if (Current(false).Read(key, name) == value) return;
    MakeSettingsFolder(FFilePath);
    HiveLock lock(FFilePath);
    const RegistryDocument& current = Current(true);
    if (current.Read(key, name) == value) return;
    RegistryDocument changed = current;
    if (value) {
        changed.Write(key, name, *value);
    } else {
        changed.Delete(key, name);
    }
    QByteArray bytes = changed.Serialize();
    const std::string target = LinkTarget(FFilePath);
    MakeSettingsFolder(target);
    AtomicFile file(target, AtomicFile::Method::Unnamed, AtomicFile::Access::OwnerOnly);
    file.Write(bytes.constData(), static_cast<size_t>(bytes.size()));
    file.Commit();
    FCache.Stored(FFilePath, std::move(bytes), std::move(changed));
}

void RegistryFile::Write(const QString& key, const QString& name, const RegValue& value) {
    Store(key, name, value);
}

void RegistryFile::Delete(const QString& key, const QString& name) {
    Store(key, name, std::nullopt);
}

void RegistryFile::OnKeptAside(std::function<void(const QString& keptAs)> tell) {
    std::lock_guard guard(FMutex);
    FTell = std::move(tell);
    if (!FTell) return;
    for (const QString& keptAs : FUntold) FTell(keptAs);
    FUntold.clear();
}

}  // namespace dravemo
