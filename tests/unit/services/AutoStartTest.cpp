// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ProgramFiles.h"
#include "platform/xdg/XdgAutostart.h"
#include "services/AutoStart.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace dravemo {
namespace {

// The autostart folder lies inside a temporary folder and does not exist until something writes to
// it; Entry is where the .desktop file goes.
class AutoStartTest : public ::testing::Test {
protected:
    std::filesystem::path Entry() const { return dir / "autostart" / "Dravemo.desktop"; }
    test::TempDir dir;
    XdgAutostart autostart{QString::fromStdString((dir / "autostart").string())};
};

TEST_F(AutoStartTest, EnablingWritesAnEntryThatStartsThisProgramHidden) {
    // PATH holds only system folders, so the running test binary cannot be found there and must be
    // written with its full path.
    const test::ScopedEnv path("PATH", "/usr/bin:/bin");
    EXPECT_FALSE(AutoStartExists(autostart, "Dravemo"));
    ASSERT_TRUE(SetAutoStart(autostart, "Dravemo", true));
    const std::string content = test::ReadFile(Entry());
    EXPECT_NE(content.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(content.find("Name=Dravemo\n"), std::string::npos);
    // The test program is not on PATH: the entry names it by its full path.
    EXPECT_NE(content.find("Exec=" + ExecutablePath().toStdString() + " /start\n"),
              std::string::npos)
        << content;
    EXPECT_TRUE(AutoStartExists(autostart, "Dravemo"));
}

// A link in a folder placed first on PATH makes the running binary findable by its file name
// alone.
TEST_F(AutoStartTest, AProgramFoundOnPathIsNamedWithoutItsFolder) {
    // This test program as if installed: a folder on PATH holds a link to it.
    const std::filesystem::path running = ExecutablePath().toStdString();
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_symlink(running, dir / "bin" / running.filename());
    const test::ScopedEnv path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");
    ASSERT_TRUE(SetAutoStart(autostart, "Dravemo", true));
    const std::string content = test::ReadFile(Entry());
    EXPECT_NE(content.find("\nExec=" + running.filename().string() + " /start\n"),
              std::string::npos)
        << content;
}

// Checking an existing entry that is on rewrites its Exec line with the current executable path,
// so the old path disappears from the file.
TEST_F(AutoStartTest, AnExistingEntryIsRefreshedWithTheCurrentPath) {
    test::WriteFile(Entry(),
                    "[Desktop Entry]\nType=Application\nExec=\"/old/place/dravemo\" /start\n");
    EXPECT_TRUE(AutoStartExists(autostart, "Dravemo"));
    const std::string content = test::ReadFile(Entry());
    EXPECT_EQ(content.find("/old/place"), std::string::npos);
    EXPECT_NE(content.find(ExecutablePath().toStdString()), std::string::npos);
}

// Removing an entry that is already gone still succeeds, and enabling again recreates the file.
TEST_F(AutoStartTest, DisablingRemovesAndAbsentIsFine) {
    ASSERT_TRUE(SetAutoStart(autostart, "Dravemo", true));
    EXPECT_TRUE(SetAutoStart(autostart, "Dravemo", false));
    EXPECT_FALSE(std::filesystem::exists(Entry()));
    EXPECT_TRUE(SetAutoStart(autostart, "Dravemo", false));
    EXPECT_TRUE(SetAutoStart(autostart, "Dravemo", true));
    EXPECT_TRUE(std::filesystem::exists(Entry()));
}

// Hidden=true or X-GNOME-Autostart-enabled=false means off, even with CRLF line ends and spaces
// around '='; a Hidden key under another group does not count.
TEST_F(AutoStartTest, AnEntryTheDesktopSwitchedOffIsAbsentAndStaysOff) {
    struct Case {
        const char* entry;
        bool on;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nExec=/old/dravemo /start\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=/old/dravemo /start\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\r\nExec=/old/dravemo /start\r\nHidden = true\r\n", false},
        {"[Desktop Entry]\nExec=/old/dravemo /start\nHidden=false\n"
         "X-GNOME-Autostart-enabled=true\n",
         true},
        // Keys of another group say nothing about the entry.
        {"[Desktop Entry]\nExec=/old/dravemo /start\n[Desktop Action x]\nHidden=true\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        test::WriteFile(Entry(), c.entry);
        EXPECT_EQ(AutoStartExists(autostart, "Dravemo"), c.on);
        // Only an entry that is on is refreshed; one switched off is left as the user left it.
        EXPECT_EQ(test::ReadFile(Entry()) == c.entry, !c.on);
    }
    // Switching it on from the menu replaces the entry with one that is on.
    test::WriteFile(Entry(), cases[0].entry);
    // Enabling replaces a switched-off entry, so it reads as on again.
    ASSERT_TRUE(SetAutoStart(autostart, "Dravemo", true));
    EXPECT_TRUE(AutoStartExists(autostart, "Dravemo"));
}

// Removing must not create the autostart folder as a side effect.
TEST_F(AutoStartTest, RemovingWithoutAnyAutostartFolderSucceeds) {
    ASSERT_FALSE(std::filesystem::exists(dir / "autostart"));
    EXPECT_TRUE(SetAutoStart(autostart, "Dravemo", false));
    EXPECT_FALSE(std::filesystem::exists(dir / "autostart"));
}

// A plain file at the folder's path makes writing fail, and the entry then reads as absent.
TEST_F(AutoStartTest, AFolderThatCannotBeWrittenGivesFalse) {
    // A file where the folder belongs: neither root nor anyone can create the entry.
    test::WriteFile(dir / "autostart", "not a folder");
    EXPECT_FALSE(SetAutoStart(autostart, "Dravemo", true));
    EXPECT_FALSE(AutoStartExists(autostart, "Dravemo"));
}

// Program files named "dravemo" in several folders of a fake system, and the current folder
// put back after a test that changes it.
class LoginEntryProgramTest : public ::testing::Test {
protected:
    // Executable scripts go in usr/bin, build and other; plain holds one that cannot run;
    // local/bin links to the usr/bin file, and bin is a link to the usr/bin folder.
    LoginEntryProgramTest() {
        namespace fs = std::filesystem;
        for (const char* folder : {"usr/bin", "build", "other"}) {
            test::WriteFile(dir / folder / "dravemo", "#!/bin/sh\n");
            fs::permissions(dir / folder / "dravemo", fs::perms::owner_all);
        }
        test::WriteFile(dir / "plain" / "dravemo", "not a program\n");
        fs::permissions(dir / "plain" / "dravemo", fs::perms::owner_read | fs::perms::owner_write);
        fs::create_directories(dir / "local" / "bin");
        fs::create_symlink(dir / "usr" / "bin" / "dravemo", dir / "local" / "bin" / "dravemo");
        fs::create_directory_symlink(dir / "usr" / "bin", dir / "bin");
    }
    // The tests change the working folder, so the folder saved at construction is put back here.
    ~LoginEntryProgramTest() override { std::filesystem::current_path(FStartFolder); }
    QString At(const char* relative) const {
        return QString::fromStdString((dir / relative).string());
    }
    test::TempDir dir;

private:
    // Initialised before the constructor body runs, so it holds the folder as it was before any
    // test changed it.
    std::filesystem::path FStartFolder = std::filesystem::current_path();
};

// The bare name is expected only when the first runnable "dravemo" on PATH, after links are
// resolved, is the running file itself; in every other case the full path is expected.
TEST_F(LoginEntryProgramTest, TheBareNameOnlyWhenPathLeadsToThisVeryFile) {
    struct Case {
        const char* running;
        std::string path;
        bool bare;
        const char* why;
    };
    const std::string d = dir.Str();
    const Case cases[] = {
        {"usr/bin/dravemo", d + "/usr/bin", true, "installed and found on PATH"},
        {"usr/bin/dravemo", d + "/local/bin", true, "PATH holds a link to it"},
        {"usr/bin/dravemo", d + "/bin", true, "PATH names its folder through a link"},
        {"usr/bin/dravemo", d + "/plain:" + d + "/usr/bin", true,
         "a file of that name that cannot run is passed over, as the shell does"},
        {"build/dravemo", d + "/usr/bin", false, "another installation is found"},
        {"usr/bin/dravemo", d + "/other:" + d + "/usr/bin", false, "another copy comes first"},
        {"build/dravemo", d + "/other:/nonexistent", false, "not on PATH"},
        {"build/dravemo", "", false, "no PATH"},
        {"build/dravemo", ".::build", false,
         "folders relative to the current one: at log-in that is another folder"},
    };
    // Working from the temporary folder, "." and "build" on PATH would find build/dravemo, yet
    // relative folders must still give the full path.
    std::filesystem::current_path(dir.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const test::ScopedEnv path("PATH", c.path);
        EXPECT_EQ(LoginEntryProgram(At(c.running)).toStdString(),
                  (c.bare ? QString("dravemo") : At(c.running)).toStdString());
    }
    // An empty program path gives an empty result.
    EXPECT_TRUE(LoginEntryProgram(QString()).isEmpty());
}

// Plain paths stay unquoted; a path with a space or a quote is quoted, with each quote and
// backslash escaped and then each backslash doubled again; '$' is escaped the same way, and '%' is
// doubled.
TEST(XdgAutostartExec, QuotesAndEscapesAsDesktopEntriesRequire) {
    EXPECT_EQ(XdgAutostart::ExecLine("/opt/dravemo/dravemo", {"/start"}),
              "/opt/dravemo/dravemo /start");
    EXPECT_EQ(XdgAutostart::ExecLine("dravemo", {"/start"}), "dravemo /start");
    EXPECT_EQ(XdgAutostart::ExecLine("/my apps/dra\"vemo", {"/start"}),
              "\"/my apps/dra\\\\\"vemo\" /start");
    EXPECT_EQ(XdgAutostart::ExecLine("/a$b/100%/x\\y", {"/start"}),
              "\"/a\\\\$b/100%%/x\\\\\\\\y\" /start");
}

}  // namespace
}  // namespace dravemo
