// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// Region recording's own work on the screen of $DISPLAY, measured next to the encoder's own
// screen grabber in the same run:
//  1. the cost of one region frame (grab with TCapture and hand-over to the frame feed) at
//     1280 x 720 and 1920 x 1080;
//  2. ten seconds of a 1280 x 720 region recording as the program makes it (a frame copied
//     every 30 ms on a Qt timer, fed at 30 a second through a pipe to ffmpeg with the
//     program's own command line), then ffmpeg's x11grab of the same area with the same codec
//     options for ten seconds: CPU seconds of this side and of each encoder, frames written
//     and repeated.
// The screen should show something that changes little, as a desktop does (bench script).
#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <vector>

#include "bench/support/EncoderChild.h"
#include "bench/support/FedRecording.h"
#include "capture/TCapture.h"
#include "platform/x11/XcbScreenSource.h"
#include "recording/FrameFeeder.h"
#include "recording/X11GrabCommandLine.h"

namespace {

using namespace dravemo;
using namespace dravemo::bench;
using Clock = std::chrono::steady_clock;

// Mean and 99th percentile of the grab plus hand-over, in milliseconds.
void FrameCost(TCapture& capture, int width, int height) {
    TBitmap frame(width, height);
    FrameFeeder feeder(width, height, [](const uint8_t*, size_t) { return true; });
    const TRect rect{0, 0, width, height};
    // Until its queue is full the feeder makes a buffer for each frame, once: not timed.
    for (size_t i = 0; i <= FrameFeeder::kQueuedFrames; ++i) {
        capture.CaptureToCanvas(frame, rect);
        feeder.Publish(frame);
    }
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        capture.CaptureToCanvas(frame, rect);
        feeder.Publish(frame);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    std::printf("region frame %4dx%-4d grab + hand-over: mean %6.2f ms, p99 %6.2f ms\n", width,
                height, sum / times.size(), times[times.size() * 99 / 100]);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        QCoreApplication app(argc, argv);
        XcbScreenSource screen;
        TCapture capture(screen);
        capture.SetShowCursor(false);
        FrameCost(capture, 1280, 720);
        FrameCost(capture, 1920, 1080);

        const QString display = qEnvironmentVariable("DISPLAY");
        X11GrabCommandLine commandLine(display);
        constexpr int kWidth = 1280, kHeight = 720, kSeconds = 10;
        const QString folder = QDir::tempPath();

        // This program's side: the copy timer and the paced feed into the encoder's pipe.
        RecordingRequest region;
        region.Region = true;
        region.Area = {0, 0, kWidth, kHeight};
        region.Output = folder + QStringLiteral("/dravemo-bench-region.mp4");
        const TRect rect{0, 0, kWidth, kHeight};
        const FedRecording fed = RecordFed(
            commandLine.Arguments(region), kWidth, kHeight,
            [&](TBitmap& frame) {
                capture.CaptureToCanvas(frame, rect);
                return true;
            },
            std::chrono::seconds(kSeconds));

        // The encoder's own grabber of the same area with the same codec options.
        RecordingRequest full;
        full.Mouse = false;
        full.Area = {0, 0, kWidth, kHeight};
        full.Limit = QStringLiteral("-t %1").arg(kSeconds);
        full.Output = folder + QStringLiteral("/dravemo-bench-x11grab.mp4");
        const double x11grabCpu = EncoderChild(commandLine.Arguments(full)).Wait();

        std::printf(
            "region recording %dx%d for %.2f s: %lld frames written (%lld due), "
            "%lld repeated (%lld of them in the first second), %lld grabs replaced unwritten\n",
            kWidth, kHeight, fed.Seconds, static_cast<long long>(fed.Written),
            static_cast<long long>(fed.Due()), static_cast<long long>(fed.Repeated),
            static_cast<long long>(fed.RepeatedInFirstSecond),
            static_cast<long long>(fed.Replaced));
        std::printf(
            "CPU seconds: dravemo's side %.2f, its encoder %.2f; "
            "ffmpeg x11grab of the same area %.2f\n",
            fed.OwnCpu, fed.EncoderCpu, x11grabCpu);
        std::printf("dravemo's side / ffmpeg x11grab: %.2f\n", fed.OwnCpu / x11grabCpu);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "recording_frame_bench: %s\n", e.what());
        return 1;
    }
}
