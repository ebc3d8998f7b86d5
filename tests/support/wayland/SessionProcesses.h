// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace dravemo::test {

// The long-running programs of one desktop session: started as the session's account with their
// output in log files, and stopped by process id, last started first. Helpers that the session
// bus started on its own are found afterwards by the session's runtime folder in their
// environment, so that processes of other sessions and tests stay untouched.
class SessionProcesses {
public:
    // `user` as runuser takes it (empty: this process's account) and its id; every program of
    // the session has XDG_RUNTIME_DIR=`runtimeFolder`.
    SessionProcesses(std::string user, uid_t uid, std::filesystem::path runtimeFolder,
                     std::filesystem::path logFolder);
    ~SessionProcesses();
    SessionProcesses(const SessionProcesses&) = delete;
    SessionProcesses& operator=(const SessionProcesses&) = delete;

    // Starts a program; its standard output and error go to the log file `name`.log.
    ChildProcess& Launch(const std::string& name, const std::vector<std::string>& argv,
                         const ChildProcess::Env& env);
    // The program started under `name` has ended; its log says why.
    bool Ended(const std::string& name);
    // Asks the program started under `name` to end (SIGTERM).
    void Stop(const std::string& name);
    // The last lines of a program's log.
    std::string LogTail(const std::string& name, int lines = 25) const;
    // The last lines of every program's log, each under its name.
    std::string LogTails(int lines) const;
    // Stops every program of the session.
    void StopAll();

private:
    // The processes of the account that carry the session's runtime folder.
    std::vector<pid_t> Stragglers() const;

    std::string FUser;
    uid_t FUid;
    std::filesystem::path FRuntimeFolder;
    std::filesystem::path FLogFolder;
    std::vector<std::pair<std::string, std::unique_ptr<ChildProcess>>> FPrograms;
};

}  // namespace dravemo::test
