// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/WebAddress.h"

#include <QUrl>

namespace dravemo {

std::optional<QString> WebAddress(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
    if (!url.isValid() || url.isRelative() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace dravemo
