// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

// The web addresses the program opens or talks to: build-time constants that the environment
// variables DRAVEMO_HELP_URL, DRAVEMO_HOME_URL, DRAVEMO_ANNOUNCE_URL and DRAVEMO_UPLOAD_HOST
// override (for self-hosting and for tests). DRAVEMO_ANNOUNCE_URL set to empty text turns the
// announcement request off; the others fall back to the built-in address when empty.
QString HelpPageUrl();
QString HomePageUrl();
// The full announcement address; a host address without a path gets "/api.init.php".
// Empty when the check is turned off: the address is empty or a placeholder.
QString AnnounceUrl();
// The upload server: DRAVEMO_UPLOAD_HOST, else `stored` (the user's setting), else the
// built-in address, skipping each that is empty or a placeholder. Empty when none is left:
// there is no upload server.
QString UploadHost(const QString& stored);

// Whether an address names no real server: its host is "example" or ends in ".example" (the
// domain reserved for examples), or it is the host of a built-in placeholder address. A bare
// "host[:port]" counts as an https address; case, a trailing dot, the port and the path do not
// matter.
bool IsPlaceholderAddress(const QString& address);

// The program's file version as "%d.%d.%d" (three parts) or "%d.%d.%d.%d" (four parts).
QString FileVersion(int parts);
// The file version formatted with a pattern whose "%d" placeholders take major, minor,
// release and build in this order ("0.0.0.0" for a build without a version).
QString FileVersionText(const QString& pattern);

}  // namespace dravemo
