// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "tests/support/wayland/DesktopAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/ChildProcess.h"

namespace dravemo::test {

namespace {

constexpr const char* kTestUser = "dravemo-wl";

// The user id of an account; nullopt when there is none.
std::optional<uid_t> UidOf(const std::string& name) {
    passwd entry{};
    passwd* found = nullptr;
    std::string buffer(4096, '\0');
    if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return std::nullopt;
    }
    return entry.pw_uid;
}

}  // namespace

DesktopAccount DesktopAccount::ForThisProcess() {
    if (::geteuid() != 0) return DesktopAccount({}, ::geteuid());
    // Test programs that run side by side may both make the account; useradd refuses while the
    // other one holds the lock of the account files.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (const auto uid = UidOf(kTestUser)) return DesktopAccount(kTestUser, *uid);
        Run({"useradd", "--system", "--user-group", "--no-create-home", "--home-dir",
             "/nonexistent", "--shell", "/usr/sbin/nologin", kTestUser});
        if (const auto uid = UidOf(kTestUser)) return DesktopAccount(kTestUser, *uid);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error(std::string("useradd could not make the account ") + kTestUser);
}

bool DesktopAccount::CanRun(const std::filesystem::path& program) const {
    if (FRunAs.empty()) return ::access(program.c_str(), R_OK | X_OK) == 0;
    return Run({"test", "-r", program.string(), "-a", "-x", program.string()}, {},
               std::chrono::seconds(10), FRunAs)
               .Exit == 0;
}

}  // namespace dravemo::test
