// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/RuntimeFolderRefusal.h"
#include "tests/unit/services/ShippedCatalogue.h"

namespace dravemo {
namespace {

using Problem = RuntimeFolderError::Problem;

// Each test starts with the shipped catalogue loaded and ends with the language reset to an empty
// string, so a language chosen in one test does not carry into the next.
class RuntimeFolderRefusal : public ::testing::Test {
protected:
    void SetUp() override { LoadShippedCatalogue(); }
    void TearDown() override { SetCurrentLanguage(QString()); }
};

TEST_F(RuntimeFolderRefusal, NamesTheFolderTheReasonAndTheWayOut) {
    SetCurrentLanguage(QStringLiteral("en"));
    struct Case {
        Problem problem;
        std::string detail;
        QString reason;
    };
    // Only the `OtherOwner` and `NotAFolder` texts end with this advice; the other two problems
    // end with their detail instead.
    const QString wayOut = QStringLiteral(
        "Remove what is there, or set XDG_RUNTIME_DIR to a folder of your own, then start Dravemo "
        "again.");
    for (const Case& c : {
             Case{Problem::OtherOwner, "nobody", "It belongs to another user (nobody).\n" + wayOut},
             Case{Problem::NotAFolder, "",
                  "Something other than a folder is in its place.\n" + wayOut},
             Case{Problem::CannotCreate, "Read-only file system",
                  "It cannot be created: Read-only file system"},
             Case{Problem::CannotProtect, "Operation not permitted",
                  "Its permissions cannot be limited to this user: Operation not permitted"},
         }) {
        // The first argument does not appear in the expected text; only the folder, the problem
        // and the detail shape the message.
        const RuntimeFolderError error("terminal line", "/tmp/dravemo-1000", c.problem, c.detail);
        EXPECT_EQ(RuntimeFolderRefusalText(error),
                  "The runtime folder \"/tmp/dravemo-1000\" cannot be used.\n" + c.reason);
    }
    EXPECT_EQ(RuntimeFolderRefusalTitle(), QStringLiteral("Dravemo cannot start"));
}

// Every text of the message is in the catalogue in all seven languages: no line falls back to
// the Korean source or to English, and every placeholder is filled.
TEST_F(RuntimeFolderRefusal, IsTranslatedIntoEveryLanguage) {
    // Matches the Hangul syllable block, used to detect Korean text.
    const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
    for (const Problem problem : {Problem::CannotCreate, Problem::NotAFolder, Problem::OtherOwner,
                                  Problem::CannotProtect}) {
        // A recognisable detail word: it must appear for every problem except `NotAFolder`, whose
        // text carries no detail.
        const RuntimeFolderError error("line", "/run/user/5/dravemo", problem, "DETAIL");
        SetCurrentLanguage(QStringLiteral("en"));
        // The English lines are the baseline: each translation must have the same number of lines,
        // and each line must differ from the English one at the same position.
        const QStringList english = RuntimeFolderRefusalText(error).split(u'\n');
        const QString englishTitle = RuntimeFolderRefusalTitle();
        for (const char* language : {"ko", "ja", "zh", "ru", "it", "fr"}) {
            SetCurrentLanguage(QString::fromLatin1(language));
            const QString text = RuntimeFolderRefusalText(error);
            EXPECT_TRUE(text.contains(QStringLiteral("/run/user/5/dravemo"))) << language;
            // A leftover "%s" would mean a placeholder was not filled.
            EXPECT_FALSE(text.contains(QStringLiteral("%s"))) << language;
            EXPECT_EQ(text.contains(QStringLiteral("DETAIL")), problem != Problem::NotAFolder)
                << language;
            const bool korean = QStringLiteral("ko") == QString::fromLatin1(language);
            // Hangul must appear in the Korean text and nowhere else, so no language falls back to
            // the Korean source.
            EXPECT_EQ(text.contains(hangul), korean) << language << ": " << text.toStdString();
            const QStringList lines = text.split(u'\n');
            ASSERT_EQ(lines.size(), english.size()) << language;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                EXPECT_NE(lines[i], english[i]) << language << " line " << i << " is English";
            }
            EXPECT_NE(RuntimeFolderRefusalTitle(), englishTitle) << language;
        }
    }
}

}  // namespace
}  // namespace dravemo
