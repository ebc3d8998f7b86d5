// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include <thread>

#include "tests/e2e/DravemoSession.h"
#include "tests/e2e/ScreenChecks.h"

namespace dravemo::test {
namespace {

// The browser engine and the software OpenGL driver it draws with.
const std::vector<std::string> kEngine = {"libQt6WebEngine", "dravemo_webpage"};
const std::vector<std::string> kGlDriver = {"llvmpipe", "gallium", "swrast", "libLLVM"};

// A program that has not used the web page mode maps neither the browser engine nor the GL
// driver; choosing the mode loads both and opens the web page window.
TEST(LoadedOnFirstUse, TheBrowserEngineAndTheGlDriverComeWithTheWebPageMode) {
    DravemoSession session;
    // The engine's own code frees some objects with a size the sanitizer does not expect; as
    // root it runs without its sandbox.
    session.Extra["ASAN_OPTIONS"] = "detect_leaks=0:new_delete_type_mismatch=0";
    session.Extra["QTWEBENGINE_DISABLE_SANDBOX"] = "1";
    auto dravemo = session.Start();
    ASSERT_TRUE(session.WaitForInstance());
    ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }));
    const std::string mainWindow = session.VisibleWindows().front();
    // Settled: the tray icon and the start-up checks have run.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_THAT(MappedFiles(dravemo->Pid(), kEngine), ::testing::IsEmpty());
    EXPECT_THAT(MappedFiles(dravemo->Pid(), kGlDriver), ::testing::IsEmpty());

    // The mode list opened with the mouse; the web page mode is its sixth item.
    test::Run({"xdotool", "windowactivate", "--sync", mainWindow}, session.Env());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Geometry g = WindowGeometry(mainWindow, session.Env());
    test::Run(
        {"xdotool", "mousemove", std::to_string(g.X + 80), std::to_string(g.Y + 40), "click", "1"},
        session.Env());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const char* key : {"Down", "Down", "Down", "Down", "Down", "Return"}) {
        test::Run({"xdotool", "key", key}, session.Env());
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }
    ASSERT_TRUE(
        WaitUntil([&] { return session.VisibleWindows().size() == 2; }, std::chrono::seconds(30)))
        << "the web page window opens with its mode";
    EXPECT_THAT(MappedFiles(dravemo->Pid(), {"libQt6WebEngineCore", "dravemo_webpage.so"}),
                ::testing::SizeIs(2));
    EXPECT_THAT(MappedFiles(dravemo->Pid(), kGlDriver), ::testing::Not(::testing::IsEmpty()))
        << "the engine's shared OpenGL context";
}

// The capture sound's libraries (Qt Multimedia, the sound server's client) come with the first
// sound, which reaches the sound server.
TEST(LoadedOnFirstUse, TheSoundLibrariesComeWithTheFirstCaptureSound) {
    DravemoSession session;
    const ChildProcess::Env env = session.Env();
    ChildProcess pulse(
        {"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1",
         "--load=module-null-sink sink_name=e2e", "--load=module-native-protocol-unix"},
        env);
    ASSERT_TRUE(WaitUntil([&] { return test::Run({"pactl", "info"}, env).Exit == 0; }));
    // The sound before each capture is the default.
    session.WriteSettings("\"area\"=dword:00000000\r\n\"saveto\"=dword:00000000\r\n");
    auto dravemo = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    const std::vector<std::string> sound = {"libQt6Multimedia", "libpulse", "dravemo_sound"};
    EXPECT_THAT(MappedFiles(dravemo->Pid(), sound), ::testing::IsEmpty());

    ASSERT_EQ(session.SendCommand(R"({"command":"capture"})"), 1);
    EXPECT_THAT(MappedFiles(dravemo->Pid(), {"libQt6Multimedia", "dravemo_sound.so"}),
                ::testing::SizeIs(2));
    std::string clients;
    EXPECT_TRUE(WaitUntil(
        [&] {
            clients = test::Run({"pactl", "list", "clients"}, env).Output;
            return clients.find("application.process.binary = \"dravemo\"") != std::string::npos;
        },
        std::chrono::seconds(10)))
        << clients;
    EXPECT_THAT(FilesIn(session.Desktop()), ::testing::SizeIs(1));
}

}  // namespace
}  // namespace dravemo::test
