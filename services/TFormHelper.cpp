// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/TFormHelper.h"

#include <QWidget>

#include "services/ShellOpen.h"

namespace dravemo {

bool TFormHelper::OpenURL(Desktop& shell, const QWidget* sender) {
    return sender != nullptr && ShellOpenWeb(shell, sender->toolTip());
}

}  // namespace dravemo
