// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/fake/FakeRegistry.h"
#include "platform/posix/RegistryFile.h"
#include "services/TConfig.h"
#include "tests/support/TempDir.h"

namespace dravemo {
namespace {

// Each test gets a fresh temporary directory with a registry file inside it. hive is declared
// after dir, and members initialise in declaration order, so dir exists when hive's path is built
// from it.
class TConfigTest : public ::testing::Test {
protected:
    test::TempDir dir;
    RegistryFile hive{QString::fromStdString((dir / "registry.reg").string())};
};

// Each Write returns the value it was given. A second TConfig on the same hive reads the values
// back, so they went through the file. The raw read shows a boolean is stored as a DWORD, false as
// 0.
TEST_F(TConfigTest, TypesRoundTripThroughTheFile) {
    TConfig config(hive, kSettingsPath);
    EXPECT_EQ(config.WriteBoolean("mouse", false), false);
    EXPECT_EQ(config.WriteInteger("left", -120), -120);
    EXPECT_EQ(config.WriteString("path", "/home/u/사진"), "/home/u/사진");
    TConfig again(hive, kSettingsPath);
    EXPECT_FALSE(again.ReadBoolean("mouse", true));
    EXPECT_EQ(again.ReadInteger("left", 0), -120);
    EXPECT_EQ(again.ReadString("path", ""), "/home/u/사진");
    EXPECT_EQ(hive.Read("Software\\Orvantel\\Dravemo", "mouse"), RegValue::Dword(0));
}

TEST_F(TConfigTest, AbsentValuesGiveTheDefault) {
    TConfig config(hive, kSettingsPath);
    EXPECT_TRUE(config.ReadBoolean("mouse", true));
    EXPECT_EQ(config.ReadInteger("width", 480), 480);
    EXPECT_EQ(config.ReadString("language", "ko"), "ko");
}

TEST_F(TConfigTest, AValueOfTheWrongTypeCountsAsAbsent) {
    // The file is written in REGEDIT4 form before TConfig opens it. It holds a string where an
    // integer is read, a DWORD where a string is read and hex bytes where a boolean is read.
    test::WriteFile(dir / "registry.reg",
                    "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvantel\\Dravemo]\r\n"
                    "\"area\"=\"3\"\r\n\"language\"=dword:00000001\r\n"
                    "\"mouse\"=hex:01\r\n\"sound\"=dword:00000007\r\n");
    TConfig config(hive, kSettingsPath);
    EXPECT_EQ(config.ReadInteger("area", 0), 0);
    EXPECT_EQ(config.ReadString("language", "en"), "en");
    EXPECT_TRUE(config.ReadBoolean("mouse", true));
    // Any non-zero number reads as true.
    EXPECT_TRUE(config.ReadBoolean("sound", false));
    // "area" is found when asked for as "AREA", so value names match regardless of case, even for
    // a value whose type makes it unreadable.
    EXPECT_TRUE(config.ValueExists("AREA"));
}

// With FailWrites set, writes still return their input and DeleteValue reports false. The later
// read gives the default, so nothing was stored.
TEST(TConfig, WriteErrorsAreSwallowed) {
    FakeRegistry registry;
    registry.FailWrites = true;
    TConfig config(registry, kSettingsPath);
    EXPECT_EQ(config.WriteInteger("area", 3), 3);
    EXPECT_EQ(config.WriteString("path", "/x"), "/x");
    EXPECT_FALSE(config.DeleteValue("area"));
    EXPECT_EQ(config.ReadInteger("area", 0), 0);
}

}  // namespace
}  // namespace dravemo
