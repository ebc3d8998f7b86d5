// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include <atomic>
#include <stdexcept>

#include "platform/ProgramModule.h"
#include "platform/tesseract/TesseractModuleRecognizer.h"
#include "tests/support/TempDir.h"

namespace dravemo::test {
namespace {

using ::testing::ElementsAre;

TEST(ModuleLocations, NextToTheProgramThenInTheLibraryFolderOfAnInstall) {
    EXPECT_THAT(ModuleLocations(QStringLiteral("/work/build"), QStringLiteral("part.so")),
                ElementsAre("/work/build/part.so", "/work/lib/dravemo/part.so"));
    EXPECT_THAT(ModuleLocations(QStringLiteral("/usr/local/bin"), QStringLiteral("part.so")),
                ElementsAre("/usr/local/bin/part.so", "/usr/local/lib/dravemo/part.so"));
    // An unknown program folder leaves the name to the system's library search path.
    EXPECT_THAT(ModuleLocations({}, QStringLiteral("part.so")), ElementsAre("part.so"));
}

// The recogniser whose module cannot be found: the languages still come from the data folder,
// and a reading says which module is missing instead of crashing.
TEST(TesseractModuleRecognizer, ListsLanguagesWithoutTheModuleAndNamesItWhenReadingNeedsIt) {
    TempDir data;
    WriteFile(data / "eng.traineddata", "");
    WriteFile(data / "fra.traineddata", "");
    TesseractModuleRecognizer recognizer({(data / "nowhere" / "dravemo_tesseract.so").string()},
                                         QString::fromStdString(data.Str()), {"en"});
    std::vector<QString> tags;
    for (const auto& language : recognizer.AvailableLanguages(QStringLiteral("en"))) {
        tags.push_back(language.LanguageTag);
    }
    EXPECT_THAT(tags, ElementsAre("en", "fr"));
    EXPECT_EQ(recognizer.MaxImageDimension(), 32767u);

    const std::atomic<bool> cancel{false};
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            recognizer.Recognize({{}, QStringLiteral("en"), {}, {}}, {1, 1, {0, 0, 0, 255}},
                                 cancel);
            ADD_FAILURE() << "read without its module";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("dravemo_tesseract.so cannot be loaded"));
            EXPECT_THAT(e.what(), ::testing::HasSubstr("nowhere"));
        }
    }
}

}  // namespace
}  // namespace dravemo::test
