// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/posix/CommandLineSplit.h"

namespace dravemo {
namespace {

struct SplitCase {
    // The name becomes the suffix of each generated test.
    const char* Name;
    QString CommandLine;
    QStringList Arguments;
};

class CommandLineSplitCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplitCases, GivesTheArguments) {
    EXPECT_EQ(SplitCommandLine(GetParam().CommandLine), GetParam().Arguments);
}

// Spaces and tabs separate arguments. Quotes group text and can start or stop in the middle of an
// argument. Backslashes are literal unless they come right before a quote. Before a quote, an even
// count gives half as many backslashes and the quote groups; an odd count gives half, rounded
// down, plus a literal quote. So three backslashes and a quote give one backslash and a quote.
INSTANTIATE_TEST_SUITE_P(
    CommandLineSplit, CommandLineSplitCases,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"OnlySpaces", "  \t ", {}},
        SplitCase{"SpacesAndTabsSeparate", " a  b\tc ", {"a", "b", "c"}},
        SplitCase{"QuotesGroup",
                  R"("/usr/bin/my encoder" -i "x y.mp4")",
                  {"/usr/bin/my encoder", "-i", "x y.mp4"}},
        SplitCase{
            "QuotesInsideAnArgument", R"(-metadata title="a b"c)", {"-metadata", "title=a bc"}},
        SplitCase{"EmptyQuotedArgument", R"(a "" b)", {"a", "", "b"}},
        SplitCase{
            "BackslashesAloneAreLiteral", R"(C:\dir\file a\\b)", {R"(C:\dir\file)", R"(a\\b)"}},
        SplitCase{"EvenBackslashesBeforeQuoteHalveAndGroup", R"("a\\" b)", {R"(a\)", "b"}},
        SplitCase{"OddBackslashesBeforeQuoteGiveLiteralQuote", R"(a\"b c)", {R"(a"b)", "c"}},
        SplitCase{"ThreeBackslashesAndQuote", R"("a\\\"b" c)", {R"(a\"b)", "c"}},
        SplitCase{"UnclosedQuoteRunsToTheEnd", R"("a b)", {"a b"}},
        SplitCase{"FilterWithSpacesAndColons",
                  R"(-f x11grab -i :0.0+10,20 -vf "crop=100:200:0:0")",
                  {"-f", "x11grab", "-i", ":0.0+10,20", "-vf", "crop=100:200:0:0"}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace dravemo
