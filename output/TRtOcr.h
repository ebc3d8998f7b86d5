// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "capture/TBitmap.h"
#include "platform/TextRecognizer.h"

namespace dravemo {

class TRtOcr;

using TLanguage = TextRecognizer::Language;
using TLanguages = std::vector<TLanguage>;
using TSRect = TextRecognizer::Rect;
using TWord = TextRecognizer::Word;
using TLine = TextRecognizer::Line;
using TLines = std::vector<TLine>;

enum TStatus : int { stCompleted = 0, stCanceled = 1, stError = 2 };

// The outcome of one recognition; TextAngle is 0 when the recogniser gave none.
struct TResult {
    TStatus Status = stCompleted;
    TLines Lines;
    QString Text;
    double TextAngle = 0;
    // Why the recogniser failed (stError); empty when it gave no reason.
    QString Error;
};

using TCompletedEvent =
    std::function<void(TRtOcr& sender, const TResult& result, void* customData)>;
using TCompletionProc = std::function<void(const TResult& result)>;

// A failure of TRtOcr before a recognition starts.
class ERtOcrError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text recognition of a picture: the recogniser's languages, and one recognition at a time on
// a worker thread whose result is delivered on the thread that owns this object. A result that
// arrives after the object is gone reaches nothing.
class TRtOcr : public QObject {
    Q_OBJECT
public:
    explicit TRtOcr(TextRecognizer& engine, QObject* owner = nullptr);
    // Cancels a running recognition and waits for its thread; its result is dropped.
    ~TRtOcr() override;

    // The picture to recognise; assigning copies (or takes over) the source.
    const TBitmap& Picture() const { return FPicture; }
    void SetPicture(const TBitmap& picture) { FPicture = picture; }
    void SetPicture(TBitmap&& picture) { FPicture = std::move(picture); }
    // How many times larger the picture is read: 1, or 3 for small screen text. The picture is
    // enlarged straight into the recogniser's copy, so no enlarged bitmap is ever kept.
    int Enlargement = 1;
    // Raised on completion of a recognition started with custom data.
    TCompletedEvent OnCompleted;
    QString About() const;
    // The language (two-letter code) the language names are given in.
    QString DisplayLanguage = QStringLiteral("en");

    // Read from the recogniser at every call.
    TLanguages AvailableLanguages() const;
    uint32_t MaxImageDimension() const;

    // Starts recognising the rectangle Left, Top, Right, Bottom (Right and Bottom exclusive;
    // all four 0: the whole picture) of Picture, enlarged Enlargement times. On completion OnCompleted is raised with
    // `customData`, or `completion` is called. Throws ERtOcrError when a recognition is
    // running, the language is not available or the rectangle is outside the picture.
    void Recognize(const TLanguage& language, void* customData, int left, int top, int right,
                   int bottom);
    void Recognize(const TLanguage& language, TCompletionProc completion, int left, int top,
                   int right, int bottom);
    // Asks the running recognition to stop; its completion then comes with stCanceled.
    void Cancel();
    // Cancels the running recognition; its completion still arrives.
    void Close();
    bool Busy() const { return FAsyncResult != nullptr; }

private:
    struct Operation;
    void Start(const TLanguage& language, void* customData, TCompletionProc completion, int left,
               int top, int right, int bottom);
    TextRecognizer::Image ConvertPicture(int left, int top, int right, int bottom) const;
    void Completed(uint64_t id, TStatus status, TextRecognizer::Page page, QString error);

    TextRecognizer& FEngine;
    TBitmap FPicture;
    std::unique_ptr<Operation> FAsyncResult;
    uint64_t FLastId = 0;
};

}  // namespace dravemo
