// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "tests/support/wayland/SessionProcesses.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TempDir.h"

namespace dravemo::test {

namespace {

// Whether a process has ended (gone, or a zombie that its parent has not collected).
bool Gone(pid_t pid) {
    // The state letter follows the last ')', not the first space, because the command name in
    // parentheses may itself hold spaces or ')'. An unreadable stat file counts as gone.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return true;
    const size_t end = stat.rfind(')');
    return end == std::string::npos || stat.compare(end + 1, 3, " Z ") == 0 ||
           stat.compare(end + 1, 3, " X ") == 0;
}

}  // namespace

SessionProcesses::SessionProcesses(std::string user, uid_t uid, std::filesystem::path runtimeFolder,
                                   std::filesystem::path logFolder)
    : FUser(std::move(user)),
      FUid(uid),
      FRuntimeFolder(std::move(runtimeFolder)),
      FLogFolder(std::move(logFolder)) {}

SessionProcesses::~SessionProcesses() { StopAll(); }

// sh receives the log path as $0 and the program's arguments as $@, so both output streams are
// appended to <name>.log. Names may repeat. The returned reference stays valid until StopAll,
// since each process lives behind its own pointer.
ChildProcess& SessionProcesses::Launch(const std::string& name,
                                       const std::vector<std::string>& argv,
                                       const ChildProcess::Env& env) {
    // The shell hands its process over to the program (exec), so the process id stays the
    // program's.
    std::vector<std::string> command{"sh", "-c", "exec \"$@\" >>\"$0\" 2>&1",
                                     (FLogFolder / (name + ".log")).string()};
    command.insert(command.end(), argv.begin(), argv.end());
    FPrograms.emplace_back(name, std::make_unique<ChildProcess>(command, env, false, FUser));
    return *FPrograms.back().second;
}

void SessionProcesses::Stop(const std::string& name) {
    for (auto& [started, process] : FPrograms) {
        if (started == name) process->Terminate();
    }
}

// Only the first program launched under `name` is checked; a name never launched counts as ended.
bool SessionProcesses::Ended(const std::string& name) {
    for (auto& [started, process] : FPrograms) {
        if (started == name) return !process->Running();
    }
    return true;
}

// The deque holds at most `lines` lines while reading, so a limit of 0 or less gives empty text,
// as does a missing log. Each kept line is indented by two spaces.
std::string SessionProcesses::LogTail(const std::string& name, int lines) const {
    std::istringstream in(ReadFile(FLogFolder / (name + ".log")));
    std::deque<std::string> last;
    for (std::string line; std::getline(in, line);) {
        last.push_back(line);
        if (static_cast<int>(last.size()) > lines) last.pop_front();
    }
    std::string text;
    for (const std::string& line : last) text += "  " + line + "\n";
    return text;
}

std::string SessionProcesses::LogTails(int lines) const {
    std::string text;
    for (const auto& [name, process] : FPrograms) {
        text += name + ".log:\n" + LogTail(name, lines);
    }
    return text;
}

// Programs are destroyed newest first. Then any process of the account that still carries this
// runtime folder gets SIGTERM, is polled every 20 ms for up to 3 seconds, and gets SIGKILL if it
// remains.
void SessionProcesses::StopAll() {
    // The compositor ends its own Xwayland; the portals and the bus go after their clients.
    while (!FPrograms.empty()) {
        FPrograms.back().second.reset();
        FPrograms.pop_back();
    }
    std::vector<pid_t> left = Stragglers();
    for (pid_t pid : left) ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
        std::erase_if(left, Gone);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (pid_t pid : left) ::kill(pid, SIGKILL);
}

// A process counts only if /proc lists it under the account's uid, it is not this process, and one
// NUL-separated entry of its environment equals the mark exactly, so a folder whose name merely
// starts with this one does not match. Processes whose environment cannot be read are skipped.
std::vector<pid_t> SessionProcesses::Stragglers() const {
    const std::string mark = "XDG_RUNTIME_DIR=" + FRuntimeFolder.string();
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        struct stat st {};
        if (pid == ::getpid() || ::stat(entry.path().c_str(), &st) != 0 || st.st_uid != FUid) {
            continue;
        }
        std::istringstream environment(ReadFile(entry.path() / "environ"));
        for (std::string variable; std::getline(environment, variable, '\0');) {
            if (variable == mark) {
                found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

}  // namespace dravemo::test
