// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/BitmapEnlarge.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace dravemo {

namespace {

// Along one axis, the three new pixels of source pixel i cover, in thirds of a pixel:
// 1/3 of i-1 and 2/3 of i; all of i; 2/3 of i and 1/3 of i+1 (clamped at the edges).
// The weights of each new pixel add up to 3.

// One source row of X, R, G, B words enlarged across: 3 * width * 3 channel sums (0..765),
// in B, G, R order.
void EnlargeRow(const uint32_t* row, int width, uint16_t* out) {
    auto channel = [](uint32_t xrgb, int shift) {
        return static_cast<uint16_t>((xrgb >> shift) & 0xFF);
    };
    for (int x = 0; x < width; ++x) {
        const uint32_t left = row[std::max(x - 1, 0)];
        const uint32_t mid = row[x];
        const uint32_t right = row[std::min(x + 1, width - 1)];
        for (int shift : {0, 8, 16}) {
            const uint16_t m = channel(mid, shift);
            out[0] = static_cast<uint16_t>(channel(left, shift) + 2 * m);
            out[3] = static_cast<uint16_t>(3 * m);
            out[6] = static_cast<uint16_t>(2 * m + channel(right, shift));
            ++out;
        }
        out += 6;
    }
}

}  // namespace

void EnlargeThreeTimesInto(const TBitmap& picture, const TRect& rect, const EnlargeTarget& target) {
    const int width = rect.Right - rect.Left;
    const int height = rect.Bottom - rect.Top;
    if (width <= 0 || height <= 0) return;
    if (width > std::numeric_limits<int>::max() / 12 ||
        height > std::numeric_limits<int>::max() / 3) {
        throw std::runtime_error("The picture is too large to enlarge.");
    }
    const size_t outWidth = static_cast<size_t>(width) * 3;

    // The enlarged rows of source rows y-1, y and y+1, reused as y moves down.
    std::vector<uint32_t> source(static_cast<size_t>(picture.Width()));
    std::vector<uint16_t> above(outWidth * 3), here(outWidth * 3), below(outWidth * 3);
    auto enlargeRow = [&](int y, std::vector<uint16_t>& out) {
        picture.RowXRGB(rect.Top + std::clamp(y, 0, height - 1), source.data());
        EnlargeRow(source.data() + rect.Left, width, out.data());
    };
    enlargeRow(0, above);
    here = above;
    enlargeRow(1, below);
    const int offsets[3] = {target.Blue, target.Green, target.Red};
    for (int y = 0; y < height; ++y) {
        // Weights (1, 2), (0, 3) and (2, 1) of the neighbouring row and this one; / 9 rounded.
        uint8_t* top = target.Pixels + static_cast<size_t>(3 * y) * target.Stride;
        uint8_t* middle = top + target.Stride;
        uint8_t* bottom = middle + target.Stride;
        for (size_t i = 0, p = 0; i < outWidth * 3; i += 3, p += 4) {
            for (size_t c = 0; c < 3; ++c) {
                const unsigned h = here[i + c];
                const size_t at = p + static_cast<size_t>(offsets[c]);
                top[at] = static_cast<uint8_t>((above[i + c] + 2 * h + 4) / 9);
                middle[at] = static_cast<uint8_t>((3 * h + 4) / 9);
                bottom[at] = static_cast<uint8_t>((2 * h + below[i + c] + 4) / 9);
            }
            const size_t alpha = p + static_cast<size_t>(target.AlphaAt);
            top[alpha] = middle[alpha] = bottom[alpha] = target.Alpha;
        }
        std::swap(above, here);
        std::swap(here, below);
        enlargeRow(y + 2, below);
    }
}

void EnlargeThreeTimes(TBitmap& bitmap) {
    if (bitmap.Empty()) return;
    if (bitmap.Width() > std::numeric_limits<int>::max() / 12 ||
        bitmap.Height() > std::numeric_limits<int>::max() / 3) {
        throw std::runtime_error("The picture is too large to enlarge.");
    }
    TBitmap result;
    result.SetSizeForOverwrite(bitmap.Width() * 3, bitmap.Height() * 3);
    EnlargeThreeTimesInto(bitmap, TRect{0, 0, bitmap.Width(), bitmap.Height()},
                          EnlargeTarget{result.Bits(), static_cast<size_t>(result.Stride())});
    bitmap = std::move(result);
}

}  // namespace dravemo
