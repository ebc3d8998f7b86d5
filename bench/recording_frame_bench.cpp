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
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "capture/TCapture.h"
#include "platform/posix/CommandLineSplit.h"
#include "platform/x11/XcbScreenSource.h"
#include "recording/FrameFeeder.h"
#include "recording/X11GrabCommandLine.h"

extern char** environ;

namespace {

using namespace dravemo;
using Clock = std::chrono::steady_clock;

double CpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double SelfCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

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

// An encoder started with `arguments`; its standard input is a pipe kept here for the "q".
struct Encoder {
    pid_t Pid = -1;
    int Input = -1;
};

Encoder StartEncoder(const QString& arguments, int frameInput) {
    std::vector<std::string> argv{"ffmpeg", "-loglevel", "error", "-nostats"};
    for (const QString& argument : SplitCommandLine(arguments))
        argv.push_back(argument.toStdString());
    std::vector<char*> pointers;
    for (auto& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    int stdinPipe[2];
    if (pipe2(stdinPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdinPipe[0], 0);
    if (frameInput >= 0) posix_spawn_file_actions_adddup2(&actions, frameInput, 3);
    Encoder encoder;
    if (posix_spawnp(&encoder.Pid, "ffmpeg", &actions, nullptr, pointers.data(), environ) != 0)
        throw std::runtime_error("cannot start ffmpeg");
    posix_spawn_file_actions_destroy(&actions);
    close(stdinPipe[0]);
    encoder.Input = stdinPipe[1];
    return encoder;
}

// Sends "q", waits for the end and returns the encoder's CPU seconds.
double FinishEncoder(Encoder& encoder) {
    if (write(encoder.Input, "q", 1) != 1) std::perror("write q");
    close(encoder.Input);
    int status = 0;
    rusage usage{};
    wait4(encoder.Pid, &status, 0, &usage);
    return CpuSeconds(usage);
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
        int frames[2];
        if (pipe2(frames, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        fcntl(frames[1], F_SETPIPE_SZ, 1 << 20);
        Encoder fed = StartEncoder(commandLine.Arguments(region), frames[0]);
        close(frames[0]);
        const int writeEnd = frames[1];
        TBitmap frame(kWidth, kHeight);
        FrameFeeder feeder(kWidth, kHeight, [writeEnd](const uint8_t* data, size_t size) {
            while (size > 0) {
                const ssize_t n = write(writeEnd, data, size);
                if (n < 0) return errno == EINTR;
                data += n;
                size -= static_cast<size_t>(n);
            }
            return true;
        });
        const TRect rect{0, 0, kWidth, kHeight};
        // Grabs on the recorder's schedule: one for each frame, just before it is due.
        QTimer copier;
        copier.setTimerType(Qt::PreciseTimer);
        copier.setSingleShot(true);
        const auto scheduleCopy = [&] { copier.start(feeder.NextGrabDelay()); };
        QObject::connect(&copier, &QTimer::timeout, [&] {
            capture.CaptureToCanvas(frame, rect);
            feeder.Publish(frame);
            scheduleCopy();
        });
        const double cpuBefore = SelfCpuSeconds();
        const auto started = Clock::now();
        capture.CaptureToCanvas(frame, rect);
        feeder.Publish(frame);
        feeder.Start();
        scheduleCopy();
        // Repeats while the encoder starts up (its first frames are slow) are told apart.
        long long repeatedAtFirstSecond = 0;
        QTimer::singleShot(1000, Qt::PreciseTimer, &app,
                           [&] { repeatedAtFirstSecond = feeder.RepeatedFrames(); });
        QTimer::singleShot(kSeconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
        app.exec();
        copier.stop();
        const double ownCpu = SelfCpuSeconds() - cpuBefore;
        const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        // Counted now: the feeder goes on repeating the last frame while the encoder finishes.
        const long long written = feeder.FramesWritten(), repeated = feeder.RepeatedFrames(),
                        replaced = feeder.ReplacedFrames();
        const double fedCpu = FinishEncoder(fed);
        feeder.Stop();
        close(writeEnd);

        // The encoder's own grabber of the same area with the same codec options.
        RecordingRequest full;
        full.Mouse = false;
        full.Area = {0, 0, kWidth, kHeight};
        full.Limit = QStringLiteral("-t %1").arg(kSeconds);
        full.Output = folder + QStringLiteral("/dravemo-bench-x11grab.mp4");
        Encoder own = StartEncoder(commandLine.Arguments(full), -1);
        int status = 0;
        rusage usage{};
        wait4(own.Pid, &status, 0, &usage);
        close(own.Input);
        const double x11grabCpu = CpuSeconds(usage);

        std::printf(
            "region recording %dx%d for %.2f s: %lld frames written (%.0f due), "
            "%lld repeated (%lld of them in the first second), %lld grabs replaced unwritten\n",
            kWidth, kHeight, elapsed, written, std::floor(elapsed * 30) + 1, repeated,
            repeatedAtFirstSecond, replaced);
        std::printf(
            "CPU seconds: dravemo's side %.2f, its encoder %.2f; "
            "ffmpeg x11grab of the same area %.2f\n",
            ownCpu, fedCpu, x11grabCpu);
        std::printf("dravemo's side / ffmpeg x11grab: %.2f\n", ownCpu / x11grabCpu);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "recording_frame_bench: %s\n", e.what());
        return 1;
    }
}
