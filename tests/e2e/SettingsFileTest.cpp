// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The settings file as users and other programs leave it: an export of the other platform's
// registry editor, a symbolic link of a dotfile manager, a broken or huge file.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "tests/e2e/DravemoSession.h"
#include "tests/e2e/ScreenChecks.h"

namespace dravemo::test {
namespace {

namespace fs = std::filesystem;

// UTF-16LE with its byte-order mark, from UTF-8 text of the Basic Multilingual Plane.
std::string Utf16Le(const std::string& utf8) {
    const std::u16string text = QString::fromStdString(utf8).toStdU16String();
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The file's text in UTF-8, whether it is still in UTF-16LE or was rewritten.
std::string AsUtf8(const std::string& bytes) {
    if (!bytes.starts_with("\xFF\xFE")) return bytes;
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return QString::fromStdU16String(text).toStdString();
}

TEST(SettingsFileEndToEnd, AnExportInUtf16WithTheVersion5HeaderIsHonoured) {
    DravemoSession session;
    const fs::path shots = session.Home() / "Bilder 사진";
    fs::create_directories(shots);
    const std::string exported = Utf16Le(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n"
        "\"path\"=\"" +
        shots.string() +
        "\"\r\n"
        "\"saveto\"=dword:00000003\r\n"
        "\"mouse\"=dword:00000000\r\n\r\n");
    WriteFile(session.RegistryPath(), exported);

    auto dravemo = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    ASSERT_EQ(session.SendCommand(R"({"command":"capture"})"), 1);
    // The stored folder and format (BMP), not the desktop and PNG of a fresh start.
    EXPECT_EQ(FilesIn(shots), std::vector<std::string>{"D-001.bmp"});
    EXPECT_TRUE(FilesIn(session.Desktop()).empty());
    EXPECT_FALSE(fs::exists(session.RegistryPath().string() + ".bad"));
    // Whatever the start-up stored, the user's values are still there.
    session.Send(0x0400, 2);
    ASSERT_EQ(dravemo->Wait(std::chrono::seconds(20)), 0);
    const std::string after = AsUtf8(ReadFile(session.RegistryPath()));
    EXPECT_NE(after.find("\"path\"=\"" + shots.string() + "\"\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\"saveto\"=dword:00000003\r\n"), std::string::npos) << after;
}

TEST(SettingsFileEndToEnd, ASymbolicLinkStaysALinkAndItsTargetTakesTheChange) {
    DravemoSession session;
    const fs::path target = session.Home() / "dotfiles" / "dravemo.reg";
    WriteFile(target,
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n"
              "\"mouse\"=dword:00000000\r\n");
    fs::create_directories(session.RegistryPath().parent_path());
    fs::create_symlink("../../dotfiles/dravemo.reg", session.RegistryPath());

    auto dravemo =
        std::make_unique<ChildProcess>(std::vector<std::string>{DRAVEMO_BINARY}, session.Env());
    ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }));
    const Geometry g = WindowGeometry(session.VisibleWindows().front(), session.Env());
    // The white area below the lists opens the popup menu; Language is its fourth item and
    // Japanese the third of its submenu.
    test::Run(
        {"xdotool", "mousemove", std::to_string(g.X + 3), std::to_string(g.Y + 165), "click", "3"},
        session.Env());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    for (const char* key : {"Down", "Down", "Down", "Down", "Right", "Down", "Down", "Return"}) {
        test::Run({"xdotool", "key", key}, session.Env());
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }
    EXPECT_TRUE(WaitUntil([&] {
        return ReadFile(target).find("\"language\"=\"ja\"") != std::string::npos;
    })) << ReadFile(target);
    std::error_code error;
    EXPECT_EQ(fs::read_symlink(session.RegistryPath(), error), "../../dotfiles/dravemo.reg")
        << "the link is still there: " << error.message();
    EXPECT_NE(ReadFile(target).find("\"mouse\"=dword:00000000"), std::string::npos);
    EXPECT_EQ(ModeOf(target), 0600);
    EXPECT_EQ(FilesIn(target.parent_path()), std::vector<std::string>{"dravemo.reg"})
        << "no temporary file is left";
}

TEST(SettingsFileEndToEnd, ABrokenOrHugeFileIsKeptAsideAndTheUserToldAtOnce) {
    DravemoSession session;
    const fs::path file = session.RegistryPath();
    // A 48 MB file of lines no one understands: refused at once, not read for half a minute.
    fs::create_directories(file.parent_path());
    {
        std::ofstream huge(file, std::ios::binary);
        huge << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n";
        const std::string line(78, 'x');
        for (int i = 0; i < 600000; ++i) huge << line << "\r\n";
    }
    const auto size = fs::file_size(file);
    const std::string broken = "\x01\x02 this was never a settings file";
    for (const bool huge : {true, false}) {
        if (!huge) WriteFile(file, broken);
        auto dravemo = session.Start({"/start"});
        ASSERT_TRUE(session.WaitForInstance());
        // The main window stays hidden: the one window is the box telling of the reset.
        EXPECT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }));
        dravemo.reset();
    }
    EXPECT_EQ(fs::file_size(file.string() + ".bad"), size);
    EXPECT_EQ(ReadFile(file.string() + ".bad.1"), broken);
}

}  // namespace
}  // namespace dravemo::test
