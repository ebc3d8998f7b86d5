// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// How the settings file is stored: through symbolic links, with private modes, rewritten only
// for a change and parsed again only when it changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/posix/RegistryFile.h"
#include "tests/support/TempDir.h"

namespace dravemo {
namespace {

namespace fs = std::filesystem;

const QString kKey = QStringLiteral("Software\\Orvantel\\Dravemo");
const std::string kHeader = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n";

struct stat StatOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Whatever the hidden temporary names of a write, none is left behind.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RegistryFileStorage : public ::testing::Test {
protected:
    fs::path Path() const { return dir / "config" / "dravemo" / "registry.reg"; }
    RegistryFile Hive() const { return RegistryFile(QString::fromStdString(Path().string())); }
    test::TempDir dir;
};

TEST_F(RegistryFileStorage, AWriteThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    // A chain: the settings name a link into a dotfile folder, which names the real file.
    const fs::path dotfiles = dir / "dotfiles";
    const fs::path target = dotfiles / "real.reg";
    test::WriteFile(target, kHeader + "\"area\"=dword:00000001\r\n");
    fs::create_symlink("real.reg", dotfiles / "dravemo.reg");
    fs::create_directories(Path().parent_path());
    fs::create_symlink("../../dotfiles/dravemo.reg", Path());

    RegistryFile hive = Hive();
    EXPECT_EQ(hive.Read(kKey, "area"), RegValue::Dword(1));
    const ino_t before = StatOf(target).st_ino;
    hive.Write(kKey, "area", RegValue::Dword(2));
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(fs::read_symlink(Path()), "../../dotfiles/dravemo.reg");
    EXPECT_TRUE(fs::is_symlink(dotfiles / "dravemo.reg"));
    EXPECT_EQ(test::ReadFile(target), kHeader + "\"area\"=dword:00000002\r\n\r\n");
    EXPECT_NE(StatOf(target).st_ino, before) << "the target is replaced by a rename";
    EXPECT_EQ(test::ModeOf(target), 0600);
    EXPECT_EQ(Names(dotfiles), (std::vector<std::string>{"dravemo.reg", "real.reg"}));
    EXPECT_EQ(Names(Path().parent_path()),
              (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
    EXPECT_EQ(Hive().Read(kKey, "area"), RegValue::Dword(2));
}

TEST_F(RegistryFileStorage, ALinkToAMissingFileGetsItsTargetMade) {
    fs::create_directories(Path().parent_path());
    fs::create_symlink(dir / "elsewhere" / "settings.reg", Path());
    RegistryFile hive = Hive();
    EXPECT_FALSE(hive.Read(kKey, "area"));
    hive.Write(kKey, "area", RegValue::Dword(3));
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(test::ReadFile(dir / "elsewhere" / "settings.reg"),
              kHeader + "\"area\"=dword:00000003\r\n\r\n");
}

TEST_F(RegistryFileStorage, AnUnreadableLinkedFileIsKeptAsideBesideItsTargetAndTheLinkStays) {
    const fs::path target = dir / "dotfiles" / "dravemo.reg";
    test::WriteFile(target, "not settings\n");
    fs::create_directories(Path().parent_path());
    fs::create_symlink(target, Path());
    RegistryFile hive = Hive();
    hive.Write(kKey, "area", RegValue::Dword(1));
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(test::ReadFile(target.string() + ".bad"), "not settings\n");
    EXPECT_EQ(test::ReadFile(target), kHeader + "\"area\"=dword:00000001\r\n\r\n");
}

TEST_F(RegistryFileStorage, TheFolderIsMadePrivateAndTheFileWrittenForItsOwnerOnly) {
    const mode_t mask = ::umask(022);
    Hive().Write(kKey, "area", RegValue::Dword(1));
    EXPECT_EQ(test::ModeOf(Path().parent_path()), 0700);
    EXPECT_EQ(test::ModeOf(Path().parent_path().parent_path()), 0700);
    EXPECT_EQ(test::ModeOf(Path()), 0600);

    // A file others could read is tightened by the next write.
    ::chmod(Path().c_str(), 0644);
    Hive().Write(kKey, "area", RegValue::Dword(2));
    EXPECT_EQ(test::ModeOf(Path()), 0600);
    ::umask(mask);
}

TEST_F(RegistryFileStorage, AWriteThatChangesNothingLeavesTheFileAlone) {
    test::WriteFile(Path(), kHeader + "\"Area\"=dword:00000001\r\n\"path\"=\"/x\"\r\n");
    const struct stat before = StatOf(Path());
    RegistryFile hive = Hive();
    hive.Write(kKey, "area", RegValue::Dword(1));
    hive.Write(kKey, "PATH", RegValue::String("/x"));
    hive.Delete(kKey, "absent");
    hive.Delete("Software\\Absent", "x");
    const struct stat after = StatOf(Path());
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    // A value of another type under the name is a change.
    hive.Write(kKey, "path", RegValue::Dword(1));
    EXPECT_NE(StatOf(Path()).st_ino, before.st_ino);
}

TEST_F(RegistryFileStorage, AnUnchangedFileIsParsedOnce) {
    test::WriteFile(Path(), kHeader + "\"area\"=dword:00000001\r\n");
    RegistryFile hive = Hive();
    for (int i = 0; i < 40; ++i) EXPECT_EQ(hive.Read(kKey, "area"), RegValue::Dword(1));
    EXPECT_EQ(hive.Parses(), 1);
    // Its own writes are known without parsing what was written.
    hive.Write(kKey, "area", RegValue::Dword(2));
    hive.Write(kKey, "sound", RegValue::Dword(3));
    for (int i = 0; i < 40; ++i) EXPECT_EQ(hive.Read(kKey, "sound"), RegValue::Dword(3));
    EXPECT_EQ(hive.Parses(), 1);
    // Another writer's change is seen, and parsed once.
    Hive().Write(kKey, "area", RegValue::Dword(4));
    for (int i = 0; i < 40; ++i) EXPECT_EQ(hive.Read(kKey, "area"), RegValue::Dword(4));
    EXPECT_EQ(hive.Parses(), 2);
}

TEST_F(RegistryFileStorage, AnInPlaceChangeOfTheSameSizeIsSeen) {
    RegistryFile hive = Hive();
    // Rewritten in place as fast as possible: inode and size stay, the time may too.
    for (int i = 0; i < 10; ++i) {
        test::WriteFile(Path(), kHeader + "\"area\"=dword:0000000" + std::to_string(i) + "\r\n");
        ASSERT_EQ(hive.Read(kKey, "area"), RegValue::Dword(i)) << i;
    }
    // Copied back with its old times, as a backup tool restores a file.
    const std::string old = kHeader + "\"area\"=dword:00000005\r\n";
    test::WriteFile(Path(), old);
    const struct stat before = StatOf(Path());
    const timespec past[2] = {{before.st_atim.tv_sec - 60, 0}, {before.st_mtim.tv_sec - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path().c_str(), past, 0), 0);
    EXPECT_EQ(hive.Read(kKey, "area"), RegValue::Dword(5));
    test::WriteFile(Path(), kHeader + "\"area\"=dword:00000006\r\n");
    ASSERT_EQ(::utimensat(AT_FDCWD, Path().c_str(), past, 0), 0);
    EXPECT_EQ(hive.Read(kKey, "area"), RegValue::Dword(6));
}

}  // namespace
}  // namespace dravemo
