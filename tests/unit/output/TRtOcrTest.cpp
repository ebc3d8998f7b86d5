// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "output/BitmapEnlarge.h"
#include "output/TRtOcr.h"
#include "platform/fake/FakeTextRecognizer.h"
#include "tests/support/TestApplication.h"

namespace dravemo::test {
namespace {

// Each language has four fields, and a request must match an available one in all of them, as
// tested further down.
const TLanguage kEnglish{"English", "en-US", "English", "Latn"};
const TLanguage kKorean{"Korean", "ko", "한국어", "Kore"};

// A picture whose every pixel has its own colour: R = x, G = y, B = x + y.
TBitmap Numbered(int width, int height) {
    // The colour code fits in bytes only while x, y and x + y stay below 256; the pictures used
    // here are at most 10 by 8.
    TBitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetPixelRGB(x, y, (uint32_t(x) << 16) | (uint32_t(y) << 8) | uint32_t(x + y));
        }
    }
    return picture;
}

// Holds a recognition open until released, or until it is cancelled.
struct Gate {
    // The mutex and condition variable are shared between the worker thread running Wait and the
    // test thread calling Release or polling Entered.
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Entered = false;
    bool Open = false;
    // Runs on the recognition worker. It records entry and wakes waiters so the test knows the
    // worker is inside. The cancel flag is not signalled through the condition variable, so the
    // wait polls every 5 ms to notice it. Either way it returns a page with the single line
    // "held".
    TextRecognizer::Page Wait(const std::atomic<bool>& cancel) {
        std::unique_lock lock(Mutex);
        Entered = true;
        Changed.notify_all();
        while (!Open && !cancel) Changed.wait_for(lock, std::chrono::milliseconds(5));
        return {{{"held", {}}}, "held", std::nullopt};
    }
    void Release() {
        std::lock_guard lock(Mutex);
        Open = true;
        Changed.notify_all();
    }
};

// Each test gets a fake recogniser offering Korean and English, a 10 by 8 numbered picture, and a
// handler that stores every completion.
class RtOcr : public ::testing::Test {
protected:
    RtOcr() {
        TestApplication();
        engine.Languages = {kKorean, kEnglish};
        // Two lines, the first with two words, plus the joined text and a text angle of 12.5,
        // which the first test expects to arrive unchanged.
        engine.Reading = {{{"first line", {{"first", {1, 2, 30, 10}}, {"line", {35, 2, 25, 10}}}},
                           {"second", {{"second", {1, 20, 40, 10}}}}},
                          "first line\nsecond",
                          12.5};
        ocr.SetPicture(Numbered(10, 8));
        // The handler checks that the sender is this component and keeps the result and its custom
        // data for the assertions.
        ocr.OnCompleted = [this](TRtOcr& sender, const TResult& result, void* data) {
            EXPECT_EQ(&sender, &ocr);
            results.push_back(result);
            customData = data;
        };
    }
    // Runs the event loop until a result has arrived (or a time-out that fails the test).
    bool WaitForResult(size_t count = 1) {
        QElapsedTimer clock;
        clock.start();
        while (results.size() < count && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return results.size() >= count;
    }
    // The error message of a Recognize call; empty when it started.
    std::string StartError(const TLanguage& language, int l, int t, int r, int b) {
        try {
            ocr.Recognize(language, nullptr, l, t, r, b);
        } catch (const ERtOcrError& e) {
            return e.what();
        }
        return {};
    }

    FakeTextRecognizer engine;
    // Declared after the engine, so the component, which is handed the engine, is destroyed first.
    TRtOcr ocr{engine};
    std::vector<TResult> results;
    void* customData = nullptr;
};

TEST_F(RtOcr, RecognisesTheWholePictureAndDeliversLinesWordsAndDataOnTheOwnerThread) {
    std::optional<TextRecognizer::Image> seen;
    Qt::HANDLE worker = nullptr;
    engine.OnRecognize = [&](const TLanguage& language, const TextRecognizer::Image& image,
                             const std::atomic<bool>&) {
        EXPECT_EQ(language, kEnglish);
        seen = image;
        worker = QThread::currentThreadId();
        return engine.Reading;
    };
    int data = 0;
    // All-zero bounds ask for the whole picture, and the int's address is the custom data that
    // must come back unchanged.
    ocr.Recognize(kEnglish, &data, 0, 0, 0, 0);
    // Busy is already set when Recognize returns, before the worker has produced anything.
    EXPECT_TRUE(ocr.Busy());
    ASSERT_TRUE(WaitForResult());
    EXPECT_FALSE(ocr.Busy());
    // Recognition itself ran on another thread, while the handler ran here.
    EXPECT_NE(worker, QThread::currentThreadId());
    EXPECT_EQ(customData, &data);
    const TResult& result = results.front();
    EXPECT_EQ(result.Status, stCompleted);
    ASSERT_EQ(result.Lines.size(), 2u);
    EXPECT_EQ(result.Lines[0].Text, "first line");
    ASSERT_EQ(result.Lines[0].Words.size(), 2u);
    EXPECT_EQ(result.Lines[0].Words[1].Text, "line");
    EXPECT_EQ(result.Lines[0].Words[1].BoundingRect.X, 35.f);
    EXPECT_EQ(result.Lines[1].Text, "second");
    EXPECT_EQ(result.Text, "first line\nsecond");
    EXPECT_EQ(result.TextAngle, 12.5);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Width, 10);
    EXPECT_EQ(seen->Height, 8);
}

