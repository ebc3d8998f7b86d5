// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <stdexcept>

#include "app/MenuGroups.h"
#include "platform/ProgramFiles.h"
#include "tests/support/BuildVersion.h"
#include "tests/unit/app/MainWindowFixture.h"

namespace dravemo {
namespace {

using MainWindow = test::MainWindowFixture;

// A plain start shows the tray icon with the name and version, sizes the window to 162 x 191,
// writes the Print Screen setting and adds no autostart entry.
TEST_F(MainWindow, StartUpShowsTheTrayIconWithCaptionAndVersion) {
    auto window = Create();
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(tray->Shown);
    EXPECT_EQ(tray->Hint(), "Dravemo 1.0.0");
    EXPECT_EQ(window->windowTitle(), "Dravemo");
    EXPECT_EQ(window->size(), QSize(162, 191));
    // The desktop's own Print Screen tool is switched off in the settings on every start.
    EXPECT_EQ(registry.Read("Control Panel\\Keyboard", "PrintScreenKeyForSnippingEnabled"),
              RegValue::Dword(0));
    EXPECT_TRUE(autostart.Entries.isEmpty());
}

// Every toggle name and every name in the four group lists must resolve to an action with that
// object name. An unknown name throws std::logic_error whose message contains the name.
TEST_F(MainWindow, EveryMenuItemLookedUpByNameExistsAndAMissingOneFailsByName) {
    // Building the window looks up the toggles and checks one item of every group.
    std::unique_ptr<TFrmDravemo> window;
    ASSERT_NO_THROW(window = Create());
    QStringList names = {"ChkMouse", "ChkAudio", "ChkLog", "ChkRegStart"};
    for (const QStringList& group : {menu_groups::kLanguageItems, menu_groups::kAppendItems,
                                     menu_groups::kSoundItems, menu_groups::kLimitItems}) {
        names << group;
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QAction* item = nullptr;
        ASSERT_NO_THROW(item = window->MenuItem(name));
        EXPECT_EQ(item->objectName(), name);
    }
    try {
        window->MenuItem("ChkLangKorean");
        ADD_FAILURE() << "a missing item was found";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("ChkLangKorean"), std::string::npos);
    }
}

// /inst writes the autostart entry for ExecutablePath with the single argument /start.
TEST_F(MainWindow, InstEnablesStartWithTheSession) {
    auto window = Create("/inst");
    ASSERT_TRUE(autostart.Entries.contains("Dravemo"));
    EXPECT_EQ(autostart.Entries["Dravemo"].Program, ExecutablePath());
    EXPECT_EQ(autostart.Entries["Dravemo"].Arguments, QStringList{"/start"});
}

// Message 0x0400 with parameter 1 shows the hidden window, returns 0 and asks the window manager
// to raise it. A tray click shows it too, while parameter 3 leaves it hidden.
TEST_F(MainWindow, ShowRequestAndTrayClickRestoreTheWindow) {
    auto window = Create("/start");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->HandleWindowMessage({0x0400, 1, {}}), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(windowManager.Requests.back(), static_cast<uintptr_t>(window->winId()));
    window->HideMainWindow();
    tray->Click();
    EXPECT_TRUE(window->isVisible());
    // Other instance-control numbers are ignored.
    window->HideMainWindow();
    window->HandleWindowMessage({0x0400, 3, {}});
    EXPECT_FALSE(window->isVisible());
}

// close() is refused: the window hides, CanClose stays false and no quit reaches the event loop
// within 300 ms.
TEST_F(MainWindow, ClosingHidesAndKeepsRunning) {
    auto window = Create();
    window->show();
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->CanClose());
    EXPECT_FALSE(QuitRequested(300));
}

// Parameter 2 of the same message quits for real, after which CanClose is true.
TEST_F(MainWindow, QuitRequestClosesForReal) {
    auto window = Create();
    window->HandleWindowMessage({0x0400, 2, {}});
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(window->CanClose());
}

// WmQueryEndSession returns 1 and quits without showing a box.
TEST_F(MainWindow, EndOfTheSessionClosesAndAllowsIt) {
    auto window = Create();
    EXPECT_EQ(window->WmQueryEndSession(), 1);
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(boxes.Boxes.empty()) << "no question at log-off";
}

TEST_F(MainWindow, CommandsFromOtherPrograms) {
    auto window = Create();
    QByteArray about;
    // Each character goes in as its low byte followed by a zero byte, which matches UTF-16
    // little-endian for this ASCII text.
    for (QChar c : QStringLiteral(R"({"command":"about"})")) {
        about.append(static_cast<char>(c.unicode()));
        about.append('\0');
    }
    // Message 0x004A with parameter 1 and the about command opens the home page and returns 1.
    EXPECT_EQ(window->HandleWindowMessage({0x004A, 1, about}), 1);
    EXPECT_EQ(desktop.OpenedUrls,
              QStringList{QString::fromStdString("https://home.dravemo.example/dravemo?v=" +
                                                 test::BuildVersion())});
    // Parameter 2 with the same bytes returns 0 and opens nothing more, and message 0x0011 returns
    // 0.
    EXPECT_EQ(window->HandleWindowMessage({0x004A, 2, about}), 0);
    EXPECT_EQ(window->HandleWindowMessage({0x0011, 0, {}}), 0) << "not a message for others";
}

}  // namespace
}  // namespace dravemo
