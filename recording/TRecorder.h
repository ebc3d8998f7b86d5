// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

#include "capture/TBitmap.h"
#include "capture/TCapture.h"
#include "capture/TRect.h"
#include "recording/ConsoleTypes.h"
#include "recording/EncoderCommandLine.h"

namespace dravemo {

class ConsoleProcesses;
class MessageBoxes;
class TConsoleRunner;
class FrameFeeder;
class Mp4Remuxer;
class ScreenStreams;
class StreamRegion;
struct Mp4Summary;

// The region supplier of a region recording: the capture rectangle in screen pixels, asked
// anew for every frame.
using TFuncOfRect = std::function<TRect()>;

// Turns the screen into an MP4 file by running the encoder program through the console runner:
// builds its command line, finds the sound source, feeds it the region's frames in region
// mode, follows its progress lines for the elapsed time, keeps the optional log and stops it
// by sending "q". One recorder makes one recording.
class TRecorder : public QObject {
public:
    // `capture` is the main window's grabber: the cursor's monitor in full-screen mode and
    // the region's frames come from it.
    TRecorder(ConsoleProcesses& processes, MessageBoxes& boxes, TCapture& capture,
              const EncoderCommandLine& commandLine);
    // Only once IsRunning is false: a runner must not be freed during a run.
    ~TRecorder() override;
    TRecorder(const TRecorder&) = delete;
    TRecorder& operator=(const TRecorder&) = delete;

    bool Audio = false;
    // The encoder executable's full path.
    QString FFMpeg;
    bool Mouse = true;
    bool Logging = false;
    // The MP4 file to write.
    QString Output;
    // The encoder's duration option ("-t 1800") or empty for no limit.
    QString Limit;
    // The folder of the log file "ffmpeg.log": the main window's save folder.
    QString LogFolder;
    // Where the frames come from a screen stream of the monitor instead of grabs of the screen
    // (a Wayland session); null to grab.
    ScreenStreams* Streams = nullptr;
    // The desktop's grant for the stream from the last recording (empty: none); after a start
    // the grant to keep for the next one.
    QString StreamGrant;

    bool IsRunning() const { return FIsRunning; }
    // The elapsed time as the encoder last printed it ("00:00:00.00" at the start).
    const QString& RecTime() const { return FRecTime; }
    // The sound source used by the last start; empty for none.
    const QString& Driver() const { return FDriver; }
    // The full command line of the last start.
    const QString& CommandLine() const { return FCommandLine; }

    // Region mode: the encoder receives the rectangle `rect` gives, copied by `capture` (or cut
    // from the stream of the monitor it lies on).
    void Start(TCapture& capture, TFuncOfRect rect);
    // Full-screen mode: the monitor under the cursor. Throws ScreenAccessError where the desktop
    // does not stream the screen.
    void Start();
    // Asks the encoder to finish the file: sends it "q". The run ends when it exits and the
    // file has its one index.
    void Stop();
    // Ends the encoder at once (it is killed), or the copy that indexes the finished file: for a
    // session that cannot wait any longer. The file keeps what was written.
    void Kill();
    // The sound source the encoder reports, or empty; blocks until the listing is done.
    QString GetDriver();

    // Once the run has ended: empty when the encoder finished the file (or was stopped on
    // purpose), else what went wrong in the interface language: why the encoder ended, its
    // last error line and the part of the video that was kept. A recording is never removed,
    // except a file without a single frame.
    const QString& Failure() const { return FFailure; }

    // Called on the user-interface thread when the run has ended and IsRunning turned false.
    std::function<void()> OnEnded;

private:
    // Starts the encoder: the part both modes share.
    void Begin();
    // Opens the stream of the monitor and waits for its first frame.
    void OpenStream(const TRect& monitor);
    // Builds the command line, prepares the frame feed and starts the encoder.
    void Launch();
    void CopyFrame();
    // Arms the copy timer for the next frame the feeder will write.
    void ScheduleCopy();
    void Progress(const QString& line, TOutputType type);
    void AppendToLog(const QString& line);
    void Ended();
    // Cuts off an unfinished last fragment and removes a file without a single frame; returns
    // what remains.
    Mp4Summary KeepPlayablePart();
    // The end of the run: no longer running, and the owner is told.
    void Finished();

    ConsoleProcesses& FProcesses;
    MessageBoxes& FBoxes;
    TCapture& FScreenCapture;
    const EncoderCommandLine& FBuilder;
    std::unique_ptr<TConsoleRunner> FCMD;
    TCapture* FCapture = nullptr;
    QTimer FTimer;
    TFuncOfRect FRect;
    // The frame that stands for the region's screen: what the encoder is fed in region mode.
    TBitmap FFrame;
    std::unique_ptr<FrameFeeder> FFeeder;
    // The stream the frames are cut from, while a stream feeds them.
    std::unique_ptr<StreamRegion> FStream;
    std::unique_ptr<Mp4Remuxer> FRemuxer;
    QString FDriver;
    QString FRecTime;
    QString FCommandLine;
    bool FIsRunning = false;
    bool FLogFailed = false;
    bool FKilled = false;
    // The encoder's lines other than its progress reports, the latest last (a few only).
    QStringList FMessages;
    QString FFailure;
};

}  // namespace dravemo
