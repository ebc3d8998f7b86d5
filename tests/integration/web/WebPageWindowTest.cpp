// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

#include "tests/integration/web/WebFixture.h"

namespace dravemo::test {
namespace {

using WebPageWindowOnEngine = WebFixture;

TEST_F(WebPageWindowOnEngine, StartsBlankAndRecordsItsEmulationAndIdentity) {
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Dravemo"));
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("https://"));
    EXPECT_FALSE(w->BtnBack->isEnabled());
    EXPECT_FALSE(w->BtnForward->isEnabled());
    EXPECT_EQ(registry.Read(TFrmIExplorer::kEmulationKey,
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
              RegValue::Dword(11001));
    const std::string page = Write("who.html", "<html><body>who</body></html>");
    ASSERT_TRUE(Load(*w, page, page));
    EXPECT_EQ(Js(*w, QStringLiteral("navigator.userAgent")).toString(), TFrmIExplorer::kUserAgent);
    w->close();
    w->close();
    EXPECT_EQ(closings, 1) << "the owner hears of the close once";
}

TEST_F(WebPageWindowOnEngine, AddressBoxHistoryAndCaptionFollowThePage) {
    auto w = Open();
    const std::string first = Write("first.html", BandPages::Html(500, "First page"));
    const std::string second = Write("second.html", BandPages::Html(500, "Second page"));
    // Spaces and control characters around the address are dropped; nothing is added.
    ASSERT_TRUE(Load(*w, "  \t" + first + " \n", first));
    EXPECT_TRUE(Until([&] { return w->windowTitle() == QStringLiteral("First page"); }));
    EXPECT_TRUE(Until([&] { return w->BtnBack->isEnabled(); })) << "back to the blank page";
    EXPECT_FALSE(w->BtnForward->isEnabled());
    ASSERT_TRUE(Load(*w, second, second));
    EXPECT_TRUE(Until([&] { return w->windowTitle() == QStringLiteral("Second page"); }));

    w->BtnBackClick();
    EXPECT_TRUE(Until([&] {
        return w->Edit1->text() == QString::fromStdString(first) &&
               w->windowTitle() == QStringLiteral("First page");
    }));
    EXPECT_TRUE(Until([&] { return w->BtnForward->isEnabled(); }));
    w->BtnForwardClick();
    EXPECT_TRUE(Until([&] { return w->Edit1->text() == QString::fromStdString(second); }));
    EXPECT_TRUE(Until([&] { return !w->BtnForward->isEnabled(); }));

    // Back to the start: the prompt, the program's title, nothing further back.
    w->BtnBackClick();
    w->BtnBackClick();
    EXPECT_TRUE(Until([&] {
        return w->Edit1->text() == QStringLiteral("https://") &&
               w->windowTitle() == QStringLiteral("Dravemo") && !w->BtnBack->isEnabled();
    }));
}

TEST_F(WebPageWindowOnEngine, AltDFocusesTheAddressBoxFromAnywhereAndGoesNoFurther) {
    auto w = Open();
    QLineEdit other;
    other.show();
    auto press = [&](Qt::KeyboardModifiers modifiers) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_D, modifiers, QStringLiteral("d"));
        QApplication::sendEvent(&other, &key);
    };
    w->WB->setFocus();
    press(Qt::AltModifier);
    EXPECT_TRUE(other.text().isEmpty()) << "swallowed";
    EXPECT_EQ(w->focusWidget(), w->Edit1);

    // Hidden, the window takes the shortcut all the same but the focus stays.
    w->WB->setFocus();
    w->hide();
    press(Qt::AltModifier);
    EXPECT_TRUE(other.text().isEmpty());
    EXPECT_EQ(w->focusWidget(), w->WB->focusWidget() ? w->focusWidget() : w->WB);

    press(Qt::NoModifier);
    EXPECT_EQ(other.text(), QStringLiteral("d")) << "other keys pass on";
    w.reset();
    press(Qt::AltModifier);
    EXPECT_EQ(other.text(), QStringLiteral("dd")) << "without the window Alt+D is a key";
}

}  // namespace
}  // namespace dravemo::test
