// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The screen stream on GNOME: the desktop portal shares the monitor with the grant a user gave
// once, and the frames that come through PipeWire are the screen's pixels, live.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "tests/support/ImageDecoding.h"
#include "tests/wayland/DesktopFixture.h"
#include "tests/wayland/PatternCheck.h"

namespace dravemo::test {
namespace {

class ScreenCast : public OnWaylandDesktop<Gnome> {
protected:
    // The check program's line that starts with `key` and a space, without them; empty if none.
    static std::string Line(const std::string& output, const std::string& key) {
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
        }
        return {};
    }
};

TEST_F(ScreenCast, AFrameIsTheScreenPixelForPixelAndTheNewGrantOpensTheNextStream) {
    const std::string grant = desktop->GrantScreenCast();
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("dravemo-cast-" + std::to_string(getpid()) + ".ppm");
    const RunResult cast = desktop->Run({DRAVEMO_SCREEN_CAST_CHECK, "frame", grant, file.string()});
    ASSERT_EQ(cast.Exit, 0) << cast.Output;
    EXPECT_EQ(Line(cast.Output, "size"), "1280x800") << cast.Output;
    const DecodedImage frame = ReadPnm(file);
    std::filesystem::remove(file);
    ASSERT_EQ(frame.Width, 1280);
    ASSERT_EQ(frame.Height, 800);
    EXPECT_EQ(PatternDifference(frame, 0, 0), "");

    // The desktop hands out a grant of its own for the next time, which opens without a dialog.
    const std::string renewed = Line(cast.Output, "token");
    ASSERT_FALSE(renewed.empty()) << cast.Output;
    const RunResult again =
        desktop->Run({DRAVEMO_SCREEN_CAST_CHECK, "frame", renewed, file.string()});
    std::filesystem::remove(file);
    EXPECT_EQ(again.Exit, 0) << again.Output;
}

// The client changes its colour once a second: the stream shows each change as it happens,
// in the client's order.
TEST_F(ScreenCast, TheStreamFollowsTheScreen) {
    picture.reset();
    picture = std::make_unique<PictureOnScreen>(*desktop, true);
    const RunResult cast =
        desktop->Run({DRAVEMO_SCREEN_CAST_CHECK, "colours", desktop->GrantScreenCast()});
    ASSERT_EQ(cast.Exit, 0) << cast.Output;
    std::vector<uint32_t> colours;
    std::istringstream lines(cast.Output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("colour ", 0) == 0)
            colours.push_back(std::stoul(line.substr(7), nullptr, 16));
    }
    ASSERT_GE(colours.size(), 3u) << cast.Output;
    // The first colour is whatever was on screen when the stream began; each later one is the
    // colour after the one before.
    for (size_t i = 1; i + 1 < colours.size(); ++i) {
        int index = 0;
        while (index < 6 && SolidColour(index) != colours[i]) ++index;
        ASSERT_LT(index, 6) << "not a colour of the client: " << cast.Output;
        EXPECT_EQ(colours[i + 1], SolidColour(index + 1)) << cast.Output;
    }
}

// The desktop's media server going away ends the stream: the program is told, and keeps the
// last frame.
TEST_F(ScreenCast, TheStreamEndsWhenTheDesktopStopsIt) {
    std::unique_ptr<ChildProcess> cast =
        desktop->Start({DRAVEMO_SCREEN_CAST_CHECK, "ended", desktop->GrantScreenCast()}, true);
    ASSERT_TRUE(WaitUntil(
        [&] { return cast->Output().find("streaming\n") != std::string::npos || !cast->Running(); },
        std::chrono::seconds(30)))
        << cast->Output();
    ASSERT_TRUE(cast->Running()) << cast->Output();
    desktop->StopPipeWire();
    EXPECT_EQ(cast->Wait(std::chrono::seconds(30)), 0) << cast->Output();
    EXPECT_NE(cast->Output().find("ended, told\n"), std::string::npos) << cast->Output();
}

// Where no portal answers on the session bus the stream is unavailable, said at once.
TEST_F(ScreenCast, WithoutThePortalTheStreamIsUnavailable) {
    const RunResult cast = desktop->Run({"env", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent",
                                         DRAVEMO_SCREEN_CAST_CHECK, "frame",
                                         desktop->GrantScreenCast(), "/nonexistent.ppm"});
    EXPECT_EQ(cast.Exit, 1) << cast.Output;
    EXPECT_NE(cast.Output.find("error unavailable: "), std::string::npos) << cast.Output;
}

// Without a grant GNOME asks the user with a dialog, which nobody answers here: the stream does
// not open and says why, once the time given for the answer has passed. Kept last: GNOME 43's
// portal backend dies when the dialog is withdrawn, and the suite's desktop has no screen cast
// after it.
TEST_F(ScreenCast, WithoutAGrantAnUnansweredQuestionIsAnErrorNotAHang) {
    const RunResult cast = desktop->Run({DRAVEMO_SCREEN_CAST_CHECK, "none", "3"});
    EXPECT_EQ(cast.Exit, 1) << cast.Output;
    EXPECT_NE(cast.Output.find("error no-answer: "), std::string::npos) << cast.Output;
}

}  // namespace
}  // namespace dravemo::test
