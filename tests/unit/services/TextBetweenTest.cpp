// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "services/TextBetween.h"

namespace dravemo {
namespace {

struct BetweenCase {
    const char* Source;
    const char* Start;
    const char* End;
    bool Include;
    const char* Expected;
};

class TextBetweenCases : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetweenCases, CutsTheValueFromTheUnchangedSource) {
    const BetweenCase& c = GetParam();
    EXPECT_EQ(TextBetween(QString::fromUtf8(c.Source), QString::fromUtf8(c.Start),
                          QString::fromUtf8(c.End), c.Include),
              QString::fromUtf8(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    TextBetween, TextBetweenCases,
    ::testing::Values(
        // The encoder's progress line.
        BetweenCase{"frame=  30 fps=30 size=1kB time=00:01:02.50 bitrate=1.2", "time=", " ", false,
                    "00:01:02.50"},
        // No space after the value: nothing.
        BetweenCase{"frame=1 time=00:00:01.00", "time=", " ", false, ""},
        // Markers match whatever the case of a to z; the value keeps its own case.
        BetweenCase{"SIZE=1 TIME=AbC rest", "time=", " ", false, "AbC"},
        BetweenCase{"<Url>Http://X</URL>", "<url>", "</url>", false, "Http://X"},
        // Only a to z fold: other letters compare exactly.
        BetweenCase{"ÄB=1 äb=2 ", "äb=", " ", false, "2"},
        // Start marker missing, end marker missing.
        BetweenCase{"abc", "x", "", false, ""}, BetweenCase{"a=1", "a=", ";", false, ""},
        // Empty markers run from the start and to the end.
        BetweenCase{"key=value", "", "=", false, "key"},
        BetweenCase{"key=value", "=", "", false, "value"},
        BetweenCase{"whole", "", "", false, "whole"},
        // The end is looked for after the start, not before it.
        BetweenCase{"\" name=\"a b\"", "name=\"", "\"", false, "a b"},
        // An escaped quote does not end a quoted value, for either quote.
        BetweenCase{R"({"msg":"say \"hi\" now","x":1})", "\"msg\":\"", "\"", false,
                    R"(say \"hi\" now)"},
        BetweenCase{R"(v='it\'s' w)", "v='", "'", false, R"(it\'s)"},
        // An escaped quote is no end; with another end marker it is ordinary text.
        BetweenCase{R"(a=x\"y;)", "a=", "\"", false, ""},
        BetweenCase{R"(a=x\"y;)", "a=", ";", false, R"(x\"y)"},
        // Markers around a value that is not blank; a blank one comes back bare.
        BetweenCase{"<b>bold</b>", "<b>", "</b>", true, "<b>bold</b>"},
        BetweenCase{"<b> \t</b>", "<b>", "</b>", true, " \t"},
        BetweenCase{"<b></b>", "<b>", "</b>", true, ""}));

TEST(TextBetween, FindsTheFirstAudioDeviceInAListing) {
    const QString listing = QStringLiteral(
        "[dshow] DirectShow video devices\n"
        "[dshow]  \"Cam\"\n[dshow]     Alternative name \"@device_pnp_cam\"\n"
        "[dshow] DirectShow audio devices\n"
        "[dshow]  \"Mic (Realtek)\"\n[dshow]     Alternative name \"@device_cm_{A}\\wave_{B}\"\n"
        "[dshow]  \"Line In\"\n[dshow]     Alternative name \"@device_cm_{C}\"\n");
    const QString after = TextBetween(listing, QStringLiteral("DirectShow audio devices"), {});
    EXPECT_EQ(TextBetween(after, QStringLiteral("Alternative name \""), QStringLiteral("\"")),
              QStringLiteral("@device_cm_{A}\\wave_{B}"));
}

}  // namespace
}  // namespace dravemo
