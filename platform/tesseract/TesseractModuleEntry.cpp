// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The entry point of the text recognition module. The language list it reads the data codes
// from comes from the program that loaded the module.
#include <type_traits>

#include "platform/tesseract/TesseractModule.h"
#include "platform/tesseract/TesseractTextRecognizer.h"

extern "C" __attribute__((visibility("default"))) void DravemoNewTextRecognizer(
    const QString& dataFolder, const QStringList& preferred,
    std::unique_ptr<dravemo::TextRecognizer>& recognizer) {
    recognizer = std::make_unique<dravemo::TesseractTextRecognizer>(dataFolder, preferred);
}

// The signature the program calls through.
static_assert(std::is_same_v<decltype(&DravemoNewTextRecognizer), dravemo::TesseractModuleEntryFn>);
