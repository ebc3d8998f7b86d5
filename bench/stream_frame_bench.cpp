// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// Recording's own work on a Wayland desktop's screen stream, run inside the session as its
// account (wayland_recording_bench starts it on headless GNOME Shell):
//   stream_frame_bench GRANT WIDTHxHEIGHT FOLDER
// opens the program's stream of the monitor of that size with the desktop's grant, as the
// recorder does, and prints
//  1. the cost of one frame: the copy out of the stream's newest frame into the recording
//     frame (StreamRegion::Copy) plus the hand-over to the frame feed, for a 1280 x 720 region
//     and for the whole monitor; and what LatestFrame::Store costs for each buffer the desktop
//     sends at those sizes (the stream's thread's copy, timed on shared-memory blocks as
//     PipeWire maps them, holding the stream's own pixels);
//  2. ten seconds of recording of that region and of the whole monitor as the recorder makes
//     them (bench/support/FedRecording): frames written against frames due, repeated and
//     replaced, the cost of each frame's copy and hand-over meanwhile, and the CPU seconds of
//     this process (the copies, the stream's thread, the writes into the pipe) and of the
//     encoder. The videos go to FOLDER.
// Medians, 99th percentiles and maxima in milliseconds; no pass mark.
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QString>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/CpuTime.h"
#include "bench/support/FedRecording.h"
#include "bench/support/Spread.h"
#include "platform/linux/PortalCastStreams.h"
#include "platform/pipewire/LatestFrame.h"
#include "platform/posix/UniqueFd.h"
#include "recording/FrameFeeder.h"
#include "recording/PlatformEncoderCommandLine.h"
#include "recording/StreamRegion.h"

namespace {

using namespace dravemo;
using namespace dravemo::bench;
using Clock = std::chrono::steady_clock;

constexpr int kTimedFrames = 300;
constexpr auto kRecording = std::chrono::seconds(10);
// The name PipeWireStream gives its loop's thread.
constexpr const char* kStreamThread = "dravemo-cast";

// The times of one step, by the wall clock and on the CPU, in milliseconds.
struct StepTimes {
    std::vector<double> Wall;
    std::vector<double> Cpu;

    // Runs the step once and keeps its times.
    template <typename Step>
    void Time(Step step) {
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        step();
        Cpu.push_back(ThreadCpuMs() - cpuStart);
        Wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
};

// The wall clock's spread, then the CPU's: with other work on the machine's cores the wall
// clock's tail holds the waits for a core.
void PrintTimes(const char* what, int width, int height, const std::vector<double>& wall,
                const std::vector<double>& cpu, const char* goal = "") {
    const Spread w = SpreadOf(wall), c = SpreadOf(cpu);
    std::printf(
        "  %-32s %4dx%-4d median %5.2f ms, p99 %5.2f ms, max %5.2f ms"
        "  (on the CPU %5.2f / %5.2f / %5.2f)%s\n",
        what, width, height, w.Median, w.P99, w.Max, c.Median, c.P99, c.Max, goal);
    std::fflush(stdout);
}

// CPU seconds so far of this process's threads that still run: the main one (the copies) and
// the stream's (its stores).
struct ThreadCpu {
    double Main = 0;
    double Stream = 0;
};

ThreadCpu ThreadCpuNow() {
    ThreadCpu cpu;
    const std::string self = std::to_string(::getpid());
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        const double seconds = StatCpuSeconds(task.path() / "stat").value_or(0);
        if (task.path().filename() == self) {
            cpu.Main += seconds;
        } else if (comm == kStreamThread) {
            cpu.Stream += seconds;
        }
    }
    return cpu;
}

// One frame's copy out of the stream and hand-over to a feed that writes nowhere, timed
// `kTimedFrames` times after the feed's queue has its buffers: the cost of a frame when the
// screen changes at every one (a still screen is not copied again).
StepTimes FrameCost(StreamRegion& region, const TRect& source) {
    TBitmap frame(source.Width(), source.Height());
    FrameFeeder feeder(source.Width(), source.Height(),
                       [](const uint8_t*, size_t) { return true; });
    const auto copyAndPublish = [&] {
        region.Stream().CopyLatest({frame.Bits(), frame.Width(), frame.Height(), frame.Stride()},
                                   {source.Left, source.Top});
        feeder.Publish(frame);
    };
    for (size_t i = 0; i <= FrameFeeder::kQueuedFrames; ++i) copyAndPublish();
    StepTimes times;
    for (int i = 0; i < kTimedFrames; ++i) times.Time(copyAndPublish);
    return times;
}

// A block of shared memory mapped as PipeWire maps a desktop's buffer; unmapped when it goes.
class SharedBlock {
public:
    explicit SharedBlock(size_t size)
        : FFd(::memfd_create("stream-frame-bench", MFD_CLOEXEC)), FSize(size) {
        if (!FFd.Valid() || ::ftruncate(FFd.Get(), static_cast<off_t>(size)) != 0)
            throw std::runtime_error("no shared memory for a frame");
        void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, FFd.Get(), 0);
        if (map == MAP_FAILED) throw std::runtime_error("cannot map a frame");
        FData = static_cast<uint8_t*>(map);
    }
    ~SharedBlock() { ::munmap(FData, FSize); }
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;
    uint8_t* Data() const { return FData; }

private:
    UniqueFd FFd;
    size_t FSize;
    uint8_t* FData = nullptr;
};

