// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// Whole-page capture of pages 3000 and 20000 pixels tall made of coloured bands: the time from
// request to bitmap, the peak memory (since the start) of the program and of the browser
// engine's processes, and whether every band is in its place. Runs on the display in $DISPLAY.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "capture/web/TFrmIExplorer.h"
#include "capture/web/TWebBrowser.h"
#include "platform/posix/RegistryFile.h"

using namespace dravemo;

namespace {

// Each band is 250 pixels tall, so the twelve colours below repeat every 3000 pixels, once on the
// short page and six and two thirds times on the tall one.
constexpr int kBand = 250;
// Band i takes entry i % 12; only the low 24 bits are used, both when the page is written and when
// the bitmap is checked.
const QRgb kColours[] = {0xe6194b, 0x3cb44b, 0xffe119, 0x4363d8, 0xf58231, 0x911eb4,
                         0x46f0f0, 0xf032e6, 0xbcf60c, 0x008080, 0x9a6324, 0x800000};

// Builds one div per band until the requested height is covered, with the body's margin removed so
// that band i starts at y = i * 250; a height that is not a multiple of 250 rounds up to the next
// whole band.
QString BandPage(int height) {
    QString html = QStringLiteral(
                       "<!DOCTYPE html><html><head><title>bands</title><style>body{margin:0}"
                       "div{height:%1px}</style></head><body>")
                       .arg(kBand);
    // For height 3000 this runs for i = 0..11 (12 bands); for 20000 it runs for i = 0..79 (80
    // bands).
    for (int i = 0; i * kBand < height; ++i) {
        html += QStringLiteral("<div style=\"background:#%1\"></div>")
                    .arg(kColours[i % 12] & 0xffffff, 6, 16, QLatin1Char('0'));
    }
    return html + QStringLiteral("</body></html>");
}

// Peak resident memory in MiB of a process, from /proc.
double PeakMiB(const std::string& pid) {
    // VmHWM is the kB value of the process's resident high-water mark, and dividing by 1024 gives
    // MiB; "self" reads this program, and a missing file or line gives 0.
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// The peak of the browser engine's helper processes (children of this one and theirs).
double EnginePeakMiB() {
    double total = 0;
    // Every numeric entry under /proc is a process; each one whose command line contains the
    // engine's process name is counted, whichever process started it, and the result is the sum of
    // their separate peaks.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric) continue;
        std::ifstream cmd("/proc/" + pid.toStdString() + "/cmdline");
        // The whole command line is read, with its arguments separated by NUL bytes, so the search
        // also matches the name inside a longer path.
        std::string text((std::istreambuf_iterator<char>(cmd)), {});
        if (text.find("QtWebEngineProcess") != std::string::npos)
            total += PeakMiB(pid.toStdString());
    }
    return total;
}

// Samples the middle column at the vertical middle of each band, e.g. band 3 at y = 875, and
// counts the bands whose colour differs; y is held to the last row, so a bitmap shorter than the
// page compares its last row against every later band.
int BandsWrong(const TBitmap& bitmap, int height) {
    int wrong = 0;
    for (int i = 0; i * kBand < height; ++i) {
        const int y = std::min(i * kBand + kBand / 2, bitmap.Height() - 1);
        if (bitmap.PixelRGB(bitmap.Width() / 2, y) != (kColours[i % 12] & 0xffffff)) ++wrong;
    }
    return wrong;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    RegistryFile registry(dir.filePath(QStringLiteral("registry.reg")));
    // Each page height gets a new file, a new window and its own measurements.
    for (int height : {3000, 20000}) {
        const QString file = dir.filePath(QStringLiteral("bands%1.html").arg(height));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(BandPage(height).toUtf8());
        out.close();

        auto* window = new TFrmIExplorer(registry, {});
        window->show();
        bool loaded = false;
        // Connected before the URL is set so the signal cannot be missed; requiring a local file
        // ignores a load of any other URL that the window may finish first.
        QObject::connect(&window->WB->Page(), &QWebEnginePage::loadFinished,
                         [&](bool ok) { loaded = ok && window->WB->url().isLocalFile(); });
        window->WB->setUrl(QUrl::fromLocalFile(file));
        QElapsedTimer wait;
        wait.start();
        // Waits up to 30 s in 20 ms event-processing slices; if the page never loads, the captures
        // still run and their results show it.
        while (!loaded && wait.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

        // This baseline separates the memory the loaded page takes from the memory the captures
        // add.
        std::printf(
            "page %5d px loaded, before any capture: peak memory: program %.0f MiB, engine "
            "processes %.0f MiB\n",
            height, PeakMiB("self"), EnginePeakMiB());
        // Three runs per page show the first capture's cost apart from repeated ones.
        for (int run = 0; run < 3; ++run) {
            TBitmap bitmap;
            QElapsedTimer clock;
            clock.start();
            // A capture that throws is reported, and its line still follows with whatever the
            // bitmap holds.
            try {
                window->CapturePage(bitmap);
            } catch (const std::exception& e) {
                std::printf("page %5d px, run %d: not captured: %s\n", height, run + 1, e.what());
            }
            // Read after the try, so a failed capture's time is reported too.
            const qint64 ms = clock.elapsed();
            std::printf(
                "page %5d px, run %d: %6lld ms, bitmap %d x %d, bands wrong %d, peak "
                "memory: program %.0f MiB, engine processes %.0f MiB\n",
                height, run + 1, static_cast<long long>(ms), bitmap.Width(), bitmap.Height(),
                BandsWrong(bitmap, height), PeakMiB("self"), EnginePeakMiB());
            // Flushed so each line appears before the next, possibly long, capture starts.
            std::fflush(stdout);
        }
        window->close();
        // Lets the close take effect before the next page's window is made.
        QCoreApplication::processEvents();
    }
    return 0;
}
