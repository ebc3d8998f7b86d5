// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/DeflateBlockScan.h"

#include <array>

#include "output/DeflateBitReader.h"
#include "output/HuffmanSkipTable.h"

namespace dravemo {

namespace {

// Extra bits that follow length symbols 257 to 285, indexed by symbol minus 257; symbol 285
// (length 258) takes none.
constexpr std::array<uint8_t, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Extra bits after distance symbols 0 to 29; symbols 30 and 31 have no entry and count as invalid.
constexpr std::array<uint8_t, 30> kDistanceExtraBits = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                        4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                        9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Sorts a literal/length symbol for the skip table: bytes 0 to 255 are plain, 256 ends the block,
// 257 to 285 are lengths; 286 and 287, which fixed codes still give lengths to, are invalid.
SymbolInfo LiteralLengthInfo(unsigned symbol) {
    if (symbol < 256) return {SymbolKind::Plain, 0};
    if (symbol == 256) return {SymbolKind::End, 0};
    if (symbol < 286) return {SymbolKind::Length, kLengthExtraBits[symbol - 257]};
    return {SymbolKind::Invalid, 0};
}

SymbolInfo DistanceInfo(unsigned symbol) {
    if (symbol < 30) return {SymbolKind::Plain, kDistanceExtraBits[symbol]};
    return {SymbolKind::Invalid, 0};
}

// The codes of one block: literals and lengths, distances.
struct BlockCodes {
    HuffmanSkipTable<10> Literals;
    HuffmanSkipTable<8> Distances;
};

// The codes of blocks with fixed codes.
const BlockCodes& FixedCodes() {
    // A function-local static, so it is built once even when bands on several threads reach it at
    // the same time.
    static const BlockCodes codes = [] {
        BlockCodes fixed;
        std::array<uint8_t, 288> literals{};
        for (size_t i = 0; i < literals.size(); ++i) {
            // The fixed code lengths of deflate: symbols 0 to 143 get 8 bits, 144 to 255 get 9,
            // 256 to 279 get 7, 280 to 287 get 8.
            literals[i] = i < 144 ? 8 : (i < 256 ? 9 : (i < 280 ? 7 : 8));
        }
        std::array<uint8_t, 32> distances{};
        distances.fill(5);
        fixed.Literals.Build(literals, LiteralLengthInfo);
        fixed.Distances.Build(distances, DistanceInfo);
        return fixed;
    }();
    return codes;
}

// Reads the code lengths at the start of a block with its own codes and builds its tables.
bool ReadDynamicCodes(DeflateBitReader& in, BlockCodes& codes) {
    // The order in which deflate stores the lengths of the code-length code.
    static constexpr std::array<uint8_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};
    if (!in.Refill()) return false;
    // The header takes 14 bits of the at least 56 that the refill made available.
    const unsigned literalCount = in.Take(5) + 257;
    const unsigned distanceCount = in.Take(5) + 1;
    const unsigned lengthCodeCount = in.Take(4) + 4;
    // The 5-bit fields can say up to 288 and 32, but the format allows at most 286 and 30.
    if (literalCount > 286 || distanceCount > 30) return false;
    std::array<uint8_t, 19> lengthCodeLengths{};
    for (unsigned i = 0; i < lengthCodeCount; ++i) {
        // Each length takes 3 bits, so 16 of them (48 bits) fit in one refill; 19 lengths need
        // refills at 0 and 16.
        if (i % 16 == 0 && !in.Refill()) return false;
        lengthCodeLengths[kOrder[i]] = static_cast<uint8_t>(in.Take(3));
    }
    HuffmanSkipTable<7> lengthCodes;
    if (!lengthCodes.Build(lengthCodeLengths, [](unsigned) {
            return SymbolInfo{SymbolKind::Plain, 0};
        })) {
        return false;
    }

