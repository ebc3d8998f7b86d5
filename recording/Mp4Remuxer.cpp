// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/Mp4Remuxer.h"

#include <cstdio>

#include "platform/AtomicFile.h"
#include "recording/CommandLineQuoting.h"
#include "recording/ConsoleRunner.h"

namespace dravemo {

Mp4Remuxer::Mp4Remuxer(ConsoleProcesses& processes, MessageBoxes& boxes)
    : FProcesses(processes), FBoxes(boxes) {}

Mp4Remuxer::~Mp4Remuxer() {
    // The copy goes first, then its unfinished file.
    FRunner.reset();
    FCopy.reset();
}

void Mp4Remuxer::Start(const QString& encoder, const QString& path, const Mp4Summary& recorded,
                       std::function<void()> done) {
    // Saved before anything that can throw, so Ended and the catch below see this request's
    // values.
    FPath = path;
    FRecorded = recorded;
    FDone = std::move(done);
    try {
        FCopy = std::make_unique<AtomicFile>(path.toStdString(), AtomicFile::Method::HiddenName);
        FRunner = std::make_unique<TConsoleRunner>(FProcesses, FBoxes);
        // -nostdin keeps the encoder from reading console input. -map 0 with -c copy takes every
        // stream without re-encoding. -f mp4 sets the container for the temporary path.
        FRunner->SetCommandLine(
            QuotedArgument(encoder) +
            QStringLiteral(" -hide_banner -nostdin -v error -i %1 -map 0 -c copy -f mp4 -y %2")
                .arg(QuotedArgument(path),
                     QuotedArgument(QString::fromStdString(FCopy->TemporaryPath()))));
        FRunner->OnExecuteError = [](TConsoleRunner&, const std::exception& error, bool& handled) {
            std::fprintf(stderr, "dravemo: the recording was not re-indexed: %s\n", error.what());
            // The execution error is only logged; handled is set so the runner does not report it.
            handled = true;
        };
        FRunner->OnTerminated = [this](TConsoleRunner&) { Ended(); };
        FRunner->Execute();
    } catch (const std::exception& error) {
        // Any failure while setting up drops the copy and still runs done, so the caller is always
        // told the copy ended.
        std::fprintf(stderr, "dravemo: the recording was not re-indexed: %s\n", error.what());
        FCopy.reset();
        if (FDone) FDone();
    }
}

void Mp4Remuxer::Ended() {
    // Anything other than a normal exit with code 0 gives an empty summary, which fails the test
    // below.
    const bool copied = FRunner->EndStatus() == esProcess && FRunner->ExitCode() == 0;
    const Mp4Summary copy =
        copied ? ReadMp4Summary(QString::fromStdString(FCopy->TemporaryPath())) : Mp4Summary{};
    // Only a copy with every frame of the recording replaces it.
    if (copy.Index && copy.WholeSize == copy.FileSize && copy.VideoFrames >= FRecorded.VideoFrames) {
        try {
            FCopy->Commit();
        } catch (const std::exception& error) {
            // A failed rename is only logged; the recording keeps its fragmented form.
            std::fprintf(stderr, "dravemo: the recording was not re-indexed: %s\n", error.what());
        }
    }
    FCopy.reset();
    if (FDone) {
        // FDone is moved out before the call, so a done that calls Start again can set a new FDone
        // without destroying the function that is running.
        const std::function<void()> done = std::move(FDone);
        done();
    }
}

}  // namespace dravemo
