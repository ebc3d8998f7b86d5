// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

// Decodes the escapes of a JSON string value: \" \' \/ \\ give the second character, \b \f \n
// \r \t their control characters, \uXXXX that one UTF-16 unit (so a surrogate pair stays two
// units). An unknown escape, a \u without four hexadecimal digits and a lone backslash at the
// end are dropped; every other character is copied.
QString JsonUnescape(const QString& text);

}  // namespace dravemo
