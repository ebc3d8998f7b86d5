// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/TextRecognizer.h"

namespace dravemo {

// Tesseract and the libraries it brings live in a module of their own, loaded at the first
// reading: listing the installed languages needs only their data files.
// The module's file, next to the program or in its library folder.
inline constexpr const char* kTesseractModuleFile = "dravemo_tesseract.so";
// The module's one entry point: makes a TesseractTextRecognizer over the data folder into
// `recognizer`.
inline constexpr const char* kTesseractModuleEntry = "DravemoNewTextRecognizer";
using TesseractModuleEntryFn = void (*)(const QString& dataFolder, const QStringList& preferred,
                                        std::unique_ptr<TextRecognizer>& recognizer);

}  // namespace dravemo
