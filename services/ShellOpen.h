// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

class Desktop;

// Opens a web address or a file with the user's default handler; a failure is not reported.
void ShellOpen(Desktop& shell, const QString& target);

// Opens an address that came from a service, but only when it is a web address (WebAddress);
// false, with nothing opened, when it is not. A handler that fails to start is not reported.
bool ShellOpenWeb(Desktop& shell, const QString& address);

}  // namespace dravemo
