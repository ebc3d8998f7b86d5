// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace dravemo::test {

// The account the tests' Wayland desktops run as. Compositors refuse to run as root: tests that
// run as root use an account of their own, made with useradd the first time; an ordinary user's
// tests use that user.
class DesktopAccount {
public:
    // The account for the tests of this process.
    static DesktopAccount ForThisProcess();

    // The user name to run programs as through runuser; empty for this process's own account.
    const std::string& RunAs() const { return FRunAs; }
    uid_t Uid() const { return FUid; }
    // Whether the account may run a program, all folders on its way included.
    bool CanRun(const std::filesystem::path& program) const;

private:
    DesktopAccount(std::string runAs, uid_t uid) : FRunAs(std::move(runAs)), FUid(uid) {}

    std::string FRunAs;
    uid_t FUid;
};

}  // namespace dravemo::test
