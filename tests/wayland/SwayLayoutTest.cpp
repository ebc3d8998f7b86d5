// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// Sway with two outputs: the layout the compositor's IPC socket tells matches what swaymsg and
// the X server report, windows are captured without a picker, pixel for pixel as the desktop's
// own screenshot shows them, and full-screen captures take the monitor under the pointer where
// the session knows it, else the focused output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/sway/SwayIpc.h"
#include "platform/sway/SwayScreenSource.h"
#include "platform/x11/XcbScreenSource.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/support/ScopedEnv.h"
#include "tests/wayland/DesktopFixture.h"
#include "tests/wayland/PatternCheck.h"

namespace dravemo::test {
namespace {

using nlohmann::json;

// The second output, right of the first (1280 x 800 at the origin).
constexpr ScreenRect kSecond{1280, 0, 640, 480};
// The layout's extent.
constexpr int kLayoutWidth = 1920, kLayoutHeight = 800;

// The compositor's own windows are named by their container ids above the X window ids.
WindowId Container(int64_t id) { return static_cast<WindowId>(uint64_t{1} << 32 | uint64_t(id)); }

// What differs between a capture and the rectangle of a screenshot it should equal; empty when
// every pixel is the same.
std::string DifferenceFrom(const DecodedImage& shot, const DecodedImage& screen, ScreenRect r) {
    if (shot.Width != r.Width || shot.Height != r.Height) {
        return "the capture is " + std::to_string(shot.Width) + " x " +
               std::to_string(shot.Height) + ", not " + std::to_string(r.Width) + " x " +
               std::to_string(r.Height);
    }
    long differing = 0;
    for (int y = 0; y < r.Height; ++y) {
        for (int x = 0; x < r.Width; ++x)
            differing += shot.Rgb(x, y) != screen.Rgb(r.X + x, r.Y + y);
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ";
}

// The part of a picture inside a rectangle.
DecodedImage Cut(const DecodedImage& picture, ScreenRect r) {
    DecodedImage part;
    part.Width = r.Width;
    part.Height = r.Height;
    for (int y = 0; y < r.Height; ++y) {
        const uint8_t* row = picture.At(r.X, r.Y + y);
        part.Pixels.insert(part.Pixels.end(), row, row + size_t(r.Width) * 3);
    }
    return part;
}

class SwayTwoOutputs : public OnWaylandDesktop<Sway> {
protected:
    static void SetUpTestSuite() {
        OnWaylandDesktop<Sway>::SetUpTestSuite();
        if (!desktop) return;
        try {
            Swaymsg("create_output");
            Swaymsg("output HEADLESS-2 resolution 640x480 position 1280 0");
            // The pointer stays where the test put it when the focus moves to another output.
            Swaymsg("mouse_warping none");
            // This process reads the layout through the session's X server as well.
            const RunResult admitted = desktop->Run({"xhost", "+si:localuser:root"});
            if (admitted.Exit != 0) throw std::runtime_error("xhost: " + admitted.Output);
        } catch (const std::exception& e) {
            broken = e.what();
        }
    }
    void SetUp() override {
        // Each test's picture comes up on the first output.
        if (desktop && broken.empty()) Swaymsg("focus output HEADLESS-1");
        OnWaylandDesktop<Sway>::SetUp();
    }
    void TearDown() override {
        pointer.reset();
        xlogo.reset();
        second.reset();
        OnWaylandDesktop<Sway>::TearDown();
    }

    static void Swaymsg(const std::string& command) {
        const RunResult done = desktop->Run({"swaymsg", command});
        if (done.Exit != 0) throw std::runtime_error("swaymsg " + command + ": " + done.Output);
    }
    static json SwayAnswer(const std::string& type) {
        const RunResult answer = desktop->Run({"swaymsg", "-r", "-t", type});
        if (answer.Exit != 0) throw std::runtime_error("swaymsg -t " + type + ": " + answer.Output);
        return json::parse(answer.Output);
    }
    // The windows of the tree that `match` picks.
    static std::vector<json> Windows(const std::function<bool(const json&)>& match) {
        std::vector<json> found;
        std::function<void(const json&)> walk = [&](const json& node) {
            if (node.contains("shell") && match(node)) found.push_back(node);
            for (const char* key : {"nodes", "floating_nodes"}) {
                for (const json& child : node[key]) walk(child);
            }
        };
        walk(SwayAnswer("get_tree"));
        return found;
    }
    // The one window that `match` picks, once there is one.
    static json Window(const std::function<bool(const json&)>& match) {
        std::vector<json> found;
        EXPECT_TRUE(WaitUntil([&] { return (found = Windows(match)).size() == 1; }))
            << found.size() << " windows match";
        return found.empty() ? json() : found.front();
    }
    static bool OnSecondOutput(const json& window) { return window["rect"]["x"] >= kSecond.X; }
    static bool IsPicture(const json& window) { return window["app_id"] == "dravemo-test-picture"; }
    static bool IsXlogo(const json& window) { return window["window"].is_number(); }

    // Moves the pointer to a point of the layout, a device of the test's own moving it there.
    void MovePointer(int x, int y) {
        auto next = desktop->Start({DRAVEMO_SWAY_POINTER, std::to_string(x), std::to_string(y),
                                    std::to_string(kLayoutWidth), std::to_string(kLayoutHeight)},
                                   true);
        ASSERT_TRUE(WaitUntil([&] {
            next->Running();
            return next->Output().find("at ") != std::string::npos;
        })) << next->Output();
        // The last device goes only now that another one keeps the seat's pointer.
        pointer = std::move(next);
    }
    // A second picture client, fullscreen on the second output; its container.
    json ShowSecondPicture() {
        Swaymsg("focus output HEADLESS-2");
        second = std::make_unique<PictureOnScreen>(*desktop);
        return Window([](const json& w) { return IsPicture(w) && OnSecondOutput(w); });
    }
    // xlogo on the X server, on the focused output; its container.
    json ShowXlogo() {
        xlogo = desktop->Start({"xlogo"});
        return Window(IsXlogo);
    }
    // Where the window's own content is, within its borders and below its title bar.
    static ScreenRect ContentOf(const json& window) {
        const json& rect = window["rect"];
        const json& inside = window["window_rect"];
        return {rect["x"].get<int32_t>() + inside["x"].get<int32_t>(),
                rect["y"].get<int32_t>() + inside["y"].get<int32_t>(), inside["width"],
                inside["height"]};
    }
    static std::string Criteria(const json& window) {
        return "[con_id=" + std::to_string(window["id"].get<int64_t>()) + "] ";
    }
    DecodedImage Screenshot() {
        const std::filesystem::path file = desktop->PortalScreenshot();
        DecodedImage picture = DecodePngRgb(ReadFile(file));
        std::filesystem::remove(file);
        return picture;
    }
    DecodedImage Saved(const std::string& name) const {
        return DecodePngRgb(ReadFile(session->Desktop() / name));
    }
    // Has the running program capture once; the picture it saved.
    DecodedImage CaptureOnce() {
        const std::vector<std::string> before = FilesIn(session->Desktop());
        EXPECT_EQ(session->SendCommand(R"({"command":"capture"})"), 1);
        for (const std::string& name : FilesIn(session->Desktop())) {
            if (std::find(before.begin(), before.end(), name) == before.end()) return Saved(name);
        }
        ADD_FAILURE() << "no new file";
        return {};
    }

    std::unique_ptr<PictureOnScreen> second;
    std::unique_ptr<ChildProcess> xlogo;
    std::unique_ptr<ChildProcess> pointer;
};

// The layout read in this process, as the program reads it: the compositor's socket and the
// session's X server.
struct SwayLayout {
    explicit SwayLayout(const ChildProcess::Env& env)
        : authority("XAUTHORITY", env.count("XAUTHORITY") ? env.at("XAUTHORITY").c_str() : nullptr),
          xserver(std::make_unique<XcbScreenSource>(Options(env))),
          screen(std::make_unique<SwayIpc>(env.at("SWAYSOCK")),
                 std::make_unique<XcbScreenSource>(Options(env))) {}
    static XcbScreenOptions Options(const ChildProcess::Env& env) {
        XcbScreenOptions options;
        options.Display = env.at("DISPLAY");
        options.PointerOnlyOverOwnWindows = true;
        return options;
    }
    ScopedEnv authority;
    std::unique_ptr<XcbScreenSource> xserver;
    SwayScreenSource screen;
};

TEST_F(SwayTwoOutputs, TheLayoutIsWhatSwayAndTheXServerReport) {
    const json picture = Window([](const json& w) { return IsPicture(w) && !OnSecondOutput(w); });
    const json secondPicture = ShowSecondPicture();
    Swaymsg(Criteria(secondPicture) + "fullscreen disable");
    const json x = ShowXlogo();
    const WindowId xlogoId{x["window"].get<uint64_t>()};
    SwayLayout layout(desktop->Env());

    // The outputs as sway places them, and as the X server sees them.
    std::vector<Monitor> monitors = layout.screen.Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].Bounds, (ScreenRect{0, 0, 1280, 800}));
    EXPECT_TRUE(monitors[0].Primary);
    EXPECT_EQ(monitors[1].Bounds, kSecond);
    EXPECT_TRUE(monitors[1].Focused);
    const std::vector<Monitor> xMonitors = layout.xserver->Monitors();
    ASSERT_EQ(xMonitors.size(), 2u);
    EXPECT_EQ(xMonitors[0].Bounds, monitors[0].Bounds);
    EXPECT_EQ(xMonitors[1].Bounds, monitors[1].Bounds);
    Swaymsg("focus output HEADLESS-1");
    monitors = layout.screen.Monitors();
    EXPECT_TRUE(monitors[0].Focused);
    EXPECT_FALSE(monitors[1].Focused);

