// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/e2e/DravemoSession.h"

namespace dravemo::test {
namespace {

// The instance-control message number: WaitForInstance sends it with parameter 0, which the
// program ignores but answers, and parameter 2 asks the instance to quit.
constexpr uint32_t kUser = 0x0400;

// Each test gets a fresh session with its own display, home and runtime folder, so an instance
// left by one test cannot answer another's messages.
class Instance : public ::testing::Test {
protected:
    DravemoSession session;
};

TEST_F(Instance, StartHiddenThenASecondStartShowsTheRunningWindow) {
    auto first = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    // VisibleWindows looks only for windows titled exactly "Dravemo", so menus or dialogs would
    // not count here.
    EXPECT_TRUE(session.VisibleWindows().empty()) << "a /start start shows no window";

    // A second /start changes nothing visible.
    EXPECT_EQ(session.Run({"/start"}).Exit, 0);
    EXPECT_TRUE(session.VisibleWindows().empty());

    // A plain second start makes the first show its window and exits itself.
    EXPECT_EQ(session.Run({}).Exit, 0);
    // The first instance shows its window after the second has already exited, so this polls
    // rather than checking once.
    EXPECT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }));
    EXPECT_TRUE(first->Running()) << "the first instance keeps running, alone";
}

TEST_F(Instance, ClosingTheWindowKeepsTheProcessAndQuitRequestEndsIt) {
    auto first = session.Start();
    ASSERT_TRUE(session.WaitForInstance());
    ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }));
    const std::string window = session.VisibleWindows().front();
    // wmctrl asks the window manager to close the window the way a user's close button does,
    // rather than killing the process.
    test::Run({"wmctrl", "-i", "-c", window}, session.Env());
    EXPECT_TRUE(WaitUntil([&] { return session.VisibleWindows().empty(); }));
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(session.SendCommand(R"({"command":"nothing"})"), 0) << "still answering";

    // The instance control message 2 from another process ends it.
    EXPECT_EQ(session.Send(kUser, 2), 0);
    // A quit request must end the process normally, with exit code 0, not by a crash or a signal.
    EXPECT_EQ(first->Wait(std::chrono::seconds(20)), 0);
    // The instance's socket entry in the runtime folder must be removed on quit, or a later start
    // would find a stale one.
    EXPECT_FALSE(std::filesystem::exists(session.RuntimeFolder() + "/TFrmDravemo"));
}

TEST_F(Instance, UninstEndsTheRunningInstance) {
    auto first = session.Start();
    ASSERT_TRUE(session.WaitForInstance());
    const RunResult uninst = session.Run({"/uninst"});
    EXPECT_EQ(uninst.Exit, 0);
    EXPECT_EQ(first->Wait(std::chrono::seconds(20)), 0);
}

TEST_F(Instance, UninstWithoutInstanceStartsNothing) {
    EXPECT_EQ(session.Run({"/uninst"}).Exit, 0);
    // Had /uninst taken the single-instance lock, this lock file would now exist.
    EXPECT_FALSE(std::filesystem::exists(session.RuntimeFolder() + "/DravemoMutex"))
        << "the instance lock was never examined";
    // The timeout is short because no instance is expected to answer at all.
    EXPECT_FALSE(session.WaitForInstance(std::chrono::milliseconds(300)));
}

TEST_F(Instance, TerminationSignalEndsItLikeTheEndOfTheSession) {
    auto first = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    first->Terminate();
    // A termination signal must also end the process with exit code 0.
    EXPECT_EQ(first->Wait(std::chrono::seconds(20)), 0);
}

TEST_F(Instance, InstCreatesTheAutostartEntry) {
    auto first = session.Start({"/inst"});
    ASSERT_TRUE(session.WaitForInstance());
    // The socket answers from the moment the lock is held; the entry is written by the start-up
    // that follows, before the window shows.
    EXPECT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }))
        << "/inst starts shown";
    const std::string entry =
        ReadFile(session.Home() / ".config" / "autostart" / "Dravemo.desktop");
    // Run from the build folder, which is not on PATH: the entry names the program's full path.
    EXPECT_NE(entry.find(std::string("Exec=") + DRAVEMO_BINARY + " /start\n"), std::string::npos)
        << entry;
}

TEST_F(Instance, CaptureCommandAnswersOneAndWritesTheCapture) {
    auto first = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    EXPECT_EQ(session.SendCommand(R"({"command":"capture"})"), 1);
    // No wait is needed: the capture is written before the program answers 1. With no settings
    // written, the capture is saved as a PNG on the desktop.
    EXPECT_EQ(FilesIn(session.Desktop()), std::vector<std::string>{"D-001.png"});
    // Only dwData 1 and the exact lowercase command are accepted; both variants are answered 0 and
    // write no file.
    EXPECT_EQ(session.SendCommand(R"({"command":"capture"})", 2), 0);
    EXPECT_EQ(session.SendCommand(R"({"command":"Capture"})"), 0);
    EXPECT_EQ(FilesIn(session.Desktop()), std::vector<std::string>{"D-001.png"});
}

TEST_F(Instance, MalformedRequestsAreAnsweredZero) {
    auto first = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    EXPECT_EQ(session.Send(0x1234, 0), 0) << "unknown message";
    EXPECT_EQ(session.Send(0x004A, 1, QByteArray(65537, 'x')), std::nullopt)
        << "the sender refuses to send more than 64 KiB";
    EXPECT_EQ(session.SendCommand(R"({"command":"nothing"})"), 0) << "still answering";
}

TEST_F(Instance, AnotherUserIsRefusedWithoutAnswer) {
    auto first = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    // Let the other user reach the socket at all; the instance itself must refuse it.
    ::chmod(session.runtime.Str().c_str(), 0755);
    ::chmod(session.RuntimeFolder().c_str(), 0755);
    ::chmod((session.RuntimeFolder() + "/TFrmDravemo").c_str(), 0777);
    // setpriv runs dravemo_send as the unprivileged account nobody, with no supplementary groups.
    const RunResult other =
        test::Run({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", DRAVEMO_SEND,
                   session.RuntimeFolder(), "0x4A", "1", R"({"command":"capture"})"},
                  session.Env());
    // dravemo_send exits with 3 when it gets no answer, which shows the instance dropped the
    // request silently.
    EXPECT_EQ(other.Exit, 3) << other.Output;
    EXPECT_NE(other.Output.find("no reply"), std::string::npos) << other.Output;
    EXPECT_TRUE(FilesIn(session.Desktop()).empty()) << "nothing was captured";
    EXPECT_EQ(session.SendCommand(R"({"command":"nothing"})"), 0) << "own user still served";
}

}  // namespace
}  // namespace dravemo::test
