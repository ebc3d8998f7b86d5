// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// A runtime folder that cannot be used (another user's, or not a folder at all) stops the start
// with a message box that says which folder and why, as well as a line on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>

#include "tests/e2e/DravemoSession.h"

namespace dravemo::test {
namespace {

constexpr uid_t kOtherUser = 65534;

class TakenRuntimeFolder : public ::testing::Test {
protected:
    DravemoSession session;
};

TEST_F(TakenRuntimeFolder, IsRefusedWithAMessageBoxNamingTheFolderAndTheReason) {
    // Without XDG_RUNTIME_DIR the folder is /tmp/dravemo-<uid>. As root, that case runs as a
    // user of its own (no other test shares its /tmp folder) who finds the folder taken.
    const uid_t lateUser = 60000 + static_cast<uid_t>(::getpid() % 5000);
    const std::string tmpFolder = "/tmp/dravemo-" + std::to_string(lateUser);
    struct Case {
        const char* name;
        bool needsRoot;
        std::string folder;
        std::function<void()> make;
        const char* reason;
        std::vector<std::string> runAs;  // a command that runs the program as another user
        ChildProcess::Env env;
    };
    const std::vector<Case> cases{
        {"a file in its place",
         false,
         session.RuntimeFolder(),
         [&] { WriteFile(session.RuntimeFolder(), "not a folder"); },
         "it is not a folder",
         {},
         {}},
        {"another user's folder",
         true,
         session.RuntimeFolder(),
         [&] {
             std::filesystem::create_directory(session.RuntimeFolder());
             ASSERT_EQ(::chown(session.RuntimeFolder().c_str(), kOtherUser, kOtherUser), 0);
         },
         "it belongs to another user",
         {},
         {}},
        {"another user's folder in /tmp",
         true,
         tmpFolder,
         [&] {
             std::filesystem::remove_all(tmpFolder);
             std::filesystem::create_directory(tmpFolder);
             ASSERT_EQ(::chown(tmpFolder.c_str(), kOtherUser, kOtherUser), 0);
         },
         "it belongs to another user",
         {"setpriv", "--reuid=" + std::to_string(lateUser), "--regid=" + std::to_string(lateUser),
          "--clear-groups"},
         {{"-XDG_RUNTIME_DIR", ""}, {"HOME", "/nonexistent"}}},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "skipped without root: " << c.name << "\n";
            continue;
        }
        std::filesystem::remove_all(session.RuntimeFolder());
        c.make();
        std::vector<std::string> argv = c.runAs;
        argv.push_back(DRAVEMO_BINARY);
        ChildProcess::Env env = session.Env();
        for (const auto& [name, value] : c.env) {
            if (name.front() == '-') env.erase(name.substr(1));
            env[name] = value;
        }
        ChildProcess program(argv, env, true);
        std::vector<std::string> boxes;
        EXPECT_TRUE(WaitUntil(
            [&] { return (boxes = session.VisibleWindows("^Dravemo cannot start$")).size() == 1; },
            std::chrono::seconds(30)))
            << c.name;
        EXPECT_TRUE(program.Running()) << c.name << ": the box waits for the user";
        EXPECT_TRUE(session.VisibleWindows().empty()) << c.name << ": no main window";
        if (!boxes.empty()) test::Run({"wmctrl", "-i", "-c", boxes.front()}, session.Env());
        const std::optional<int> exit = program.Wait(std::chrono::seconds(20));
        EXPECT_EQ(exit, 4) << c.name << ": " << program.Output();
        EXPECT_NE(program.Output().find("dravemo: The runtime folder " + c.folder +
                                        " cannot be used: " + c.reason),
                  std::string::npos)
            << c.name << ": " << program.Output();
        EXPECT_FALSE(std::filesystem::exists(c.folder + "/DravemoMutex")) << c.name;
    }
    std::filesystem::remove_all(tmpFolder);
    std::filesystem::remove_all("/tmp/runtime-" + std::to_string(lateUser));
}

}  // namespace
}  // namespace dravemo::test
