// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>

namespace dravemo {

// Whether a request may follow a redirection from `from` to `to`. The request's own headers
// (the installation identifier among them) go along, so only the same server qualifies: the
// same host name and port, http or https, never from https down to http. The usual upgrade
// from http on port 80 to https on port 443 of the same host counts as the same server.
bool RedirectAllowed(const QUrl& from, const QUrl& to);

}  // namespace dravemo
