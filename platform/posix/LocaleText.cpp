// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/LocaleText.h"

#include "platform/posix/LocaleCharset.h"

namespace dravemo {

QByteArray ToLocaleText(const QString& text) { return LocaleCharset().Encode(text); }

}  // namespace dravemo
