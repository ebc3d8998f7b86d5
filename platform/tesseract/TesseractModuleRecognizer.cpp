// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/tesseract/TesseractModuleRecognizer.h"

#include <stdexcept>
#include <utility>

#include "platform/tesseract/TesseractLanguages.h"
#include "platform/tesseract/TesseractModule.h"
#include "platform/tesseract/TesseractTextRecognizer.h"

namespace dravemo {

TesseractModuleRecognizer::TesseractModuleRecognizer(std::vector<std::string> locations,
                                                     QString dataFolder, QStringList preferred)
    : FLocations(std::move(locations)),
      FDataFolder(std::move(dataFolder)),
      FPreferred(std::move(preferred)) {}

TesseractModuleRecognizer::~TesseractModuleRecognizer() = default;

std::vector<TextRecognizer::Language> TesseractModuleRecognizer::AvailableLanguages(
    const QString& displayLanguage) {
    return InstalledLanguages(FDataFolder, FPreferred, displayLanguage);
}

uint32_t TesseractModuleRecognizer::MaxImageDimension() { return kTesseractMaxDimension; }

TextRecognizer::Page TesseractModuleRecognizer::Recognize(const Language& language, Image image,
                                                          const std::atomic<bool>& cancel) {
    return Engine().Recognize(language, std::move(image), cancel);
}

TextRecognizer& TesseractModuleRecognizer::Engine() {
    std::lock_guard lock(FMutex);
    if (FEngine) return *FEngine;
    std::string reasons;
    for (const std::string& location : FLocations) {
        std::string error;
        std::optional<SharedLibrary> library =
            SharedLibrary::Open(location, SharedLibrary::Unload::Never, &error);
        auto entry =
            library
                ? reinterpret_cast<TesseractModuleEntryFn>(library->Symbol(kTesseractModuleEntry))
                : nullptr;
        if (entry == nullptr) {
            reasons.append("\n").append(library ? location + ": no entry point" : error);
            continue;
        }
        entry(FDataFolder, FPreferred, FEngine);
        FLibrary = std::move(library);
        return *FEngine;
    }
    std::string message = "The text recognition module ";
    message.append(kTesseractModuleFile).append(" cannot be loaded:").append(reasons);
    throw std::runtime_error(message);
}

}  // namespace dravemo