// Right and Bottom are exclusive: bounds 2,3,5,7 give a 3 by 4 image.
TEST_F(RtOcr, CopiesTheRectangleRowsPackedTopFirstAsOpaqueBgra) {
    std::optional<TextRecognizer::Image> seen;
    engine.OnRecognize = [&](const TLanguage&, const TextRecognizer::Image& image,
                             const std::atomic<bool>&) {
        seen = image;
        return TextRecognizer::Page{};
    };
    ocr.Recognize(kEnglish, nullptr, 2, 3, 5, 7);
    ASSERT_TRUE(WaitForResult());
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->Width, 3);
    ASSERT_EQ(seen->Height, 4);
    ASSERT_EQ(seen->Pixels.size(), 3u * 4 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Rows are packed without padding, 4 bytes per pixel. At x = 0, y = 0 the source pixel
            // is (2,3), so the bytes must be B = 5, G = 3, R = 2, then alpha 255.
            const uint8_t* p = &seen->Pixels[(size_t(y) * 3 + x) * 4];
            const int px = x + 2, py = y + 3;
            EXPECT_EQ(p[0], px + py);
            EXPECT_EQ(p[1], py);
            EXPECT_EQ(p[2], px);
            EXPECT_EQ(p[3], 255);
        }
    }
}

