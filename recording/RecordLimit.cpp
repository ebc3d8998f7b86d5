// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/RecordLimit.h"

#include <array>
#include <utility>

namespace dravemo {

// Every item is asked; with none ticked the result stays empty, so the encoder gets no duration
// option.
QString RecordLimit(const std::function<bool(const QString& itemName)>& isChecked) {
    static const std::array<std::pair<const char*, const char*>, 5> kItems{{
        {"ChkRecLimit0", ""},
        {"ChkRecLimit30", "-t 1800"},
        {"ChkRecLimit60", "-t 3600"},
        {"ChkRecLimit120", "-t 7200"},
        {"ChkRecLimit240", "-t 14400"},
    }};
    // Each ticked item overwrites this, so with "ChkRecLimit30" and "ChkRecLimit120" both ticked
    // the result is "-t 7200".
    QString limit;
    for (const auto& [item, option] : kItems)
        if (isChecked(QString::fromLatin1(item))) limit = QString::fromLatin1(option);
    return limit;
}

}  // namespace dravemo
