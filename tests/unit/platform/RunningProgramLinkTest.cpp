// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/posix/RunningProgramLink.h"
#include "tests/support/TempDir.h"

namespace dravemo {
namespace {

// The path is expected to lose a trailing " (deleted)" only when the file as written does not
// exist. So "dravemo (deleted)" becomes "dravemo", while the real file "odd (deleted)" keeps its
// name.
TEST(RunningProgramLink, AProgramReplacedWhileRunningIsNamedByItsPath) {
    test::TempDir dir;
    const QString folder = QString::fromStdString(dir.Str());
    // Both files exist so the cases can tell a link to an existing file from one naming a replaced
    // file.
    test::WriteFile(dir / "dravemo", "the new version");
    test::WriteFile(dir / "odd (deleted)", "a file really named so");
    struct Case {
        QString link;
        QString path;
    };
    // The last case is the suffix alone: stripping it leaves an empty path.
    const Case cases[] = {
        {folder + "/dravemo", folder + "/dravemo"},
        {folder + "/dravemo (deleted)", folder + "/dravemo"},
        {"/gone/dravemo (deleted)", "/gone/dravemo"},
        {folder + "/odd (deleted)", folder + "/odd (deleted)"},
        {" (deleted)", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramPathFromLink(c.link).toStdString(), c.path.toStdString());
    }
}

}  // namespace
}  // namespace dravemo
