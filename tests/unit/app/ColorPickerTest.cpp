// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QClipboard>

#include "app/ColorText.h"
#include "app/RectangleShape.h"
#include "tests/unit/app/MainWindowFixture.h"

namespace dravemo {
namespace {

// Tests how colours become six-digit text and back, and how the main window's colour-picker mode
// uses that text. The ColorPicker fixture builds a window from the shared main-window fixture and
// switches it to colour mode before each test. The timer tick samples the pixel under the pointer
// from the fake screen into the label and swatch, and Start or CaptureColor pushes the label's
// text onto the top of the list and the clipboard. The last tests cover the desktop's own picker,
// copying and deleting list entries, and how a selected row is drawn.
TEST(ColorText, SixUpperCaseDigitsRedFirst) {
    EXPECT_EQ(ColorText(0x000000FF), "FF0000");
    // The low byte is red: 0x000080FF has red 0xFF, green 0x80 and blue 0x00, so the text reads
    // FF8000.
    EXPECT_EQ(ColorText(0x000080FF), "FF8000");
    EXPECT_EQ(ColorText(0x00AB0C01), "010CAB");
    EXPECT_EQ(ColorText(0), "000000");
    // The unused top byte does not show.
    EXPECT_EQ(ColorText(0xFF102030), "302010");
}

// ColorOfText accepts exactly six hex digits in either case; five or seven digits, a sign, a space
// or non-hex letters give no colour.
TEST(ColorText, SwatchColourComesBackFromTheText) {
    struct Case {
        const char* text;
        std::optional<QColor> colour;
    };
    for (const Case& c :
         {Case{"FF8000", QColor(255, 128, 0)}, Case{"010cab", QColor(1, 12, 171)},
          Case{"000000", QColor(0, 0, 0)}, Case{"FFFFF", std::nullopt},
          Case{"FF80001", std::nullopt}, Case{"+F8000", std::nullopt}, Case{" F8000", std::nullopt},
          Case{"GG0000", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(ColorOfText(QString::fromLatin1(c.text)), c.colour) << c.text;
    }
}

// SetUp calls ChkAreaChange directly after setting the index, so each test starts with the colour
// card shown and the sampling timer running.
class ColorPicker : public test::MainWindowFixture {
protected:
    void SetUp() override {
        window = Create();
        window->ChkArea->setCurrentIndex(cmColorPicker);
        window->ChkAreaChange();
    }
    // Row 0 is the newest colour, because each capture inserts at the top.
    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < window->LstColor->count(); ++i)
            items << window->LstColor->item(i)->text();
        return items;
    }
    std::unique_ptr<TFrmDravemo> window;
};

TEST_F(ColorPicker, TheCardSamplesThePixelUnderTheCursorOnlyInColourMode) {
    EXPECT_EQ(window->PnlMain->currentWidget(), window->Card2);
    EXPECT_TRUE(window->TmrColor->isActive());
    screen.SetPixel(40, 30, 0xFF0000);
    screen.Pointer = {40, 30};
    window->TmrColorTimer();
    EXPECT_EQ(window->LblColor->text(), "FF0000");
    EXPECT_EQ(window->ShpColor->BrushColor(), QColor(255, 0, 0));
    // Off the screen the last colour stays.
    screen.Pointer = {-5, 30};
    window->TmrColorTimer();
    EXPECT_EQ(window->LblColor->text(), "FF0000");
    window->ChkArea->setCurrentIndex(cmFullScreen);
    window->ChkAreaChange();
    EXPECT_FALSE(window->TmrColor->isActive());
    EXPECT_EQ(window->PnlMain->currentWidget(), window->Card1);
}

TEST_F(ColorPicker, EachCaptureRequestAddsTheColourOnTopAndCopiesIt) {
    // Each round samples a new pixel and then requests a capture, so the list ends newest first
    // and the clipboard holds the last colour.
    for (uint32_t rgb : {0x112233u, 0x445566u, 0x778899u}) {
        screen.SetPixel(10, 10, rgb);
        screen.Pointer = {10, 10};
        window->TmrColorTimer();
        window->Start();
    }
    EXPECT_EQ(Items(), (QStringList{"778899", "445566", "112233"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "778899");
    EXPECT_TRUE(!std::filesystem::exists(home / "Desktop") ||
                std::filesystem::is_empty(home / "Desktop"))
        << "no image file in colour mode";
    EXPECT_EQ(window->FStatus(), 0);
}

// Where pixels cannot be read live (Wayland), the desktop's picker gives each colour; a
// cancelled pick adds nothing.
TEST_F(ColorPicker, TheDesktopsPickerGivesTheColourWhereThereIsOne) {
    // Each Start takes the next queued pick; after both are used, the third Start has none left
    // and behaves as a cancelled pick.
    screen.PickedColors = std::vector<ScreenColor>{{0x12, 0x34, 0x56}, {0xAB, 0xCD, 0xEF}};
    window->Start();
    EXPECT_EQ(Items(), (QStringList{"123456"}));
    EXPECT_EQ(window->LblColor->text(), "123456");
    EXPECT_EQ(window->ShpColor->BrushColor(), QColor(0x12, 0x34, 0x56));
    window->Start();
    EXPECT_EQ(Items(), (QStringList{"ABCDEF", "123456"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ABCDEF");
    window->Start();  // cancelled
    EXPECT_EQ(Items(), (QStringList{"ABCDEF", "123456"}));
    EXPECT_EQ(window->FStatus(), 0);
}

TEST_F(ColorPicker, CopyAndDeleteActOnTheSelectedEntryOnly) {
    for (const char* text : {"0000FF", "00FF00"}) {
        window->LblColor->setText(QString::fromLatin1(text));
        window->CaptureColor();
    }
    // With no row selected, N7Click and N5Click leave the list alone, and the clipboard keeps
    // 00FF00 from the last capture.
    window->LstColor->clearSelection();
    window->N7Click();
    window->N5Click();
    EXPECT_EQ(Items().size(), 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "00FF00");
    // Row 1 is 0000FF, the older entry, so the copy and the delete both act on it.
    window->LstColor->setCurrentRow(1);
    window->N5Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0000FF");
    window->N7Click();
    EXPECT_EQ(Items(), QStringList{"00FF00"});
}

TEST_F(ColorPicker, ASelectedEntryIsWhiteOnBlueWithItsSwatchKept) {
    window->show();
    window->LblColor->setText(QStringLiteral("FF8000"));
    window->CaptureColor();
    window->LblColor->setText(QStringLiteral("00FF00"));
    window->CaptureColor();
    window->LstColor->setCurrentRow(0);
    QApplication::processEvents();
    // Points are given in logical pixels and scaled by the grab's device pixel ratio, so the
    // checks also hold on high-density screens.
    const QImage list = window->LstColor->viewport()->grab().toImage();
    const double r = list.devicePixelRatio();
    const auto at = [&](int x, int y) { return QColor(list.pixel(qRound(x * r), qRound(y * r))); };
    // Row 0 selected: blue background, green swatch; row 1: white background, orange swatch.
    EXPECT_EQ(at(17, 2), QColor(51, 153, 255));
    EXPECT_EQ(at(8, 7), QColor(0, 255, 0));
    EXPECT_EQ(at(17, 17), QColor(Qt::white));
    EXPECT_EQ(at(8, 22), QColor(255, 128, 0));
    // The swatch is outlined in black.
    EXPECT_EQ(at(2, 2), QColor(Qt::black)) << "the swatch's edge";
}

}  // namespace
}  // namespace dravemo