    // Tiled side by side on the second output, without borders: the X server's window is
    // where the X server has it.
    const WindowId picture2 = Container(secondPicture["id"]);
    EXPECT_EQ(layout.screen.WindowFrame(picture2), (ScreenRect{1280, 0, 320, 480}));
    EXPECT_EQ(layout.screen.WindowFrame(xlogoId), (ScreenRect{1600, 0, 320, 480}));
    EXPECT_EQ(layout.xserver->WindowFrame(xlogoId), (ScreenRect{1600, 0, 320, 480}));
    struct Case {
        ScreenPoint point;
        WindowId expected;
    };
    const Case tiled[] = {{{0, 0}, Container(picture["id"])},
                          {{1279, 799}, Container(picture["id"])},
                          {{1280, 0}, picture2},
                          {{1599, 479}, picture2},
                          {{1600, 0}, xlogoId},
                          {{1919, 479}, xlogoId}};
    for (const Case& c : tiled) {
        EXPECT_EQ(layout.screen.WindowAt(c.point), c.expected) << c.point.X << "," << c.point.Y;
    }

    // Floating over the picture, under its title bar and inside its borders.
    Swaymsg(
        Criteria(x) +
        "floating enable, border normal 2, resize set 200 150, move absolute position 1300 100");
    // Once sway has drawn the title bar and the X server has the window's new place.
    ScreenRect content;
    EXPECT_TRUE(WaitUntil([&] {
        const json floating = Window(IsXlogo);
        content = ContentOf(floating);
        return floating["deco_rect"]["height"] > 0 &&
               layout.xserver->WindowFrame(xlogoId) == content;
    })) << "the X server has the window at "
        << layout.xserver->WindowFrame(xlogoId)->X << ","
        << layout.xserver->WindowFrame(xlogoId)->Y;
    EXPECT_EQ(layout.screen.WindowFrame(xlogoId), (ScreenRect{1300, 100, 200, 150}));
    EXPECT_GT(content.Y, 100) << "a title bar above the content";
    EXPECT_LT(content.Y + content.Height, 250) << "a border below the content";
    const Case over[] = {{{1300, 100}, xlogoId},
                         {{1499, 249}, xlogoId},
                         {{1299, 100}, Container(secondPicture["id"])},
                         {{1500, 249}, Container(secondPicture["id"])},
                         {{1300, 250}, Container(secondPicture["id"])}};
    for (const Case& c : over) {
        EXPECT_EQ(layout.screen.WindowAt(c.point), c.expected) << c.point.X << "," << c.point.Y;
    }

