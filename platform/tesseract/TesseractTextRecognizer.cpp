// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/tesseract/TesseractTextRecognizer.h"

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <QDir>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/tesseract/TesseractLanguages.h"

namespace dravemo {

namespace {

struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};
using Text = std::unique_ptr<char, TextDeleter>;

QString TrimmedText(Text text) {
    return text ? QString::fromUtf8(text.get()).trimmed() : QString();
}

// Turns the picture's B, G, R, A pixels into the R, G, B, A order the engine reads, in place.
void ToEngineOrder(TextRecognizer::Image& image) {
    for (size_t at = 0; at + 3 < image.Pixels.size(); at += 4)
        std::swap(image.Pixels[at], image.Pixels[at + 2]);
}

bool CancelRequested(void* flag, int /*words*/) {
    return static_cast<const std::atomic<bool>*>(flag)->load();
}

}  // namespace

// The loaded engine and the language data code it was started with.
struct TesseractTextRecognizer::Engine {
    tesseract::TessBaseAPI Api;
    QString Code;
};

TesseractTextRecognizer::TesseractTextRecognizer(QString dataFolder, QStringList preferred)
    : FDataFolder(std::move(dataFolder)), FPreferred(std::move(preferred)) {}

TesseractTextRecognizer::~TesseractTextRecognizer() = default;

std::vector<TextRecognizer::Language> TesseractTextRecognizer::AvailableLanguages(
    const QString& displayLanguage) {
    return InstalledLanguages(FDataFolder, FPreferred, displayLanguage);
}

uint32_t TesseractTextRecognizer::MaxImageDimension() { return kTesseractMaxDimension; }

TextRecognizer::Page TesseractTextRecognizer::Recognize(const Language& language, Image image,
                                                        const std::atomic<bool>& cancel) {
    const QString code = DataCodeOfLanguage(FDataFolder, FPreferred, language.LanguageTag);
    if (code.isEmpty()) {
        throw std::runtime_error("No language data for " + language.LanguageTag.toStdString());
    }
    if (image.Width < 1 || image.Height < 1 ||
        static_cast<uint32_t>(image.Width) > kTesseractMaxDimension ||
        static_cast<uint32_t>(image.Height) > kTesseractMaxDimension ||
        image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height * 4) {
        throw std::runtime_error("The picture cannot be recognised at this size.");
    }
    std::lock_guard lock(FMutex);
    // OpenMP threads make Tesseract several times slower on a busy machine: one thread reads.
    // Its parallel loops name their thread count, so only allowing no nested team (the limit
    // is the process's, and nothing else here uses OpenMP) keeps them to this thread.
    omp_set_num_threads(1);
    omp_set_max_active_levels(0);
    if (!FEngine || FEngine->Code != code) {
        FEngine.reset();
        auto engine = std::make_unique<Engine>();
        // The engine's diagnostics are not for the user's terminal.
        engine->Api.SetVariable("debug_file", "/dev/null");
        const QByteArray folder = QDir(FDataFolder).absolutePath().toLocal8Bit();
        if (engine->Api.Init(folder.constData(), code.toLocal8Bit().constData(),
                             tesseract::OEM_DEFAULT) != 0) {
            throw std::runtime_error("The language data " + code.toStdString() +
                                     " cannot be loaded.");
        }
        engine->Code = code;
        FEngine = std::move(engine);
    }
    tesseract::TessBaseAPI& api = FEngine->Api;
    api.SetPageSegMode(tesseract::PSM_AUTO);
    // The engine takes its own copy of the picture: ours goes at once, so that only one
    // enlarged copy is ever held.
    ToEngineOrder(image);
    api.SetImage(image.Pixels.data(), image.Width, image.Height, 4, image.Width * 4);
    image.Pixels = {};
    // No resolution is given: Tesseract estimates it from the size of the text.

    tesseract::ETEXT_DESC monitor;
    monitor.cancel = CancelRequested;
    monitor.cancel_this = const_cast<std::atomic<bool>*>(&cancel);
    Page page;
    if (api.Recognize(&monitor) != 0 && !cancel) {
        api.Clear();
        throw std::runtime_error("Text recognition failed.");
    }
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it && !it->Empty(tesseract::RIL_WORD)) {
        tesseract::Orientation orientation;
        tesseract::WritingDirection direction;
        tesseract::TextlineOrder order;
        float deskew = 0;
        it->Orientation(&orientation, &direction, &order, &deskew);
        page.TextAngle = deskew * 180.0 / M_PI;
        do {
            if (it->Empty(tesseract::RIL_WORD)) continue;
            if (page.Lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                page.Lines.push_back(
                    {TrimmedText(Text(it->GetUTF8Text(tesseract::RIL_TEXTLINE))), {}});
            }
            Word word;
            word.Text = TrimmedText(Text(it->GetUTF8Text(tesseract::RIL_WORD)));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom)) {
                word.BoundingRect = {float(left), float(top), float(right - left),
                                     float(bottom - top)};
            }
            page.Lines.back().Words.push_back(std::move(word));
        } while (it->Next(tesseract::RIL_WORD));
    }
    it.reset();
    api.Clear();
    QStringList texts;
    for (const Line& line : page.Lines) texts << line.Text;
    page.Text = texts.join(u'\n');
    return page;
}

}  // namespace dravemo
