// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEnginePage>
#include <memory>

#include "capture/web/PageWait.h"
#include "capture/web/TFrmIExplorer.h"
#include "capture/web/TWebBrowser.h"
#include "platform/posix/RegistryFile.h"
#include "tests/support/PageServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestPages.h"
#include "tests/support/VirtualDisplay.h"

namespace dravemo::test {

// The application of the web tests: on a virtual display of its own (the browser engine draws
// through the window system), made once for the whole test program. Smooth scrolling is on, as
// in a desktop browser, so that a page's "scroll-behavior: smooth" really animates.
inline QApplication& WebApplication() {
    static VirtualDisplay display("1280x1024x24");
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --enable-smooth-scrolling");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    return TestApplication();
}

// A web page window over a real registry file, and a loopback server for the test's pages.
class WebFixture : public ::testing::Test {
protected:
    WebFixture() { WebApplication(); }

    // Runs the event loop until `condition` holds or the time-out passes; its last value.
    template <typename F>
    static bool Until(F condition, int waitMs = 30000) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > waitMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    // A new window, shown, with its blank page loaded.
    std::unique_ptr<TFrmIExplorer> Open() {
        auto window =
            std::make_unique<TFrmIExplorer>(registry, WebPageWindowHooks{[this] { ++closings; }});
        window->show();
        EXPECT_TRUE(Until([&] { return window->WB->HasDocument(); }));
        return window;
    }
    // Types the address into the address box as given and presses Enter; true once the page
    // has loaded (the address box shows its location).
    bool Load(TFrmIExplorer& window, const std::string& typed, const std::string& location) {
        bool finished = false;
        const auto connection = QObject::connect(&window.WB->Page(), &QWebEnginePage::loadFinished,
                                                 [&] { finished = true; });
        window.Edit1->setText(QString::fromStdString(typed));
        window.Edit1KeyEnter();
        const bool loaded = Until([&] {
            return finished && !window.WB->page()->isLoading() &&
                   window.Edit1->text() == QString::fromStdString(location);
        });
        QObject::disconnect(connection);
        return loaded;
    }
    // The value of a script in the window's page.
    static QVariant Js(TFrmIExplorer& window, const QString& script) {
        PageWait wait(window.WB->Page());
        return wait.Run(script, 10000).value_or(QVariant());
    }
    std::string Write(const std::string& name, const std::string& html) {
        BandPages::Write(folder / name, html);
        return server.Url(name);
    }

    TempDir folder;
    PageServer server{folder.Path()};
    RegistryFile registry{QString::fromStdString((folder / "registry.reg").string())};
    int closings = 0;
};

}  // namespace dravemo::test
