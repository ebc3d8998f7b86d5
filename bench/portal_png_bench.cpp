// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// The least a portal capture can cost: one non-interactive Screenshot request, its file read
// (and deleted), then the picture written as a PNG with the program's own writer. Run inside a
// Wayland session; prints one line per round with the milliseconds of each step:
//   portal_png_bench ROUNDS OUTPUT.png
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "capture/TBitmap.h"
#include "output/PngWriter.h"
#include "platform/portal/PortalScreenshot.h"

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: portal_png_bench ROUNDS OUTPUT.png\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    dravemo::PortalScreenshot portal;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        const auto picture = portal.Take(false, std::chrono::seconds(30));
        const auto taken = Clock::now();
        dravemo::TBitmap bitmap(picture->width(), picture->height());
        for (int y = 0; y < bitmap.Height(); ++y) {
            std::memcpy(bitmap.ScanLine(y), picture->constScanLine(y), size_t(bitmap.Width()) * 4);
        }
        dravemo::BitmapToPNGFile(bitmap, QString::fromLocal8Bit(argv[2]));
        const auto written = Clock::now();
        std::printf("portal %.1f png %.1f total %.1f\n", ms(taken - start), ms(written - taken),
                    ms(written - start));
    }
    return 0;
}
