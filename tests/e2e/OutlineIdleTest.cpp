// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/DravemoSession.h"

namespace dravemo::test {
namespace {

// The requests the outline uses to find the window under the pointer and its frame.
const std::set<std::string> kQuestions{"QueryPointer", "QueryTree",   "GetWindowAttributes",
                                       "GetGeometry",  "GetProperty", "TranslateCoordinates",
                                       "GetRectangles"};

// A display number that no server uses.
std::string FreeDisplay() {
    for (int n = 600; n < 1000; ++n) {
        const std::string number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + number) &&
            !std::filesystem::exists("/tmp/.X" + number + "-lock")) {
            return ":" + number;
        }
    }
    return ":599";
}

// Reads the complete lines a protocol trace has gained since `mark` and moves `mark` past them;
// returns the names of the questions among their requests.
std::vector<std::string> QuestionsSince(const std::filesystem::path& trace, std::streamoff& mark) {
    std::ifstream in(trace, std::ios::binary);
    in.seekg(mark);
    std::vector<std::string> asked;
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // a line still being written
        mark += static_cast<std::streamoff>(line.size()) + 1;
        // "001:<:0012: 24: Request(20): GetProperty ..." or "...: SHAPE-Request(129,8): ..."
        const size_t request = line.find("Request(");
        if (line.find(":<:") == std::string::npos || request == std::string::npos) continue;
        const size_t name = line.find("): ", request);
        if (name == std::string::npos) continue;
        const std::string word = line.substr(name + 3, line.find(' ', name + 3) - name - 3);
        if (kQuestions.count(word) != 0) asked.push_back(word);
    }
    return asked;
}

// The real program in window-control mode with its X connections traced: while neither the
// pointer nor the windows move it asks the X server nothing; once the pointer moves it asks
// again.
TEST(OutlineIdle, WhileNothingMovesTheServerIsAskedNothing) {
    DravemoSession session;
    session.WriteSettings("\"area\"=dword:00000004\r\n\"mouse\"=dword:00000000\r\n");
    ChildProcess target({"xmessage", "-geometry", "+101+451", "-title", "Target", "outline me"},
                        session.Env());
    ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows("^Target$").size() == 1; }));
    test::Run({"xdotool", "mousemove", "160", "480"}, session.Env());

    const std::string traced = FreeDisplay();
    const std::filesystem::path trace = session.Home() / "trace.txt";
    ChildProcess::Env env = session.Env();
    env["DISPLAY"] = traced;
    // The tracing proxy cannot pass file descriptors: the toolkit must not ask for shared-memory
    // segments through it, or its connection breaks.
    env["QT_XCB_NO_MITSHM"] = "1";
    ChildProcess dravemo({"xtrace", "-n", "-d", session.DisplayName(), "-D", traced, "-o",
                          trace.string(), "--", DRAVEMO_BINARY},
                         env);
    ASSERT_TRUE(session.WaitForInstance());

    // Once the outline has settled around the window, a whole second goes by without a question.
    std::streamoff mark = 0;
    std::vector<std::string> asked;
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            asked = QuestionsSince(trace, mark);
            return asked.empty();
        },
        std::chrono::seconds(20)))
        << asked.size() << " questions in the last second, the first " << asked.front();

    test::Run({"xdotool", "mousemove", "700", "300"}, session.Env());
    EXPECT_TRUE(WaitUntil([&] { return !QuestionsSince(trace, mark).empty(); }))
        << "a move of the pointer is not followed";
}

}  // namespace
}  // namespace dravemo::test
