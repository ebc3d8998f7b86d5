// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"
#include "platform/TextRecognizer.h"

namespace dravemo {

// Text recognition with Tesseract loaded on first use: the languages are listed from the data
// folder without the engine, and the text recognition module (Tesseract, its image libraries
// and their start-up state) is loaded at the first reading and stays.
class TesseractModuleRecognizer : public TextRecognizer {
public:
    // `locations`: the module's paths, tried in order (ModuleLocations); the others as
    // TesseractTextRecognizer takes them.
    TesseractModuleRecognizer(std::vector<std::string> locations, QString dataFolder,
                              QStringList preferred);
    ~TesseractModuleRecognizer() override;

    std::vector<Language> AvailableLanguages(const QString& displayLanguage) override;
    uint32_t MaxImageDimension() override;
    // Throws std::runtime_error naming the module when it cannot be loaded.
    Page Recognize(const Language& language, Image image, const std::atomic<bool>& cancel) override;

private:
    TextRecognizer& Engine();

    std::vector<std::string> FLocations;
    QString FDataFolder;
    QStringList FPreferred;
    std::mutex FMutex;
    // The module goes after the recogniser made from it.
    std::optional<SharedLibrary> FLibrary;
    std::unique_ptr<TextRecognizer> FEngine;
};

}  // namespace dravemo
