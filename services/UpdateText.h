// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

// The texts of the update dialog, which do not go through the translation catalogue.
enum TUpdateTextKind : int { utMessage = 0, utYes = 1, utNo = 2 };

// The text of that kind for a language code ("ko", "ja", "zh", "ru", "it", "fr"; any other
// code gives English), by default the current language. Paragraphs are separated by two
// carriage returns.
QString UpdateText(int kind, const QString& language = QString());

}  // namespace dravemo
