// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "bench/support/EncoderChild.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix/CommandLineSplit.h"
#include "platform/posix/PosixPipes.h"

// Handed to posix_spawnp so that ffmpeg gets this process's environment.
extern char** environ;

namespace dravemo::bench {

namespace {

// The same sum as SelfCpuSeconds, here over the usage that wait4 reports for the ended child.
double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

EncoderChild::EncoderChild(const QString& arguments, int frameInput) {
    // The fixed options come first, and the split arguments are appended after them.
    std::vector<std::string> argv{"ffmpeg", "-loglevel", "error", "-nostats"};
    for (const QString& argument : SplitCommandLine(arguments))
        argv.push_back(argument.toStdString());
    std::vector<char*> pointers;
    // The pointers point into argv's strings, so argv must outlive the spawn; posix_spawnp needs
    // the closing null.
    for (auto& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    Pipe input = CreatePosixPipe(0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's reading end becomes the encoder's standard input, and a given frame descriptor
    // becomes its descriptor 3.
    posix_spawn_file_actions_adddup2(&actions, PipeFd(*input.Reader), 0);
    if (frameInput >= 0) posix_spawn_file_actions_adddup2(&actions, frameInput, 3);
    // The actions are destroyed before the throw below; posix_spawnp searches PATH and returns an
    // error number, nonzero when it fails.
    const int spawned = posix_spawnp(&FPid, "ffmpeg", &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start ffmpeg");
    // The writer is kept only once the spawn has succeeded.
    FInput = std::move(input.Writer);
}

EncoderChild::~EncoderChild() {
    // FPid is -1 unless a spawned encoder is still unwaited, so only a running encoder is finished
    // here.
    if (FPid > 0) Finish();
}

double EncoderChild::Finish() {
    const uint8_t quit = 'q';
    // A failed write means the encoder has already ended; it is still waited for below.
    if (FInput && !FInput->Write(&quit, 1)) std::fprintf(stderr, "the encoder had ended\n");
    return Wait();
}

double EncoderChild::Wait() {
    int status = 0;
    rusage usage{};
    // wait4 blocks until the encoder ends and reports its resource usage.
    const bool waited = FPid > 0 && wait4(FPid, &status, 0, &usage) == FPid;
    // Reset, so a second Finish or Wait returns 0 without waiting.
    FPid = -1;
    FInput.reset();
    return waited ? CpuSeconds(usage) : 0;
}

}  // namespace dravemo::bench
