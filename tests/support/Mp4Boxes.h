// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace dravemo::test {

// A 32-bit big-endian field, as MP4 boxes hold them.
inline std::string U32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// An MP4 box of the given four-letter type around `content`.
inline std::string Box(const char* type, const std::string& content) {
    return U32(static_cast<uint32_t>(content.size() + 8)) + type + content;
}

}  // namespace dravemo::test
