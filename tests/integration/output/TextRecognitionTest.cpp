// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <cstring>
#include <optional>

#include "output/BitmapEnlarge.h"
#include "output/TRtOcr.h"
#include "output/TxtWriter.h"
#include "platform/tesseract/TesseractTextRecognizer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

namespace dravemo::test {
namespace {

// Black text on white in a plain screen font at 15 pixels, one entry a line, as a capture.
TBitmap RenderText(const QStringList& lines, int width) {
    // Each line takes 24 pixels, plus 8 pixels of margin above and below. For example, three lines
    // give a height of 16 + 72 = 88.
    const int lineHeight = 24;
    QImage image(width, 16 + lineHeight * static_cast<int>(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own scope so that it finishes drawing before the pixels are
        // copied out.
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(15);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < lines.size(); ++i) {
            // The baseline of line i is at 8 + 24·(i+1) − 6. The first line's baseline is at 26
            // and the second's at 50, which leaves 6 pixels under each line for descenders.
            painter.drawText(12, 8 + lineHeight * (i + 1) - 6, lines[i]);
        }
    }
    TBitmap bitmap(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        // Each row is copied as width × 4 bytes, which is the size of an RGB32 row.
        std::memcpy(bitmap.ScanLine(y), image.constScanLine(y), size_t(image.width()) * 4);
    }
    return bitmap;
}

class TextRecognition : public ::testing::Test {
protected:
    TextRecognition() {
        TestApplication();
        // The completion callback only stores the result, and Wait polls for it.
        ocr.OnCompleted = [this](TRtOcr&, const TResult& r, void*) { result = r; };
        // If no language has the tag "en", english stays default-constructed.
        for (const TLanguage& language : ocr.AvailableLanguages()) {
            if (language.LanguageTag == u"en") english = language;
        }
    }
    // Recognises the capture as the TXT target does: three times larger, the whole picture.
    std::optional<TResult> Read(TBitmap capture) {
        // The capture is enlarged before it is moved into the recogniser, because SetPicture takes
        // ownership of it.
        EnlargeThreeTimes(capture);
        ocr.SetPicture(std::move(capture));
        ocr.Recognize(english, nullptr, 0, 0, 0, 0);
        return Wait();
    }
    std::optional<TResult> Wait() {
        QElapsedTimer clock;
        clock.start();
        // Polls for up to 60 seconds, processing events so that OnCompleted can run. If it times
        // out, the optional returned is empty.
        while (!result && clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        // A moved-from optional still holds a value, so the reset is needed for the next Wait to
        // start empty.
        std::optional<TResult> out = std::move(result);
        result.reset();
        return out;
    }
    static QStringList Texts(const TResult& r) {
        QStringList texts;
        for (const TLine& line : r.Lines) texts << line.Text;
        return texts;
    }

    // The engine is loaded with data for "en" only.
    TesseractTextRecognizer engine{TesseractTextRecognizer::DefaultDataFolder(), {"en"}};
    TRtOcr ocr{engine};
    TLanguage english;
    std::optional<TResult> result;
};

TEST_F(TextRecognition, TheSevenInterfaceLanguagesAreInstalledWithEnglishFirstForAnEnglishUser) {
    ocr.DisplayLanguage = QStringLiteral("en");
    const TLanguages languages = ocr.AvailableLanguages();
    ASSERT_FALSE(languages.empty());
    EXPECT_EQ(languages.front().DisplayName, "English");
    QStringList tags;
    for (const TLanguage& language : languages) tags << language.LanguageTag;
    // Only presence is checked for the seven tags, and their order beyond the first is not
    // checked.
    for (const char* tag : {"en", "ko", "ja", "zh-Hans", "ru", "it", "fr"}) {
        EXPECT_TRUE(tags.contains(QLatin1String(tag)))
            << tag << " in " << tags.join(' ').toStdString();
    }
    // The recogniser must accept pictures of at least 10000 pixels in a dimension.
    EXPECT_GE(ocr.MaxImageDimension(), 10000u);
}

TEST_F(TextRecognition, ARenderedTextIsReadBack) {
    const auto r = Read(RenderText({QStringLiteral("HELLO WORLD 123")}, 260));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Status, stCompleted);
    EXPECT_EQ(Texts(*r), QStringList{"HELLO WORLD 123"});
    // Three words are expected, and the first word's box must lie left of the last word's box.
    ASSERT_EQ(r->Lines.front().Words.size(), 3u);
    const TSRect& first = r->Lines.front().Words.front().BoundingRect;
    EXPECT_GT(first.Width, 0);
    EXPECT_LT(first.X, r->Lines.front().Words.back().BoundingRect.X);
}

TEST_F(TextRecognition, AThreeLineTextBecomesAThreeLineFileWithCrLf) {
    const QStringList lines = {QStringLiteral("The quick brown fox"),
                               QStringLiteral("jumps over the lazy dog"),
                               QStringLiteral("Invoice 4711 paid")};
    const auto r = Read(RenderText(lines, 320));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Status, stCompleted);
    TempDir dir;
    // The file is expected to end every line with CRLF, including the last line.
    LinesToTXTFile(Texts(*r), QString::fromStdString((dir / "D-001.txt").string()));
    EXPECT_EQ(ReadFile(dir / "D-001.txt"),
              "The quick brown fox\r\njumps over the lazy dog\r\nInvoice 4711 paid\r\n");
}

TEST_F(TextRecognition, ASecondRecognitionWhileOneRunsFailsAndACancelledOneSaysSo) {
    TBitmap capture = RenderText({QStringLiteral("Some words to read for a while")}, 400);
    // A longer, enlarged text keeps the first run busy while the second call is made.
    EnlargeThreeTimes(capture);
    ocr.SetPicture(capture);
    ocr.Recognize(english, nullptr, 0, 0, 0, 0);
    try {
        // A call made while a run is active throws ERtOcrError rather than queuing.
        ocr.Recognize(english, nullptr, 0, 0, 0, 0);
        ADD_FAILURE() << "a second recognition started";
    } catch (const ERtOcrError& e) {
        EXPECT_STREQ(e.what(), "Recognition already started");
    }
    // The first run has to complete before another one can be started and cancelled.
    ASSERT_TRUE(Wait());
    ocr.Recognize(english, nullptr, 0, 0, 0, 0);
    // A cancelled run still completes through OnCompleted, with its status set to stCanceled.
    ocr.Cancel();
    const auto cancelled = Wait();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->Status, stCanceled);
}

TEST_F(TextRecognition, MissingLanguageDataAndOversizedPicturesAreErrorsOfTheRecogniser) {
    TempDir empty;
    // A recogniser pointed at an empty folder offers no languages, and its Recognize throws.
    TesseractTextRecognizer none(QString::fromStdString(empty.Str()), {"en"});
    EXPECT_TRUE(none.AvailableLanguages(QStringLiteral("en")).empty());
    std::atomic<bool> cancel = false;
    // 4×4 pixels at 4 bytes each gives 64 bytes.
    TextRecognizer::Image image{4, 4, std::vector<uint8_t>(64, 255)};
    EXPECT_THROW(none.Recognize(english, image, cancel), std::runtime_error);
    // 40000 pixels at 4 bytes each gives 160000 bytes. Even the engine that has English data
    // throws for this width.
    TextRecognizer::Image huge{40000, 1, std::vector<uint8_t>(160000, 255)};
    EXPECT_THROW(engine.Recognize(english, huge, cancel), std::runtime_error);
}

}  // namespace
}  // namespace dravemo::test
