// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/PlatformFactory.h"
#include "platform/ProgramFiles.h"
#include "platform/ProgramModule.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/linux/PortalCastStreams.h"
#include "platform/linux/SessionKind.h"
#include "platform/portal/DesktopOnlyHotKeys.h"
#include "platform/portal/PortalHotKeys.h"
#include "platform/portal/PortalRequest.h"
#include "platform/portal/PortalScreenSource.h"
#include "platform/portal/PortalScreenshot.h"
#include "platform/posix/FlockInstanceLock.h"
#include "platform/posix/MessageFraming.h"
#include "platform/posix/PosixConsoleProcesses.h"
#include "platform/posix/PosixSessionEvents.h"
#include "platform/posix/RegistryFile.h"
#include "platform/posix/RuntimeFolder.h"
#include "platform/posix/SocketInstanceLocator.h"
#include "platform/posix/SocketMessageServer.h"
#include "platform/qt/ModuleSoundPlayer.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtTrayIcon.h"
#include "platform/qt/SoundModule.h"
#include "platform/sway/SwayIpc.h"
#include "platform/sway/SwayScreenSource.h"
#include "platform/tesseract/TesseractLanguages.h"
#include "platform/tesseract/TesseractModule.h"
#include "platform/tesseract/TesseractModuleRecognizer.h"
#include "platform/x11/X11WindowManager.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbHotKeys.h"
#include "platform/x11/XcbScreenSource.h"
#include "platform/xdg/XdgAutostart.h"
#include "platform/xdg/XdgDesktop.h"

namespace dravemo {

namespace {

// The capture key: an X11 key grab in an X11 session. In a Wayland session a grab on the
// session's X server would hear the key only while one of the program's own windows has the
// focus (and on some desktops the key as well as the desktop's binding), so there the desktop
// binds it through the portal, or nothing does.
std::unique_ptr<HotKeys> CreateHotKeys(SessionKind session) {
    if (session == SessionKind::X11) return std::make_unique<XcbHotKeys>();
    if (PortalHasInterface(QDBusConnection::sessionBus(),
                           QStringLiteral("org.freedesktop.portal.GlobalShortcuts"))) {
        return std::make_unique<PortalHotKeys>(QStringLiteral("capture"),
                                               QStringLiteral("Capture the screen"));
    }
    return std::make_unique<DesktopOnlyHotKeys>();
}

// The IPC socket of sway (or another compositor that speaks its protocol) that the session
// names; nullptr when there is none, or nobody answers on it.
std::unique_ptr<SwayIpc> ConnectToSway() {
    const QByteArray socket = qgetenv("SWAYSOCK");
    if (socket.isEmpty()) return nullptr;
    try {
        return std::make_unique<SwayIpc>(socket.toStdString());
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

}  // namespace

InstancePorts CreateInstancePorts() {
    const std::string folder = RuntimeFolder();
    return {std::make_unique<FlockInstanceLock>(folder),
            std::make_unique<SocketInstanceLocator>(folder)};
}

void PrepareToolkit() {
    if (CurrentSession() == SessionKind::Wayland &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

bool CanShowWindows() {
    // Another Qt platform (offscreen, Wayland) needs no X display.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb")) return true;
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
    try {
        XcbConnection probe("");
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

NoticePorts CreateNoticePorts() {
    return {std::make_unique<QtMessageBoxes>(), std::make_unique<XdgDesktop>()};
}

ProgramLocations DescribeLocations() {
    return {RegistryFile::DefaultPath().toStdString(),
            RuntimeFolderPath() + "/" + framing::kSocketName};
}

DesktopPorts CreateDesktopPorts() {
    DesktopPorts ports;
    ports.Reg = std::make_unique<RegistryFile>(RegistryFile::DefaultPath());
    ports.Autostart = std::make_unique<XdgAutostart>();
    ports.Shell = std::make_unique<XdgDesktop>();
    ports.Boxes = std::make_unique<QtMessageBoxes>();
    ports.Sound = std::make_unique<ModuleSoundPlayer>(
        ModuleLocations(ExecutableDir(), QString::fromLatin1(kSoundModuleFile)));
    const SessionKind session = CurrentSession();
    if (session == SessionKind::Wayland) {
        // The session's X server sees the program's windows but none of the desktop's pixels,
        // and the pointer only over its own windows.
        XcbScreenOptions xwayland;
        xwayland.PointerOnlyOverOwnWindows = true;
        std::unique_ptr<ScreenSource> layout = std::make_unique<XcbScreenSource>(xwayland);
        std::unique_ptr<SwayIpc> sway = ConnectToSway();
        const bool knowsAllWindows = sway != nullptr;
        if (sway) layout = std::make_unique<SwayScreenSource>(std::move(sway), std::move(layout));
        ports.Screen = std::make_unique<PortalScreenSource>(
            std::move(layout), std::make_unique<PortalScreenshot>(), knowsAllWindows);
        // Sway shows its X server's windows whole, whatever their shapes.
        ports.Wm = std::make_unique<X11WindowManager>(true, !knowsAllWindows);
        ports.Streams = std::make_unique<PortalCastStreams>();
    } else {
        ports.Screen = std::make_unique<XcbScreenSource>();
        ports.Wm = std::make_unique<X11WindowManager>();
    }
    ports.Session = std::make_unique<PosixSessionEvents>();
    ports.Server = std::make_unique<SocketMessageServer>(RuntimeFolder());
    ports.Ocr = std::make_unique<TesseractModuleRecognizer>(
        ModuleLocations(ExecutableDir(), QString::fromLatin1(kTesseractModuleFile)),
        DefaultTesseractDataFolder(), PreferredLanguagesFromEnvironment());
    ports.Keys = CreateHotKeys(session);
    ports.Processes = std::make_unique<PosixConsoleProcesses>();
    ports.Http = std::make_unique<CurlHttpClient>();
    ports.MakeTrayIcon = [] { return std::make_unique<QtTrayIcon>(); };
    return ports;
}

}  // namespace dravemo