// LatestFrame::Store of buffers of that size, taken in turn from as many blocks as a desktop
// cycles through, each holding the top left part of `pixels` (a whole frame of the stream).
StepTimes StoreCost(const std::vector<uint8_t>& pixels, int streamWidth, int width, int height) {
    const int32_t stride = width * 4;
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    std::array<std::unique_ptr<SharedBlock>, 4> blocks;
    for (auto& block : blocks) {
        block = std::make_unique<SharedBlock>(size);
        for (int y = 0; y < height; ++y) {
            std::memcpy(
                block->Data() + static_cast<size_t>(y) * static_cast<size_t>(stride),
                pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(streamWidth) * 4,
                static_cast<size_t>(stride));
        }
    }
    LatestFrame latest;
    const auto store = [&](const SharedBlock& block) {
        if (!latest.Store({block.Data(), size, 0, stride, width, height}))
            throw std::runtime_error("a whole frame was not stored");
    };
    // The first stores make the frame's two buffers: not timed.
    for (const auto& block : blocks) store(*block);
    StepTimes times;
    for (int i = 0; i < kTimedFrames; ++i)
        times.Time([&] { store(*blocks[static_cast<size_t>(i) % blocks.size()]); });
    return times;
}

// Ten seconds of recording `source` from the stream, as the recorder makes them; `goal` follows
// the frame costs.
void Recording(const char* what, StreamRegion& region, const TRect& source,
               const std::string& output, const char* goal) {
    const std::unique_ptr<EncoderCommandLine> commandLine = PlatformEncoderCommandLine();
    RecordingRequest request;
    request.Region = true;
    request.Mouse = false;
    request.Area = {0, 0, source.Width(), source.Height()};
    request.Output = QString::fromStdString(output);
    // Its share of each thread: all read over the same span, the encoder's start and end
    // included.
    const ThreadCpu before = ThreadCpuNow();
    const double ownBefore = SelfCpuSeconds();
    const FedRecording fed = RecordFed(
        commandLine->Arguments(request), source.Width(), source.Height(),
        [&](TBitmap& frame) { return region.CopyIfChanged(source, frame); }, kRecording);
    const double own = SelfCpuSeconds() - ownBefore;
    const ThreadCpu after = ThreadCpuNow();
    const double drift =
        100.0 * static_cast<double>(fed.Written - fed.Due()) / static_cast<double>(fed.Due());
    std::printf(
        "recording %s %dx%d for %.2f s: %lld frames written, %lld due (%+.2f %%), "
        "%lld repeated (%lld of them in the first second), %lld replaced unwritten  "
        "(goal: within 1 %%)\n",
        what, source.Width(), source.Height(), fed.Seconds, static_cast<long long>(fed.Written),
        static_cast<long long>(fed.Due()), drift, static_cast<long long>(fed.Repeated),
        static_cast<long long>(fed.RepeatedInFirstSecond), static_cast<long long>(fed.Replaced));
    PrintTimes("copy + hand-over while recording", source.Width(), source.Height(), fed.CopyMs,
               fed.CopyCpuMs, goal);
    // The feed's thread has ended by now: its share is what the others leave.
    const double copying = after.Main - before.Main, storing = after.Stream - before.Stream;
    std::printf(
        "  CPU seconds: this side %.2f (copying %.2f, the stream's thread %.2f, feeding the "
        "pipe and the rest %.2f), its encoder %.2f\n",
        own, copying, storing, own - copying - storing, fed.EncoderCpu);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int width = 0, height = 0;
    if (argc != 4 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 1280 ||
        height < 720) {
        std::fprintf(stderr,
                     "usage: stream_frame_bench GRANT WIDTHxHEIGHT FOLDER "
                     "(a monitor of at least 1280x720)\n");
        return 2;
    }
    try {
        ScreenStreamRequest request;
        request.Monitor = {0, 0, width, height};
        request.EmbedCursor = false;
        request.RestoreToken = argv[1];
        const TRect monitor{0, 0, width, height};
        // What a recording's start costs the program: the portal's session and the stream up
        // to its first frame.
        const auto openStart = Clock::now();
        const double openCpu = SelfCpuSeconds();
        StreamRegion region(PortalCastStreams().Open(request), monitor);
        if (!region.WaitForFirstFrame(std::chrono::seconds(5)))
            throw std::runtime_error("the stream sent no frame");
        std::printf("opening the stream up to its first frame: %.0f ms, %.2f CPU s\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - openStart).count(),
                    SelfCpuSeconds() - openCpu);
        const TRect whole = region.WholeMonitor();
        if (whole.Width() != width || whole.Height() != height) {
            throw std::runtime_error("the stream's frames are " + std::to_string(whole.Width()) +
                                     "x" + std::to_string(whole.Height()));
        }
        // The 1280 x 720 region in the middle of the monitor, as a region recording cuts it.
        const TRect middle =
            region.StreamRect(RectOfSize((width - 1280) / 2, (height - 720) / 2, 1280, 720));
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        region.Stream().CopyLatest({pixels.data(), width, height, width * 4}, {});

        std::printf("one frame, on the stream of a %dx%d monitor:\n", width, height);
        const auto print = [](const char* what, int w, int h, const StepTimes& times,
                              const char* goal = "") {
            PrintTimes(what, w, h, times.Wall, times.Cpu, goal);
        };
        const char* const goal = "  (goal: p99 <= 3 ms)";
        print("stream copy + hand-over", middle.Width(), middle.Height(),
              FrameCost(region, middle));
        print("stream copy + hand-over", width, height, FrameCost(region, whole), goal);
        print("LatestFrame::Store per buffer", 1280, 720, StoreCost(pixels, width, 1280, 720));
        print("LatestFrame::Store per buffer", width, height,
              StoreCost(pixels, width, width, height));

        const std::filesystem::path folder = argv[3];
        Recording("region", region, middle, (folder / "stream-region.mp4").string(), "");
        Recording("whole monitor", region, whole, (folder / "stream-monitor.mp4").string(), goal);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stream_frame_bench: %s\n", e.what());
        return 1;
    }
}
