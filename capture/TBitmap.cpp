// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/TBitmap.h"

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace dravemo {

// The format is set first because SetSize derives the stride from it.
TBitmap::TBitmap(int width, int height, TPixelFormat format) : FFormat(format) {
    SetSize(width, height);
}

// A value outside the enumeration counts as 32 bits per pixel.
int TBitmap::BitsPerPixelOf(TPixelFormat format) {
    switch (format) {
        case TPixelFormat::pf1bit:
            return 1;
        case TPixelFormat::pf4bit:
            return 4;
        case TPixelFormat::pf8bit:
            return 8;
        case TPixelFormat::pf24bit:
            return 24;
        case TPixelFormat::pf32bit:
            return 32;
    }
    return 32;
}

int TBitmap::StrideOf(int width, TPixelFormat format) {
    const int64_t bits = static_cast<int64_t>(width) * BitsPerPixelOf(format);
    // Rows are padded to whole 32-bit words: width 3 at 24 bits is 72 bits, which becomes (72 +
    // 31) / 32 = 3 words, so 12 bytes; width 10 at 1 bit becomes 4 bytes.
    return static_cast<int>(((bits + 31) / 32) * 4);
}

size_t TBitmap::SetDimensions(int width, int height) {
    // Negative sizes become 0, giving an empty bitmap.
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    const int64_t stride = static_cast<int64_t>(StrideOf(width, FFormat));
    // The check comes before any field changes, so a bitmap whose byte count would exceed
    // INT32_MAX throws and keeps its previous size.
    if (stride * height > std::numeric_limits<int32_t>::max()) {
        throw std::length_error("The image is too large (" + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels).");
    }
    FWidth = width;
    FHeight = height;
    FStride = static_cast<int>(stride);
    return static_cast<size_t>(stride) * height;
}

// Every byte, padding included, is set to 0.
void TBitmap::SetSize(int width, int height) { FPixels.assign(SetDimensions(width, height), 0); }

void TBitmap::SetSizeForOverwrite(int width, int height) {
    const size_t bytes = SetDimensions(width, height);
    // Clearing first leaves no old contents for resize to keep or move.
    FPixels.clear();
    FPixels.resize(bytes);
}

namespace {

// 0x00RRGGBB of a pixel stored as B, G, R bytes.
uint32_t RGBOfBGR(const uint8_t* p) {
    // E.g. the bytes 0x10, 0x20, 0x30 give 0x302010.
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

}  // namespace

bool TBitmap::IsIndexed(TPixelFormat format) {
    return format == TPixelFormat::pf1bit || format == TPixelFormat::pf4bit ||
           format == TPixelFormat::pf8bit;
}

uint32_t TBitmap::PaletteRGB(int index) const {
    // An index past the end of the palette reads as 0.
    if (index >= static_cast<int>(FPalette.size())) return 0;
    const TPaletteEntry& e = FPalette[index];
    return (uint32_t{e.Red} << 16) | (uint32_t{e.Green} << 8) | e.Blue;
}

uint32_t TBitmap::PixelRGB(int x, int y) const {
    // The caller must keep x and y inside the bitmap; the position is not checked here.
    if (IsIndexed(FFormat)) return PaletteRGB(PixelIndex(x, y));
    // The pixel's byte offset in the row is x times the truecolour step.
    return RGBOfBGR(ScanLine(y) + static_cast<size_t>(x) * TruecolourStep());
}

namespace {
// A truecolour row's B, G, R(, X) pixels as R, G, B bytes; the step is a constant so that
// the loop compiles without a multiplication or a branch per pixel.
template <int Step>
void BGRRowToRGB(const uint8_t* __restrict src, int width, uint8_t* __restrict rgb) {
    int x = 0;
    // The word path runs only for 32-bit rows on little-endian machines, where each pixel's B, G,
    // R, X bytes load as 0xXXRRGGBB.
    if constexpr (Step == 4 && std::endian::native == std::endian::little) {
        // Four B, G, R, X pixels at a time as words: each pixel's byte-swapped word shifted
        // down holds R, G, B in memory order, and three words take the twelve bytes.
        for (; x + 4 <= width; x += 4, src += 16, rgb += 12) {
            uint32_t p[4];
            std::memcpy(p, src, sizeof p);
            // After the swap the word is 0xBBGGRRXX, and the shift gives 0x00BBGGRR, whose bytes
            // in memory are R, G, B, 0.
            for (uint32_t& q : p) q = __builtin_bswap32(q) >> 8;
            // The words hold R0 G0 B0 R1, then G1 B1 R2 G2, then B2 R3 G3 B3: each word takes its
            // pixel's leftover bytes and the next pixel's first ones.
            const uint32_t out[3] = {p[0] | p[1] << 24, p[1] >> 8 | p[2] << 16,
                                     p[2] >> 16 | p[3] << 8};
            std::memcpy(rgb, out, sizeof out);
        }
    }
    // This finishes the up to three pixels the word path leaves and handles every pixel of a
    // 24-bit row.
    for (; x < width; ++x, src += Step, rgb += 3) {
        rgb[0] = src[2];
        rgb[1] = src[1];
        rgb[2] = src[0];
    }
}
}  // namespace

void TBitmap::RowRGB(int y, uint8_t* rgb) const {
    if (IsIndexed(FFormat)) {
        // Indexed rows go through the palette pixel by pixel.
        for (int x = 0; x < FWidth; ++x, rgb += 3) {
            const uint32_t c = PaletteRGB(PixelIndex(x, y));
            rgb[0] = static_cast<uint8_t>(c >> 16);
            rgb[1] = static_cast<uint8_t>(c >> 8);
            rgb[2] = static_cast<uint8_t>(c);
        }
    } else if (FFormat == TPixelFormat::pf32bit) {
        BGRRowToRGB<4>(ScanLine(y), FWidth, rgb);
    } else {
        BGRRowToRGB<3>(ScanLine(y), FWidth, rgb);
    }
}

void TBitmap::RowXRGB(int y, uint32_t* xrgb) const {
    if (IsIndexed(FFormat)) {
        // Each output word is 0x00RRGGBB; out-of-range indices give 0.
        for (int x = 0; x < FWidth; ++x) xrgb[x] = PaletteRGB(PixelIndex(x, y));
        return;
    }
    const int step = TruecolourStep();
    const uint8_t* src = ScanLine(y);
    for (int x = 0; x < FWidth; ++x, src += step) xrgb[x] = RGBOfBGR(src);
}

void TBitmap::SetPixelRGB(int x, int y, uint32_t rgb) {
    // Only the B, G, R bytes are written; in a 32-bit bitmap the fourth byte keeps its value.
    if (IsIndexed(FFormat)) throw std::logic_error("SetPixelRGB needs a truecolour bitmap");
    uint8_t* p = ScanLine(y) + static_cast<size_t>(x) * TruecolourStep();
    p[0] = rgb & 0xFF;
    p[1] = (rgb >> 8) & 0xFF;
    p[2] = (rgb >> 16) & 0xFF;
}

int TBitmap::PixelIndex(int x, int y) const {
    const uint8_t* row = ScanLine(y);
    switch (FFormat) {
        case TPixelFormat::pf8bit:
            return row[x];
        case TPixelFormat::pf4bit:
            // The even pixel of each byte is in the high nibble: x = 3 reads the low nibble of
            // byte 1.
            return (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
        case TPixelFormat::pf1bit:
            // The leftmost pixel is the most significant bit: x = 10 reads bit 5 of byte 1.
            return (row[x / 8] >> (7 - x % 8)) & 0x01;
        default:
            throw std::logic_error("PixelIndex needs an indexed bitmap");
    }
}

void TBitmap::SetPixelIndex(int x, int y, int index) {
    uint8_t* row = ScanLine(y);
    switch (FFormat) {
        case TPixelFormat::pf8bit:
            // Only the low 8 bits of the index are stored.
            row[x] = static_cast<uint8_t>(index);
            break;
        case TPixelFormat::pf4bit: {
            const int shift = (x % 2) ? 0 : 4;
            // The pixel's nibble is cleared, then the low 4 bits of the index go in, leaving the
            // neighbouring pixel unchanged.
            row[x / 2] =
                static_cast<uint8_t>((row[x / 2] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
            break;
        }
        case TPixelFormat::pf1bit: {
            const int shift = 7 - x % 8;
            row[x / 8] =
                static_cast<uint8_t>((row[x / 8] & ~(1 << shift)) | ((index & 1) << shift));
            break;
        }
        default:
            throw std::logic_error("SetPixelIndex needs an indexed bitmap");
    }
}

namespace {

int NearestPaletteIndex(const std::vector<TPaletteEntry>& palette, uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // Ties keep the earlier entry, and an empty palette gives index 0.
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = r - palette[i].Red, dg = g - palette[i].Green, db = b - palette[i].Blue;
        // Squared RGB distance; at most 3 * 255 * 255, well inside an int.
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace

void TBitmap::SetPixelFormat(TPixelFormat format) {
    // Asking for the current format changes nothing, not even the pixels.
    if (format == FFormat) return;
    // Throws before anything changes, so the bitmap stays as it was.
    if (IsIndexed(format) && FPalette.empty()) {
        throw std::logic_error("Converting to an indexed format needs a palette");
    }
    // The copy starts zero-filled and shares the palette, so a 32-bit target's fourth byte stays 0
    // and indexed pixels on both sides use the same colours.
    TBitmap converted(FWidth, FHeight, format);
    converted.FPalette = FPalette;
    const bool toIndexed = IsIndexed(format);
    const bool fromIndexed = IsIndexed(FFormat);
    for (int y = 0; y < FHeight; ++y) {
        for (int x = 0; x < FWidth; ++x) {
            // Indices are copied directly and masked to the target's width: index 9 copied into a
            // 1-bit bitmap becomes 1.
            if (toIndexed && fromIndexed) {
                converted.SetPixelIndex(x, y, PixelIndex(x, y));
            } else if (toIndexed) {
                converted.SetPixelIndex(x, y, NearestPaletteIndex(FPalette, PixelRGB(x, y)));
            } else {
                converted.SetPixelRGB(x, y, PixelRGB(x, y));
            }
        }
    }
    *this = std::move(converted);
}

}  // namespace dravemo
