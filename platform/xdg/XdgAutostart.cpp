// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/xdg/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "platform/AtomicFile.h"

namespace dravemo {

namespace {

// Quotes one argument where it needs quotes (an empty one, one with a reserved character):
// inside double quotes the characters " ` $ \ take a backslash, and a percent sign is doubled
// (field codes).
QString QuoteArgument(const QString& argument) {
    // Any one of these characters forces quotes around the whole argument.
    static const QString kReserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`=");
    bool needsQuotes = argument.isEmpty();
    QString quoted;
    for (QChar c : argument) {
        // A line break would end the Exec line inside the desktop file.
        if (c == u'\n' || c == u'\r') {
            throw std::runtime_error(
                "A program path with a line break cannot be started at log-in");
        }
        if (kReserved.contains(c)) needsQuotes = true;
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        // A percent sign is doubled even when no quotes are needed, for example 50% becomes 50%%.
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    // For example, /opt/my app becomes "/opt/my app", and a\b becomes "a\\b", since the backslash
    // is reserved.
    return needsQuotes ? u'"' + quoted + u'"' : quoted;
}

}  // namespace

// An empty folder resolves to $XDG_CONFIG_HOME/autostart, or to ~/.config/autostart when that
// variable is unset or empty.
XdgAutostart::XdgAutostart(QString folder) : FFolder(std::move(folder)) {
    if (FFolder.isEmpty()) {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
        FFolder = config + QStringLiteral("/autostart");
    }
}

// The name is not checked here; only Write rejects empty names and names with a slash.
QString XdgAutostart::EntryPath(const QString& name) const {
    return FFolder + u'/' + name + QStringLiteral(".desktop");
}

QString XdgAutostart::ExecLine(const QString& program, const QStringList& arguments) {
    QString line = QuoteArgument(program);
    for (const QString& argument : arguments) line += u' ' + QuoteArgument(argument);
    // The general string escape of desktop entries applies on top of the quoting.
    line.replace(u'\\', QStringLiteral("\\\\"));
    return line;
}

// An entry that the desktop's start-up settings switched off stays on disk but starts
// nothing: it counts as absent.
bool XdgAutostart::Exists(const QString& name) {
    QFile file(EntryPath(name));
    // isFile rules out folders of that name; an unreadable file also counts as absent.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    return !SwitchedOff(QString::fromUtf8(file.readAll()));
}

// Only keys inside [Desktop Entry] count, and any other group header ends that group. Values must
// match exactly after trimming, so Hidden=True does not switch the entry off.
bool XdgAutostart::SwitchedOff(const QString& content) {
    bool inMainGroup = false;
    for (const QString& raw : content.split(u'\n')) {
        // Trimming also drops the \r of CRLF line ends.
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A line without '=', such as a blank line, is skipped.
        if (!inMainGroup || equals < 0) continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("Hidden") && value == QStringLiteral("true")) return true;
        if (key == QStringLiteral("X-GNOME-Autostart-enabled") &&
            value == QStringLiteral("false")) {
            return true;
        }
    }
    return false;
}

void XdgAutostart::Write(const QString& name, const QString& program,
                         const QStringList& arguments) {
    // Without a slash, the entry file stays directly inside the autostart folder.
    if (name.isEmpty() || name.contains(u'/')) {
        throw std::runtime_error("Invalid autostart entry name");
    }
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(FFolder)) {
        throw std::runtime_error("Cannot create the folder \"" + FFolder.toStdString() + "\"");
    }
    // The two-argument arg fills %1 and %2 in one pass, so a percent sign in the name or the Exec
    // line is not substituted again.
    const QString content = QStringLiteral(
                                "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=%1\n"
                                "Exec=%2\n"
                                "Terminal=false\n"
                                "X-GNOME-Autostart-enabled=true\n")
                                .arg(name, ExecLine(program, arguments));
    AtomicFile file(EntryPath(name).toStdString());
    file.Write(content.toUtf8().toStdString());
    file.Commit();
}

void XdgAutostart::Remove(const QString& name) {
    QFile file(EntryPath(name));
    // A missing entry is not an error.
    if (!file.exists()) return;
    if (!file.remove()) {
        throw std::runtime_error("Cannot remove \"" + EntryPath(name).toStdString() +
                                 "\": " + file.errorString().toStdString());
    }
}

}  // namespace dravemo
