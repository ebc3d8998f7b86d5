// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>

#include "capture/WebPageWindow.h"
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
#include "recording/EncoderCommandLine.h"

namespace dravemo {

class ConsoleProcesses;

// The platform services the main window and everything it owns use, handed in by the program
// entry (the real adapters) or by a test (fakes).
struct ProgramPorts {
    Registry& Reg;
    LoginAutostart& Autostart;
    Desktop& Shell;
    MessageBoxes& Boxes;
    SoundPlayer& Sound;
    // Requests to the window manager: activation, taskbar presence.
    WindowManager& Wm;
    ScreenSource& Screen;
    TextRecognizer& Ocr;
    HotKeys& Keys;
    // Child programs (the recording encoder) and the encoder's command line of this platform.
    ConsoleProcesses& Processes;
    const EncoderCommandLine& Encoder;
    // HTTP and HTTPS requests (the update check, the image upload).
    HttpClient& Http;
    // Makes the notification-area icon when the start-up sequence reaches it.
    std::function<std::unique_ptr<TrayIcon>()> MakeTrayIcon;
    // Whether the WebP codec library can be found.
    std::function<bool()> HasWebPLibrary;
    // The recording encoder's full path; empty when there is none.
    std::function<QString()> FindEncoder;
    // Lets the user choose a folder, starting at `folder`; true with the choice in `folder`,
    // false when cancelled.
    std::function<bool(QString& folder)> SelectFolder;
    // Makes the web page window (the browser engine lives outside the application library).
    MakeWebPageWindowFn MakeWebPageWindow;
    // Where recordings take their frames from a screen stream (a Wayland session); null where
    // they grab the screen themselves.
    ScreenStreams* Streams;
};

}  // namespace dravemo