    // One array for both sets, since a repeat may run from the literal lengths into the distance
    // lengths.
    std::array<uint8_t, 286 + 30> lengths{};
    const unsigned total = literalCount + distanceCount;
    unsigned at = 0;
    while (at < total) {
        if (!in.Refill()) return false;
        const CodeEntry entry = lengthCodes.Lookup(in.Peek());
        if (entry.Kind == SymbolKind::Invalid) return false;
        in.Skip(entry.Bits);
        unsigned repeat = 1;
        uint8_t value = 0;
        if (entry.Value < 16) {
            value = static_cast<uint8_t>(entry.Value);
        } else if (entry.Value == 16) {
            // Code 16 repeats the previous length 3 to 6 times; as the first code it has nothing
            // to repeat.
            if (at == 0) return false;
            value = lengths[at - 1];
            repeat = 3 + in.Take(2);
        } else if (entry.Value == 17) {
            // Codes 17 and 18 write zeros, 3 to 10 and 11 to 138 times; value stays 0.
            repeat = 3 + in.Take(3);
        } else {
            repeat = 11 + in.Take(7);
        }
        // Example: total 259, at 250, code 18 with 11 repeats reaches 261 and rejects the block.
        if (at + repeat > total) return false;
        for (unsigned i = 0; i < repeat; ++i) lengths[at++] = value;
    }
    // Without a code for symbol 256 the block could never end.
    if (lengths[256] == 0) return false;
    const std::span<const uint8_t> all(lengths.data(), total);
    return codes.Literals.Build(all.first(literalCount), LiteralLengthInfo) &&
           codes.Distances.Build(all.subspan(literalCount), DistanceInfo);
}

// Skips the coded data of a block up to and including its end code.
bool SkipCodedData(DeflateBitReader& in, const BlockCodes& codes) {
    // Up to three literals are skipped per refill; the first non-plain symbol ends the run and is
    // looked up again after a fresh refill.
    for (;;) {
        // One refill serves a literal or length code with its extra bits (at most 20 bits)
        // and a distance code with its extra bits (28), or three literals (15 each).
        if (!in.Refill()) return false;
        CodeEntry symbol = codes.Literals.Lookup(in.Peek());
        if (symbol.Kind == SymbolKind::Plain) {
            in.Skip(symbol.Bits);
            symbol = codes.Literals.Lookup(in.Peek());
            if (symbol.Kind != SymbolKind::Plain) continue;
            in.Skip(symbol.Bits);
            symbol = codes.Literals.Lookup(in.Peek());
            if (symbol.Kind == SymbolKind::Plain) in.Skip(symbol.Bits);
            continue;
        }
        in.Skip(symbol.Bits);
        if (symbol.Kind == SymbolKind::End) return true;
        // Symbols 286 and 287, or a code missing from the table.
        if (symbol.Kind != SymbolKind::Length) return false;
        const CodeEntry distance = codes.Distances.Lookup(in.Peek());
        if (distance.Kind != SymbolKind::Plain) return false;
        in.Skip(distance.Bits);
    }
}

// After skipping the padding, LEN and its complement take 16 bits each; the reader then sits on a
// byte boundary, so Position() / 8 is the first stored byte. Seeking past the end is left for the
// caller's PastEnd check.
bool SkipStoredData(DeflateBitReader& in) {
    in.SkipToByteBoundary();
    if (!in.Refill()) return false;
    const uint32_t length = in.Take(16);
    const uint32_t complement = in.Take(16);
    if ((length ^ complement) != 0xFFFF) return false;
    in.SeekToByte(in.Position() / 8 + length);
    return true;
}

}  // namespace

// Walks the blocks from the start and returns the first bit and end bit of the block flagged last;
// nullopt for a malformed or truncated stream.
std::optional<LastDeflateBlock> FindLastDeflateBlock(std::span<const uint8_t> stream) {
    DeflateBitReader in(stream);
    // Reused by every dynamic block; each one rebuilds its tables.
    BlockCodes dynamic;
    for (;;) {
        if (!in.Refill()) return std::nullopt;
        const size_t first = in.Position();
        const bool last = in.Take(1) != 0;
        bool ok = false;
        // Type 3 is reserved, so ok stays false.
        switch (in.Take(2)) {
            case 0:
                ok = SkipStoredData(in);
                break;
            case 1:
                ok = SkipCodedData(in, FixedCodes());
                break;
            case 2:
                ok = ReadDynamicCodes(in, dynamic) && SkipCodedData(in, dynamic);
                break;
            default:
                break;
        }
        // Catches a block that was only completed by the zero bits the reader supplies past the
        // end.
        if (!ok || in.PastEnd()) return std::nullopt;
        if (last) return LastDeflateBlock{first, in.Position()};
    }
}

}  // namespace dravemo
