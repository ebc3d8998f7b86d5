// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

class Desktop;

// Opens a web address or a file with the user's default handler; a failure is not reported.
void ShellOpen(Desktop& shell, const QString& target);

}  // namespace dravemo
