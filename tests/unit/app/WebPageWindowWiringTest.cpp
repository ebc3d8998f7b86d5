// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include "tests/unit/app/MainWindowFixture.h"

namespace dravemo::test {
namespace {

class WebPageWindowWiring : public MainWindowFixture {
protected:
    void Choose(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        Q_EMIT list->activated(index);
    }
    // Lets windows that closed go.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(WebPageWindowWiring, OpensWithItsModeAndClosesWhenAnotherModeIsChosen) {
    auto w = Create();
    EXPECT_TRUE(webWindows.empty()) << "no window before the mode is chosen";
    Choose(w->ChkArea, cmWebPage);
    ASSERT_EQ(webWindows.size(), 1u);
    EXPECT_TRUE(webWindows[0]->isVisible());
    EXPECT_EQ(w->FrmIExplorer(), webWindows[0].data());

    Choose(w->ChkArea, cmDrag);
    Settle();
    EXPECT_TRUE(webWindows[0].isNull()) << "closed and freed";
    EXPECT_EQ(w->FrmIExplorer(), nullptr);
    EXPECT_EQ(w->ChkArea->currentIndex(), cmDrag) << "the chosen mode stays";
    EXPECT_EQ(Stored("area"), RegValue::Dword(cmDrag));

    // Each choice of the mode opens a new window.
    Choose(w->ChkArea, cmWebPage);
    ASSERT_EQ(webWindows.size(), 2u);
    EXPECT_TRUE(webWindows[1]->isVisible());
}

TEST_F(WebPageWindowWiring, TheUserClosingItSwitchesToFullScreen) {
    Store(QStringLiteral("area"), RegValue::Dword(cmActiveWindow));
    auto w = Create();
    Choose(w->ChkArea, cmWebPage);
    ASSERT_EQ(webWindows.size(), 1u);
    Store(QStringLiteral("area"), RegValue::Dword(cmActiveWindow));
    webWindows[0]->close();
    Settle();
    EXPECT_TRUE(webWindows[0].isNull());
    EXPECT_EQ(w->FrmIExplorer(), nullptr);
    EXPECT_EQ(w->ChkArea->currentIndex(), cmFullScreen);
    EXPECT_EQ(Stored("area"), RegValue::Dword(cmFullScreen));
    EXPECT_EQ(webWindows.size(), 1u) << "switching to full screen opens nothing";
}

// Without the web page module the mode cannot work: an error box names the missing file and
// the capture goes back to the full screen.
TEST_F(WebPageWindowWiring, AMissingModuleIsNamedAndTheModeFallsBackToFullScreen) {
    webPageModule = false;
    Store(QStringLiteral("area"), RegValue::Dword(cmActiveWindow));
    auto w = Create();
    Choose(w->ChkArea, cmWebPage);
    EXPECT_EQ(w->FrmIExplorer(), nullptr);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_TRUE(boxes.Boxes[0].Text.contains(QStringLiteral("dravemo_webpage.so")))
        << boxes.Boxes[0].Text.toStdString();
    EXPECT_TRUE(boxes.Boxes[0].Flags & mb::ICONERROR);
    EXPECT_EQ(w->ChkArea->currentIndex(), cmFullScreen);
    EXPECT_EQ(Stored("area"), RegValue::Dword(cmFullScreen));
    EXPECT_TRUE(w->ChkArea->isEnabled());

    // Once the module is there, choosing the mode again opens the window.
    webPageModule = true;
    Choose(w->ChkArea, cmWebPage);
    ASSERT_EQ(webWindows.size(), 1u);
    EXPECT_TRUE(webWindows[0]->isVisible());
}

TEST_F(WebPageWindowWiring, CaptureSavesTheWholePageAndAFailedOneSavesNothing) {
    QDir().mkpath(desktop.Folder);
    auto w = Create();
    Choose(w->ChkArea, cmWebPage);
    Choose(w->ChkSaveTo, stPNG);
    ASSERT_EQ(webWindows.size(), 1u);
    w->Start();
    EXPECT_EQ(webWindows[0]->Captures, 1);
    const QStringList files = QDir(desktop.Folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    const QImage saved(QDir(desktop.Folder).filePath(files[0]));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(3, 2));
    EXPECT_EQ(saved.pixel(2, 1) & 0xffffff, 0x123456u);

    // A page that cannot be captured: the box says so and why, as an error; nothing is saved
    // or copied.
    webWindows[0]->PageColour = 0;
    for (int target : {stPNG, stClipboard}) {
        SCOPED_TRACE(target);
        Choose(w->ChkSaveTo, target);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        boxes.Boxes.clear();
        w->Start();
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text,
                  QStringLiteral("The web page could not be captured.\r\rThe page is too wide."));
        EXPECT_TRUE(boxes.Boxes[0].Flags & mb::ICONERROR);
        EXPECT_EQ(QDir(desktop.Folder).entryList(QDir::Files).size(), 1);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
        EXPECT_EQ(w->FStatus(), 0) << "ready for the next request";
    }
}

TEST_F(WebPageWindowWiring, ChoosingTheModeAgainKeepsTheWindowAndTheMode) {
    auto w = Create();
    Choose(w->ChkArea, cmWebPage);
    ASSERT_EQ(webWindows.size(), 1u);
    Store(QStringLiteral("area"), RegValue::Dword(cmRegion));
    Choose(w->ChkArea, cmWebPage);
    Settle();
    ASSERT_EQ(webWindows.size(), 1u) << "no second window";
    ASSERT_FALSE(webWindows[0].isNull()) << "the window and its page stay";
    EXPECT_TRUE(webWindows[0]->isVisible());
    EXPECT_EQ(w->FrmIExplorer(), webWindows[0].data());
    EXPECT_EQ(w->ChkArea->currentIndex(), cmWebPage);
    EXPECT_EQ(Stored("area"), RegValue::Dword(cmRegion)) << "nothing written";

    // The user closing it afterwards still goes back to full screen.
    webWindows[0]->close();
    Settle();
    EXPECT_EQ(w->ChkArea->currentIndex(), cmFullScreen);
    EXPECT_EQ(Stored("area"), RegValue::Dword(cmFullScreen));
}

}  // namespace
}  // namespace dravemo::test
