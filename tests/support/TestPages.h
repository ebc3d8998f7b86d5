// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace dravemo::test {

// Pages of coloured bands, 250 CSS pixels each, without margins: the colour of every row is
// known, so a capture shows whether each band is in its place.
struct BandPages {
    static constexpr int kBand = 250;
    static constexpr uint32_t kColours[12] = {0xe6194b, 0x3cb44b, 0xffe119, 0x4363d8,
                                              0xf58231, 0x911eb4, 0x46f0f0, 0xf032e6,
                                              0xbcf60c, 0x008080, 0x9a6324, 0x800000};

    // 0xRRGGBB of row y of a band page.
    static uint32_t ColourAt(int y) { return kColours[(y / kBand) % 12]; }

    // A page `height` pixels tall (a whole number of bands) titled `title`, with `extraBody`
    // appended to its body.
    static std::string Html(int height, const std::string& title,
                            const std::string& extraBody = {}) {
        std::string html =
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
            "</title><style>html,body{margin:0;padding:0}.band{height:" + std::to_string(kBand) +
            "px}</style></head><body>";
        for (int y = 0; y < height; y += kBand) {
            char colour[8];
            std::snprintf(colour, sizeof colour, "%06x", static_cast<unsigned>(ColourAt(y)));
            html += "<div class=\"band\" style=\"background:#" + std::string(colour) + "\"></div>";
        }
        return html + extraBody + "</body></html>";
    }

    static void Write(const std::filesystem::path& file, const std::string& html) {
        std::ofstream(file, std::ios::binary) << html;
    }
};

}  // namespace dravemo::test
