// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The hotkey dialog as the main window creates, opens, translates and frees it.
#include <QAction>

#include "capture/TFrmHotKey.h"
#include "tests/unit/app/MainWindowFixture.h"

namespace dravemo::test {
namespace {

using HotKeyWiring = MainWindowFixture;

// Creating the window registers the stored key, with no modifiers, under the dialog's id. A press
// through the fake then captures straight to the first numbered file in the Desktop folder made
// above, with no box. Destroying the window must unregister the key and drop the press handler.
TEST_F(HotKeyWiring, TheHotKeyCapturesUntilTheWindowGoes) {
    std::filesystem::create_directories(home / "Desktop");
    auto w = Create("/start");
    ASSERT_NE(w->FrmHotKey, nullptr);
    const int id = w->FrmHotKey->HotKeyID();
    EXPECT_EQ(hotkeys.Registered, (std::map<int, FakeHotKeys::Key>{{id, {0u, 0x2Cu}}}));
    hotkeys.Press(id);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_TRUE(std::filesystem::exists(home / "Desktop" / "D-001.png"));
    // Resetting destroys the window. A registration or handler left behind would reach the next
    // test's fake.
    w.reset();
    EXPECT_TRUE(hotkeys.Registered.empty());
    EXPECT_FALSE(hotkeys.HasHandler());
}

// Marking the stored key as taken makes registration fail inside Create, so the dialog opens
// modally during construction. The zero-delay timer fires inside that modal loop, checks that the
// active modal widget is the hotkey dialog and presses Cancel to end it.
TEST_F(HotKeyWiring, AKeyInUseAtStartUpIsReportedInTheUsersLanguage) {
    hotkeys.Taken.insert({0u, 0x2Cu});
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFrmHotKey*>(QApplication::activeModalWidget());
        modal = dialog != nullptr;
        if (dialog) dialog->BtnNo->click();
    });
    auto w = Create();
    EXPECT_TRUE(modal) << "the dialog is shown during the start-up";
    // The first box comes from the failed registration at start-up, the second from the retry
    // after Cancel.
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[0].Title, "Hotkey setting");
    EXPECT_EQ(boxes.Boxes[0].Text,
              "An unknown program is using the shortcut key.\n\nPlease change the shortcut key.");
    EXPECT_EQ(boxes.Boxes[0].Flags, 0x10u);
    // Cancel tried the stored key again, which is still taken.
    EXPECT_EQ(boxes.Boxes[1].Text,
              "The capture function does not work because the shortcut key is not set.");
    EXPECT_TRUE(hotkeys.Registered.empty());
    EXPECT_TRUE(tray->Shown) << "the program runs on without a hotkey";
}

// N1 opens the dialog modally, so trigger() blocks until the timer's click on Cancel returns and
// hides it.
TEST_F(HotKeyWiring, TheMenuItemShowsTheDialogModallyOrBringsItToTheFront) {
    auto w = Create();
    bool modal = false;
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget() == w->FrmHotKey;
        w->FrmHotKey->BtnNo->click();
    });
    w->MenuItem("N1")->trigger();
    EXPECT_TRUE(modal);
    EXPECT_FALSE(w->FrmHotKey->isVisible());

    // With the dialog already visible, N1Click only asks the window manager to raise it. The last
    // request naming the dialog's winId shows this path was taken.
    w->FrmHotKey->show();
    w->N1Click();  // returns at once: no second modal loop
    EXPECT_EQ(windowManager.Requests.back(), static_cast<uintptr_t>(w->FrmHotKey->winId()));
}

TEST_F(HotKeyWiring, TheLanguageSwitchTranslatesTheDialog) {
    auto w = Create();
    EXPECT_EQ(w->FrmHotKey->windowTitle(), "Hotkey setting");
    w->MenuItem("ChkLangJa")->trigger();
    EXPECT_EQ(w->FrmHotKey->windowTitle(), "ショートカットキー設定");
    EXPECT_EQ(w->FrmHotKey->BtnNo->text(), "キャンセル");
    EXPECT_EQ(w->FrmHotKey->GrpConfig->title(), "設定");
    // And back, which also leaves the next tests in English.
    w->MenuItem("ChkLangEn")->trigger();
    EXPECT_EQ(w->FrmHotKey->windowTitle(), "Hotkey setting");
}

// When the desktop owns the binding, a press on the dialog's id still captures, and neither
// start-up nor the press shows a box.
TEST_F(HotKeyWiring, WhereTheDesktopBindsTheKeyItsActivationCapturesAndItsKeyShowsTranslated) {
    std::filesystem::create_directories(home / "Desktop");
    hotkeys.KeyOwner = HotKeyOwner::Desktop;
    hotkeys.Assigned[{0u, 0x2Cu}] = "Print";
    auto w = Create("/start");
    EXPECT_TRUE(boxes.Boxes.empty());
    hotkeys.Press(w->FrmHotKey->HotKeyID());
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_TRUE(std::filesystem::exists(home / "Desktop" / "D-001.png"));

    w->MenuItem("ChkLangJa")->trigger();
    // This check runs inside the modal loop that N1 starts below, after the switch to Japanese.
    // The label therefore shows the translated text together with the key name the desktop
    // assigned. Cancel then ends the loop.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(w->FrmHotKey->LblDesktop->text(),
                  "デスクトップが割り当てたキャプチャキー: Print");
        w->FrmHotKey->BtnNo->click();
    });
    w->MenuItem("N1")->trigger();
    w->MenuItem("ChkLangEn")->trigger();
}

// A desktop that keeps keys to itself gets no registration but one hint box, in French from the
// stored language. The tray still shows, and hotkey_hint is stored as 1.
TEST_F(HotKeyWiring, WhereTheDesktopKeepsKeysItselfTheHintComesAtTheFirstStartOnly) {
    hotkeys.KeyOwner = HotKeyOwner::DesktopOnly;
    Store("language", RegValue::String("fr"));
    auto w = Create("/start");
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_TRUE(boxes.Boxes[0].Text.startsWith("Ce bureau Wayland ne permet pas"))
        << boxes.Boxes[0].Text.toStdString();
    EXPECT_TRUE(boxes.Boxes[0].Text.contains("« dravemo /capture »"));
    EXPECT_EQ(Stored("hotkey_hint"), RegValue::Dword(1));
    EXPECT_TRUE(hotkeys.Registered.empty());
    EXPECT_TRUE(tray->Shown);
    w.reset();

    // The second window uses the same settings file, so the stored hotkey_hint suppresses a second
    // hint and the count stays at one.
    auto again = Create("/start");
    EXPECT_EQ(boxes.Boxes.size(), 1u);
    // The translation is shared by the whole test program, so it is reset to English here.
    again->MenuItem("ChkLangEn")->trigger();
}

}  // namespace
}  // namespace dravemo::test
