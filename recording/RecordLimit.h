// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

namespace dravemo {

// The encoder's duration option from the recording-limit menu items "ChkRecLimit0",
// "ChkRecLimit30", "ChkRecLimit60", "ChkRecLimit120" and "ChkRecLimit240", looked at in that
// order, a later ticked item winning: "-t 1800" for 30 minutes, empty for no limit.
QString RecordLimit(const std::function<bool(const QString& itemName)>& isChecked);

}  // namespace dravemo
