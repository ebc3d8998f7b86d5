// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>
#include <thread>

#include "output/ClipboardOutput.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/unit/output/OutputTestBitmaps.h"

namespace dravemo {
namespace {

// An X application on a private display; the clipboard is served from its event loop.
class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The platform has to be chosen before the application is constructed, because
        // QGuiApplication reads QT_QPA_PLATFORM only once, when it starts.
        qputenv("QT_QPA_PLATFORM", "xcb");
        App = std::make_unique<QGuiApplication>(Argc, Argv);
    }
    // The application is destroyed here, which is before the fixture's members such as Display are
    // destroyed.
    void TearDown() override { App.reset(); }

    // Runs xclip to read the clipboard as `target`, serving the selection meanwhile.
    std::string ReadClipboard(const std::string& target) {
        // xclip runs with the private display's environment. It can only finish once this process,
        // which owns the clipboard, has answered its selection request.
        test::ChildProcess xclip({"xclip", "-selection", "clipboard", "-t", target, "-o"},
                                 Display.Env(), true);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Events are pumped while xclip runs because the selection is served from this thread's
        // event loop. A plain wait would stall until the 30-second limit.
        while (xclip.Running() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // On failure, xclip's output is printed next to its exit code.
        EXPECT_EQ(xclip.Wait(std::chrono::seconds(1)), 0) << xclip.Output();
        return xclip.Output();
    }

    // A 640x480 display at depth 24 with no window manager.
    test::VirtualDisplay Display{"640x480x24", test::WindowManagerKind::None};
    int Argc = 1;
    // Qt keeps references to argc and argv, so they are members that live as long as App.
    char Name[8] = "test";
    char* Argv[2] = {Name, nullptr};
    std::unique_ptr<QGuiApplication> App;
    FakeMessageBoxes Boxes;
};

TEST_F(X11ClipboardTest, OtherProgramsReadTheImageExactly) {
    // Noise pixels make any changed, swapped or dropped pixel visible in the comparison at the end
    // of the test.
    const TBitmap bitmap = test::NoiseBitmap(37, 23, TPixelFormat::pf32bit);
    BitmapToClipboard(bitmap, Boxes, QStringLiteral("Dravemo"));
    const test::DecodedImage png = test::DecodePngRgb(ReadClipboard("image/png"));
    ASSERT_EQ(png.Width, 37);
    ASSERT_EQ(png.Height, 23);
    EXPECT_EQ(png.Pixels, test::BitmapRgb(bitmap).Pixels);
    // An empty list of message boxes means the copy reported no failure.
    EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(X11ClipboardTest, OtherProgramsReadTheText) {
    TextToClipboard(QStringLiteral("1E90FF 색"), Boxes, QStringLiteral("Dravemo"));
    // The non-ASCII character checks that the text reaches other programs as UTF-8.
    EXPECT_EQ(ReadClipboard("UTF8_STRING"), "1E90FF 색");
    EXPECT_TRUE(Boxes.Boxes.empty());
}

}  // namespace
}  // namespace dravemo
