// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dravemo {

// The two ways a band of a banded zlib stream is deflated. Each returns raw deflate blocks:
// for the stream's last band ending with the block flagged last, for any other band ending on
// a byte boundary with no block flagged last, so that the next band's blocks can follow.
// Both throw std::runtime_error when the compressor fails.

// libdeflate at `level` (0 to 12), the band on its own.
std::vector<uint8_t> DeflateBandWithLibdeflate(std::span<const uint8_t> data, int level, bool last);

// zlib at `level` (0 to 9), primed with `history` (the 32 KiB before the band, or less).
std::vector<uint8_t> DeflateBandWithZlib(std::span<const uint8_t> history,
                                         std::span<const uint8_t> data, int level, bool last);

}  // namespace dravemo
