// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/TRecorder.h"

#include <QDir>
#include <QFile>
#include <cstdio>

#include "platform/ConsoleProcesses.h"
#include "platform/MessageBoxes.h"
#include "recording/CollectOutput.h"
#include "recording/ConsoleRunner.h"
#include "recording/EvenFrameLength.h"
#include "recording/FrameFeeder.h"
#include "recording/EncoderFailure.h"
#include "recording/EncoderProgress.h"
#include "recording/Mp4Remuxer.h"
#include "recording/Mp4Summary.h"
#include "recording/StreamRegion.h"

namespace dravemo {

namespace {

// The pipe that carries the frames holds about a quarter of a 1280 x 720 frame.
constexpr size_t kFramePipeBytes = size_t{1} << 20;
// How many of the encoder's last message lines are kept for a failure's description.
constexpr qsizetype kKeptMessages = 40;
// The sound source listing ends at once; a stuck one must not freeze the window.
constexpr std::chrono::milliseconds kDeviceListLimit{5000};
// A desktop sends a stream's first frame at once; one that sends none has no screen to give.
constexpr std::chrono::milliseconds kFirstFrameLimit{5000};

}  // namespace

TRecorder::TRecorder(ConsoleProcesses& processes, MessageBoxes& boxes, TCapture& capture,
                     const EncoderCommandLine& commandLine)
    : FProcesses(processes), FBoxes(boxes), FScreenCapture(capture), FBuilder(commandLine) {
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        CopyFrame();
        ScheduleCopy();
    });
}

TRecorder::~TRecorder() {
    FTimer.stop();
    // No frame and no end of the stream calls back any more.
    FStream.reset();
    FRemuxer.reset();
    // The encoder goes first: a feeder blocked on its full pipe then fails and stops.
    FCMD.reset();
    FFeeder.reset();
}

void TRecorder::Start(TCapture& capture, TFuncOfRect rect) {
    FIsRunning = true;
    FCapture = &capture;
    FCapture->SetShowCursor(Mouse);
    FRect = std::move(rect);
    // The encoder's 4:2:0 output needs even sides.
    const TRect first = FRect();
    if (Streams) {
        // The stream of the monitor the region lies on, in the stream's finer pixels.
        const TPoint centre{first.Left + first.Width() / 2, first.Top + first.Height() / 2};
        OpenStream(FScreenCapture.MonitorAt(centre));
        const TRect inStream = FStream->StreamRect(first);
        FFrame = TBitmap(EvenFrameLength(inStream.Width()), EvenFrameLength(inStream.Height()));
    } else {
        const int width = EvenFrameLength(first.Right - first.Left);
        const TRect second = FRect();
        const int height = EvenFrameLength(second.Bottom - second.Top);
        FFrame = TBitmap(width, height);
    }
    Begin();
    ScheduleCopy();
}

void TRecorder::Start() {
    if (!Streams) {
        Begin();
        return;
    }
    // The whole monitor, cut from its stream as a region is.
    FIsRunning = true;
    const TRect monitor = FScreenCapture.CursorMonitor();
    OpenStream(monitor);
    FCapture = &FScreenCapture;
    FRect = [monitor] { return monitor; };
    const TRect whole = FStream->WholeMonitor();
    FFrame = TBitmap(EvenFrameLength(whole.Width()), EvenFrameLength(whole.Height()));
    Begin();
    ScheduleCopy();
}

void TRecorder::OpenStream(const TRect& monitor) {
    ScreenStreamRequest request;
    request.Monitor = {monitor.Left, monitor.Top, monitor.Width(), monitor.Height()};
    request.EmbedCursor = Mouse;
    request.RestoreToken = StreamGrant.toStdString();
    try {
        FStream = std::make_unique<StreamRegion>(Streams->Open(request), monitor);
        if (!FStream->WaitForFirstFrame(kFirstFrameLimit)) {
            throw ScreenAccessError(ScreenAccessError::Reason::Unavailable,
                                    "The screen stream sent no picture.");
        }
    } catch (...) {
        FStream.reset();
        FIsRunning = false;
        throw;
    }
    StreamGrant = QString::fromStdString(FStream->Stream().RestoreToken());
    // The desktop ending the stream (the user stopped sharing, the monitor went away) ends the
    // recording as Stop does: the video so far is kept.
    FStream->Stream().SetEndedHandler([this] {
        QMetaObject::invokeMethod(
            this, [this] { Stop(); }, Qt::QueuedConnection);
    });
}

void TRecorder::Begin() {
    FRecTime = QStringLiteral("00:00:00.00");
    FIsRunning = true;
    try {
        Launch();
    } catch (...) {
        // Whatever failed, nothing is left running but a runner that did start.
        FTimer.stop();
        if (FFeeder) FFeeder->Stop();
        FIsRunning = FCMD && FCMD->IsRunning();
        throw;
    }
}

void TRecorder::Launch() {
    RecordingRequest request;
    request.Mouse = Mouse;
    request.Limit = Limit;
    request.Output = Output;
    if (FRect) {
        request.Region = true;
        request.Area = TRect{0, 0, FFrame.Width(), FFrame.Height()};
    } else {
        request.Area = FScreenCapture.CursorMonitor();
    }
    if (Audio) {
        FDriver = GetDriver();
        request.AudioDevice = FDriver;
    }

    FCMD = std::make_unique<TConsoleRunner>(FProcesses, FBoxes);
    FCMD->OnNewLine = [this](TConsoleRunner&, const QString& line, TOutputType type) {
        Progress(line, type);
    };
    FCMD->OnTerminated = [this](TConsoleRunner&) { Ended(); };
    FCommandLine = u'"' + FFMpeg + QStringLiteral("\" ") + FBuilder.Arguments(request);
    FCMD->SetCommandLine(FCommandLine);
    if (request.Region) {
        // The frames reach the encoder through a pipe it reads as its input file.
        Pipe pipe = FProcesses.CreatePipe(kFramePipeBytes);
        std::vector<std::unique_ptr<PipeReader>> inputs;
        inputs.push_back(std::move(pipe.Reader));
        FCMD->SetChildInputs(std::move(inputs));
        std::shared_ptr<PipeWriter> writer = std::move(pipe.Writer);
        FFeeder = std::make_unique<FrameFeeder>(
            FFrame.Width(), FFrame.Height(),
            [writer](const uint8_t* data, size_t size) { return writer->Write(data, size); });
        CopyFrame();
        FFeeder->Start();
    }
    FCMD->Execute();
}

