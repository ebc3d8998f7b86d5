// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/ShellOpen.h"

#include <exception>

#include "platform/Desktop.h"
#include "services/WebAddress.h"

namespace dravemo {

void ShellOpen(Desktop& shell, const QString& target) {
    try {
        (void)shell.OpenUrl(target);
    } catch (const std::exception&) {
        // Nothing to tell the user: the browser simply did not open.
    }
}

bool ShellOpenWeb(Desktop& shell, const QString& address) {
    const std::optional<QString> web = WebAddress(address);
    if (!web) return false;
    ShellOpen(shell, *web);
    return true;
}

}  // namespace dravemo
