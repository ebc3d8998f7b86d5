// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/ColorText.h"

#include <algorithm>

namespace dravemo {

QString ColorText(uint32_t colour) {
    // Red is the lowest byte, so it is printed first, and each byte is padded to two digits:
    // 0x00050A0F gives "0F0A05".
    return QStringLiteral("%1%2%3")
        .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

std::optional<QColor> ColorOfText(const QString& text) {
    const auto hex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    // Length and digits are checked before parsing, so the toInt calls below cannot fail;
    // lower-case digits give the same colour as upper-case ones.
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), hex)) return std::nullopt;
    return QColor(text.mid(0, 2).toInt(nullptr, 16), text.mid(2, 2).toInt(nullptr, 16),
                  text.mid(4, 2).toInt(nullptr, 16));
}

}  // namespace dravemo
