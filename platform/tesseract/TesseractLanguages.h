// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/TextRecognizer.h"

namespace dravemo {

// The language of a Tesseract data file's code ("eng", "chi_sim", "jpn_vert"), named in
// `displayLanguage`; none for data that is no language ("osd", "equ").
std::optional<TextRecognizer::Language> LanguageOfDataCode(const QString& code,
                                                           const QString& displayLanguage);

// The codes of the language data files ("<code>.traineddata") in `folder`, the user's
// `preferred` languages (two- or three-letter codes, most wanted first) first, then the others
// in the order of their codes.
QStringList InstalledDataCodes(const QString& folder, const QStringList& preferred);

// The languages of the data files in `folder`, in the order of InstalledDataCodes, named in
// `displayLanguage`.
std::vector<TextRecognizer::Language> InstalledLanguages(const QString& folder,
                                                         const QStringList& preferred,
                                                         const QString& displayLanguage);

// The code of the data file in `folder` that reads the language tagged `languageTag`; empty
// when none does.
QString DataCodeOfLanguage(const QString& folder, const QStringList& preferred,
                           const QString& languageTag);

// The folder of Tesseract's language data: TESSDATA_PREFIX when set, else the first of the
// usual data folders that exists.
QString DefaultTesseractDataFolder();

// The languages the user prefers, from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, then English.
QStringList PreferredLanguagesFromEnvironment();

}  // namespace dravemo