// Enlarged straight into the recogniser's picture: the same pixels as the enlarged bitmap,
// opaque, for the whole picture and for a rectangle of it.
TEST_F(RtOcr, AnEnlargedReadingGetsThePictureThreeTimesLargerAsOpaqueBgra) {
    std::optional<TextRecognizer::Image> seen;
    engine.OnRecognize = [&](const TLanguage&, const TextRecognizer::Image& image,
                             const std::atomic<bool>&) {
        seen = image;
        return TextRecognizer::Page{};
    };
    ocr.Enlargement = 3;
    // The first case asks with all zeros, so the compared rectangle is the whole 10 by 8 picture.
    // The second is a 5 by 3 rectangle, expected as 15 by 9.
    const std::pair<TRect, TRect> cases[] = {{{0, 0, 0, 0}, {0, 0, 10, 8}}, {{2, 3, 7, 6}, {2, 3, 7, 6}}};
    for (const auto& [asked, rect] : cases) {
        ocr.Recognize(kEnglish, nullptr, asked.Left, asked.Top, asked.Right, asked.Bottom);
        ASSERT_TRUE(WaitForResult(results.size() + 1));
        ASSERT_TRUE(seen);
        const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
        // The expected pixels come from cutting the same rectangle out and enlarging it with the
        // shared three-times routine.
        TBitmap part(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                part.SetPixelRGB(x, y, ocr.Picture().PixelRGB(rect.Left + x, rect.Top + y));
        EnlargeThreeTimes(part);
        ASSERT_EQ(seen->Width, 3 * w);
        ASSERT_EQ(seen->Height, 3 * h);
        for (int y = 0; y < 3 * h; ++y) {
            for (int x = 0; x < 3 * w; ++x) {
                const uint8_t* p = &seen->Pixels[(size_t(y) * 3 * w + x) * 4];
                const uint32_t rgb = part.PixelRGB(x, y);
                ASSERT_EQ(p[0], rgb & 0xFF) << x << "," << y;
                ASSERT_EQ(p[1], (rgb >> 8) & 0xFF) << x << "," << y;
                ASSERT_EQ(p[2], (rgb >> 16) & 0xFF) << x << "," << y;
                ASSERT_EQ(p[3], 255);
            }
        }
    }
}

// Each case expects the first failing check only. For example, -1,-1,11,9 has four bad values but
// reports Left alone, and 9,7,10,8 starts with the single bottom-right pixel.
TEST_F(RtOcr, RectangleChecksComeInTheirOrderAndTheWholePictureIsAllZeros) {
    struct Case {
        int l, t, r, b;
        const char* error;  // "" when recognition starts
    };
    // The picture is 10 x 8.
    for (const Case& c :
         {Case{-1, -1, 11, 9, "Incorrect Left value"}, Case{0, -1, 11, 9, "Incorrect Top value"},
          Case{0, 0, 11, 9, "Incorrect Right value"}, Case{0, 0, 0, 8, "Incorrect Right value"},
          Case{0, 0, 10, 9, "Incorrect Bottom value"}, Case{0, 0, 10, 0, "Incorrect Bottom value"},
          Case{5, 0, 5, 8, "Incorrect Left value"}, Case{0, 4, 10, 2, "Incorrect Top value"},
          Case{9, 7, 10, 8, ""}, Case{0, 0, 0, 0, ""}}) {
        EXPECT_EQ(StartError(kEnglish, c.l, c.t, c.r, c.b), c.error)
            << c.l << "," << c.t << "," << c.r << "," << c.b;
        // A started case must finish before the next one, because a call while busy is refused.
        if (ocr.Busy()) {
            ASSERT_TRUE(WaitForResult(results.size() + 1));
        }
    }
    // With an empty picture the all-zero whole-picture request no longer starts.
    ocr.SetPicture(TBitmap());
    EXPECT_EQ(StartError(kEnglish, 0, 0, 0, 0), "Incorrect Right value");
}

TEST_F(RtOcr, TheLanguageMustEqualAnAvailableOneInEveryField) {
    // Each candidate differs from the English entry in exactly one field: the case of a letter,
    // the code, a trailing space or the script.
    for (const TLanguage& other : {TLanguage{"english", "en-US", "English", "Latn"},
                                   TLanguage{"English", "en", "English", "Latn"},
                                   TLanguage{"English", "en-US", "English ", "Latn"},
                                   TLanguage{"English", "en-US", "English", "Latf"}}) {
        EXPECT_EQ(StartError(other, 0, 0, 0, 0), "Language not available");
    }
    // The language check comes before the rectangle's.
    EXPECT_EQ(StartError(TLanguage{}, -1, 0, 0, 0), "Language not available");
    // A refused call leaves the component idle, so the Korean request right after it can start.
    EXPECT_FALSE(ocr.Busy());
    EXPECT_EQ(StartError(kKorean, 0, 0, 0, 0), "");
    ASSERT_TRUE(WaitForResult());
}

TEST_F(RtOcr, ASecondRecognitionWhileOneRunsIsRefusedUntilTheFirstHasCompleted) {
    Gate gate;
    engine.OnRecognize = [&](const TLanguage&, const TextRecognizer::Image&,
                             const std::atomic<bool>& cancel) { return gate.Wait(cancel); };
    ocr.Recognize(kEnglish, nullptr, 0, 0, 0, 0);
    // The gate keeps the first run inside the recogniser, so the component is certainly still busy
    // here.
    EXPECT_EQ(StartError(kEnglish, 0, 0, 0, 0), "Recognition already started");
    // Even the checks that would fail come after the busy one.
    EXPECT_EQ(StartError(TLanguage{}, -1, 0, 0, 0), "Recognition already started");
    gate.Release();
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(results[0].Lines.at(0).Text, "held");
    // With the hook cleared, the next run no longer waits on the gate, and the test only needs it
    // to start and complete once.
    engine.OnRecognize = nullptr;
    EXPECT_EQ(StartError(kEnglish, 0, 0, 0, 0), "");
    ASSERT_TRUE(WaitForResult(2));
}

TEST_F(RtOcr, FailedAndCancelledRecognitionsCompleteWithTheirStatusAndNoLines) {
    // The fake's failure reason must reach the result's Error text, with status stError.
    engine.ReadingFails = true;
    ocr.Recognize(kEnglish, nullptr, 0, 0, 0, 0);
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(results[0].Status, stError);
    EXPECT_EQ(results[0].Error, "reading failed") << "the recogniser's reason is kept";
    EXPECT_TRUE(results[0].Lines.empty());

    Gate gate;
    engine.OnRecognize = [&](const TLanguage&, const TextRecognizer::Image&,
                             const std::atomic<bool>& cancel) { return gate.Wait(cancel); };
    // Both stop calls are tried on a run held by the gate. The raised cancel flag ends the gate's
    // wait, and the run still completes, reporting stCanceled with no lines or text.
    for (auto stop : {&TRtOcr::Cancel, &TRtOcr::Close}) {
        ocr.Recognize(kEnglish, nullptr, 0, 0, 0, 0);
        (ocr.*stop)();
        ASSERT_TRUE(WaitForResult(results.size() + 1));
        EXPECT_EQ(results.back().Status, stCanceled);
        EXPECT_TRUE(results.back().Lines.empty());
        EXPECT_TRUE(results.back().Text.isEmpty());
    }
    // Idle: nothing to cancel.
    ocr.Cancel();
    ocr.Close();
}

TEST_F(RtOcr, TheCompletionProcedureIsCalledInsteadOfTheEventAndItsErrorsStayInside) {
    std::vector<TStatus> called;
    // This overload takes a completion procedure instead of custom data. It receives the result in
    // place of OnCompleted and throws to show that its exception does not escape.
    ocr.Recognize(
        kEnglish,
        [&](const TResult& result) {
            called.push_back(result.Status);
            throw std::runtime_error("handler failed");
        },
        0, 0, 0, 0);
    QElapsedTimer clock;
    clock.start();
    while (called.empty() && clock.elapsed() < 10000) QCoreApplication::processEvents();
    // The procedure ran exactly once and saw a completed status.
    EXPECT_EQ(called, std::vector<TStatus>{stCompleted});
    // No result was recorded, so the OnCompleted handler was not called.
    EXPECT_TRUE(results.empty());
    // The component is idle again even though the procedure threw.
    EXPECT_FALSE(ocr.Busy());
}

TEST_F(RtOcr, AResultArrivingAfterTheComponentIsGoneReachesNothing) {
    Gate gate;
    engine.OnRecognize = [&](const TLanguage&, const TextRecognizer::Image&,
                             const std::atomic<bool>& cancel) { return gate.Wait(cancel); };
    bool reached = false;
    {
        TRtOcr doomed(engine);
        doomed.SetPicture(Numbered(4, 4));
        doomed.OnCompleted = [&](TRtOcr&, const TResult&, void*) { reached = true; };
        // The gate is never released, so the worker is still inside the recogniser when the
        // component is destroyed.
        doomed.Recognize(kEnglish, nullptr, 0, 0, 0, 0);
        // Wait until the worker reads, so that it posts its result while the component goes.
        QElapsedTimer clock;
        clock.start();
        // Spins under the gate's lock until the worker has entered Wait, or until 10 s pass.
        while (clock.elapsed() < 10000) {
            std::lock_guard lock(gate.Mutex);
            if (gate.Entered) break;
        }
    }
    // Pumps events long enough for any result posted by the worker to be dispatched. The handler
    // of the destroyed component must not run.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(reached);
}

TEST_F(RtOcr, LanguagesAndLimitsAreReadFromTheRecogniserInTheDisplayLanguage) {
    ocr.DisplayLanguage = QStringLiteral("ko");
    // The languages come from the recogniser in its own order, and the display language set on the
    // component is passed to it.
    EXPECT_EQ(ocr.AvailableLanguages(), (TLanguages{kKorean, kEnglish}));
    EXPECT_EQ(engine.AskedDisplayLanguage, "ko");
    engine.MaxDimension = 1234;
    EXPECT_EQ(ocr.MaxImageDimension(), 1234u);
    engine.Fails = true;
    // A recogniser failure reaches the caller as an exception.
    EXPECT_THROW(ocr.AvailableLanguages(), std::runtime_error);
}

}  // namespace
}  // namespace dravemo::test
