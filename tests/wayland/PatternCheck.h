// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>

#include "tests/support/ImageDecoding.h"
#include "tests/support/wayland/TestPicture.h"

namespace dravemo::test {

// What is wrong with a capture of the pattern whose top left pixel should be the pattern's
// (left, top); empty when every pixel is the pattern's. The message tells how many pixels differ
// and where the first wrong one came from, which shows a shifted or scaled capture at once.
inline std::string PatternDifference(const DecodedImage& shot, int left, int top) {
    if (!shot.Valid()) return "the capture is no picture";
    long differing = 0;
    std::string first;
    for (int y = 0; y < shot.Height; ++y) {
        for (int x = 0; x < shot.Width; ++x) {
            const uint32_t got = shot.Rgb(x, y);
            const uint32_t want = PatternColour(left + x, top + y);
            if (got == want) continue;
            if (differing++ > 0) continue;
            int fromX = 0, fromY = 0;
            char text[200];
            if (PatternPlace(got, fromX, fromY)) {
                std::snprintf(text, sizeof text,
                              "the first, (%d, %d), is #%06X: the pattern's (%d, %d), not (%d, %d)",
                              x, y, got, fromX, fromY, left + x, top + y);
            } else {
                std::snprintf(text, sizeof text,
                              "the first, (%d, %d), is #%06X, which the pattern does not have "
                              "(#%06X expected)",
                              x, y, got, want);
            }
            first = text;
        }
    }
    if (differing == 0) return {};
    return std::to_string(differing) + " of " +
           std::to_string(static_cast<long>(shot.Width) * shot.Height) + " pixels differ; " + first;
}

}  // namespace dravemo::test
