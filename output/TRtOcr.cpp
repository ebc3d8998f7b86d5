// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/TRtOcr.h"

#include <QMetaObject>
#include <atomic>
#include <thread>

#include "output/BitmapEnlarge.h"

namespace dravemo {

// One running recognition: its worker thread, the flag that stops it and who hears of its end.
struct TRtOcr::Operation {
    uint64_t Id = 0;
    std::atomic<bool> Canceled{false};
    void* CustomData = nullptr;
    TCompletionProc Completion;
    std::thread Worker;
    ~Operation() {
        if (Worker.joinable()) Worker.join();
    }
};

TRtOcr::TRtOcr(TextRecognizer& engine, QObject* owner) : QObject(owner), FEngine(engine) {}

TRtOcr::~TRtOcr() {
    Close();
    // Waits for the worker; the result it may have posted is dropped with this object.
    FAsyncResult.reset();
}

QString TRtOcr::About() const {
    return QStringLiteral("Text recognition of pictures on a worker thread");
}

TLanguages TRtOcr::AvailableLanguages() const {
    return FEngine.AvailableLanguages(DisplayLanguage);
}

uint32_t TRtOcr::MaxImageDimension() const { return FEngine.MaxImageDimension(); }

void TRtOcr::Recognize(const TLanguage& language, void* customData, int left, int top, int right,
                       int bottom) {
    Start(language, customData, nullptr, left, top, right, bottom);
}

void TRtOcr::Recognize(const TLanguage& language, TCompletionProc completion, int left, int top,
                       int right, int bottom) {
    Start(language, nullptr, std::move(completion), left, top, right, bottom);
}

void TRtOcr::Cancel() {
    if (FAsyncResult) FAsyncResult->Canceled = true;
}

void TRtOcr::Close() { Cancel(); }

void TRtOcr::Start(const TLanguage& language, void* customData, TCompletionProc completion,
                   int left, int top, int right, int bottom) {
    if (FAsyncResult) throw ERtOcrError("Recognition already started");
    // The first of the recogniser's languages equal in every field.
    const TLanguages available = AvailableLanguages();
    auto match = available.begin();
    while (match != available.end() && !(*match == language)) ++match;
    if (match == available.end()) throw ERtOcrError("Language not available");
    TextRecognizer::Image image = ConvertPicture(left, top, right, bottom);

    auto operation = std::make_unique<Operation>();
    operation->Id = ++FLastId;
    operation->CustomData = customData;
    operation->Completion = std::move(completion);
    const uint64_t id = operation->Id;
    const std::atomic<bool>& canceled = operation->Canceled;
    operation->Worker =
        std::thread([this, id, &canceled, lang = *match, image = std::move(image)]() mutable {
            TStatus status = stCompleted;
            TextRecognizer::Page page;
            QString error;
            try {
                page = FEngine.Recognize(lang, std::move(image), canceled);
            } catch (const std::exception& e) {
                status = stError;
                error = QString::fromUtf8(e.what());
            } catch (...) {
                status = stError;
            }
            if (canceled) status = stCanceled;
            // Delivered on the owner's thread; dropped by Qt if this object is gone by then (the
            // destructor waits for this thread, so `this` is valid here).
            QMetaObject::invokeMethod(
                this,
                [this, id, status, page = std::move(page), error]() mutable {
                    Completed(id, status, std::move(page), error);
                },
                Qt::QueuedConnection);
        });
    FAsyncResult = std::move(operation);
}

TextRecognizer::Image TRtOcr::ConvertPicture(int left, int top, int right, int bottom) const {
    if (left == 0 && top == 0 && right == 0 && bottom == 0) {
        right = FPicture.Width();
        bottom = FPicture.Height();
    }
    if (left < 0) throw ERtOcrError("Incorrect Left value");
    if (top < 0) throw ERtOcrError("Incorrect Top value");
    if (right < 1 || right > FPicture.Width()) throw ERtOcrError("Incorrect Right value");
    if (bottom < 1 || bottom > FPicture.Height()) throw ERtOcrError("Incorrect Bottom value");
    // A rectangle that is empty or inverted inside the picture has nothing to read.
    if (left >= right) throw ERtOcrError("Incorrect Left value");
    if (top >= bottom) throw ERtOcrError("Incorrect Top value");

    const int scale = Enlargement == 3 ? 3 : 1;
    TextRecognizer::Image image;
    image.Width = (right - left) * scale;
    image.Height = (bottom - top) * scale;
    image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height * 4);
    if (scale == 3) {
        EnlargeThreeTimesInto(FPicture, TRect{left, top, right, bottom},
                              EnlargeTarget{image.Pixels.data(), static_cast<size_t>(image.Width) * 4,
                                            0, 1, 2, 3, 255});
        return image;
    }
    std::vector<uint32_t> row(static_cast<size_t>(FPicture.Width()));
    uint8_t* out = image.Pixels.data();
    for (int y = top; y < bottom; ++y) {
        FPicture.RowXRGB(y, row.data());
        for (int x = left; x < right; ++x) {
            const uint32_t rgb = row[static_cast<size_t>(x)];
            *out++ = static_cast<uint8_t>(rgb);
            *out++ = static_cast<uint8_t>(rgb >> 8);
            *out++ = static_cast<uint8_t>(rgb >> 16);
            *out++ = 255;  // captures carry no alpha: the picture is opaque
        }
    }
    return image;
}

void TRtOcr::Completed(uint64_t id, TStatus status, TextRecognizer::Page page, QString error) {
    // Closed and dropped meanwhile, or not the running recognition: nothing to do.
    if (!FAsyncResult || FAsyncResult->Id != id) return;
    try {
        std::unique_ptr<Operation> operation = std::move(FAsyncResult);
        void* customData = operation->CustomData;
        TCompletionProc completion = std::move(operation->Completion);
        operation.reset();  // idle again from here on
        if (!completion && !OnCompleted) return;
        TResult result;
        result.Status = status;
        if (status == stError) result.Error = std::move(error);
        if (status == stCompleted) {
            result.Text = std::move(page.Text);
            if (page.TextAngle) result.TextAngle = *page.TextAngle;
            result.Lines = std::move(page.Lines);
        }
        if (completion) {
            completion(result);
        } else {
            OnCompleted(*this, result, customData);
        }
    } catch (...) {
        // An error of the handler has no one to report to.
    }
}

}  // namespace dravemo
