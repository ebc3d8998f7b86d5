// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dravemo::test {

// A program started by a test, with extra environment variables; stopped (SIGTERM, then
// SIGKILL) when the object goes unless it has already been waited for.
class ChildProcess {
public:
    // Entries set in the child's environment; "-NAME" with an empty value removes NAME.
    using Env = std::map<std::string, std::string>;

    // With `user`, the program runs as that account through runuser (a test that runs as root
    // starts what must not run as root so), with this process's environment and `env`. The
    // signals go to the program itself: runuser answers a signal of its own with a delay and
    // SIGKILL.
    ChildProcess(const std::vector<std::string>& argv, const Env& env = {},
                 bool captureOutput = false, const std::string& user = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The program's process id; -1 once a program started through runuser has gone.
    pid_t Pid();
    bool Running();
    // Waits for the exit; the exit code, or nullopt on time-out. A signal gives 128 + signal.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    void Terminate();
    // Standard output and error collected so far (captureOutput only); all of it after Wait().
    const std::string& Output() const { return FOutput; }

private:
    void Drain(bool block);
    void Signal(int signal);
    pid_t FPid = -1;
    // The program when runuser runs it: runuser's only child.
    bool FThroughRunuser = false;
    pid_t FProgramPid = -1;
    int FOutFd = -1;
    std::optional<int> FExit;
    std::string FOutput;
};

// `base` with the entries of `top` laid over it: a removal ("-NAME") in one replaces a value of
// NAME in the other.
ChildProcess::Env Overlay(ChildProcess::Env base, const ChildProcess::Env& top);

// Runs a command to completion; returns exit code and its output (stdout and stderr).
struct RunResult {
    int Exit = -1;
    std::string Output;
};
RunResult Run(const std::vector<std::string>& argv, const ChildProcess::Env& env = {},
              std::chrono::milliseconds timeout = std::chrono::seconds(30),
              const std::string& user = {});

// Polls `condition` every 20 ms until it is true or the time-out passes; returns its last value.
template <typename F>
bool WaitUntil(F condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace dravemo::test

#include <thread>

namespace dravemo::test {
template <typename F>
bool WaitUntil(F condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
}  // namespace dravemo::test
