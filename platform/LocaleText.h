// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace dravemo {

// The text in the system's character set for text files, as other programs of the user read
// them; characters the set cannot hold become '?'.
QByteArray ToLocaleText(const QString& text);

}  // namespace dravemo
