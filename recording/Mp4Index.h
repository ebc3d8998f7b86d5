// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

// Whether the MP4 file has its index (a top-level "moov" box), without which no player can
// show it: an encoder that failed before finishing the file leaves none.
bool Mp4HasIndex(const QString& path);

}  // namespace dravemo
