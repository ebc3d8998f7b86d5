// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "recording/Mp4Summary.h"

namespace dravemo {

class AtomicFile;
class ConsoleProcesses;
class MessageBoxes;
class TConsoleRunner;

// Turns a finished fragmented recording into an ordinary MP4 with one index (which every
// player seeks in and which reports its frame count), by copying its streams with the encoder
// into a hidden file beside it and renaming that over it. Anything that goes wrong leaves the
// fragmented recording as it was, which plays too; an interrupted copy leaves only the hidden
// file, which the next start removes.
class Mp4Remuxer {
public:
    Mp4Remuxer(ConsoleProcesses& processes, MessageBoxes& boxes);
    // Stops a copy still running; the recording stays as it was.
    ~Mp4Remuxer();
    Mp4Remuxer(const Mp4Remuxer&) = delete;
    Mp4Remuxer& operator=(const Mp4Remuxer&) = delete;

    // Starts copying the recording `path` (whose summary is `recorded`) with the encoder
    // `encoder`; `done` runs on this thread once the copy has ended, replaced or not.
    void Start(const QString& encoder, const QString& path, const Mp4Summary& recorded,
               std::function<void()> done);

private:
    void Ended();

    ConsoleProcesses& FProcesses;
    MessageBoxes& FBoxes;
    QString FPath;
    Mp4Summary FRecorded;
    std::unique_ptr<AtomicFile> FCopy;
    std::unique_ptr<TConsoleRunner> FRunner;
    std::function<void()> FDone;
};

}  // namespace dravemo
