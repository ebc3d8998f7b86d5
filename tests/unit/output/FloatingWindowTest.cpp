// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <stdexcept>

#include "output/TFloatList.h"
#include "output/TFrmFloating.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/unit/output/OutputTestBitmaps.h"

namespace dravemo {
namespace {

using test::BitmapRgb;
using test::DecodedImage;
using test::PhotoBitmap;
using test::TempDir;

void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Three floating windows in a list, each recording its destruction.
class FloatListTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::TestApplication();
        for (int i = 0; i < 3; ++i) {
            TFloatingHooks hooks;
            hooks.FloatDelete = [this](TFrmFloating* f) { list.Delete(f); };
            auto form = std::make_unique<TFrmFloating>(std::move(hooks));
            form->show();
            QObject::connect(form.get(), &QObject::destroyed,
                             [this, i] { destroyed.push_back(i); });
            forms.push_back(form.get());
            list.Add(std::move(form));
        }
    }
    // Before the list: the windows it still holds report their end when it goes.
    std::vector<int> destroyed;
    TFloatList list;
    std::vector<TFrmFloating*> forms;
};

TEST_F(FloatListTest, DeleteAllClosesEveryWindowFromTheLastToTheFirst) {
    forms[1]->BtnDeleteAllClick();
    EXPECT_TRUE(list.Forms().empty());
    // Still there while the menu command runs, but no longer on the screen.
    EXPECT_TRUE(destroyed.empty());
    for (TFrmFloating* form : forms) EXPECT_FALSE(form->isVisible());
    RunDeferredDeletes();
    EXPECT_EQ(destroyed, (std::vector<int>{2, 1, 0}));
}

TEST_F(FloatListTest, DeleteOneClosesOnlyThatWindow) {
    forms[1]->BtnDeleteClick();
    RunDeferredDeletes();
    EXPECT_EQ(destroyed, std::vector<int>{1});
    EXPECT_EQ(list.Forms(), (std::vector<TFrmFloating*>{forms[0], forms[2]}));
    EXPECT_TRUE(forms[0]->isVisible());
    // A window the list no longer holds changes nothing.
    list.Delete(forms[1]);
    EXPECT_EQ(list.Forms().size(), 2u);
}

TEST_F(FloatListTest, ClosingAWindowTakesItOutOfTheList) {
    forms[0]->close();
    RunDeferredDeletes();
    EXPECT_EQ(destroyed, std::vector<int>{0});
    EXPECT_EQ(list.Forms().size(), 2u);
}

// Saving from the context menu with a stand-in for the dialog.
class FloatingSave : public ::testing::Test {
protected:
    void SetUp() override { test::TestApplication(); }
    std::unique_ptr<TFrmFloating> Form(const QString& file, TFloatFileType type,
                                       bool chosen = true) {
        TFloatingHooks hooks;
        hooks.SavePath = [this] { return QString::fromStdString(dir.Path().string()); };
        hooks.JpegQuality = [this] { return jpegQuality; };
        hooks.WebpQuality = [] { return 90; };
        hooks.ReportError = [this](const QString& m) { errors << m; };
        hooks.ChooseFile = [=, this](QWidget*, const QString& folder, QString& f,
                                     TFloatFileType& t) {
            askedFolder = folder;
            f = file;
            t = type;
            return chosen;
        };
        auto form = std::make_unique<TFrmFloating>(std::move(hooks));
        form->SetPicture(PhotoBitmap(64, 48));
        return form;
    }
    QString In(const char* name) const {
        return QString::fromStdString((dir.Path() / name).string());
    }
    std::string Head(const char* name, size_t n) const {
        return test::ReadFile(dir.Path() / name).substr(0, n);
    }
    TempDir dir;
    int jpegQuality = 90;
    QString askedFolder;
    QStringList errors;
};

