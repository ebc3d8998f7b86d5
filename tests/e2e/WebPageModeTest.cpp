// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <thread>

#include "tests/e2e/DravemoSession.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/support/ImageDecoding.h"
#include "tests/support/PageServer.h"
#include "tests/support/TestPages.h"

namespace dravemo::test {
namespace {

// Appended to a test page's title by the page itself once it has loaded with all its frames.
const std::string kLoaded = " - loaded";
const std::string kOnLoad = "<script>addEventListener('load', function () { document.title += '" +
                            kLoaded + "'; });</script>";

// A page 30000 pixels wide, wider than the engine draws.
const std::string kWidePage =
    "<html><head><title>Wide</title></head><body style=\"margin:0\"><div "
    "style=\"width:30000px;height:300px;background:#0a0\"></div>" +
    kOnLoad + "</body></html>";

// The web page mode as a user drives it: the mode chosen in the main window's list, the
// address typed into the web page window after Alt+D, the capture asked for by command.
class WebPageMode : public ::testing::Test {
protected:
    void SetUp() override {
        char target[16];
        std::snprintf(target, sizeof target, "%08x", saveTo);
        session.WriteSettings("\"saveto\"=dword:" + std::string(target) +
                              "\r\n\"mouse\"=dword:00000000\r\n");
        ChildProcess::Env env = session.Env();
        // The browser engine's own code frees some objects with a size the sanitizer does not
        // expect; as root it runs without its sandbox.
        env["ASAN_OPTIONS"] = "detect_leaks=0:new_delete_type_mismatch=0";
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1";
        dravemo = std::make_unique<ChildProcess>(std::vector<std::string>{DRAVEMO_BINARY}, env);
        ASSERT_TRUE(session.WaitForInstance());
        ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }));
        mainWindow = session.VisibleWindows().front();
        ChooseWebPageMode();
    }
    void Keys(std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            test::Run({"xdotool", "key", key}, session.Env());
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
        }
    }
    // Opens the mode list with the mouse, the main window raised above the web window: its
    // current item is highlighted.
    void OpenModeList() {
        test::Run({"xdotool", "windowactivate", "--sync", mainWindow}, session.Env());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Geometry g = WindowGeometry(mainWindow, session.Env());
        test::Run({"xdotool", "mousemove", std::to_string(g.X + 80), std::to_string(g.Y + 40),
                   "click", "1"},
                  session.Env());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // Opens the mode list and picks its sixth item with the keyboard.
    void ChooseWebPageMode() {
        OpenModeList();
        Keys({"Down", "Down", "Down", "Down", "Down", "Return"});
        ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 2; },
                              std::chrono::seconds(30)))
            << "the web page window opens with its mode";
        for (const std::string& id : session.VisibleWindows()) {
            if (id != mainWindow) webWindow = id;
        }
    }
    // Alt+D in the web page window, the address, Enter; true once the page has loaded with its
    // frames (its title then ends in kLoaded, see kOnLoad). Typed
    // again when the title does not come: keys typed into a window still being raised are lost.
    bool Open(const std::string& url, const std::string& title) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            test::Run({"xdotool", "windowactivate", "--sync", webWindow}, session.Env());
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Keys({"alt+d"});
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            test::Run({"xdotool", "type", "--delay", "30", url}, session.Env());
            Keys({"Return"});
            if (WaitUntil(
                    [&] { return !session.VisibleWindows("^" + title + kLoaded + "$").empty(); },
                    std::chrono::seconds(20))) {
                return true;
            }
        }
        return false;
    }
    // Clicks the page at (x, y) of its own coordinates (below the address bar).
    void ClickPage(int x, int y) {
        const Geometry g = WindowGeometry(webWindow, session.Env());
        test::Run({"xdotool", "mousemove", std::to_string(g.X + x), std::to_string(g.Y + 37 + y),
                   "click", "1"},
                  session.Env());
    }
    // Captures and decodes the one new file.
    DecodedImage Capture(const std::string& name) {
        EXPECT_EQ(session.SendCommand(R"({"command":"capture"})"), 1);
        const auto file = session.Desktop() / name;
        EXPECT_TRUE(std::filesystem::exists(file)) << name;
        return DecodePngRgb(ReadFile(file));
    }
    std::string Write(const std::string& name, const std::string& html) {
        BandPages::Write(pages / name, html);
        return server.Url(name);
    }
    // The text of the message box that a capture request opened, as the user reads it; the
    // box is then closed with Enter and the request's answer awaited. The clipboard's formats
    // are noted while the box is open.
    std::string CaptureFailureText() {
        auto answer = std::async(std::launch::async,
                                 [&] { return session.SendCommand(R"({"command":"capture"})"); });
        std::string box;
        EXPECT_TRUE(WaitUntil(
            [&] {
                for (const std::string& id : session.VisibleWindows()) {
                    if (id != mainWindow) box = id;
                }
                return !box.empty();
            },
            std::chrono::seconds(60)))
            << "a message box";
        std::string text;
        if (!box.empty()) {
            clipboardTargets =
                test::Run({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"},
                          session.Env())
                    .Output;
            WaitUntil(
                [&] {
                    text = ReadWindowText(box, session.Home() / "box.png", session.Env());
                    return text.find("captured") != std::string::npos;
                },
                std::chrono::seconds(20));
            test::Run({"xdotool", "windowactivate", "--sync", box}, session.Env());
            Keys({"Return"});
        }
        EXPECT_EQ(answer.get(), 1);
        return text;
    }

    int saveTo = 0;  // the target the program starts with
    std::string clipboardTargets;
    DravemoSession session;
    TempDir pages;
    PageServer server{pages.Path()};
    std::unique_ptr<ChildProcess> dravemo;
    std::string mainWindow;
    std::string webWindow;
};

