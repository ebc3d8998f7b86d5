// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include "tests/e2e/DravemoSession.h"

namespace dravemo::test {
namespace {

// The lines of a text file whose every line ends with CR LF; nullopt when one does not.
std::optional<std::vector<std::string>> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) return std::nullopt;
        const std::string line = text.substr(start, end - start);
        if (line.find('\n') != std::string::npos) return std::nullopt;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// A window showing a known text is active; a capture of it with the TXT target writes the text.
TEST(TextTarget, ACaptureOfAWindowShowingTextWritesThatText) {
    DravemoSession session;
    const auto picture = session.Home() / "known.png";
    const RunResult made =
        test::Run({"convert", "-size", "520x130", "xc:white", "-font", "DejaVu-Sans", "-pointsize",
                   "24", "-fill", "black", "-annotate", "+20+50", "HELLO FROM DRAVEMO", "-annotate",
                   "+20+100", "Invoice 4711 paid today", picture.string()},
                  session.Env());
    ASSERT_EQ(made.Exit, 0) << made.Output;
    ChildProcess viewer({"display", "-title", "known-text", picture.string()}, session.Env());
    std::string id;
    ASSERT_TRUE(WaitUntil([&] {
        const RunResult r = test::Run(
            {"xdotool", "search", "--onlyvisible", "--name", "^known-text$"}, session.Env());
        id = r.Output.substr(0, r.Output.find('\n'));
        return r.Exit == 0 && !id.empty();
    }));
    test::Run({"xdotool", "windowactivate", "--sync", id}, session.Env());
    test::Run({"xdotool", "mousemove", "0", "0"}, session.Env());

    // The active window; English is the first recognition language for an English user.
    session.WriteSettings(
        "\"area\"=dword:00000003\r\n\"saveto\"=dword:00000006\r\n\"mouse\"=dword:00000000\r\n");
    auto dravemo = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    for (const char* name : {"D-001.txt", "D-002.txt"}) {
        const auto file = session.Desktop() / name;
        // The request is answered once recognition has started; the file follows.
        ASSERT_EQ(session.SendCommand(R"({"command":"capture"})"), 1) << name;
        ASSERT_TRUE(
            WaitUntil([&] { return std::filesystem::exists(file); }, std::chrono::seconds(120)))
            << name;
        const auto lines = CrLfLines(ReadFile(file));
        ASSERT_TRUE(lines) << "every line ends with CR LF: " << ReadFile(file);
        EXPECT_THAT(*lines,
                    ::testing::IsSupersetOf({"HELLO FROM DRAVEMO", "Invoice 4711 paid today"}));
    }
    EXPECT_EQ(FilesIn(session.Desktop()), (std::vector<std::string>{"D-001.txt", "D-002.txt"}));
}

}  // namespace
}  // namespace dravemo::test
