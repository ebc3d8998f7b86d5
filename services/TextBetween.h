// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

// The part of `source` between the first `startMarker` and the next `endMarker` after it,
// found ignoring the case of the letters a to z and cut from `source` unchanged. An empty
// start marker starts at the beginning, an empty end marker runs to the end; a marker that is
// not found gives empty text. When the end marker is a quote, a backslash-escaped quote does
// not end the value. With `includeMarkers` a value that is not blank comes back with both
// markers around it.
QString TextBetween(const QString& source, const QString& startMarker, const QString& endMarker,
                    bool includeMarkers = false);

}  // namespace dravemo
