// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/curl/RedirectRule.h"

namespace dravemo {

namespace {
// Only called after the check at 48, so the scheme is http or https and every other scheme falling
// to 80 never matters.
int DefaultPort(const QString& scheme) { return scheme == QLatin1String("https") ? 443 : 80; }
bool Web(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
}  // namespace

bool RedirectAllowed(const QUrl& from, const QUrl& to) {
    if (!from.isValid() || !to.isValid() || !Web(from.scheme()) || !Web(to.scheme())) return false;
    const bool secure = from.scheme() == QLatin1String("https");
    if (secure && to.scheme() != QLatin1String("https")) return false;
    const QString host = from.host(QUrl::EncodeUnicode).toLower();
    // Hosts are compared lowercased in their ASCII form, so "Example.COM" matches "example.com".
    // An empty host refuses every redirection.
    if (host.isEmpty() || to.host(QUrl::EncodeUnicode).toLower() != host) return false;
    const int fromPort = from.port(DefaultPort(from.scheme()));
    const int toPort = to.port(DefaultPort(to.scheme()));
    if (fromPort == toPort) return true;
    return !secure && to.scheme() == QLatin1String("https") && fromPort == 80 && toPort == 443;
}

}  // namespace dravemo
