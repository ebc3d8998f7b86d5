// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/ProgramEntry.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>

#include "app/CommandChannel.h"
#include "app/ExitDeadline.h"
#include "app/FolderChooser.h"
#include "app/SettingsResetNotice.h"
#include "app/TFrmDravemo.h"
#include "app/WebPageModuleLoader.h"
#include "output/WebPWriter.h"
#include "platform/PlatformFactory.h"
#include "platform/ProgramFiles.h"
#include "platform/ProgramModule.h"
#include "recording/EncoderLocation.h"
#include "recording/PlatformEncoderCommandLine.h"
#include "services/Translation.h"

// The capture sound and icons live in a static library: register them explicitly.
static void RegisterResources() { Q_INIT_RESOURCE(resources); }

namespace dravemo {

namespace {

bool IsCaptureSwitch(const QString& argument) {
    return argument == QStringLiteral("/capture") || argument == QStringLiteral("--capture");
}

// How long a request waits for a running instance that does not listen yet (it is starting
// up), and how often it tries.
constexpr int kReachWaitMs = 5000;
constexpr int kReachStepMs = 100;
// How long the program may take to unwind once the end of the session was handled.
constexpr std::chrono::seconds kEndSessionExitDeadline{10};

// Sends the message to the instance that holds the lock. While nothing listens, the request is
// tried again for up to kReachWaitMs; when the lock comes free meanwhile (that instance ended)
// this process takes it and the result is nullopt. Throws NoAnswerError when the instance
// cannot be reached in time or does not answer.
std::optional<int32_t> SendToRunning(const WindowMessage& message, InstanceLocator& locator,
                                     InstanceLock& lock, const std::function<void(int)>& sleepMs) {
    for (int waited = 0;; waited += kReachStepMs) {
        if (const auto answer = locator.Send(message)) return answer;
        if (lock.TryAcquire()) return std::nullopt;
        if (waited >= kReachWaitMs) {
            throw NoAnswerError("Dravemo is running but took no request within " +
                                std::to_string(kReachWaitMs / 1000) + " s.");
        }
        sleepMs(kReachStepMs);
    }
}

int HandOver(const QString& firstArgument, InstanceLocator& locator, InstanceLock& lock,
             const std::function<void()>& runFirstInstance, const std::function<void(int)>& sleepMs,
             std::ostream& err) {
    if (IsCaptureSwitch(firstArgument)) {
        const auto answer = SendToRunning(
            {WM_COPYDATA, 1, CopyDataBlock(QStringLiteral(R"({"command":"capture"})"))}, locator,
            lock, sleepMs);
        if (!answer) {
            err << "dravemo: Dravemo is not running; start it first.\n";
            return kExitNoInstance;
        }
        return *answer == 1 ? 0 : kExitNotCaptured;
    }
    if (firstArgument == QStringLiteral("/uninst")) {
        const bool found = locator.WindowExists();
        if (found) locator.Send({WM_USER, 2, {}});
        for (int check = 0; check < 10; ++check) {
            if (!found || !locator.WindowExists()) break;
            sleepMs(100);
        }
        return 0;
    }
    // A second start asks the running one to show its window, unless started with "/start".
    // Should that one end before it could be asked, this start runs in its place.
    if (lock.TryAcquire() || (firstArgument != QStringLiteral("/start") &&
                              !SendToRunning({WM_USER, 1, {}}, locator, lock, sleepMs))) {
        runFirstInstance();
    }
    return 0;
}

}  // namespace

void RegisterProgramResources() { RegisterResources(); }

int ProgramEntry(const QString& firstArgument, InstanceLocator& locator, InstanceLock& lock,
                 const std::function<void()>& runFirstInstance,
                 const std::function<void(int)>& sleepMs, std::ostream& err) {
    try {
        return HandOver(firstArgument, locator, lock, runFirstInstance, sleepMs, err);
    } catch (const NoAnswerError& e) {
        err << "dravemo: " << e.what() << "\n";
        return kExitNoAnswer;
    }
}

void RunFirstInstance(int& argc, char** argv, const QString& firstArgument) {
    QApplication app(argc, argv);
    RegisterProgramResources();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Dravemo"));
    DesktopPorts desktop = CreateDesktopPorts();
    StartTranslation(*desktop.Shell);
    // Before the settings are first read: a file that cannot be read is reported.
    const SettingsResetNotice resetNotice(*desktop.Reg, *desktop.Boxes,
                                          QApplication::applicationName());
    const std::unique_ptr<EncoderCommandLine> encoderCommandLine = PlatformEncoderCommandLine();
    // Outlives the main window and the web page window it owns, whose code is the module's.
    WebPageModuleLoader webPageModule(
        ModuleLocations(ExecutableDir(), QString::fromLatin1(kWebPageModuleFile)));
    ProgramPorts ports{
        *desktop.Reg,
        *desktop.Autostart,
        *desktop.Shell,
        *desktop.Boxes,
        *desktop.Sound,
        *desktop.Wm,
        *desktop.Screen,
        *desktop.Ocr,
        *desktop.Keys,
        *desktop.Processes,
        *encoderCommandLine,
        *desktop.Http,
        desktop.MakeTrayIcon,
        [] { return WebPLibraryAvailable(); },
        [] { return EncoderPath(); },
        [](QString& folder) { return ChooseFolder(folder); },
        [&](const WebPageWindowHooks& hooks) {
            std::unique_ptr<WebPageWindow> window = webPageModule.MakeWindow(*desktop.Reg, hooks);
            if (!window) {
                std::fprintf(stderr, "dravemo: the web page module cannot be loaded:\n%s\n",
                             qPrintable(webPageModule.Failure()));
            }
            return window;
        },
        desktop.Streams.get()};
    // Listening from the moment the lock is held: a second start or "/uninst" during the
    // start-up message boxes is served inside their loops, by the window being made.
    desktop.Server->Listen([](const WindowMessage& message) {
        return FrmDravemo ? FrmDravemo->HandleWindowMessage(message) : 0;
    });
    TFrmDravemo window(ports, firstArgument);
    desktop.Session->OnEndSession([&window] {
        window.WmQueryEndSession();
        // The video is finished and every setting was written when it changed: should the
        // message loops not unwind (a box of another component, a stuck handler), the process
        // still ends.
        ArmExitDeadline(kEndSessionExitDeadline);
    });
    // A quit request served during start-up ended the program before its loop ran.
    if (window.Quitting()) {
        desktop.Server.reset();
        return;
    }
    if (firstArgument != QStringLiteral("/start")) {
        // Centred on the screen, as the message loop shows it.
        if (const QScreen* screen = window.screen()) {
            const QRect area = screen->availableGeometry();
            window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
        }
        window.show();
    }
    QApplication::exec();
    // The server goes before the window it calls into.
    desktop.Server.reset();
}

}  // namespace dravemo
