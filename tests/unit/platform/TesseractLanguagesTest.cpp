// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/tesseract/TesseractLanguages.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace dravemo::test {
namespace {

using Language = TextRecognizer::Language;

// LanguageOfDataCode takes a data code and the display language, and gives DisplayName,
// LanguageTag, NativeName and Script in that order, as the failure message prints them.
TEST(TesseractLanguages, DataCodesBecomeTagsWithNamesInTheDisplayLanguageAndTheirOwn) {
    struct Case {
        const char* code;
        const char* display;
        Language expected;
    };
    // For example, "kor" shown in "en" gives Korean, tag "ko", native 한국어, script Kore. "chi_sim"
    // gives tag "zh-Hans" with script Hans.
    const Case cases[] = {
        {"eng", "en", {"English", "en", "English", "Latn"}},
        {"eng", "ko", {"영어", "en", "English", "Latn"}},
        {"kor", "en", {"Korean", "ko", "한국어", "Kore"}},
        {"jpn", "fr", {"japonais", "ja", "日本語", "Jpan"}},
        {"chi_sim", "en", {"Chinese (Simplified)", "zh-Hans", "中文（简体）", "Hans"}},
        {"rus", "it", {"russo", "ru", "русский", "Cyrl"}},
        {"fra", "ru", {"французский", "fr", "français", "Latn"}},
        {"srp_latn", "en", {"Serbian (Latin)", "sr-Latn", "srpski (latinica)", "Latn"}},
    };
    for (const Case& c : cases) {
        const auto language = LanguageOfDataCode(c.code, c.display);
        // ASSERT stops the case when there is no value, so the dereference below never runs on an
        // empty result.
        ASSERT_TRUE(language) << c.code;
        EXPECT_EQ(*language, c.expected)
            << c.code << " in " << c.display << ": " << language->DisplayName.toStdString() << " / "
            << language->LanguageTag.toStdString() << " / " << language->NativeName.toStdString()
            << " / " << language->Script.toStdString();
    }
    // A variant without a script keeps its code as a private subtag; orientation and equation
    // data are no languages.
    EXPECT_EQ(LanguageOfDataCode("jpn_vert", "en")->LanguageTag, "ja-x-vert");
    // Orientation, equation and empty codes give no value at all, not a language with empty
    // fields.
    EXPECT_FALSE(LanguageOfDataCode("osd", "en"));
    EXPECT_FALSE(LanguageOfDataCode("equ", "en"));
    EXPECT_FALSE(LanguageOfDataCode("", "en"));
}

// Only files ending in ".traineddata" count: readme.txt and a folder named like data are left out.
// osd is still listed, although LanguageOfDataCode refuses it.
TEST(TesseractLanguages, InstalledDataListsThePreferredLanguagesFirstThenTheRestByCode) {
    TempDir dir;
    for (const char* file : {"rus.traineddata", "eng.traineddata", "osd.traineddata",
                             "kor.traineddata", "chi_sim.traineddata", "readme.txt"}) {
        WriteFile(dir / file, "x");
    }
    std::filesystem::create_directories(dir / "script.traineddata");
    const QString folder = QString::fromStdString(dir.Str());
    // The preferences {"ko", "en"} put kor then eng first. The rest follow sorted by code:
    // chi_sim, osd, rus.
    EXPECT_EQ(InstalledDataCodes(folder, {"ko", "en"}),
              (QStringList{"kor", "eng", "chi_sim", "osd", "rus"}));
    // With no preferences, every code comes sorted by code.
    EXPECT_EQ(InstalledDataCodes(folder, {}), (QStringList{"chi_sim", "eng", "kor", "osd", "rus"}));
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(InstalledDataCodes(folder + "/none", {"en"}).isEmpty());
}

// LANGUAGE's colon list comes first with regions dropped ("de_CH" gives "de"), then LANG. LC_ALL
// replaces LANG, "C" adds nothing, and "en" always ends the list.
TEST(TesseractLanguages, PreferencesComeFromTheLocaleVariablesThenEnglish) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lang;
        QStringList expected;
    };
    for (const Case& c :
         {Case{nullptr, nullptr, "ko_KR.UTF-8", {"ko", "en"}},
          Case{"fr:de_CH", nullptr, "ko_KR.UTF-8", {"fr", "de", "ko", "en"}},
          Case{nullptr, "ja_JP", "ko_KR.UTF-8", {"ja", "en"}},
          Case{nullptr, "C", "ko_KR.UTF-8", {"en"}}, Case{nullptr, nullptr, nullptr, {"en"}}}) {
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv all("LC_ALL", c.lcAll);
        // LC_MESSAGES is cleared in every case so the machine's own setting cannot change the
        // result.
        ScopedEnv messages("LC_MESSAGES", nullptr);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(PreferredLanguagesFromEnvironment(), c.expected)
            << (c.lcAll ? c.lcAll : "") << " " << (c.lang ? c.lang : "");
    }
}

}  // namespace
}  // namespace dravemo::test
