// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include <future>

#include "tests/e2e/DravemoSession.h"
#include "tests/e2e/ScreenChecks.h"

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
    // The languages are listed from the data files: the recogniser loads at the first reading.
    EXPECT_THAT(MappedFiles(dravemo->Pid(), {"libtesseract", "dravemo_tesseract"}),
                ::testing::IsEmpty());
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
    EXPECT_THAT(MappedFiles(dravemo->Pid(), {"libtesseract", "dravemo_tesseract.so"}),
                ::testing::SizeIs(2));
}

// A failed reading: the capture request ends once the user has closed the box, and the box
// says why; no text file is written.
class TextTargetFailure : public ::testing::Test {
protected:
    explicit TextTargetFailure(const std::string& screen = "1280x800x24") : session(screen) {
        session.WriteSettings(
            "\"area\"=dword:00000000\r\n\"saveto\"=dword:00000006\r\n\"mouse\"=dword:00000000\r\n");
    }
    // Captures and returns the text of the box that follows, after closing it.
    std::string CaptureAndReadTheBox() {
        dravemo = session.Start({"/start"});
        EXPECT_TRUE(session.WaitForInstance());
        auto capture = std::async(std::launch::async,
                                  [&] { return session.SendCommand(R"({"command":"capture"})"); });
        std::vector<std::string> boxes;
        EXPECT_TRUE(WaitUntil([&] { return !(boxes = session.VisibleWindows()).empty(); },
                              std::chrono::seconds(120)));
        if (boxes.empty()) return {};
        std::string read;
        WaitUntil(
            [&] {
                read = ReadWindowText(boxes.front(), session.Home() / "box.png", session.Env());
                return read.find("failed") != std::string::npos;
            },
            std::chrono::seconds(20));
        test::Run({"xdotool", "windowactivate", "--sync", boxes.front()}, session.Env());
        test::Run({"xdotool", "key", "--clearmodifiers", "Return"}, session.Env());
        EXPECT_EQ(capture.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(FilesIn(session.Desktop()), std::vector<std::string>{});
        return read;
    }

    DravemoSession session;
    std::unique_ptr<ChildProcess> dravemo;
};

// A screen as tall as a long web page: three times larger it is beyond what the recogniser
// reads, so it is refused at once, before anything is enlarged.
class TallScreen : public TextTargetFailure {
protected:
    TallScreen() : TextTargetFailure("1280x12000x24") {}
};

TEST_F(TallScreen, ACaptureTooLargeToReadIsRefusedWithAMessageThatSaysSo) {
    const std::string read = CaptureAndReadTheBox();
    EXPECT_NE(read.find("too large for text recognition"), std::string::npos) << read;
    EXPECT_NE(read.find("1280 x 12000"), std::string::npos) << read;
}

TEST_F(TextTargetFailure, ARecogniserFailureShowsItsReasonAfterOcrFailed) {
    // Damaged language data: the languages are listed, but the engine cannot load them.
    const auto data = session.Home() / "tessdata";
    WriteFile(data / "eng.traineddata", "not language data");
    session.Extra["TESSDATA_PREFIX"] = data.string();
    const std::string read = CaptureAndReadTheBox();
    EXPECT_NE(read.find("OCR failed."), std::string::npos) << read;
    EXPECT_NE(read.find("language data eng cannot be loaded"), std::string::npos) << read;
}

}  // namespace
}  // namespace dravemo::test
