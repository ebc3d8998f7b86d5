// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "output/TxtWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

namespace dravemo::test {
namespace {

// Converts a filesystem path into the QString form that the writer takes.
QString PathOf(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

TEST(LinesToTXTFile, EveryLineEndsWithCrLfInTheLocaleCharacterSetWithoutByteOrderMark) {
    // The application sets a UTF-8 locale, which decides the bytes expected for the non-ASCII
    // line.
    TestApplication();  // the user's locale, in UTF-8
    TempDir dir;
    const auto file = dir / "D-001.txt";
    // The file already exists with longer content, so the check below also shows it is truncated
    // rather than overwritten in place.
    WriteFile(file, "old and longer content");
    LinesToTXTFile({QStringLiteral("HELLO WORLD 123"), QString(), QStringLiteral("한국어")},
                   PathOf(file));
    // The empty line still gets its own line end, and the last line ends with one too. Nothing
    // comes before the first character.
    EXPECT_EQ(ReadFile(file), "HELLO WORLD 123\r\n\r\n\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\r\n");
    // An empty list still leaves an existing, empty file.
    LinesToTXTFile({}, PathOf(file));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ReadFile(file), "");
}

TEST(LinesToTXTFile, AFolderThatCannotBeWrittenFailsNamingTheFileAndLeavesNothing) {
    TempDir dir;
    const auto file = dir / "missing" / "D-001.txt";
    try {
        LinesToTXTFile({QStringLiteral("text")}, PathOf(file));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    // The writer does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
}  // namespace dravemo::test
