// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "platform/InstanceChannel.h"
#include "platform/posix/RuntimeFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace dravemo {
namespace {

// The folder is expected at XDG_RUNTIME_DIR plus "/dravemo", with mode 0700 after the first call.
TEST(RuntimeFolder, LivesInTheUsersRuntimeDirectoryAndIsPrivate) {
    test::TempDir runtime;
    test::ScopedEnv variable("XDG_RUNTIME_DIR", runtime.Str());
    EXPECT_EQ(RuntimeFolder(), runtime.Str() + "/dravemo");
    EXPECT_EQ(test::ModeOf(runtime.Str() + "/dravemo"), 0700u);
    // The user's own folder with another mode (too open, or closed to the user) is set back.
    for (mode_t mode : {0755, 0500, 0000}) {
        ::chmod((runtime.Str() + "/dravemo").c_str(), mode);
        // The returned path is ignored here; the call matters only because it sets the mode back.
        RuntimeFolder();
        // std::oct prints a failing mode as 755 rather than 493.
        EXPECT_EQ(test::ModeOf(runtime.Str() + "/dravemo"), 0700u) << std::oct << mode;
    }
}

// For example, uid 1000 gives "/tmp/dravemo-1000", made with mode 0700 whether the variable is
// unset, empty or names a missing folder.
TEST(RuntimeFolder, FallsBackToTmpWhenTheRuntimeDirectoryIsUnsetOrMissing) {
    const std::string fallback = "/tmp/dravemo-" + std::to_string(::getuid());
    // The cast lets the braced list deduce const char*, so nullptr can stand for an unset
    // variable.
    for (const char* value : {static_cast<const char*>(nullptr), "", "/nonexistent/runtime"}) {
        test::ScopedEnv variable("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(RuntimeFolder(), fallback);
        EXPECT_EQ(test::ModeOf(fallback), 0700u);
    }
}

// What is in the folder's place decides: the error names the folder and the problem, for the
// terminal line and for the message box. Another user's folder can only be made as root.
TEST(RuntimeFolder, WhatCannotBeUsedIsRefusedWithTheReason) {
    using Problem = RuntimeFolderError::Problem;
    // make builds what sits in the folder's place; words is a phrase that what() must contain;
    // needsRoot marks cases that only root can set up.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        Problem problem;
        const char* words;
        bool needsRoot;
    };
    const Case cases[] = {
        {"a file", [](const auto& p) { test::WriteFile(p, "not a folder"); }, Problem::NotAFolder,
         "it is not a folder", false},
        {"a link to a folder",
         [](const auto& p) {
             // The link points at a real folder and is still refused, so the check looks at the
             // link itself, not at its target.
             std::filesystem::create_directory(p.string() + "-real");
             std::filesystem::create_directory_symlink(p.string() + "-real", p);
         },
         Problem::NotAFolder, "symbolic link", false},
        {"another user's folder",
         [](const auto& p) {
             std::filesystem::create_directory(p);
             // Changing the owner works only as root, which is why this case sets needsRoot.
             ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
         },
         Problem::OtherOwner, "belongs to another user", true},
    };
    for (const Case& c : cases) {
        // Without root the case is reported on standard output and skipped rather than failed.
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "skipped without root: " << c.name << "\n";
            continue;
        }
        test::TempDir runtime;
        // The folder's place is filled before the variable points at it, so RuntimeFolder finds
        // the obstacle on its first call.
        c.make(runtime / "dravemo");
        test::ScopedEnv variable("XDG_RUNTIME_DIR", runtime.Str());
        try {
            // Any return without a throw counts as accepting what is in the way.
            RuntimeFolder();
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const RuntimeFolderError& e) {
            EXPECT_EQ(e.Folder(), runtime.Str() + "/dravemo") << c.name;
            EXPECT_EQ(e.Why(), c.problem) << c.name;
            // what() must carry both the folder path and the reason, because it is shown to the
            // user as it stands.
            EXPECT_NE(std::string(e.what()).find(e.Folder()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
            if (c.problem == Problem::OtherOwner) {
                // Only the other-owner case requires Detail to carry text.
                EXPECT_FALSE(e.Detail().empty());
            }
        }
    }
}

}  // namespace
}  // namespace dravemo
