// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ConsoleProcesses.h"
#include "platform/Desktop.h"
#include "platform/HotKeys.h"
#include "platform/HttpClient.h"
#include "platform/InstanceChannel.h"
#include "platform/LoginAutostart.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "platform/ScreenSource.h"
#include "platform/ScreenStream.h"
#include "platform/SessionEvents.h"
#include "platform/SoundPlayer.h"
#include "platform/TextRecognizer.h"
#include "platform/TrayIcon.h"
#include "platform/WindowManager.h"

namespace dravemo {

// What the program entry needs before the user interface exists: finding a running instance
// and the instance lock.
struct InstancePorts {
    std::unique_ptr<InstanceLock> Lock;
    std::unique_ptr<InstanceLocator> Locator;
};
// Throws RuntimeFolderError when the per-user runtime folder cannot be used.
InstancePorts CreateInstancePorts();

// Chooses the toolkit's window system for this session before the application object exists:
// in a Wayland session the program's windows still go through the session's X server, since
// the region frame, the overlays and the floating windows need absolute places on the screen.
// A platform the user chose (QT_QPA_PLATFORM) is kept.
void PrepareToolkit();

// Whether windows can be shown at all (a display answers). The application object cannot be
// made without one, so this is asked before making it.
bool CanShowWindows();

// What telling the user that the program cannot start needs: message boxes, and the desktop
// for the user's language. Made once the application object exists.
struct NoticePorts {
    std::unique_ptr<MessageBoxes> Boxes;
    std::unique_ptr<Desktop> Shell;
};
NoticePorts CreateNoticePorts();

// Where this user's instance keeps its files, as the command-line help names them.
struct ProgramLocations {
    std::string SettingsFile;
    std::string MessageSocket;
};
// Computes the paths only: creates and contacts nothing.
ProgramLocations DescribeLocations();

// The adapters of the running program, made once the application object exists.
struct DesktopPorts {
    std::unique_ptr<Registry> Reg;
    std::unique_ptr<LoginAutostart> Autostart;
    std::unique_ptr<Desktop> Shell;
    std::unique_ptr<MessageBoxes> Boxes;
    std::unique_ptr<SoundPlayer> Sound;
    std::unique_ptr<WindowManager> Wm;
    std::unique_ptr<ScreenSource> Screen;
    // Live streams of a monitor for recordings, where the screen source cannot keep up with
    // them (a Wayland session); null where recordings grab the screen themselves.
    std::unique_ptr<ScreenStreams> Streams;
    std::unique_ptr<SessionEvents> Session;
    std::unique_ptr<MessageServer> Server;
    std::unique_ptr<TextRecognizer> Ocr;
    std::unique_ptr<HotKeys> Keys;
    std::unique_ptr<ConsoleProcesses> Processes;
    std::unique_ptr<HttpClient> Http;
    std::function<std::unique_ptr<TrayIcon>()> MakeTrayIcon;
};
// Throws std::runtime_error when an adapter cannot work here (no display, say).
DesktopPorts CreateDesktopPorts();

}  // namespace dravemo
