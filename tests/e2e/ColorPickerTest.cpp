// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/e2e/DravemoSession.h"
#include "tests/e2e/ScreenChecks.h"

namespace dravemo::test {
namespace {

// The colour picker of the real program over a screen with pure red, green and blue bands on
// its right, away from the main window.
class ColorPickerOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        const auto bands = session.Home() / "bands.png";
        test::Run(
            {"convert", "-size", "1280x800", "xc:gray50", "-fill", "#FF0000", "-draw",
             "rectangle 800,0 1279,265", "-fill", "#00FF00", "-draw", "rectangle 800,266 1279,532",
             "-fill", "#0000FF", "-draw", "rectangle 800,533 1279,799", bands.string()},
            session.Env());
        test::Run({"display", "-window", "root", bands.string()}, session.Env());
        session.WriteSettings("\"area\"=dword:00000006\r\n\"saveto\"=dword:00000000\r\n");
        dravemo = session.Start();
        ASSERT_TRUE(session.WaitForInstance());
        ASSERT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }));
        main = WindowGeometry(session.VisibleWindows().front(), session.Env());
        ASSERT_LT(main.X + main.Width, 800) << "the main window covers the bands";
    }
    Picture Screenshot() const {
        const auto file = session.Home() / "screen.png";
        test::Run({"import", "-window", "root", file.string()}, session.Env());
        return Decode(file, session.Env());
    }
    static uint32_t Rgb(const Picture& shot, int x, int y) {
        if (!shot.Contains(x, y)) return 0xFFFFFFFF;
        const uint8_t* p = shot.At(x, y);
        return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    // The colour of the live swatch, and of the swatch of the list's row.
    uint32_t Swatch() const { return Rgb(Screenshot(), main.X + 8 + 7, main.Y + 60 + 7); }
    uint32_t RowSwatch(const Picture& shot, int row) const {
        return Rgb(shot, main.X + 8 + 9, main.Y + 81 + 9 + 15 * row);
    }
    std::string Clipboard() const {
        return test::Run({"xclip", "-selection", "clipboard", "-o"}, session.Env()).Output;
    }
    // Points at a band, waits until the card shows its colour and asks for a capture.
    void Pick(int y, uint32_t rgb) {
        test::Run({"xdotool", "mousemove", "1000", std::to_string(y)}, session.Env());
        uint32_t shown = 0;
        EXPECT_TRUE(WaitUntil([&] { return (shown = Swatch()) == rgb; })) << std::hex << shown;
        ASSERT_EQ(session.SendCommand(R"({"command":"capture"})"), 1);
    }

    DravemoSession session;
    std::unique_ptr<ChildProcess> dravemo;
    Geometry main;
};

TEST_F(ColorPickerOnScreen, PicksGoOnTopOfTheListAndTheLastIsOnTheClipboard) {
    Pick(100, 0xFF0000);
    EXPECT_EQ(Clipboard(), "FF0000");
    Pick(400, 0x00FF00);
    Pick(700, 0x0000FF);
    EXPECT_EQ(Clipboard(), "0000FF");
    uint32_t rows[3] = {};
    EXPECT_TRUE(WaitUntil([&] {
        const Picture shot = Screenshot();
        for (int i = 0; i < 3; ++i) rows[i] = RowSwatch(shot, i);
        return rows[0] == 0x0000FF && rows[1] == 0x00FF00 && rows[2] == 0xFF0000;
    })) << std::hex
        << rows[0] << " " << rows[1] << " " << rows[2];
    EXPECT_TRUE(FilesIn(session.Desktop()).empty()) << "no image file in colour mode";
}

}  // namespace
}  // namespace dravemo::test
