// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The capture key of the real program on Wayland desktops: on KWin the desktop binds it through
// the portal's global shortcuts, whatever holds the key on the session's X server, a real key
// press captures, and a key chosen in the hotkey dialog takes over, also after a restart; where
// the portal has no global shortcuts (GNOME 43, sway) the first start says once how to bind the
// capture command instead.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <pwd.h>
#include <unistd.h>

#include "tests/e2e/ScreenChecks.h"
#include "tests/support/KeyGrabbingClient.h"
#include "tests/support/ScopedEnv.h"
#include "tests/wayland/DesktopFixture.h"

namespace dravemo::test {
namespace {

template <typename Desktop>
class CaptureKey : public OnWaylandDesktop<Desktop> {
protected:
    // Starts dravemo with its main window shown. The window comes up once the start-up is over,
    // the capture key's binding and its messages included.
    void StartShown() {
        dravemo = this->session->Start();
        ASSERT_TRUE(WaitUntil([&] { return this->session->VisibleWindows().size() == 1; }))
            << this->session->VisibleWindows().size() << " main windows";
    }
    void Stop() {
        this->session->Send(0x0400, 2);
        EXPECT_EQ(dravemo->Wait(std::chrono::seconds(20)), 0);
        dravemo.reset();
    }
    void Xdotool(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "xdotool");
        const RunResult r = this->session->RunThere(arguments);
        EXPECT_EQ(r.Exit, 0) << r.Output;
    }
    // Clicks at a point of a window's client area.
    void Click(const Geometry& window, int x, int y) const {
        Xdotool({"mousemove", "--sync", std::to_string(window.X + x), std::to_string(window.Y + y),
                 "click", "1"});
    }
    Geometry GeometryOf(const std::string& window) const {
        return WindowGeometry(window, this->session->Env(), this->desktop->User());
    }
    bool Saved(const std::vector<std::string>& files) const {
        return WaitUntil([&] { return FilesIn(this->session->Desktop()) == files; });
    }
    std::string Settings() const { return ReadFile(this->session->RegistryPath()); }

