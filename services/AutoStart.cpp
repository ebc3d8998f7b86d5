// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/AutoStart.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <exception>

#include "platform/ProgramFiles.h"

namespace dravemo {

bool AutoStartExists(LoginAutostart& autostart, const QString& name) {
    const bool exists = autostart.Exists(name);
    if (exists) SetAutoStart(autostart, name, true);
    return exists;
}

bool SetAutoStart(LoginAutostart& autostart, const QString& name, bool enable) {
    try {
        if (enable) {
            const QString program = LoginEntryProgram(ExecutablePath());
            if (program.isEmpty()) return false;
            autostart.Write(name, program, {QStringLiteral("/start")});
        } else {
            autostart.Remove(name);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString LoginEntryProgram(const QString& running) {
    if (running.isEmpty()) return {};
    const QFileInfo program(running);
    const QString name = program.fileName();
    // The first executable file of that name on PATH, as the session will find it. Entries
    // that are not absolute (".", empty) name the current folder, which differs at log-in.
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable("PATH").split(u':')) {
        if (folder.startsWith(u'/')) folders << folder;
    }
    const QString found =
        folders.isEmpty() ? QString() : QStandardPaths::findExecutable(name, folders);
    if (found.isEmpty()) return running;
    // Links count as what they point to: /bin as /usr/bin, /usr/local/bin/x as /opt/.../x.
    const QString target = QFileInfo(found).canonicalFilePath();
    return !target.isEmpty() && target == program.canonicalFilePath() ? name : running;
}

}  // namespace dravemo
