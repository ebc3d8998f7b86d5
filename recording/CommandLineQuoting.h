// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

// One argument in double quotes, escaped so that a console program's command-line reading
// gives it back exactly (quotes and the backslashes before them are escaped).
QString QuotedArgument(const QString& argument);

// The argument as it is when it needs no quotes, else QuotedArgument.
QString ArgumentText(const QString& argument);

}  // namespace dravemo
