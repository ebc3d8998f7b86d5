// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The program's two web services against the reference server: the announcement request at
// start-up with its update offer, and the upload target: an answer that is no web address,
// and an upload that never ends until the user cancels it.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <iostream>
#include <regex>

#include "tests/e2e/DravemoSession.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/support/BuildVersion.h"
#include "tests/support/ReferenceServer.h"

namespace dravemo::test {
namespace {

using namespace std::chrono_literals;

// A session whose browser is a script that writes down each address it is asked to open.
class WebServices : public ::testing::Test {
protected:
    WebServices() {
        const auto bin = session.Home() / "bin";
        WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened.txt\"\n");
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        session.Extra["PATH"] = bin.string() + ":" + std::string(std::getenv("PATH"));
    }
    std::string Opened() const { return ReadFile(session.Home() / "opened.txt"); }
    // The text in a window, read from its picture; runs of white space become one space.
    std::string ReadWindowText(const std::string& window) const {
        return test::ReadWindowText(window, session.Home() / "window.png", session.Env());
    }

    DravemoSession session;
};

TEST_F(WebServices, TheStartUpAnnouncementReachesTheServerAndAnAcceptedUpdateEndsTheProgram) {
    TestCertificates certs;
    ReferenceServer server{{{}, &certs}};
    server.SetAnnouncement(R"({"update":"https:\/\/example.org\/dravemo-2.0"})");
    session.Extra["DRAVEMO_ANNOUNCE_URL"] = server.AnnounceUrl();
    session.Extra["DRAVEMO_CA_BUNDLE"] = certs.CaFile();
    auto dravemo = session.Start({"/start"});
    ASSERT_TRUE(WaitUntil([&] { return !server.Requests().empty(); }, 60s));

    const RecordedRequest request = server.Requests().front();
    EXPECT_EQ(request.Path, "/api.init.php");
    EXPECT_EQ(request.Header("User-Version"), BuildVersion());
    EXPECT_EQ(request.Header("User-Language"), "en");
    EXPECT_EQ(request.Header("User-Debug"), "false");
    // The identifier the program stored for this installation.
    const std::string registry = ReadFile(session.RegistryPath());
    std::smatch id;
    ASSERT_TRUE(std::regex_search(registry, id, std::regex("\"ZUID\"=\"([0-9A-F]{32})\"")))
        << registry;
    EXPECT_EQ(request.Header("User-Union"), id[1].str());
    EXPECT_NE(registry.find("[HKEY_CURRENT_USER\\Software\\Orvantel]"), std::string::npos);

    // The offer appears although the main window is hidden; Return chooses Yes.
    std::vector<std::string> dialogs;
    ASSERT_TRUE(WaitUntil([&] { return !(dialogs = session.VisibleWindows()).empty(); }, 60s));
    test::Run({"xdotool", "windowactivate", "--sync", dialogs.front()}, session.Env());
    test::Run({"xdotool", "key", "--clearmodifiers", "Return"}, session.Env());
    EXPECT_EQ(dravemo->Wait(60s), 0) << "accepting the update ends the program";
    EXPECT_EQ(Opened(), "https://example.org/dravemo-2.0\n");
}

TEST_F(WebServices, TheUploadTargetSendsTheCaptureAndOpensItsAddress) {
    ReferenceServer server;
    session.Extra["DRAVEMO_UPLOAD_HOST"] = server.BaseUrl();
    session.WriteSettings("\"area\"=dword:00000000\r\n\"saveto\"=dword:00000008\r\n");
    auto dravemo = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    ASSERT_EQ(session.SendCommand(R"({"command":"capture"})"), 1);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Path, "/image");
    ASSERT_FALSE(requests[0].Stored.empty());
    // The stored image is the whole screen.
    const RunResult size = test::Run(
        {"identify", "-format", "%wx%h", (server.ImageFolder() / requests[0].Stored).string()},
        session.Env());
    EXPECT_EQ(size.Output, "1280x800");
    EXPECT_TRUE(WaitUntil([&] { return !Opened().empty(); }, 30s));
    EXPECT_EQ(Opened(), server.BaseUrl() + "/images/" + requests[0].Stored + "\n");
    EXPECT_TRUE(FilesIn(session.Desktop()).empty()) << "no file for the upload target";
    // Still running and idle: the next capture is served too.
    ASSERT_EQ(session.SendCommand(R"({"command":"capture"})"), 1);
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(WebServices, AnUploadAnswerThatIsNoWebAddressOpensNothingAndTheUserIsTold) {
    ReferenceServer server{{{"--public-url", "file:///home/user"}, nullptr}};
    session.Extra["DRAVEMO_UPLOAD_HOST"] = server.BaseUrl();
    session.WriteSettings("\"area\"=dword:00000000\r\n\"saveto\"=dword:00000008\r\n");
    auto dravemo = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    // The capture request is answered once the message is closed.
    auto capture = std::async(std::launch::async,
                              [&] { return session.SendCommand(R"({"command":"capture"})"); });
    std::vector<std::string> boxes;
    ASSERT_TRUE(WaitUntil([&] { return !(boxes = session.VisibleWindows()).empty(); }, 60s));
    // The box's text as the user reads it: its picture, enlarged and read back by tesseract.
    std::string read;
    EXPECT_TRUE(WaitUntil(
        [&] {
            read = ReadWindowText(boxes.front());
            return read.find("not a web address") != std::string::npos;
        },
        20s))
        << read;
    EXPECT_NE(read.find("The image was uploaded"), std::string::npos) << read;
    test::Run({"xdotool", "windowactivate", "--sync", boxes.front()}, session.Env());
    test::Run({"xdotool", "key", "--clearmodifiers", "Return"}, session.Env());
    ASSERT_EQ(capture.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(capture.get(), 1);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(server.ImageFolder() / requests[0].Stored));
    EXPECT_EQ(Opened(), "") << "nothing is handed to the opener";
}

TEST_F(WebServices, ATricklingUploadShowsABarOffTheTaskbarThatEscOrAClickCancels) {
    using Clock = std::chrono::steady_clock;
    ReferenceServer server{{{"--upload-mode", "trickle"}, nullptr}};
    session.Extra["DRAVEMO_UPLOAD_HOST"] = server.BaseUrl();
    session.WriteSettings("\"area\"=dword:00000000\r\n\"saveto\"=dword:00000008\r\n");
    auto dravemo = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    const std::vector<std::pair<const char*, std::vector<std::string>>> ways{
        {"Esc", {"xdotool", "key", "--clearmodifiers", "Escape"}},
        {"click", {"xdotool", "mousemove", "640", "785", "click", "1"}},
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        const auto& [name, act] = ways[i];
        auto capture = std::async(std::launch::async,
                                  [&] { return session.SendCommand(R"({"command":"capture"})"); });
        std::vector<std::string> bar;
        ASSERT_TRUE(WaitUntil(
            [&] { return !(bar = session.VisibleWindows("^Uploading\\.$")).empty(); }, 60s))
            << name;
        // The body has gone out and the answer trickles in.
        ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == i + 1; }, 60s)) << name;
        const std::string state =
            test::Run({"xprop", "-id", bar.front(), "_NET_WM_STATE"}, session.Env()).Output;
        EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
        EXPECT_NE(state.find("_NET_WM_STATE_SKIP_PAGER"), std::string::npos) << state;
        EXPECT_NE(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
        EXPECT_EQ(WindowGeometry(bar.front(), session.Env()), (Geometry{0, 770, 1280, 30}));

        const auto acted = Clock::now();
        test::Run(act, session.Env());
        EXPECT_TRUE(
            WaitUntil([&] { return session.VisibleWindows("^Uploading\\.$").empty(); }, 20s))
            << name << " did not end the upload";
        std::cout
            << name << " to the bar gone: "
            << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - acted).count()
            << " ms\n";
        ASSERT_EQ(capture.wait_for(30s), std::future_status::ready) << name;
        EXPECT_EQ(capture.get(), 1) << name;
        // A cancel is the user's own choice: no message, and Dravemo is idle again.
        EXPECT_TRUE(session.VisibleWindows(".+").empty()) << name;
    }
    EXPECT_EQ(Opened(), "");
    EXPECT_EQ(server.Requests().size(), 2u) << "the second capture was served after the first";
}

}  // namespace
}  // namespace dravemo::test
