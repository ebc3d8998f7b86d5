// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace dravemo::test {

// What the picture client shows, computed alike by the client and by the tests that check
// captures of it. Colours are 0x00RRGGBB.

// The pattern: every pixel of a 2048 x 1024 screen has a colour of its own, so a capture that is
// shifted, scaled or cropped at the wrong place by a single pixel differs, and the place a
// captured pixel came from can be read back from its colour. Red and green run through each
// block of 256 x 256 pixels, blue tells the blocks apart.
constexpr uint32_t PatternColour(int x, int y) {
    const uint32_t red = static_cast<uint32_t>(x) & 0xFF;
    const uint32_t green = static_cast<uint32_t>(y) & 0xFF;
    const uint32_t blue =
        ((static_cast<uint32_t>(x) >> 8 & 7) << 5) | ((static_cast<uint32_t>(y) >> 8 & 3) << 3) | 4;
    return red << 16 | green << 8 | blue;
}

// The place in the pattern a colour comes from; false for a colour the pattern does not have.
constexpr bool PatternPlace(uint32_t colour, int& x, int& y) {
    const uint32_t blue = colour & 0xFF;
    if ((blue & 7) != 4) return false;
    x = static_cast<int>((colour >> 16 & 0xFF) | (blue >> 5) << 8);
    y = static_cast<int>((colour >> 8 & 0xFF) | (blue >> 3 & 3) << 8);
    return true;
}

// The solid colours shown one after the other, one a second, with --solid.
inline constexpr std::array<uint32_t, 6> kSolidColours{0xE02020, 0x20C040, 0x2040E0,
                                                       0xE0C020, 0x20C0C0, 0xC020C0};
constexpr uint32_t SolidColour(int index) {
    return kSolidColours[static_cast<size_t>(index) % kSolidColours.size()];
}

}  // namespace dravemo::test