TEST_F(FloatingSave, TheChosenTypeDecidesTheFormatNotTheExtension) {
    struct Case {
        TFloatFileType type;
        const char* name;
        std::string magic;
    };
    for (const Case& c :
         {Case{TFloatFileType::PNG, "a.jpg", "\x89PNG"},
          Case{TFloatFileType::JPG, "b.png", "\xFF\xD8\xFF"},
          Case{TFloatFileType::GIF, "c.bmp", "GIF8"}, Case{TFloatFileType::BMP, "d.gif", "BM"}}) {
        Form(In(c.name), c.type)->BtnSaveClick();
        EXPECT_EQ(Head(c.name, c.magic.size()), c.magic) << c.name;
    }
    EXPECT_EQ(askedFolder.toStdString(), dir.Path().string());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(FloatingSave, JpegUsesTheMainWindowsQuality) {
    jpegQuality = 100;
    Form(In("high.jpg"), TFloatFileType::JPG)->BtnSaveClick();
    jpegQuality = 10;
    Form(In("low.jpg"), TFloatFileType::JPG)->BtnSaveClick();
    EXPECT_GT(test::ReadFile(dir.Path() / "high.jpg").size(),
              2 * test::ReadFile(dir.Path() / "low.jpg").size());
}

TEST_F(FloatingSave, CancelWritesNothingAndAFailureIsReportedNotThrown) {
    Form(In("x.png"), TFloatFileType::PNG, false)->BtnSaveClick();
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    Form(In("missing/x.png"), TFloatFileType::PNG)->BtnSaveClick();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// The window shows its picture at 1:1 in device pixels over the captured rectangle, at any
// scale (this test also runs at a scale factor of 1.5).
TEST(FloatingWindow, ShowsThePicturePixelForPixelOverTheRectangle) {
    test::TestApplication();
    TFrmFloating form{TFloatingHooks{}};
    const TBitmap picture = PhotoBitmap(300, 201);
    form.SetPicture(picture);
    form.SetScreenBounds({99, 48, 399, 249});
    form.show();
    const double ratio = form.devicePixelRatioF();
    EXPECT_EQ(qRound(form.x() * ratio), 99);
    EXPECT_EQ(qRound(form.y() * ratio), 48);
    EXPECT_EQ(qRound(form.width() * ratio), 300);
    EXPECT_EQ(qRound(form.height() * ratio), 201);
    // An ordinary top-level window (a utility window may be hidden while another application is
    // active), borderless and on top.
    EXPECT_EQ(form.windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_EQ(form.windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
              Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(300, 201));
    const DecodedImage expected = BitmapRgb(picture);
    for (int y = 0; y < 201; ++y) {
        for (int x = 0; x < 300; ++x) {
            const QRgb p = shown.pixel(x, y);
            const uint8_t* e = &expected.Pixels[(static_cast<size_t>(y) * 300 + x) * 3];
            ASSERT_EQ(qRed(p), e[0]) << x << "," << y;
            ASSERT_EQ(qGreen(p), e[1]) << x << "," << y;
            ASSERT_EQ(qBlue(p), e[2]) << x << "," << y;
        }
    }
}

// A picture taken at twice the screen's coordinates (a Wayland output at scale 2 seen through
// its X server) covers the captured rectangle, not twice its size.
TEST(FloatingWindow, AFinerPictureIsShownOverItsRectangle) {
    test::TestApplication();
    TFrmFloating form{TFloatingHooks{}};
    TBitmap picture(200, 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) picture.SetPixelRGB(x, y, x < 100 ? 0x0000FF : 0x00FF00);
    }
    form.SetPicture(picture);
    form.SetScreenBounds({10, 10, 110, 60});
    form.show();
    const double ratio = form.devicePixelRatioF();
    EXPECT_NEAR(form.width() * ratio, 100, 1);  // a fractional scale rounds the edge
    const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int w = shown.width(), h = shown.height();
    // The left half of the picture fills the left half of the window, the right half the right.
    const DecodedImage expected = BitmapRgb(picture);
    for (const int x : {50, 150}) {
        const QRgb p = shown.pixel(x * w / 200, h / 2);
        const uint8_t* e = &expected.Pixels[(size_t(50) * 200 + x) * 3];
        EXPECT_EQ(qRed(p), e[0]) << x;
        EXPECT_EQ(qGreen(p), e[1]) << x;
        EXPECT_EQ(qBlue(p), e[2]) << x;
    }
}

}  // namespace
}  // namespace dravemo
