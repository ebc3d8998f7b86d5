// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/PosixConsoleChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/posix/CommandLineSplit.h"
#include "platform/posix/PosixPipes.h"

extern char** environ;

namespace dravemo {
namespace {

[[noreturn]] void ThrowCode(int code, const char* what) {
    throw std::system_error(code, std::generic_category(), what);
}

// pidfd calls through syscall: the C library's declarations of them are unusable from C++ in
// some versions.
int PidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
int PidfdKill(int pidFd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidFd, signal, nullptr, 0));
}

// Strings and the null-terminated pointer array over them, as exec wants them.
class CStringArray {
public:
    void Add(std::string text) { FStrings.push_back(std::move(text)); }
    char** Get() {
        FPointers.clear();
        for (std::string& s : FStrings) FPointers.push_back(s.data());
        FPointers.push_back(nullptr);
        return FPointers.data();
    }
    bool Empty() const { return FStrings.empty(); }
    const std::string& First() const { return FStrings.front(); }

private:
    std::vector<std::string> FStrings;
    std::vector<char*> FPointers;
};

// The program's full path as exec wants it: a name without a folder is looked up on PATH.
// Empty when no executable file is found, with `error` saying why.
std::string ResolveProgram(const std::string& program, int& error) {
    error = ENOENT;
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;
    while (begin <= folders.size()) {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos) end = folders.size();
        // An empty entry names the current folder.
        const std::string folder = end > begin ? folders.substr(begin, end - begin) : std::string(".");
        const std::string candidate = folder + '/' + program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
            error = EACCES;
        }
        begin = end + 1;
    }
    return {};
}

// What the program's process does between fork and exec: only calls that are safe in a
// child of a threaded process. On failure the error number goes to `report` and it exits.
[[noreturn]] void ExecProgram(const char* path, char** argv, char** envp, const int* copies,
                              int count, const char* dir, int nice, pid_t keeper, int report) {
    auto fail = [report](int code) {
        while (::write(report, &code, sizeof code) < 0 && errno == EINTR) {
        }
        ::_exit(127);
    };
    // The program ends when Dravemo does, even when Dravemo is killed: an encoder finishes
    // its file on SIGTERM instead of recording on with no one to stop it. Its parent is the
    // single-threaded keeper, so the signal comes once (a threaded parent sends it again for
    // every thread that ends, and a second one makes an encoder give up its file).
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != keeper) ::_exit(127);
    // A write to a pipe whose reader has gone fails instead of killing the program: an encoder
    // whose Dravemo was killed still finishes its file.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    for (int target = 0; target < count; ++target)
        if (::dup2(copies[target], target) < 0) fail(errno);
    // Everything else is closed but the report, which closes itself at exec.
    if ((report > count && ::syscall(SYS_close_range, count, report - 1, 0) < 0) ||
        ::syscall(SYS_close_range, report + 1, ~0U, 0) < 0) {
        for (int fd = count; fd < 65536; ++fd) {
            if (fd != report) ::close(fd);
        }
    }
    if (dir != nullptr && ::chdir(dir) < 0) fail(errno);
    if (nice != 0) ::setpriority(PRIO_PROCESS, 0, nice);
    ::execve(path, argv, envp);
    fail(errno);
    ::_exit(127);
}

// The keeper: a process forked from Dravemo that starts the program and ends as it ends
// (its exit code, or its signal), so that Dravemo sees the program's end through it. It dies
// with Dravemo, and the program then gets SIGTERM once.
[[noreturn]] void RunKeeper(const char* path, char** argv, char** envp, const int* copies,
                            int count, const char* dir, int nice, pid_t parent, int report) {
    sigset_t none;
    sigemptyset(&none);
    struct sigaction initial {};
    initial.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &initial, nullptr);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    const pid_t keeper = ::getpid();
    const pid_t program = ::fork();
    if (program < 0) {
        const int code = errno;
        while (::write(report, &code, sizeof code) < 0 && errno == EINTR) {
        }
        ::_exit(127);
    }
    if (program == 0) ExecProgram(path, argv, envp, copies, count, dir, nice, keeper, report);
    // The keeper holds none of Dravemo's descriptors: pipes must see their ends.
    if (::syscall(SYS_close_range, 0, ~0U, 0) < 0) {
        for (int fd = 0; fd < 65536; ++fd) ::close(fd);
    }
    int status = 0;
    while (::waitpid(program, &status, 0) < 0) {
        if (errno != EINTR) ::_exit(127);
    }
    if (WIFSIGNALED(status)) {
        // Dies of the same signal, without a core file of its own.
        const int signal = WTERMSIG(status);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::sigaction(signal, &initial, nullptr);
        ::kill(keeper, signal);
        ::_exit(128 + signal);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// The nice value for the priority class flags that lower the priority; 0 for the others.
int NiceFor(uint32_t priority) {
    if (priority & 0x40) return 19;    // idle
    if (priority & 0x4000) return 10;  // below normal
    return 0;
}

}  // namespace

