// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace dravemo {

// Reads a byte string as deflate packs bits: least significant bit of each byte first. Past
// the end it reads zero bits, counting them, so that a caller sees it overran.
class DeflateBitReader {
public:
    explicit DeflateBitReader(std::span<const uint8_t> data)
        : FBegin(data.data()), FNext(data.data()), FEnd(data.data() + data.size()) {}

    // Makes at least 56 bits available. False once the reader is well past the end, which a
    // stream with a missing end would reach (each code takes at least one bit).
    bool Refill() {
        if (FEnd - FNext >= 8) {
            uint64_t word;
            std::memcpy(&word, FNext, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            // Bits past the whole bytes taken come from the next byte, which the next refill
            // puts in the same place.
            FBits |= word << FCount;
            FNext += (63 - FCount) >> 3;
            FCount |= 56;
            return true;
        }
        while (FCount <= 56) {
            uint64_t byte = 0;
            if (FNext < FEnd) {
                byte = *FNext++;
            } else {
                ++FOverrun;
            }
            FBits |= byte << FCount;
            FCount += 8;
        }
        return FOverrun <= 16;
    }

    uint64_t Peek() const { return FBits; }
    // At most the bits made available.
    void Skip(unsigned count) {
        FBits >>= count;
        FCount -= count;
    }
    uint32_t Take(unsigned count) {
        const auto value = static_cast<uint32_t>(FBits & ((uint64_t{1} << count) - 1));
        Skip(count);
        return value;
    }
    void SkipToByteBoundary() { Skip(FCount % 8); }
    // Moves to the start of byte `index` (which may lie past the end).
    void SeekToByte(size_t index) {
        const size_t size = static_cast<size_t>(FEnd - FBegin);
        FNext = FBegin + std::min(index, size);
        FOverrun = index > size ? index - size : 0;
        FBits = 0;
        FCount = 0;
    }
    size_t Position() const {
        return (static_cast<size_t>(FNext - FBegin) + FOverrun) * 8 - FCount;
    }
    bool PastEnd() const { return Position() > static_cast<size_t>(FEnd - FBegin) * 8; }

private:
    const uint8_t* FBegin;
    const uint8_t* FNext;
    const uint8_t* FEnd;
    size_t FOverrun = 0;
    uint64_t FBits = 0;
    unsigned FCount = 0;
};

}  // namespace dravemo