    // The focus, on either kind of window.
    Swaymsg(Criteria(x) + "focus");
    EXPECT_EQ(layout.screen.ActiveWindow(), xlogoId);
    Swaymsg(Criteria(secondPicture) + "focus");
    EXPECT_EQ(layout.screen.ActiveWindow(), picture2);
    Swaymsg("focus output HEADLESS-1");
    EXPECT_EQ(layout.screen.ActiveWindow(), Container(picture["id"]));

    // The pointer: where the X server sees it over its own window, unknown over a native one.
    MovePointer(1350, 150);
    EXPECT_TRUE(WaitUntil([&] {
        return layout.screen.KnownCursorPosition() == ScreenPoint{1350, 150};
    }));
    MovePointer(1700, 300);
    EXPECT_TRUE(WaitUntil([&] { return !layout.screen.KnownCursorPosition(); }));
}

// A native window, floating with a title bar and borders, captured as the active window: the
// capture is its frame in the desktop's own screenshot, pixel for pixel, with the picture
// client's pattern inside.
TEST_F(SwayTwoOutputs, TheActiveNativeWindowIsItsPartOfTheScreenshot) {
    const json secondPicture = ShowSecondPicture();
    Swaymsg(Criteria(secondPicture) +
            "fullscreen disable, floating enable, border normal 2, resize set 400 300, "
            "move absolute position 1300 60, focus");
    const ScreenRect frame{1300, 60, 400, 300};
    json window;
    ASSERT_TRUE(WaitUntil([&] {
        window = Window([](const json& w) { return IsPicture(w) && OnSecondOutput(w); });
        return window["rect"]["x"] == frame.X && window["deco_rect"]["height"] > 0 &&
               window["focused"] == true;
    }));
    const ScreenRect content = ContentOf(window);
    // Once the client has drawn its pattern at the size it was given.
    DecodedImage screen;
    ASSERT_TRUE(WaitUntil([&] {
        screen = Screenshot();
        return screen.Width == kLayoutWidth && screen.Height == kLayoutHeight &&
               PatternDifference(Cut(screen, content), 0, 0).empty();
    })) << PatternDifference(Cut(screen, content), 0, 0);
    session->WriteSettings(PngSettings(3));
    auto dravemo = session->Start({"/start"});
    ASSERT_TRUE(session->WaitForInstance());
    ASSERT_EQ(session->SendCommand(R"({"command":"capture"})"), 1);
    ASSERT_EQ(FilesIn(session->Desktop()), std::vector<std::string>{"D-001.png"});
    EXPECT_EQ(DifferenceFrom(Saved("D-001.png"), screen, frame), "");
}

// Full screen takes the monitor under the pointer where the X server sees the pointer (over its
// own window), else the focused output, whichever output the other is.
TEST_F(SwayTwoOutputs, FullScreenIsTheMonitorUnderAKnownPointerElseTheFocusedOutput) {
    const json picture = Window([](const json& w) { return IsPicture(w) && !OnSecondOutput(w); });
    Swaymsg(Criteria(picture) + "fullscreen disable");
    ShowXlogo();  // right of the picture on the first output
    ShowSecondPicture();
    session->WriteSettings(PngSettings(0));
    auto dravemo = session->Start({"/start"});
    ASSERT_TRUE(session->WaitForInstance());
    struct Case {
        const char* name;
        ScreenPoint pointer;
        const char* focus;
        bool first;
    };
    const Case cases[] = {
        {"over xlogo, the second output focused", {900, 400}, "HEADLESS-2", true},
        {"over the native picture, the second output focused", {300, 400}, "HEADLESS-2", false},
        {"over the second picture, the first output focused", {1500, 200}, "HEADLESS-1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovePointer(c.pointer.X, c.pointer.Y);
        Swaymsg("focus output " + std::string(c.focus));
        const DecodedImage shot = CaptureOnce();
        if (c.first) {
            EXPECT_EQ(DifferenceFrom(shot, Screenshot(), {0, 0, 1280, 800}), "");
            EXPECT_EQ(PatternDifference(Cut(shot, {0, 0, 640, 800}), 0, 0), "");
        } else {
            ASSERT_EQ(shot.Width, kSecond.Width);
            ASSERT_EQ(shot.Height, kSecond.Height);
            EXPECT_EQ(PatternDifference(shot, 0, 0), "");
        }
    }
}

// The window under the pointer is captured without a picker: the X server's window where it
// sees the pointer, the focused window where the pointer is over a native one (the focus
// follows the pointer on sway).
TEST_F(SwayTwoOutputs, TheWindowUnderThePointerIsCapturedWithoutAPicker) {
    const json picture = Window([](const json& w) { return IsPicture(w) && !OnSecondOutput(w); });
    Swaymsg(Criteria(picture) + "fullscreen disable");
    ShowXlogo();
    ShowSecondPicture();
    session->WriteSettings(PngSettings(4));
    auto dravemo = session->Start({"/start"});
    ASSERT_TRUE(session->WaitForInstance());
    struct Case {
        const char* name;
        ScreenPoint pointer;
        ScreenRect frame;
        bool picture;
    };
    const Case cases[] = {
        {"xlogo", {900, 400}, {640, 0, 640, 800}, false},
        {"the second picture", {1500, 200}, kSecond, true},
        {"the first picture", {300, 400}, {0, 0, 640, 800}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovePointer(c.pointer.X, c.pointer.Y);
        const DecodedImage shot = CaptureOnce();
        EXPECT_EQ(DifferenceFrom(shot, Screenshot(), c.frame), "");
        // The outline goes round the window; nothing of it covers the window.
        if (c.picture) {
            EXPECT_EQ(PatternDifference(shot, 0, 0), "");
        }
    }
}

}  // namespace
}  // namespace dravemo::test
