// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/tesseract/TesseractLanguages.h"

#include <unicode/uloc.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cstdlib>

namespace dravemo {

namespace {

// Suffixes of data codes that name a script, with its ISO 15924 code.
struct ScriptSuffix {
    const char* Suffix;
    const char* Script;
};
// A suffix after the language, matched exactly and case-sensitively, becomes a script subtag:
// "_cyrl" adds "-Cyrl".
constexpr ScriptSuffix kScriptSuffixes[] = {
    {"sim", "Hans"}, {"tra", "Hant"}, {"cyrl", "Cyrl"}, {"latn", "Latn"}, {"frak", "Latf"},
};

// Searched in this order by DefaultTesseractDataFolder; the first entry is also its fallback when
// none exists.
const char* const kUsualDataFolders[] = {
    "/usr/share/tesseract-ocr/5/tessdata",
    "/usr/share/tesseract-ocr/4.00/tessdata",
    "/usr/share/tessdata",
    "/usr/local/share/tessdata",
};

// Data files that hold no language.
const QStringList kNotLanguages = {QStringLiteral("osd"), QStringLiteral("equ")};

// A locale identifier of ICU for a BCP 47 tag; empty when ICU refuses the tag.
std::string IcuLocale(const QString& tag) {
    char id[ULOC_FULLNAME_CAPACITY] = {};
    int32_t parsed = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The tag is passed as Latin-1; any ICU failure makes the result empty, and callers then drop
    // the code.
    uloc_forLanguageTag(tag.toLatin1().constData(), id, sizeof id, &parsed, &status);
    return U_FAILURE(status) ? std::string() : std::string(id);
}

// The name of locale `id` in the language of locale `in`.
QString DisplayName(const std::string& id, const std::string& in) {
    UChar name[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayName(id.c_str(), in.c_str(), name, 256, &status);
    // A name that fills the 256-unit buffer without a terminator counts as failure and gives an
    // empty string, which callers replace.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(name), length);
}

// The usual script of locale `id` (as "Latn"), added from the likely subtags when absent.
QString ScriptOf(const std::string& id) {
    char full[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // Filling in likely subtags gives a script even for a bare language id.
    uloc_addLikelySubtags(id.c_str(), full, sizeof full, &status);
    if (U_FAILURE(status)) return {};
    char script[ULOC_SCRIPT_CAPACITY] = {};
    status = U_ZERO_ERROR;
    uloc_getScript(full, script, sizeof script, &status);
    return U_FAILURE(status) ? QString() : QString::fromLatin1(script);
}

// The language subtag of a locale name ("pt_BR.UTF-8" gives "pt"); empty for C and POSIX.
QString LanguageOfLocaleName(const QString& name) {
    // Strips the encoding, then the modifier, then the territory: "pt_BR.UTF-8" gives "pt",
    // "de_DE@euro" gives "de".
    const QString language = name.section(QLatin1Char('.'), 0, 0)
                                 .section(QLatin1Char('@'), 0, 0)
                                 .section(QLatin1Char('_'), 0, 0)
                                 .toLower();
    if (language == u"c" || language == u"posix") return {};
    return language;
}

}  // namespace

std::optional<TextRecognizer::Language> LanguageOfDataCode(const QString& code,
                                                           const QString& displayLanguage) {
    const QStringList parts = code.split(QLatin1Char('_'));
    // An empty first part, as in "" or "_x", or a code listed in kNotLanguages gives no language.
    if (parts.isEmpty() || parts[0].isEmpty() || kNotLanguages.contains(code)) return {};
    // The shortest code of the language: "eng" is "en"; codes Qt does not know stay as they are.
    QString tag = parts[0].toLower();
    const QLocale::Language language = QLocale::codeToLanguage(tag, QLocale::AnyLanguageCode);
    if (language != QLocale::AnyLanguage) {
        const QString shortest = QLocale::languageToCode(language);
        if (!shortest.isEmpty()) tag = shortest;
    }
    QStringList privateUse;
    // Script suffixes become subtags; any other suffix goes into a private-use part, cut to 8
    // characters and lowercased: "jpn_vert" gives "ja-x-vert".
    for (const QString& suffix : parts.mid(1)) {
        const auto* script =
            std::find_if(std::begin(kScriptSuffixes), std::end(kScriptSuffixes),
                         [&](const ScriptSuffix& s) { return suffix == s.Suffix; });
        if (script != std::end(kScriptSuffixes)) {
            tag += u'-' + QString::fromLatin1(script->Script);
        } else {
            privateUse << suffix.left(8).toLower();  // "vert", "old"
        }
    }
    if (!privateUse.isEmpty()) tag += QStringLiteral("-x-") + privateUse.join(u'-');

    // A tag ICU refuses drops the whole code.
    const std::string id = IcuLocale(tag);
    if (id.empty()) return {};
    TextRecognizer::Language result;
    result.LanguageTag = tag;
    result.DisplayName = DisplayName(id, IcuLocale(displayLanguage));
    result.NativeName = DisplayName(id, id);
    result.Script = ScriptOf(id);
    // Fallbacks: the tag itself when no name in the display language is found, and that display
    // name when there is no native one.
    if (result.DisplayName.isEmpty()) result.DisplayName = tag;
    if (result.NativeName.isEmpty()) result.NativeName = result.DisplayName;
    return result;
}

QStringList InstalledDataCodes(const QString& folder, const QStringList& preferred) {
    QStringList codes;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.traineddata")},
                                                     QDir::Files | QDir::Readable, QDir::Name);
    // sizeof ".traineddata" counts the NUL, so 12 characters are chopped: "eng.traineddata" gives
    // "eng".
    for (const QString& file : files) codes << file.chopped(int(sizeof ".traineddata") - 1);
    // Stable: within each rank the codes keep their order.
    auto rank = [&](const QString& code) {
        const std::optional<TextRecognizer::Language> language = LanguageOfDataCode(code, {});
        const QString subtag = language ? language->LanguageTag.section(u'-', 0, 0) : QString();
        const qsizetype index = preferred.indexOf(subtag);
        return index < 0 ? preferred.size() : index;
    };
    // entryList sorts by name, so codes of equal rank stay in name order.
    std::stable_sort(codes.begin(), codes.end(),
                     [&](const QString& a, const QString& b) { return rank(a) < rank(b); });
    return codes;
}

std::vector<TextRecognizer::Language> InstalledLanguages(const QString& folder,
                                                         const QStringList& preferred,
                                                         const QString& displayLanguage) {
    std::vector<TextRecognizer::Language> languages;
    for (const QString& code : InstalledDataCodes(folder, preferred)) {
        if (auto language = LanguageOfDataCode(code, displayLanguage)) {
            languages.push_back(*language);
        }
    }
    return languages;
}

QString DataCodeOfLanguage(const QString& folder, const QStringList& preferred,
                           const QString& languageTag) {
    // Returns the first code in preferred order whose built tag matches exactly, e.g. "en" for
    // "eng".
    for (const QString& candidate : InstalledDataCodes(folder, preferred)) {
        const auto installed = LanguageOfDataCode(candidate, {});
        if (installed && installed->LanguageTag == languageTag) return candidate;
    }
    return {};
}

QString DefaultTesseractDataFolder() {
    // Used when set and non-empty, without checking that the folder exists.
    if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix && *prefix) {
        return QString::fromLocal8Bit(prefix);
    }
    for (const char* folder : kUsualDataFolders) {
        if (QFileInfo(QString::fromLatin1(folder)).isDir()) return QString::fromLatin1(folder);
    }
    // When no usual folder exists, the first is returned anyway.
    return QString::fromLatin1(kUsualDataFolders[0]);
}

QStringList PreferredLanguagesFromEnvironment() {
    QStringList names;
    if (const char* list = std::getenv("LANGUAGE")) {
        // Every colon-separated entry of LANGUAGE is kept, and empty entries are skipped.
        names << QString::fromLocal8Bit(list).split(u':', Qt::SkipEmptyParts);
    }
    // Only the first of these that is set and non-empty counts.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            names << QString::fromLocal8Bit(value);
            break;
        }
    }
    // English comes last, so it is always present. Duplicates keep their first position, and C and
    // POSIX drop out.
    names << QStringLiteral("en");
    QStringList languages;
    for (const QString& name : names) {
        const QString language = LanguageOfLocaleName(name);
        if (!language.isEmpty() && !languages.contains(language)) languages << language;
    }
    return languages;
}

}  // namespace dravemo
