// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "bench/support/FedRecording.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <memory>

#include "bench/support/CpuTime.h"
#include "bench/support/EncoderChild.h"
#include "platform/posix/PosixPipes.h"
#include "recording/FrameFeeder.h"

namespace dravemo::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The recorder's frame pipe holds about a quarter of a 1280 x 720 frame.
constexpr size_t kFramePipeBytes = size_t{1} << 20;

}  // namespace

// With Seconds at 2.5 and 30 frames a second, floor(75) + 1 = 76 frames, counting the one at the
// start.
int64_t FedRecording::Due() const {
    return static_cast<int64_t>(std::floor(Seconds * FrameFeeder::kFramesPerSecond)) + 1;
}

FedRecording RecordFed(const QString& arguments, int width, int height,
                       const std::function<bool(TBitmap&)>& copy,
                       std::chrono::milliseconds length) {
    FedRecording result;
    Pipe pipe = CreatePosixPipe(kFramePipeBytes);
    // The encoder gets the pipe's reading end as its descriptor 3; this process drops its own
    // reference right after.
    auto encoder = std::make_unique<EncoderChild>(arguments, PipeFd(*pipe.Reader));
    pipe.Reader.reset();
    // Shared, so the feeder's callback keeps the writer alive for as long as it holds it.
    std::shared_ptr<PipeWriter> writer = std::move(pipe.Writer);
    FrameFeeder feeder(width, height, [writer](const uint8_t* data, size_t size) {
        return writer->Write(data, size);
    });
    TBitmap frame(width, height);
    // Times every copy, by the wall clock and by this thread's CPU, even one that returns false
    // and publishes nothing.
    const auto copyAndPublish = [&] {
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        if (copy(frame)) feeder.Publish(frame);
        result.CopyCpuMs.push_back(ThreadCpuMs() - cpuStart);
        result.CopyMs.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    };

    QEventLoop loop;
    QTimer copier;
    copier.setTimerType(Qt::PreciseTimer);
    copier.setSingleShot(true);
    QObject::connect(&copier, &QTimer::timeout, &loop, [&] {
        copyAndPublish();
        // The single-shot timer is armed again after each copy with the feeder's next delay, so
        // copies follow the feeder's schedule.
        copier.start(feeder.NextGrabDelay());
    });
    QTimer firstSecond;
    firstSecond.setTimerType(Qt::PreciseTimer);
    firstSecond.setSingleShot(true);
    QObject::connect(&firstSecond, &QTimer::timeout, &loop,
                     [&] { result.RepeatedInFirstSecond = feeder.RepeatedFrames(); });
    QTimer end;
    end.setTimerType(Qt::PreciseTimer);
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);

    const double cpuBefore = SelfCpuSeconds();
    const auto started = Clock::now();
    // The first frame is copied and published before the feeder starts, so it has a frame to write
    // from the outset.
    copyAndPublish();
    feeder.Start();
    copier.start(feeder.NextGrabDelay());
    firstSecond.start(1000);
    end.start(length);
    loop.exec();
    // Stopped, so no copy runs once the loop has quit.
    copier.stop();
    // Process-wide, so the feeder's writing threads count here too.
    result.OwnCpu = SelfCpuSeconds() - cpuBefore;
    result.Seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Counted now: the feeder goes on repeating the last frame while the encoder finishes.
    result.Written = feeder.FramesWritten();
    result.Repeated = feeder.RepeatedFrames();
    result.Replaced = feeder.ReplacedFrames();
    // The encoder is finished before the feeder is stopped; Finish sends "q" and waits for ffmpeg
    // to end.
    result.EncoderCpu = encoder->Finish();
    feeder.Stop();
    return result;
}

}  // namespace dravemo::bench
