// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/TFormHelper.h"

#include <QWidget>

#include "services/ShellOpen.h"

namespace dravemo {

void TFormHelper::OpenURL(Desktop& shell, const QWidget* sender) {
    if (sender != nullptr) ShellOpen(shell, sender->toolTip());
}

}  // namespace dravemo
