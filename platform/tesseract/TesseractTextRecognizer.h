// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

#include "platform/TextRecognizer.h"
#include "platform/tesseract/TesseractLanguages.h"

namespace dravemo {

// The largest width or height of a picture Tesseract reads: it keeps coordinates in 16-bit
// integers.
inline constexpr uint32_t kTesseractMaxDimension = 32767;

// Text recognition with Tesseract and the language data installed in one folder. The engine
// of the last language used stays loaded for the next recognition.
class TesseractTextRecognizer : public TextRecognizer {
public:
    // `preferred`: the user's languages, most wanted first, which lead the language list.
    TesseractTextRecognizer(QString dataFolder, QStringList preferred);
    ~TesseractTextRecognizer() override;

    // TESSDATA_PREFIX when set, else the first of the usual data folders that exists.
    static QString DefaultDataFolder() { return DefaultTesseractDataFolder(); }

    std::vector<Language> AvailableLanguages(const QString& displayLanguage) override;
    uint32_t MaxImageDimension() override;
    Page Recognize(const Language& language, Image image, const std::atomic<bool>& cancel) override;

private:
    struct Engine;
    QString FDataFolder;
    QStringList FPreferred;
    std::mutex FMutex;
    std::unique_ptr<Engine> FEngine;
};

}  // namespace dravemo
