// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/VirtualDisplay.h"

namespace dravemo::test {

// One user's desktop for an end-to-end test: a private display with a window manager (or a
// desktop the test has started), a clean home folder and runtime folder, and the real dravemo
// binary started in them.
class DravemoSession {
public:
    // `screenSize` is the virtual screen as Xvfb takes it ("1280x800x24").
    explicit DravemoSession(const std::string& screenSize = "1280x800x24",
                            WindowManagerKind windowManager = WindowManagerKind::Openbox);
    // On a desktop that outlives the session; dravemo runs there as the desktop's account, in
    // the desktop's runtime folder, with a home folder of its own.
    explicit DravemoSession(const TestDesktop& desktop);
    ~DravemoSession();

    ChildProcess::Env Env() const;
    // The X display the program's windows go to.
    std::string DisplayName() const { return Env().at("DISPLAY"); }
    // Starts dravemo with the arguments; it keeps running until stopped or the object goes.
    // With `captureOutput` its standard output and error are kept, to be read after it ended.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& arguments = {},
                                        bool captureOutput = false);
    // Runs dravemo with the arguments to its end.
    RunResult Run(const std::vector<std::string>& arguments,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits until a running instance answers on its socket.
    bool WaitForInstance(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The ids of the visible windows whose title matches the regular expression.
    std::vector<std::string> VisibleWindows(const std::string& title = "^Dravemo$") const;
    // Runs a helper program (xdotool, xwininfo...) on the session's desktop as its account.
    RunResult RunThere(const std::vector<std::string>& argv,
                       std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

    std::optional<int32_t> Send(uint32_t message, uint32_t param, const QByteArray& payload = {});
    // Sends a command text as another program does (UTF-16 with its NUL, dwData 1).
    std::optional<int32_t> SendCommand(const QString& json, uint32_t dwData = 1);

    std::string RuntimeFolder() const { return Env().at("XDG_RUNTIME_DIR") + "/dravemo"; }
    std::filesystem::path Home() const { return home.Path(); }
    // The user's desktop folder, where captures are saved by default.
    std::filesystem::path Desktop() const { return home.Path() / "Desktop"; }
    std::filesystem::path RegistryPath() const {
        return home.Path() / ".config" / "dravemo" / "registry.reg";
    }
    // Writes settings into the user's registry file before the program starts, after
    // BaseSettings.
    void WriteSettings(const std::string& valueLines) const;
    // Empties the desktop folder.
    void ClearDesktopFolder() const;

    TempDir home;
    // The runtime folder on a display of its own; a desktop brings its own.
    TempDir runtime;
    // More environment for the program, applied last (a test's own service addresses).
    ChildProcess::Env Extra;
    // Value lines every WriteSettings writes first.
    std::string BaseSettings;

private:
    // Gives the home folder to the desktop's account, which the program runs as.
    void HandOverHome() const;
    // Sends a message through dravemo_send run as the desktop's account: the program answers
    // only its own account. `arguments` are dravemo_send's after the runtime folder.
    std::optional<int32_t> SendFromAccount(const std::vector<std::string>& arguments,
                                           std::chrono::milliseconds timeout) const;

    // A display of its own, when no desktop was given.
    std::unique_ptr<VirtualDisplay> FOwnDisplay;
    const TestDesktop& FDesktop;
};

// The file names in a folder, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

// The files mapped into the process `pid` (its /proc maps) whose path contains one of
// `fragments`, each once.
std::vector<std::string> MappedFiles(pid_t pid, const std::vector<std::string>& fragments);

}  // namespace dravemo::test
