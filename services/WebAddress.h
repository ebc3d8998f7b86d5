// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

namespace dravemo {

// An address a service answered, as it may be handed to the browser: an absolute http or
// https address with a host, in its encoded (ASCII) form. Anything else (a file: address, a
// bare path, another scheme, a relative address) gives nothing: what a server says must never
// start a program or open a local file.
std::optional<QString> WebAddress(const QString& text);

}  // namespace dravemo
