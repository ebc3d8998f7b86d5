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
}  // namespace

QString HelpPageUrl() { return Configured("DRAVEMO_HELP_URL", kHelpUrl); }
QString HomePageUrl() { return Configured("DRAVEMO_HOME_URL", kHomeUrl); }
QString AnnounceUrl() {
    // Set but empty turns the check off: no request at all.
    const QString address = qEnvironmentVariableIsSet("DRAVEMO_ANNOUNCE_URL")
                                ? qEnvironmentVariable("DRAVEMO_ANNOUNCE_URL").trimmed()
                                : QString::fromUtf8(kAnnounceUrl).trimmed();
    if (address.isEmpty()) return {};
    // A bare host address means the service's usual path on that host.
    const QUrl url(address);
    if (url.isValid() && !url.host().isEmpty() && (url.path().isEmpty() || url.path() == u"/")) {
        QUrl full = url;
        full.setPath(QStringLiteral("/api.init.php"));
        return full.toString();
    }
    return address;
}
QString UploadHost() { return Configured("DRAVEMO_UPLOAD_HOST", kUploadHost); }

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
