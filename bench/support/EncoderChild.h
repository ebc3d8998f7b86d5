// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <QString>
#include <memory>

#include "platform/ConsoleProcesses.h"

namespace dravemo::bench {

// The encoder (ffmpeg on PATH) started with the program's own arguments, quiet. Its standard
// input is a pipe kept here for the "q" that ends it; a frame pipe's reading end, when given,
// is its descriptor 3 (the /dev/fd/3 of the program's command line). Waited for when it goes.
class EncoderChild {
public:
    // Throws std::runtime_error when ffmpeg cannot be started.
    explicit EncoderChild(const QString& arguments, int frameInput = -1);
    ~EncoderChild();
    EncoderChild(const EncoderChild&) = delete;
    EncoderChild& operator=(const EncoderChild&) = delete;

    // Sends "q" and waits for the end; the encoder's CPU seconds.
    double Finish();
    // Waits for an end of its own (a duration option); the encoder's CPU seconds.
    double Wait();

private:
    pid_t FPid = -1;
    // Writes without a SIGPIPE where the encoder has gone by itself.
    std::unique_ptr<PipeWriter> FInput;
};

}  // namespace dravemo::bench