    std::unique_ptr<ChildProcess> dravemo;
};

using KWinCaptureKey = CaptureKey<KWin>;

TEST_F(KWinCaptureKey, PrintCapturesThroughTheDesktopThoughAnXClientHoldsIt) {
    // Another client holds Print on the session's X server: a key grab there would find it in
    // use and say so at start-up, before the main window comes up. That server may admit the
    // desktop's account only: this process is let in by name for the test.
    const ChildProcess::Env env = session->Env();
    const ScopedEnv authority("XAUTHORITY",
                              env.count("XAUTHORITY") ? env.at("XAUTHORITY").c_str() : nullptr);
    const std::string me = "si:localuser:" + std::string(getpwuid(geteuid())->pw_name);
    ASSERT_EQ(session->RunThere({"xhost", "+" + me}).Exit, 0);
    struct LetOutAgain {
        ~LetOutAgain() { session.RunThere({"xhost", "-" + who}); }
        const DravemoSession& session;
        std::string who;
    } letOutAgain{*session, me};
    KeyGrabbingClient other(session->DisplayName());
    ASSERT_GT(other.GrabInEveryLockState(other.Keycodes(XK_Print), 0), 0);
    session->WriteSettings(PngSettings(0));
    StartShown();
    EXPECT_TRUE(session->VisibleWindows("^Hotkey setting$").empty());
    desktop->PressKeys({KEY_SYSRQ});
    ASSERT_TRUE(Saved({"D-001.png"})) << testing::PrintToString(FilesIn(session->Desktop()));
    desktop->PressKeys({KEY_SYSRQ});
    EXPECT_TRUE(Saved({"D-001.png", "D-002.png"}))
        << testing::PrintToString(FilesIn(session->Desktop()));
}

TEST_F(KWinCaptureKey, AKeyChosenInTheDialogCapturesInsteadAlsoAfterARestart) {
    session->WriteSettings(PngSettings(0));
    StartShown();
    // The white area below the main window's lists opens its menu; the hotkey dialog is its
    // third item.
    const Geometry main = GeometryOf(session->VisibleWindows().front());
    Xdotool({"mousemove", "--sync", std::to_string(main.X + 3), std::to_string(main.Y + 165),
             "click", "3"});
    ASSERT_TRUE(WaitUntil([&] { return session->VisibleWindows("").size() >= 2; })) << "no menu";
    Xdotool({"key", "Down", "Down", "Down", "Return"});
    std::vector<std::string> dialogs;
    ASSERT_TRUE(WaitUntil(
        [&] { return (dialogs = session->VisibleWindows("^Hotkey setting$")).size() == 1; }));
    // Taller than on X11: the key the desktop assigned shows below the key list.
    const Geometry dialog = GeometryOf(dialogs.front());
    EXPECT_EQ(dialog.Width, 299);
    EXPECT_GT(dialog.Height, 121);
    // Shift + F11 (KWin's own shortcuts take Ctrl with the function keys), then OK, the
    // button's centre 22 pixels above the dialog's bottom.
    Click(dialog, 8 + 16 + 6, 8 + 32 + 8);
    const size_t windows = session->VisibleWindows("").size();
    Click(dialog, 8 + 181 + 42, 8 + 29 + 11);
    ASSERT_TRUE(WaitUntil([&] { return session->VisibleWindows("").size() > windows; }))
        << "the key list did not open";
    Xdotool({"type", "F11"});
    Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return session->VisibleWindows("").size() == windows; }));
    Click(dialog, 133 + 37, dialog.Height - 22);
    ASSERT_TRUE(WaitUntil([&] {
        return Settings().find("\"hotkey\"=dword:0000207a") != std::string::npos;
    })) << Settings();
    ASSERT_TRUE(WaitUntil([&] { return session->VisibleWindows("^Hotkey setting$").empty(); }));

    desktop->PressKeys({KEY_LEFTSHIFT, KEY_F11});
    ASSERT_TRUE(Saved({"D-001.png"})) << testing::PrintToString(FilesIn(session->Desktop()));

    // The next start offers the stored key again and gets the same binding back.
    Stop();
    StartShown();
    desktop->PressKeys({KEY_LEFTSHIFT, KEY_F11});
    EXPECT_TRUE(Saved({"D-001.png", "D-002.png"}))
        << testing::PrintToString(FilesIn(session->Desktop()));
}

// Desktops whose portal has no global shortcuts.
template <typename Desktop>
class HintWithoutGlobalShortcuts : public CaptureKey<Desktop> {};
using DesktopsWithoutGlobalShortcuts = ::testing::Types<Gnome, Sway>;
TYPED_TEST_SUITE(HintWithoutGlobalShortcuts, DesktopsWithoutGlobalShortcuts, DesktopNames);

TYPED_TEST(HintWithoutGlobalShortcuts, ComesAtTheFirstStartOnly) {
    DravemoSession& session = *this->session;
    session.BaseSettings.clear();
    session.WriteSettings("");
    this->dravemo = session.Start();
    // The message comes before the main window, titled with the hotkey dialog's caption; its
    // text is checked by the unit tests, as X shows no text of a window.
    std::vector<std::string> boxes;
    ASSERT_TRUE(WaitUntil(
        [&] { return (boxes = session.VisibleWindows("^Hotkey setting$")).size() == 1; }));
    EXPECT_TRUE(session.VisibleWindows().empty()) << "the main window waits for the message";
    EXPECT_EQ(this->Settings().find("hotkey_hint"), std::string::npos);
    this->Xdotool({"windowactivate", "--sync", boxes.front()});
    this->Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }));
    EXPECT_NE(this->Settings().find("\"hotkey_hint\"=dword:00000001"), std::string::npos)
        << this->Settings();
    this->Stop();

    // The main window only comes up after the start-up's messages: none came this time.
    this->StartShown();
    EXPECT_TRUE(session.VisibleWindows("^Hotkey setting$").empty());
}

}  // namespace
}  // namespace dravemo::test
