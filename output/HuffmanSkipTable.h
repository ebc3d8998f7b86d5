// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dravemo {

// What a decoded symbol means to a walk over deflate data.
enum class SymbolKind : uint8_t {
    Invalid,   // no code, or a symbol deflate does not allow
    Plain,     // a literal, a distance or a code length: nothing follows
    Length,    // a match length: a distance code follows
    End,       // the end of the block
    Subtable,  // the code is longer than the first lookup: look again in a subtable
};

// A lookup entry. Bits is what the symbol takes from the stream, its extra bits included (for
// a Subtable: how many more bits index the subtable); Value is the symbol (for a Subtable: the
// subtable's first entry).
struct CodeEntry {
    uint8_t Bits = 0;
    SymbolKind Kind = SymbolKind::Invalid;
    uint16_t Value = 0;
};

struct SymbolInfo {
    SymbolKind Kind;
    uint8_t ExtraBits;
};

// Table-driven decoder of one canonical Huffman code that tells, for the code at the start of
// the stream, what its symbol is and how many bits it takes with its extra bits, so that a
// walk can skip it without decoding the extra bits. The next PrimaryBits bits of the stream
// index the first table; longer codes continue in subtables.
template <unsigned PrimaryBits>
class HuffmanSkipTable {
public:
    // Builds the table for the code lengths of symbols 0..n-1; `info` tells what each symbol
    // is. False for lengths no code can have (more codes of a length than fit).
    template <typename Info>
    bool Build(std::span<const uint8_t> lengths, Info info) {
        std::array<int, 16> count{};
        for (const uint8_t length : lengths) ++count[length];
        count[0] = 0;
        int left = 1;
        for (int length = 1; length <= 15; ++length) {
            left = 2 * left - count[length];
            if (left < 0) return false;
        }
        std::array<uint32_t, 16> next{};
        uint32_t code = 0;
        for (int length = 1; length <= 15; ++length) {
            code = (code + static_cast<uint32_t>(count[length - 1])) << 1;
            next[length] = code;
        }

        const uint32_t primarySize = 1u << PrimaryBits;
        FEntries.assign(primarySize, CodeEntry{});
        FLong.clear();
        for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            const unsigned length = lengths[symbol];
            if (length == 0) continue;
            const uint32_t reversed = Reverse(next[length]++, length);
            const SymbolInfo what = info(static_cast<unsigned>(symbol));
            const CodeEntry entry{static_cast<uint8_t>(length + what.ExtraBits), what.Kind,
                                  static_cast<uint16_t>(symbol)};
            if (length <= PrimaryBits) {
                for (uint32_t i = reversed; i < primarySize; i += 1u << length) FEntries[i] = entry;
            } else {
                FLong.push_back({reversed, length, entry});
            }
        }
        // A subtable per first-lookup prefix of the longer codes, as wide as its longest code.
        for (const LongCode& c : FLong) {
            CodeEntry& link = FEntries[c.Reversed & (primarySize - 1)];
            const auto bits = static_cast<uint8_t>(c.Length - PrimaryBits);
            if (link.Kind != SymbolKind::Subtable) {
                link = {bits, SymbolKind::Subtable, 0};
            } else if (bits > link.Bits) {
                link.Bits = bits;
            }
        }
        for (uint32_t prefix = 0; prefix < primarySize; ++prefix) {
            CodeEntry& link = FEntries[prefix];
            if (link.Kind != SymbolKind::Subtable) continue;
            link.Value = static_cast<uint16_t>(FEntries.size());
            FEntries.resize(FEntries.size() + (size_t{1} << link.Bits));
        }
        for (const LongCode& c : FLong) {
            const CodeEntry link = FEntries[c.Reversed & (primarySize - 1)];
            const unsigned rest = c.Length - PrimaryBits;
            for (uint32_t i = c.Reversed >> PrimaryBits; i < (1u << link.Bits); i += 1u << rest) {
                FEntries[link.Value + i] = c.Entry;
            }
        }
        return true;
    }

    // The entry of the code at the start of `bits` (which hold at least 15 bits).
    CodeEntry Lookup(uint64_t bits) const {
        const CodeEntry entry = FEntries[bits & ((1u << PrimaryBits) - 1)];
        if (entry.Kind != SymbolKind::Subtable) [[likely]]
            return entry;
        return FEntries[entry.Value + ((bits >> PrimaryBits) & ((1u << entry.Bits) - 1))];
    }

private:
    struct LongCode {
        uint32_t Reversed;
        unsigned Length;
        CodeEntry Entry;
    };

    // Huffman codes are packed from their most significant bit, the stream from its least.
    static uint32_t Reverse(uint32_t code, unsigned length) {
        uint32_t reversed = 0;
        for (unsigned i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        return reversed;
    }

    std::vector<CodeEntry> FEntries;
    std::vector<LongCode> FLong;
};

}  // namespace dravemo
