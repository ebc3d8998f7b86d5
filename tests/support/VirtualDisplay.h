// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDesktop.h"

namespace dravemo::test {

// The window manager of a virtual display: none, openbox (configured without key bindings), or
// KWin in its X11 mode without compositing, which hides the utility windows of applications that
// are not active as desktops that run it do.
enum class WindowManagerKind { None, Openbox, KWin };

// A private X display for one test: Xvfb on a free display number, with a window manager. Sets
// DISPLAY in this process while it lives, so that in-process X clients and children started
// afterwards use it.
class VirtualDisplay : public TestDesktop {
public:
    explicit VirtualDisplay(const std::string& size = "1280x800x24",
                            WindowManagerKind windowManager = WindowManagerKind::Openbox);
    ~VirtualDisplay() override;

    const std::string& Name() const { return FName; }
    // Environment entries that point a child at this display.
    ChildProcess::Env Env() const override { return {{"DISPLAY", FName}}; }

private:
    // Starts the window manager and waits until it frames windows.
    void StartWindowManager(WindowManagerKind kind);

    std::string FName;
    std::string FPreviousDisplay;
    std::unique_ptr<ChildProcess> FXvfb;
    // The window manager's own settings and runtime files, never the user's.
    TempDir FWindowManagerHome;
    std::unique_ptr<ChildProcess> FWindowManager;
};

}  // namespace dravemo::test
