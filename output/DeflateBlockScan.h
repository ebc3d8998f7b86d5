// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace dravemo {

// Where the block flagged last in a raw deflate stream lies, counted in bits from the
// stream's start (bit 0 is the low bit of the first byte): its first bit, which is the flag,
// and the bit just after its end.
struct LastDeflateBlock {
    size_t FirstBit = 0;
    size_t EndBit = 0;
};

// Walks the blocks of a raw deflate stream without inflating it (codes are decoded, no data
// is produced) and finds the one flagged last. Empty for a malformed stream and for one that
// ends before its last block does.
std::optional<LastDeflateBlock> FindLastDeflateBlock(std::span<const uint8_t> stream);

}  // namespace dravemo
