// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/xdg/XdgDesktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QUrl>
#include <stdexcept>

#include "platform/posix/MakeFolders.h"

namespace dravemo {

// The first non-empty variable in the order LC_ALL, LC_MESSAGES, LANG decides alone. For example,
// pt_BR.UTF-8 gives "pt" and de@euro gives "de".
QString XdgDesktop::LocaleLanguageName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty()) continue;
        // The C and POSIX locales, including C.UTF-8, name no language and give an empty result.
        if (value == QStringLiteral("C") || value == QStringLiteral("POSIX") ||
            value.startsWith(QStringLiteral("C."))) {
            return {};
        }
        // language[_territory][.codeset][@modifier]
        qsizetype end = 0;
        while (end < value.size() && value[end].isLetter()) ++end;
        // A value that starts with a non-letter gives an empty name; the later variables are not
        // tried.
        return value.left(end).toLower();
    }
    return {};
}

QString XdgDesktop::DesktopFolder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    if (dirs.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&dirs);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // The first line with this key and an absolute path wins; other lines are skipped.
            if (!line.startsWith(QStringLiteral("XDG_DESKTOP_DIR="))) continue;
            // 16 is the length of "XDG_DESKTOP_DIR=". For example, "$HOME/Desktop" becomes the
            // home path plus /Desktop.
            QString value = line.mid(16).trimmed();
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
                value = value.mid(1, value.size() - 2);
            }
            value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            if (value.startsWith(QStringLiteral("$HOME"))) {
                value = QDir::homePath() + value.mid(5);
            }
            // A value that is still relative after the $HOME expansion is ignored, and the scan
            // goes on.
            if (value.startsWith(u'/')) return QDir::cleanPath(value);
        }
    }
    const QString home = QDir::homePath();
    // Without a usable entry, the folder falls back to ~/Desktop, or to empty when there is no
    // home path.
    return home.isEmpty() ? QString() : home + QStringLiteral("/Desktop");
}

void XdgDesktop::EnsureDesktopFolder() {
    const QString folder = DesktopFolder();
    if (folder.isEmpty()) throw std::runtime_error("The desktop folder cannot be determined.");
    // Each missing folder from the top down, as the desktop's user-folder tool makes them.
    MakeFolders(folder.toStdString(), 0755);
}

bool XdgDesktop::OpenUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

bool XdgDesktop::OpenFolder(const QString& path) {
    // An empty path opens the current working folder.
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(path.isEmpty() ? QDir::currentPath() : path));
}

}  // namespace dravemo