void TRecorder::Stop() {
    if (FCMD && FCMD->IsRunning()) FCMD->SendLine(QStringLiteral("q"), false);
    FTimer.stop();
}

void TRecorder::Kill() {
    FKilled = true;
    FTimer.stop();
    if (FCMD && FCMD->IsRunning()) {
        FCMD->Stop();
    } else if (FRemuxer) {
        // The fragmented recording stays as it is; it plays.
        FRemuxer.reset();
        Finished();
    }
}

QString TRecorder::GetDriver() {
    const QString listing = CollectOutput(
        FProcesses, u'"' + FFMpeg + QStringLiteral("\" ") + FBuilder.DeviceListArguments(),
        kDeviceListLimit);
    return FBuilder.AudioDeviceFrom(listing);
}

void TRecorder::CopyFrame() {
    if (!FCapture || !FRect || !FFeeder) return;
    try {
        if (FStream) {
            // An unchanged screen is not copied again: the feeder repeats the last frame.
            if (!FStream->CopyIfChanged(FStream->StreamRect(FRect()), FFrame)) return;
        } else {
            FCapture->CaptureOverCanvas(FFrame, FRect());
        }
        FFeeder->Publish(FFrame);
    } catch (const std::exception& error) {
        // A failed grab repeats the last frame; the recording goes on.
        std::fprintf(stderr, "dravemo: a frame could not be copied: %s\n", error.what());
    }
}

void TRecorder::ScheduleCopy() {
    if (!FFeeder || !FIsRunning) return;
    // One copy for each frame the feeder writes, made just before that frame is due.
    FTimer.start(FFeeder->NextGrabDelay());
}

void TRecorder::Progress(const QString& line, TOutputType type) {
    const QString time = ElapsedTimeIn(line);
    if (!time.isEmpty()) FRecTime = time;
    if (type == otEntireLine && time.isEmpty() && !line.trimmed().isEmpty()) {
        FMessages.push_back(line.trimmed());
        if (FMessages.size() > kKeptMessages) FMessages.removeFirst();
    }
    if (Logging) AppendToLog(line);
}

void TRecorder::AppendToLog(const QString& line) {
    const QString folder = LogFolder.isEmpty() ? QStringLiteral(".") : LogFolder;
    QDir().mkpath(folder);
    QFile log(QDir(folder).filePath(QStringLiteral("ffmpeg.log")));
    // One line per progress report, so that the log reads as the encoder printed it.
    const QByteArray text = line.toUtf8() + '\n';
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append) || log.write(text) != text.size()) {
        // A log that cannot be written must not end the recording; say so once.
        if (!FLogFailed) {
            std::fprintf(stderr, "dravemo: cannot write the encoder log %s: %s\n",
                         qPrintable(log.fileName()), qPrintable(log.errorString()));
        }
        FLogFailed = true;
    }
}

void TRecorder::Ended() {
    FTimer.stop();
    // The encoder has gone: the feeder's pending write fails at once and it stops.
    if (FFeeder) FFeeder->Stop();
    // The desktop stops sharing the screen at once.
    FStream.reset();
    const Mp4Summary video = KeepPlayablePart();
    // An encoder that ended by itself with an error code (a full disk, a kill from outside, a
    // lost screen) is reported; one it could not start was reported by the runner already.
    const bool failed =
        FCMD && FCMD->EndStatus() == esProcess && FCMD->ExitCode() != 0 && !FKilled;
    if (failed) {
        const EncoderEnd end{FCMD->ExitCode(), FProcesses.SignalName(FCMD->ExitCode()), FMessages};
        FFailure = DescribeEncoderFailure(end, video, Output);
        std::fprintf(stderr, "dravemo: the recording ended early: %s\n",
                     qPrintable(QString(FFailure).replace(u'\r', u' ')));
    } else if (!FKilled && video.Index && video.VideoFrames > 0) {
        // A finished recording gets one ordinary index, for every player and for seeking.
        FRemuxer = std::make_unique<Mp4Remuxer>(FProcesses, FBoxes);
        FRemuxer->Start(FFMpeg, Output, video, [this] {
            QMetaObject::invokeMethod(this, [this] {
                FRemuxer.reset();
                Finished();
            }, Qt::QueuedConnection);
        });
        return;
    }
    Finished();
}

Mp4Summary TRecorder::KeepPlayablePart() {
    Mp4Summary video = ReadMp4Summary(Output);
    if (!video.Exists) return video;
    if (video.VideoFrames == 0) {
        // Stopped before its first frame: no video was recorded, and no empty file is left.
        QFile::remove(Output);
        video.Exists = false;
    } else if (video.WholeSize < video.FileSize) {
        // The fragment being written when the encoder ended is cut off; the rest plays.
        QFile file(Output);
        if (file.resize(video.WholeSize)) video.FileSize = video.WholeSize;
    }
    return video;
}

void TRecorder::Finished() {
    FIsRunning = false;
    if (OnEnded) OnEnded();
}

}  // namespace dravemo
