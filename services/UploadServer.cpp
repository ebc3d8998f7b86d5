// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/UploadServer.h"

#include "services/ServiceAddresses.h"
#include "services/TConfig.h"

namespace dravemo {

QString StoredUploadServer(Registry& registry) {
    return TConfig(registry, kSettingsPath).ReadString(kUploadServerSetting, QString());
}

QString UploadServer(Registry& registry) { return UploadHost(StoredUploadServer(registry)); }

QString CompleteServerAddress(const QString& typed) {
    const QString text = typed.trimmed();
    // "host:port" has no scheme either: only "scheme://" names one.
    if (text.isEmpty() || text.contains(QStringLiteral("://"))) return text;
    return QStringLiteral("https://") + text;
}

}  // namespace dravemo
