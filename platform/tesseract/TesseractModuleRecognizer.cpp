// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/tesseract/TesseractModuleRecognizer.h"

#include <stdexcept>
#include <utility>

#include "platform/ProgramModule.h"
#include "platform/tesseract/TesseractLanguages.h"
#include "platform/tesseract/TesseractModule.h"
#include "platform/tesseract/TesseractTextRecognizer.h"

namespace dravemo {

// Each argument is moved into its member, so the caller's copies are not kept.
TesseractModuleRecognizer::TesseractModuleRecognizer(std::vector<std::string> locations,
                                                     QString dataFolder, QStringList preferred)
    : FLocations(std::move(locations)),
      FDataFolder(std::move(dataFolder)),
      FPreferred(std::move(preferred)) {}

TesseractModuleRecognizer::~TesseractModuleRecognizer() = default;

std::vector<TextRecognizer::Language> TesseractModuleRecognizer::AvailableLanguages(
    const QString& displayLanguage) {
    // Languages are read from the data folder's files alone, so listing them never loads the
    // module.
    return InstalledLanguages(FDataFolder, FPreferred, displayLanguage);
}

// The limit is compiled into the program, so it is known before the module is loaded.
uint32_t TesseractModuleRecognizer::MaxImageDimension() { return kTesseractMaxDimension; }

TextRecognizer::Page TesseractModuleRecognizer::Recognize(const Language& language, Image image,
                                                          const std::atomic<bool>& cancel) {
    // Only finding the engine is locked here; the recognition itself runs outside this mutex.
    return Engine().Recognize(language, std::move(image), cancel);
}

// The first caller loads the module under the mutex, and any caller waiting behind it then finds
// FEngine set. A failed load stores nothing, so the next reading tries again.
TextRecognizer& TesseractModuleRecognizer::Engine() {
    std::lock_guard lock(FMutex);
    if (FEngine) return *FEngine;
    std::string failure;
    std::optional<ProgramModule> module =
        OpenProgramModule(FLocations, kTesseractModuleEntry, failure);
    if (!module) {
        std::string message = "The text recognition module ";
        message.append(kTesseractModuleFile).append(" cannot be loaded:\n").append(failure);
        throw std::runtime_error(message);
    }
    // The entry is cast to the signature that the module's static_assert checks, and it fills
    // FEngine directly.
    reinterpret_cast<TesseractModuleEntryFn>(module->Entry)(FDataFolder, FPreferred, FEngine);
    // The library is kept in a member for as long as this recognizer lives.
    FLibrary = std::move(module->Library);
    return *FEngine;
}

}  // namespace dravemo
