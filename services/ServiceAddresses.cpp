// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/ServiceAddresses.h"

#include <QUrl>

#include "Version.h"

namespace dravemo {

namespace {
QString Configured(const char* variable, const char* builtIn) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QString::fromUtf8(builtIn) : value;
}

// The host an address names, in lower case and without a trailing dot; a bare "host[:port]"
// is read as an https address. Empty when the text names no host.
QString HostOf(const QString& address) {
    const QString text = address.trimmed();
    const QUrl url(text.contains(QStringLiteral("://")) ? text : QStringLiteral("https://") + text,
                   QUrl::TolerantMode);
    QString host = url.host().toLower();
    while (host.endsWith(u'.')) host.chop(1);
    return host;
}
}  // namespace

bool IsPlaceholderAddress(const QString& address) {
    const QString host = HostOf(address);
    if (host.isEmpty()) return false;
    if (host == u"example" || host.endsWith(QStringLiteral(".example"))) return true;
    return host == HostOf(QString::fromUtf8(kPlaceholderAnnounceUrl)) ||
           host == HostOf(QString::fromUtf8(kPlaceholderUploadHost));
}

QString HelpPageUrl() { return Configured("DRAVEMO_HELP_URL", kHelpUrl); }
QString HomePageUrl() { return Configured("DRAVEMO_HOME_URL", kHomeUrl); }
QString AnnounceUrl() {
    // Set but empty turns the check off: no request at all. So does a placeholder, which no
    // server answers: a build that keeps the placeholder never asks.
    const QString address = qEnvironmentVariableIsSet("DRAVEMO_ANNOUNCE_URL")
                                ? qEnvironmentVariable("DRAVEMO_ANNOUNCE_URL").trimmed()
                                : QString::fromUtf8(kAnnounceUrl).trimmed();
    if (address.isEmpty() || IsPlaceholderAddress(address)) return {};
    // A bare host address means the service's usual path on that host.
    const QUrl url(address);
    if (url.isValid() && !url.host().isEmpty() && (url.path().isEmpty() || url.path() == u"/")) {
        QUrl full = url;
        full.setPath(QStringLiteral("/api.init.php"));
        return full.toString();
    }
    return address;
}
QString UploadHost(const QString& stored) {
    for (const QString& candidate :
         {qEnvironmentVariable("DRAVEMO_UPLOAD_HOST"), stored, QString::fromUtf8(kUploadHost)}) {
        const QString address = candidate.trimmed();
        if (!address.isEmpty() && !IsPlaceholderAddress(address)) return address;
    }
    return {};
}

QString FileVersion(int parts) {
    return FileVersionText(parts >= 4 ? QStringLiteral("%d.%d.%d.%d") : QStringLiteral("%d.%d.%d"));
}

QString FileVersionText(const QString& pattern) {
    const int numbers[] = {kVersionMajor, kVersionMinor, kVersionRelease, kVersionBuild};
    QString text;
    size_t next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u'd' && next < 4) {
            text += QString::number(numbers[next++]);
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace dravemo
