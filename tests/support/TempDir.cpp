// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "tests/support/TempDir.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dravemo::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dravemo-test-XXXXXX").string();
    // mkdtemp replaces the six X's with a unique suffix and creates the folder for the owner
    // alone.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken permissions from the folder; giving the owner full rights back lets
    // remove_all list and delete it.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // Errors are ignored so that the destructor never throws.
    std::filesystem::remove_all(FPath, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A missing or empty file gives an empty string, which ReferenceServer's port wait relies on.
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    // Missing parent folders are created; an existing file is truncated.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    // Permission bits plus setuid, setgid and sticky, without the file type: a regular file with
    // mode 0644 gives 0644; 0 when stat fails.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void HandOver(const std::filesystem::path& path, const std::string& user) {
    // An empty user leaves ownership as it is.
    if (user.empty()) return;
    const passwd* account = ::getpwnam(user.c_str());
    if (!account) throw std::runtime_error("no account " + user);
    const auto give = [&](const std::filesystem::path& p) {
        // lchown changes a symbolic link itself, not what it points to.
        if (::lchown(p.c_str(), account->pw_uid, account->pw_gid) != 0) {
            throw std::runtime_error("cannot hand " + p.string() + " over to " + user);
        }
    };
    give(path);
    // A link to a folder is not walked into, only re-owned.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        give(entry.path());
    }
}

mode_t CurrentUmask() {
    // The mask can only be read by setting it, so it is set to 022 and put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace dravemo::test