// Every band at its rows, across the width.
::testing::AssertionResult BandsInPlace(const DecodedImage& image, int height) {
    for (int top = 0; top < height; top += BandPages::kBand) {
        for (int y : {top + 1, top + BandPages::kBand / 2, top + BandPages::kBand - 2}) {
            for (int x : {1, image.Width / 2, image.Width - 2}) {
                if (image.Rgb(x, y) != BandPages::ColourAt(y)) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is " << std::hex << image.Rgb(x, y)
                           << " instead of " << BandPages::ColourAt(y);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(WebPageMode, TallPagesAreSavedWholeWithEveryBandInPlace) {
    ASSERT_TRUE(
        Open(Write("b3000.html", BandPages::Html(3000, "Bands 3000", kOnLoad)), "Bands 3000"));
    const DecodedImage short_ = Capture("D-001.png");
    ASSERT_TRUE(short_.Valid());
    EXPECT_EQ(short_.Height, 3000);
    EXPECT_GT(short_.Width, 600);
    EXPECT_TRUE(BandsInPlace(short_, 3000));

    ASSERT_TRUE(
        Open(Write("b20000.html", BandPages::Html(20000, "Bands 20000", kOnLoad)), "Bands 20000"));
    const DecodedImage tall = Capture("D-002.png");
    ASSERT_TRUE(tall.Valid());
    EXPECT_EQ(tall.Height, 20000);
    EXPECT_EQ(tall.Width, short_.Width);
    EXPECT_TRUE(BandsInPlace(tall, 20000));
}

TEST_F(WebPageMode, AFrameFromAnotherOriginLeavesTheExtentGatheredBeforeIt) {
    Write("frame2500.html", BandPages::Html(2500, "f1"));
    Write("frame9000.html", BandPages::Html(9000, "f2"));
    Write("frame6000.html", BandPages::Html(6000, "f3"));
    const std::string frames =
        "<iframe src=\"frame2500.html\" height=\"50\"></iframe><iframe src=\"" +
        server.Url("frame9000.html", "localhost") +
        "\" height=\"50\"></iframe><iframe src=\"frame6000.html\" height=\"50\"></iframe>";
    ASSERT_TRUE(
        Open(Write("frames.html", BandPages::Html(1000, "Frames", frames + kOnLoad)), "Frames"));
    const DecodedImage image = Capture("D-001.png");
    ASSERT_TRUE(image.Valid());
    EXPECT_EQ(image.Height, 2500);
    EXPECT_TRUE(BandsInPlace(image, 1000));
}

TEST_F(WebPageMode, PopUpsOpenNothing) {
    Write("target.html", "<html><head><title>Popup target</title></head><body>x</body></html>");
    Write("next.html", "<html><head><title>Next page</title></head><body>y</body></html>");
    const std::string page = Write(
        "popups.html",
        "<html><head><title>Popups</title><style>body{margin:0}a,button{display:block;"
        "width:300px;height:150px;margin:0;border:0}</style></head><body>"
        "<a href=\"target.html\" target=\"_blank\" style=\"background:#f00\">new window</a>"
        "<button onclick=\"window.open('target.html')\" style=\"background:#0f0\">open</button>"
        "<a href=\"next.html\" style=\"background:#00f\">next</a>" +
            kOnLoad + "</body></html>");
    ASSERT_TRUE(Open(page, "Popups"));
    ClickPage(100, 75);
    ClickPage(100, 225);
    // Clicked last: once it has taken effect, so would have the clicks before it.
    ClickPage(100, 375);
    ASSERT_TRUE(WaitUntil([&] { return !session.VisibleWindows("^Next page$").empty(); },
                          std::chrono::seconds(30)));
    EXPECT_TRUE(session.VisibleWindows("^Popup target$").empty());
    EXPECT_EQ(session.VisibleWindows(".").size(), 2u) << "the main window and the web window";
}

TEST_F(WebPageMode, ClosingTheWebWindowGoesBackToFullScreen) {
    ASSERT_EQ(test::Run({"wmctrl", "-i", "-c", webWindow}, session.Env()).Exit, 0);
    ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }));
    // The next capture is of the screen.
    const DecodedImage image = Capture("D-001.png");
    EXPECT_EQ(image.Width, 1280);
    EXPECT_EQ(image.Height, 800);
    EXPECT_NE(ReadFile(session.RegistryPath()).find("\"area\"=dword:00000000"), std::string::npos);
}

TEST_F(WebPageMode, ChoosingTheModeAgainKeepsTheBrowserWindowAndItsPage) {
    ASSERT_TRUE(Open(Write("kept.html", BandPages::Html(1000, "Kept", kOnLoad)), "Kept"));
    OpenModeList();
    Keys({"Return"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(session.VisibleWindows("^Kept" + kLoaded + "$"), std::vector<std::string>{webWindow})
        << "the same window, with its page";
    EXPECT_EQ(session.VisibleWindows(".").size(), 2u) << "the main window and the web window";
    // Still the web page mode: the capture is of the page, not of the screen.
    const DecodedImage image = Capture("D-001.png");
    ASSERT_TRUE(image.Valid());
    EXPECT_EQ(image.Height, 1000);
    EXPECT_TRUE(BandsInPlace(image, 1000));
}

TEST_F(WebPageMode, AnAddressWithoutASchemeLoads) {
    Write("plain.html", BandPages::Html(750, "Plain", kOnLoad));
    ASSERT_TRUE(Open("127.0.0.1:" + std::to_string(server.Port()) + "/plain.html", "Plain"));
    const DecodedImage image = Capture("D-001.png");
    ASSERT_TRUE(image.Valid());
    EXPECT_EQ(image.Height, 750);
    EXPECT_TRUE(BandsInPlace(image, 750));
}

// A page wider than the engine draws: the box says the page could not be captured and why, and
// no file is written.
TEST_F(WebPageMode, AFailedCaptureSaysWhyAndWritesNothing) {
    ASSERT_TRUE(Open(Write("wide.html", kWidePage), "Wide"));
    const std::string text = CaptureFailureText();
    EXPECT_NE(text.find("The web page could not be captured."), std::string::npos) << text;
    EXPECT_NE(text.find("The page is 30025 pixels wide; at most 16000 pixels can be drawn."),
              std::string::npos)
        << text;
    EXPECT_EQ(FilesIn(session.Desktop()), std::vector<std::string>{});
}

// The same with the clipboard target: the box says why, and the clipboard receives no image.
class WebPageModeToClipboard : public WebPageMode {
protected:
    WebPageModeToClipboard() { saveTo = 7; }
};

TEST_F(WebPageModeToClipboard, AFailedCaptureSaysWhyAndCopiesNothing) {
    ASSERT_TRUE(Open(Write("wide.html", kWidePage), "Wide"));
    const std::string text = CaptureFailureText();
    EXPECT_NE(text.find("The page is 30025 pixels wide"), std::string::npos) << text;
    EXPECT_EQ(clipboardTargets.find("image/"), std::string::npos) << clipboardTargets;
}

}  // namespace
}  // namespace dravemo::test