std::unique_ptr<PosixConsoleChild> PosixConsoleChild::Start(const ConsoleLaunch& launch) {
    if (launch.Input == nullptr || launch.Output == nullptr)
        throw std::invalid_argument("a console child needs its standard pipes");
    CStringArray argv;
    for (const QString& argument : SplitCommandLine(launch.CommandLine))
        argv.Add(QFile::encodeName(argument).toStdString());
    if (argv.Empty()) throw std::invalid_argument("empty command line");
    CStringArray envp;
    if (!launch.Environment.isEmpty()) {
        for (char** entry = environ; *entry != nullptr; ++entry) envp.Add(*entry);
        for (const QString& entry : launch.Environment) envp.Add(entry.toStdString());
    }

    // The child's descriptors 0, 1, 2, 3, ... come from copies above that range, so that no
    // dup2 overwrites a source still to be copied; everything from there up is closed.
    std::vector<int> sources = {PipeFd(*launch.Input), PipeFd(*launch.Output),
                                PipeFd(*launch.Output)};
    for (PipeReader* extra : launch.ExtraInputs) sources.push_back(PipeFd(*extra));
    const int firstFree = static_cast<int>(sources.size());
    std::vector<UniqueFd> copies;
    std::vector<int> copyFds;
    for (int target = 0; target < firstFree; ++target) {
        UniqueFd copy(::fcntl(sources[target], F_DUPFD_CLOEXEC, firstFree));
        if (!copy.Valid()) ThrowCode(errno, "fcntl");
        copyFds.push_back(copy.Get());
        copies.push_back(std::move(copy));
    }
    int lookupError = 0;
    const std::string program = ResolveProgram(argv.First(), lookupError);
    if (program.empty()) ThrowCode(lookupError, "exec");
    const QByteArray dir = QFile::encodeName(launch.CurrentDir);
    char** arguments = argv.Get();
    char** environment = envp.Empty() ? environ : envp.Get();
    // The child reports an exec failure through this pipe; its closing at exec means success.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) < 0) ThrowCode(errno, "pipe2");
    UniqueFd reportRead(report[0]);
    UniqueFd reportLow(report[1]);
    // Above the child's numbered descriptors, so that no dup2 there overwrites it.
    UniqueFd reportWrite(::fcntl(reportLow.Get(), F_DUPFD_CLOEXEC, firstFree));
    if (!reportWrite.Valid()) ThrowCode(errno, "fcntl");
    reportLow = UniqueFd();
    const pid_t parent = ::getpid();
    const int nice = NiceFor(launch.Priority);
    const pid_t pid = ::fork();
    if (pid < 0) ThrowCode(errno, "fork");
    if (pid == 0)
        RunKeeper(program.c_str(), arguments, environment, copyFds.data(), firstFree,
                  dir.isEmpty() ? nullptr : dir.constData(), nice, parent, reportWrite.Get());
    // Also here, so that the group exists whichever side runs first.
    ::setpgid(pid, pid);
    reportWrite = UniqueFd();
    int code = 0;
    ssize_t got;
    do {
        got = ::read(reportRead.Get(), &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof code)) {
        ::waitpid(pid, nullptr, 0);
        ThrowCode(code, "exec");
    }
    UniqueFd pidFd(PidfdOpen(pid));
    if (!pidFd.Valid()) {
        const int code = errno;
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ThrowCode(code, "pidfd_open");
    }
    return std::unique_ptr<PosixConsoleChild>(new PosixConsoleChild(pid, std::move(pidFd)));
}

PosixConsoleChild::~PosixConsoleChild() {
    if (FExitCode) return;
    Terminate(0);
    Reap(true);
}

void PosixConsoleChild::Reap(bool block) {
    if (FExitCode) return;
    siginfo_t info{};
    int result;
    do {
        result = ::waitid(P_PIDFD, static_cast<id_t>(FPidFd.Get()), &info,
                          WEXITED | (block ? 0 : WNOHANG));
    } while (result < 0 && errno == EINTR);
    if (result < 0 || info.si_pid == 0) return;
    if (info.si_code == CLD_EXITED) {
        FExitCode = static_cast<uint32_t>(info.si_status);
    } else if (FTerminateCode && info.si_status == SIGKILL) {
        FExitCode = *FTerminateCode;
    } else {
        FExitCode = 128u + static_cast<uint32_t>(info.si_status);
    }
}

std::optional<uint32_t> PosixConsoleChild::ExitCode() {
    Reap(false);
    return FExitCode;
}

void PosixConsoleChild::Terminate(uint32_t exitCode) {
    // The child is not reaped yet, so its process and group number cannot have been reused.
    if (ExitCode()) return;
    FTerminateCode = exitCode;
    if (::kill(-FPid, SIGKILL) < 0) PidfdKill(FPidFd.Get(), SIGKILL);
}

}  // namespace dravemo
