// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "tests/e2e/DravemoSession.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "platform/posix/SocketInstanceLocator.h"

namespace dravemo::test {

DravemoSession::DravemoSession(const std::string& screenSize, WindowManagerKind windowManager)
    : FOwnDisplay(std::make_unique<VirtualDisplay>(screenSize, windowManager)),
      FDesktop(*FOwnDisplay) {
    ::chmod(runtime.Str().c_str(), 0700);
    std::filesystem::create_directories(Desktop());
}

DravemoSession::DravemoSession(const TestDesktop& desktop) : FDesktop(desktop) {
    // A runtime folder left by the program of an earlier session on the same desktop.
    std::filesystem::remove_all(RuntimeFolder());
    std::filesystem::create_directories(Desktop());
    HandOverHome();
}

DravemoSession::~DravemoSession() {
    if (!FOwnDisplay) {
        std::error_code ignored;
        std::filesystem::remove_all(RuntimeFolder(), ignored);
    }
}

ChildProcess::Env DravemoSession::Env() const {
    ChildProcess::Env env{
        {"XDG_RUNTIME_DIR", runtime.Str()},
        {"QT_QPA_PLATFORM", "xcb"},
        {"LANG", "en_US.UTF-8"},
        {"-LC_ALL", ""},
        {"-LC_MESSAGES", ""},
        // The program finds out itself what kind of session it runs in.
        {"-DRAVEMO_SESSION", ""},
        // No real service: the announcement check is off, uploads go to a closed port.
        {"DRAVEMO_ANNOUNCE_URL", ""},
        {"DRAVEMO_UPLOAD_HOST", "http://127.0.0.1:9"}};
    env = Overlay(env, FDesktop.Env());
    env = Overlay(env, {{"HOME", home.Str()}, {"-XDG_CONFIG_HOME", ""}});
    return Overlay(env, Extra);
}

std::unique_ptr<ChildProcess> DravemoSession::Start(const std::vector<std::string>& arguments,
                                                    bool captureOutput) {
    std::vector<std::string> argv{DRAVEMO_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(argv, Env(), captureOutput, FDesktop.User());
}

RunResult DravemoSession::Run(const std::vector<std::string>& arguments,
                              std::chrono::milliseconds timeout) {
    std::vector<std::string> argv{DRAVEMO_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test::Run(argv, Env(), timeout, FDesktop.User());
}

RunResult DravemoSession::RunThere(const std::vector<std::string>& argv,
                                   std::chrono::milliseconds timeout) const {
    return test::Run(argv, Env(), timeout, FDesktop.User());
}

bool DravemoSession::WaitForInstance(std::chrono::milliseconds timeout) {
    if (!FDesktop.User().empty()) {
        // The program answers only its own account: the message goes from there.
        return WaitUntil(
            [&] {
                return SendFromAccount({"0x0400", "0"}, timeout).has_value();
            },
            timeout);
    }
    SocketInstanceLocator locator(RuntimeFolder());
    if (!WaitUntil([&] { return locator.WindowExists(); }, timeout)) return false;
    // The socket listens before the start-up has run; a message that is ignored (WM_USER with
    // another parameter) is answered once the main window handles messages, after the start-up.
    try {
        SocketInstanceLocator patient(RuntimeFolder(), timeout);
        return patient.Send({0x0400, 0, {}}).has_value();
    } catch (const NoAnswerError&) {
        return false;
    }
}

std::vector<std::string> DravemoSession::VisibleWindows(const std::string& title) const {
    const RunResult r = RunThere({"xdotool", "search", "--onlyvisible", "--name", title});
    std::vector<std::string> ids;
    std::istringstream lines(r.Output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) ids.push_back(line);
    }
    return ids;
}

std::optional<int32_t> DravemoSession::Send(uint32_t message, uint32_t param,
                                            const QByteArray& payload) {
    // Generous: some requests wait for the user (a drag) or run slowly under the sanitizers.
    constexpr auto patience = std::chrono::minutes(2);
    if (!FDesktop.User().empty()) {
        if (!payload.isEmpty()) throw std::logic_error("only command texts go from the account");
        return SendFromAccount({std::to_string(message), std::to_string(param)}, patience);
    }
    SocketInstanceLocator locator(RuntimeFolder(), patience);
    return locator.Send({message, param, payload});
}

std::optional<int32_t> DravemoSession::SendCommand(const QString& json, uint32_t dwData) {
    if (!FDesktop.User().empty()) {
        return SendFromAccount({"0x004A", std::to_string(dwData), json.toStdString()},
                               std::chrono::minutes(2));
    }
    QByteArray block;
    for (QChar c : json) {
        block.append(static_cast<char>(c.unicode() & 0xFF));
        block.append(static_cast<char>(c.unicode() >> 8));
    }
    block.append(2, '\0');
    return Send(0x004A, dwData, block);
}

std::optional<int32_t> DravemoSession::SendFromAccount(const std::vector<std::string>& arguments,
                                                       std::chrono::milliseconds timeout) const {
    // dravemo_send waits up to two minutes for an answer; it answers 3 when there is none.
    std::vector<std::string> argv{DRAVEMO_SEND, RuntimeFolder()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const RunResult r = RunThere(argv, timeout + std::chrono::seconds(5));
    // The answer is the last line; warnings of the tools may come before it.
    const size_t end = r.Output.find_last_not_of('\n');
    const size_t start = end == std::string::npos ? 0 : r.Output.find_last_of('\n', end) + 1;
    int answer = 0;
    if (r.Exit != 0 || std::sscanf(r.Output.c_str() + start, "%d", &answer) != 1) {
        return std::nullopt;
    }
    return answer;
}

void DravemoSession::WriteSettings(const std::string& valueLines) const {
    WriteFile(RegistryPath(),
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n" +
                  BaseSettings + valueLines + "\r\n");
    HandOverHome();
}

void DravemoSession::ClearDesktopFolder() const {
    std::filesystem::remove_all(Desktop());
    std::filesystem::create_directories(Desktop());
    HandOverHome();
}

void DravemoSession::HandOverHome() const {
    // The folder is made with the owner's permissions only, as a home folder is.
    if (FDesktop.User().empty()) return;
    HandOver(home.Path(), FDesktop.User());
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> MappedFiles(pid_t pid, const std::vector<std::string>& fragments) {
    std::istringstream maps(ReadFile("/proc/" + std::to_string(pid) + "/maps"));
    std::vector<std::string> found;
    std::string line;
    while (std::getline(maps, line)) {
        const size_t path = line.find('/');
        if (path == std::string::npos) continue;
        const std::string file = line.substr(path);
        const bool wanted = std::any_of(fragments.begin(), fragments.end(), [&](const auto& f) {
            return file.find(f) != std::string::npos;
        });
        if (wanted && std::find(found.begin(), found.end(), file) == found.end()) {
            found.push_back(file);
        }
    }
    return found;
}

}  // namespace dravemo::test
