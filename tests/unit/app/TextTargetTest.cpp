// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "tests/unit/app/MainWindowFixture.h"

namespace dravemo::test {
namespace {

namespace fs = std::filesystem;

const TLanguage kEnglish{"English", "en", "English", "Latn"};
const TLanguage kKorean{"Korean", "ko", "한국어", "Kore"};
constexpr uint32_t kFailure = mb::ICONERROR | mb::SETFOREGROUND | mb::TOPMOST;

// The main window with the TXT target, saving into a folder of its own.
class TextTarget : public MainWindowFixture {
protected:
    TextTarget() {
        ocr.Languages = {kEnglish, kKorean};
        ocr.Reading.Lines = {{"first", {}}, {"second line", {}}, {"third 123", {}}};
        fs::create_directories(folder);
        Store("path", RegValue::String(QString::fromStdString(folder.string())));
        Store("saveto", RegValue::Dword(6));
        Store("sound", RegValue::Dword(3));  // after the capture
    }
    bool Idle(TFrmDravemo& w) {
        return ProcessEventsUntil([&] { return w.FStatus() == csIdle; }, 10000);
    }
    fs::path folder = home / "shots";
};

TEST_F(TextTarget, TheCaptureIsReadThreeTimesLargerAndItsLinesWrittenWithCrLf) {
    Store("language_ocr", RegValue::Dword(1));
    std::vector<std::pair<QString, QSize>> reads;
    ocr.OnRecognize = [&](const TLanguage& language, const TextRecognizer::Image& image,
                          const std::atomic<bool>&) {
        reads.emplace_back(language.LanguageTag, QSize(image.Width, image.Height));
        return ocr.Reading;
    };
    auto w = Create();
    w->Start();
    // Busy until the recognition completes: a second request is dropped.
    EXPECT_EQ(w->FStatus(), csBusy);
    w->Start();
    ASSERT_TRUE(Idle(*w));
    EXPECT_EQ(reads, (std::vector<std::pair<QString, QSize>>{{"ko", QSize(2400, 1800)}}));
    EXPECT_EQ(ReadFile(folder / "D-001.txt"), "first\r\nsecond line\r\nthird 123\r\n");
    EXPECT_EQ(sound.Played, 1);
    EXPECT_TRUE(boxes.Boxes.empty());
    // Done: the next capture starts.
    w->Start();
    ASSERT_TRUE(Idle(*w));
    EXPECT_TRUE(fs::exists(folder / "D-002.txt"));
}

TEST_F(TextTarget, AFailedRecognitionSaysOcrFailedWritesNothingAndEndsTheCapture) {
    ocr.ReadingFails = true;
    auto w = Create();
    w->Start();
    ASSERT_TRUE(Idle(*w));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Capture failed.\r\rOCR failed.\rreading failed");
    EXPECT_EQ(boxes.Boxes[0].Flags, kFailure);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(sound.Played, 0);
}

TEST_F(TextTarget, ACaptureTooLargeToReadIsRefusedBeforeAnyWork) {
    // The screen is 800 x 600: three times larger it exceeds a limit of 2000 a side.
    ocr.MaxDimension = 2000;
    bool read = false;
    ocr.OnRecognize = [&](const TLanguage&, const TextRecognizer::Image&, const std::atomic<bool>&) {
        read = true;
        return TextRecognizer::Page{};
    };
    auto w = Create();
    w->Start();
    ASSERT_TRUE(Idle(*w));
    EXPECT_FALSE(read);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text,
              "Capture failed.\r\rThe capture is too large for text recognition: 800 x 600 pixels, "
              "at most 666 pixels a side.");
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(TextTarget, ATextFileThatCannotBeWrittenIsReportedAndTheCaptureEnds) {
    const fs::path gone = home / "gone";
    Store("path", RegValue::String(QString::fromStdString(gone.string())));
    auto w = Create();
    w->Start();
    ASSERT_TRUE(Idle(*w));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_THAT(boxes.Boxes[0].Text.toStdString(),
                ::testing::StartsWith("Capture failed.\r\rCannot create the file \"" +
                                      (gone / "D-001.txt").string()));
    EXPECT_EQ(boxes.Boxes[0].Flags, kFailure);
    EXPECT_EQ(sound.Played, 0);
}

TEST_F(TextTarget, AStoredLanguageBeyondTheListSelectsNothingAndTheCaptureFailsClearly) {
    Store("language_ocr", RegValue::Dword(2));
    bool read = false;
    ocr.OnRecognize = [&](const TLanguage&, const TextRecognizer::Image&,
                          const std::atomic<bool>&) {
        read = true;
        return TextRecognizer::Page{};
    };
    auto w = Create();
    EXPECT_EQ(w->ChkOCR_lang->count(), 2);
    EXPECT_EQ(w->ChkOCR_lang->currentIndex(), -1);
    w->Start();
    EXPECT_EQ(w->FStatus(), csIdle);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Capture failed.\r\rLanguage not available");
    EXPECT_FALSE(read);
}

TEST_F(TextTarget, AWindowClosedDuringRecognitionHearsNothingOfIt) {
    std::mutex mutex;
    std::condition_variable entered;
    bool reading = false;
    ocr.OnRecognize = [&](const TLanguage&, const TextRecognizer::Image&,
                          const std::atomic<bool>& cancel) {
        {
            std::lock_guard lock(mutex);
            reading = true;
        }
        entered.notify_all();
        while (!cancel) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return ocr.Reading;
    };
    auto w = Create();
    w->Start();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(entered.wait_for(lock, std::chrono::seconds(10), [&] { return reading; }));
    }
    w.reset();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace dravemo::test
