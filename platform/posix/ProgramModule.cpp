// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/ProgramModule.h"

#include <QDir>
#include <filesystem>

namespace dravemo {

std::vector<std::string> ModuleLocations(const QString& executableDir, const QString& file) {
    // With no known folder, only the bare name is tried, and the system's library search path
    // resolves it.
    if (executableDir.isEmpty()) return {file.toStdString()};
    const QDir dir(executableDir);
    // Two candidates, in this order: beside the executable, then in ../lib/dravemo/ next to its
    // folder. For example, folder /opt/d/bin and file x.so give /opt/d/bin/x.so, then
    // /opt/d/lib/dravemo/x.so, because cleanPath folds the "..".
    return {QDir::cleanPath(dir.filePath(file)).toStdString(),
            QDir::cleanPath(dir.filePath(QStringLiteral("../lib/dravemo/") + file)).toStdString()};
}

std::optional<ProgramModule> OpenProgramModule(const std::vector<std::string>& locations,
                                               const std::string& entry, std::string& failure,
                                               const std::function<void()>& beforeOpening) {
    // `failure` gathers one line per location that failed, joined by newlines, and is emptied
    // again on success.
    failure.clear();
    bool opening = false;
    for (const std::string& location : locations) {
        if (!failure.empty()) failure.push_back('\n');
        // A bare name is left to the system's library search path.
        std::error_code error;
        // A path with a slash that does not exist is reported without an open attempt, and does
        // not trigger `beforeOpening`.
        if (location.find('/') != std::string::npos && !std::filesystem::exists(location, error)) {
            failure.append(location).append(": no such file");
            continue;
        }
        // `beforeOpening` runs at most once, just before the first real open attempt; when every
        // location is missing, it never runs.
        if (!opening && beforeOpening) beforeOpening();
        opening = true;
        std::string reason;
        std::optional<SharedLibrary> library =
            SharedLibrary::Open(location, SharedLibrary::Unload::Never, &reason);
        if (!library) {
            failure.append(reason);
            continue;
        }
        void* address = library->Symbol(entry);
        if (address == nullptr) {
            failure.append(location).append(": no entry point ").append(entry);
            continue;
        }
        // Once one location works, the failures of earlier locations are dropped.
        failure.clear();
        return ProgramModule{std::move(*library), address};
    }
    return std::nullopt;
}

}  // namespace dravemo
