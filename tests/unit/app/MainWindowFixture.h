// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "app/TFrmDravemo.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakeLoginAutostart.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/FakeSoundPlayer.h"
#include "platform/fake/FakeTextRecognizer.h"
#include "platform/fake/FakeTrayIcon.h"
#include "platform/fake/FakeWindowManager.h"
#include "platform/posix/PosixConsoleProcesses.h"
#include "platform/posix/RegistryFile.h"
#include "recording/X11GrabCommandLine.h"
#include "services/Translation.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/unit/app/FakeWebPageWindow.h"

inline void RegisterProgramResources() { Q_INIT_RESOURCE(resources); }

namespace dravemo::test {

// The test program's application object, with the program's resources and the catalogue
// loaded once, in English.
inline QApplication& MainWindowApplication() {
    static bool started = false;
    QApplication& app = TestApplication();
    if (!started) {
        started = true;
        RegisterProgramResources();
        FakeDesktop english;
        StartTranslation(english);
    }
    return app;
}

// The main window over a real settings file and fakes of everything else.
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture() {
        MainWindowApplication();
        screen.Screens = {{{0, 0, 800, 600}, true}};
        desktop.Folder = QString::fromStdString((home / "Desktop").string());
    }
    std::unique_ptr<TFrmDravemo> Create(const QString& argument = {}) {
        return std::make_unique<TFrmDravemo>(ports, argument);
    }
    std::optional<RegValue> Stored(const QString& name) {
        return registry.Read(QStringLiteral("Software\\Orvantel\\Dravemo"), name);
    }
    void Store(const QString& name, const RegValue& value) {
        registry.Write(QStringLiteral("Software\\Orvantel\\Dravemo"), name, value);
    }
    // Runs the event loop until `condition` holds or the time-out passes; its last value.
    template <typename F>
    bool ProcessEventsUntil(F condition, int waitMs = 5000) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > waitMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return true;
    }
    // Runs the event loop until quit() or the time-out; true when the program asked to quit.
    bool QuitRequested(int waitMs = 2000) {
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        timeout.start(waitMs);
        return QCoreApplication::exec() == 0;
    }

    TempDir home;
    RegistryFile registry{QString::fromStdString((home / "registry.reg").string())};
    FakeLoginAutostart autostart;
    FakeDesktop desktop;
    FakeMessageBoxes boxes;
    FakeSoundPlayer sound;
    FakeWindowManager windowManager;
    FakeScreenSource screen;
    FakeTextRecognizer ocr;
    FakeHotKeys hotkeys;
    FakeTrayIcon* tray = nullptr;
    bool webp = true;
    // Recordings run a stand-in for the encoder as a real child process.
    PosixConsoleProcesses processes;
    X11GrabCommandLine encoderCommandLine{QStringLiteral(":0")};
    QString encoder = QStringLiteral(DRAVEMO_FAKE_ENCODER);
    // No server unless a test gives the client an answer.
    FakeHttpClient http;
    QString chosenFolder;
    // Every web page window made, while it exists.
    std::vector<QPointer<FakeWebPageWindow>> webWindows;
    // False: the web page module cannot be loaded, and no window is made.
    bool webPageModule = true;
    ProgramPorts ports{registry,
                       autostart,
                       desktop,
                       boxes,
                       sound,
                       windowManager,
                       screen,
                       ocr,
                       hotkeys,
                       processes,
                       encoderCommandLine,
                       http,
                       [this] {
                           auto icon = std::make_unique<FakeTrayIcon>();
                           tray = icon.get();
                           return icon;
                       },
                       [this] { return webp; },
                       [this] { return encoder; },
                       [this](QString& folder) {
                           if (chosenFolder.isEmpty()) return false;
                           folder = chosenFolder;
                           return true;
                       },
                       [this](const WebPageWindowHooks& hooks) -> std::unique_ptr<WebPageWindow> {
                           if (!webPageModule) return nullptr;
                           auto window = std::make_unique<FakeWebPageWindow>(hooks);
                           webWindows.push_back(window.get());
                           return window;
                       },
                       nullptr};
};

}  // namespace dravemo::test
