// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

namespace dravemo {

// A colour 0x00BBGGRR as six upper-case hexadecimal digits, red first: 0x000080FF is "FF8000".
QString ColorText(uint32_t colour);
// The colour of such a text (red in characters 1-2, green 3-4, blue 5-6); nullopt when the
// text is not six hexadecimal digits.
std::optional<QColor> ColorOfText(const QString& text);

}  // namespace dravemo
