// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace dravemo::test {

namespace {

// The parent of a process as /proc tells it; -1 when there is no such process.
pid_t ParentOf(pid_t pid) {
    // A pid with no /proc entry gives an empty line here, which has no ')' and so yields -1.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The command name in parentheses may hold spaces and parentheses of its own.
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream rest(stat.substr(end + 1));
    char state = 0;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

// A child process of `parent`; -1 when it has none.
pid_t ChildOf(pid_t parent) {
    std::error_code error;
    // Entries that are not all digits, such as "self", are skipped; if /proc can't be listed the
    // loop does not run and the result is -1.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        // The first match in directory order wins; with runuser there is only the one child.
        if (ParentOf(pid) == parent) return pid;
    }
    return -1;
}

// This process's environment with `env` laid over it, as NAME=value entries.
std::vector<std::string> ChildEnvironment(const ChildProcess::Env& env) {
    std::map<std::string, std::string> merged;
    // Inherited entries without '=' are dropped.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : env) {
        // Only "-NAME" with an empty value removes NAME; "-NAME" with a value is set as a variable
        // of that literal name.
        if (value.empty() && name.front() == '-') {
            merged.erase(name.substr(1));
        } else {
            merged[name] = value;
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : merged) entries.push_back(name + "=" + value);
    return entries;
}

// The file a program name runs, found as execvp would on `path`; empty when there is none.
std::string ProgramOnPath(const std::string& name, const std::string& path) {
    // A name with a slash is used as given, without searching.
    if (name.find('/') != std::string::npos) return name;
    std::istringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty PATH entry means the current folder, so "/bin::/usr/bin" also tries "./name".
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Env& env, bool captureOutput,
                           const std::string& user)
    : FThroughRunuser(!user.empty()) {
    std::vector<std::string> command;
    if (FThroughRunuser) command = {"runuser", "-p", "-u", user, "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    // Everything the child needs is made here: a test forks while its other threads may hold
    // the allocator's lock, so the child may call nothing that allocates before exec.
    const std::vector<std::string> environment = ChildEnvironment(env);
    std::string path;
    for (const std::string& entry : environment) {
        // The search uses the merged environment's PATH, so an `env` that replaces PATH changes
        // which program runs; with no PATH the program is not found and the child exits with 127.
        if (entry.starts_with("PATH=")) path = entry.substr(5);
    }
    const std::string program = ProgramOnPath(command.front(), path);
    std::vector<char*> args;
    for (const auto& a : command) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps these ends out of any program exec'd later; the copies dup2 makes on 1 and 2
    // don't carry the flag, so the child's program keeps them.
    if (captureOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    FPid = ::fork();
    if (FPid < 0) throw std::runtime_error("fork");
    if (FPid == 0) {
        ::setpgid(0, 0);
        if (captureOutput) {
            ::dup2(pipeFds[1], 1);
            ::dup2(pipeFds[1], 2);
        }
        // Standard input comes from /dev/null, so the program never waits on the test's input.
        if (devnull >= 0) ::dup2(devnull, 0);
        // A program not found on PATH, or an execve that fails, leaves the child to exit with 127;
        // _exit skips the stdio flushing and exit handlers copied from the parent.
        if (!program.empty()) ::execve(program.c_str(), args.data(), envp.data());
        ::_exit(127);
    }
    if (devnull >= 0) ::close(devnull);
    if (captureOutput) {
        ::close(pipeFds[1]);
        FOutFd = pipeFds[0];
    }
}

ChildProcess::~ChildProcess() {
    if (!FExit) {
        Terminate();
        // SIGTERM first, then SIGKILL to the program, then SIGKILL to the direct child itself
        // (runuser, when it is used) if the program's death did not end it.
        if (!Wait(std::chrono::seconds(3))) {
            Signal(SIGKILL);
            if (!Wait(std::chrono::seconds(1))) ::kill(FPid, SIGKILL);
            Wait(std::chrono::seconds(3));
        }
    }
    if (FOutFd >= 0) ::close(FOutFd);
}

pid_t ChildProcess::Pid() {
    if (!FThroughRunuser) return FPid;
    // runuser starts the program a moment after it has started itself.
    for (int attempt = 0; attempt < 400; ++attempt) {
        // The cached pid counts only while runuser is still its parent, so a pid reused by another
        // process is not returned.
        if (FProgramPid > 0 && ParentOf(FProgramPid) == FPid) return FProgramPid;
        if (!Running()) return -1;
        FProgramPid = ChildOf(FPid);
        if (FProgramPid > 0) return FProgramPid;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

void ChildProcess::Signal(int signal) {
    if (FExit || FPid <= 0) return;
    const pid_t target = Pid();
    if (target > 0) ::kill(target, signal);
}

void ChildProcess::Drain(bool block) {
    if (FOutFd < 0) return;
    char buffer[4096];
    while (true) {
        pollfd p{FOutFd, POLLIN, 0};
        // Non-blocking reads stop as soon as nothing is waiting; blocking reads stop after 200 ms
        // of silence.
        if (::poll(&p, 1, block ? 200 : 0) <= 0) return;
        const ssize_t n = ::read(FOutFd, buffer, sizeof buffer);
        // End of file or a read error closes the pipe for good, so later calls return at once.
        if (n <= 0) {
            ::close(FOutFd);
            FOutFd = -1;
            return;
        }
        FOutput.append(buffer, static_cast<size_t>(n));
    }
}

bool ChildProcess::Running() {
    if (FExit) return false;
    // Reading while the child runs keeps a full pipe from stalling a child that writes a lot,
    // which would then never exit.
    Drain(false);
    int status = 0;
    const pid_t r = ::waitpid(FPid, &status, WNOHANG);
    if (r == FPid) {
        // A child killed by SIGTERM (15) gives 143.
        FExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // The rest of the output is read until end of file, or until 200 ms pass without data.
        Drain(true);
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Polls every 10 ms; a zero timeout still checks once.
    while (Running()) {
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return FExit;
}

void ChildProcess::Terminate() { Signal(SIGTERM); }

ChildProcess::Env Overlay(ChildProcess::Env base, const ChildProcess::Env& top) {
    for (const auto& [name, value] : top) {
        // A removal and a value for the same NAME can't both stay: base {"HOME": "/a"} with top
        // {"-HOME": ""} gives {"-HOME": ""}, and the reverse gives {"HOME": "/a"}.
        if (name.front() == '-') {
            base.erase(name.substr(1));
        } else {
            base.erase("-" + name);
        }
        base[name] = value;
    }
    return base;
}

RunResult Run(const std::vector<std::string>& argv, const ChildProcess::Env& env,
              std::chrono::milliseconds timeout, const std::string& user) {
    ChildProcess child(argv, env, true, user);
    RunResult result;
    auto exit = child.Wait(timeout);
    // On time-out Exit is -1 and Output holds what came so far; the child is then stopped as it
    // goes out of scope.
    result.Exit = exit ? *exit : -1;
    result.Output = child.Output();
    return result;
}

}  // namespace dravemo::test
