// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// Recording with the real program and the real encoder: the capture key starts and stops an
// MP4 of the full screen or of the region frame, with sound from the sound server, and neither
// a dying encoder nor the end of the session loses the recording.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/x11/XcbScreenSource.h"
#include "tests/e2e/DravemoSession.h"
#include "tests/e2e/ScreenChecks.h"

namespace dravemo::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class Recording : public ::testing::Test {
protected:
    void Settings(const std::string& lines) {
        session.WriteSettings("\"saveto\"=dword:00000005\r\n\"mouse\"=dword:00000000\r\n" + lines);
    }
    // Starts the program with its main window shown.
    std::string StartShown() {
        dravemo = session.Start({}, true);
        EXPECT_TRUE(session.WaitForInstance());
        std::vector<std::string> windows;
        EXPECT_TRUE(WaitUntil([&] { return !(windows = session.VisibleWindows()).empty(); }));
        return windows.empty() ? std::string() : windows.front();
    }
    void Key(const std::string& key) { test::Run({"xdotool", "key", key}, session.Env()); }
    // Ends the program (it was started by StartShown) and returns what it wrote on standard
    // error.
    std::string EndAndOutput() {
        ::kill(dravemo->Pid(), SIGTERM);
        EXPECT_TRUE(dravemo->Wait(20s).has_value());
        // It ended by itself, not by its last-resort deadline.
        EXPECT_EQ(dravemo->Output().find("did not end after the end of the session"), std::string::npos);
        return dravemo->Output();
    }
    // Starts the program hidden, records the full screen for `time` and returns the encoder's
    // process id (0 when it did not start).
    pid_t RecordHidden(std::chrono::milliseconds time) {
        Settings("\"area\"=dword:00000000\r\n");
        dravemo = session.Start({"/start"});
        if (!session.WaitForInstance()) return 0;
        Key("Print");
        pid_t encoder = 0;
        if (!WaitUntil([&] { return (encoder = Encoder()) != 0; })) return 0;
        std::this_thread::sleep_for(time);
        return encoder;
    }
    // Whether every frame of the video decodes without an error.
    bool DecodesCleanly(const std::filesystem::path& video) {
        const RunResult decoded =
            test::Run({"ffmpeg", "-v", "error", "-i", video.string(), "-f", "null", "-"}, session.Env(), 60s);
        EXPECT_EQ(decoded.Output, "");
        return decoded.Exit == 0 && decoded.Output.empty();
    }
    // The process id of the encoder the program runs, or 0. Dravemo starts it through a
    // keeper process of its own.
    pid_t Encoder() const {
        const RunResult keepers = test::Run({"pgrep", "-P", std::to_string(dravemo->Pid())});
        std::istringstream ids(keepers.Output);
        std::string keeper;
        while (ids >> keeper) {
            const RunResult found = test::Run({"pgrep", "-x", "-P", keeper, "ffmpeg"});
            if (found.Exit == 0) return static_cast<pid_t>(std::stol(found.Output));
        }
        return 0;
    }
    // Pixels of the recording card's red disc inside the main window, read straight from the
    // X server so that the wait for a change is short.
    int RedPixels(const std::string& window) {
        const Geometry g = WindowGeometry(window, session.Env());
        if (g.Width <= 0 || g.Height <= 0) return 0;
        if (!screen)
            screen = std::make_unique<XcbScreenSource>(
                XcbScreenOptions{.Display = session.DisplayName()});
        std::vector<uint8_t> pixels(static_cast<size_t>(g.Width) * g.Height * 4);
        screen->CopyArea({g.X, g.Y}, PixelBuffer{pixels.data(), g.Width, g.Height, g.Width * 4});
        int red = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i + 2] > 200 && pixels[i + 1] < 60 && pixels[i] < 60) ++red;
        return red;
    }
    // The one video in the save folder, once the copy that gives it its index has replaced it.
    std::filesystem::path OnlyVideo() {
        std::vector<std::string> files;
        WaitUntil([&] { return (files = FilesIn(session.Desktop())).size() == 1; }, 20s);
        EXPECT_EQ(files, std::vector<std::string>{"D-001.mp4"});
        return session.Desktop() / "D-001.mp4";
    }

    DravemoSession session;
    std::unique_ptr<ChildProcess> dravemo;
    std::unique_ptr<XcbScreenSource> screen;
};

TEST_F(Recording, FullScreenFromPrintToPrintIsAnEvenH264VideoOfThatLength) {
    Settings("\"area\"=dword:00000000\r\n");
    const std::string window = StartShown();
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(RedPixels(window), 0);

    Key("Print");
    ASSERT_TRUE(WaitUntil([&] { return Encoder() != 0; }));
    const auto started = Clock::now();
    EXPECT_TRUE(WaitUntil([&] { return RedPixels(window) > 100; })) << "no recording card";
    std::this_thread::sleep_until(started + 4s);
    Key("Print");
    const auto stopped = Clock::now();
    ASSERT_TRUE(WaitUntil([&] { return RedPixels(window) == 0; }, 10s)) << "still recording";
    std::printf("[ figures  ] back on the save-target card %.0f ms after the second Print\n",
                Seconds(Clock::now() - stopped) * 1000);
    EXPECT_EQ(Encoder(), 0);

    const auto video = Probe(OnlyVideo(), session.Env());
    EXPECT_EQ(video.at("video.codec_name"), "h264");
    EXPECT_EQ(video.at("video.pix_fmt"), "yuv420p");
    EXPECT_EQ(video.at("video.width"), "1280");
    EXPECT_EQ(video.at("video.height"), "800");
    EXPECT_FALSE(video.contains("audio.codec_name"));
    // One ordinary index: the container itself reports every frame.
    EXPECT_EQ(video.at("video.nb_frames"), video.at("video.nb_read_frames"));
    std::printf("[ figures  ] full-screen video %s s for 4 s between the Prints\n",
                video.at("format.duration").c_str());
    EXPECT_NEAR(std::stod(video.at("format.duration")), 4.0, 0.5);
}

TEST_F(Recording, TheRegionFollowsTheFrameAndTheVideoLastsAsLongAsTheRecording) {
    // An odd region of 301 x 201 at (106, 81) inside the frame at (100, 50).
    const Picture screen = PaintKnownPicture(session.Home() / "pattern.png", 5, session.Env());
    Settings(
        "\"area\"=dword:00000001\r\n\"left\"=dword:00000064\r\n\"top\"=dword:00000032\r\n"
        "\"width\"=dword:0000012d\r\n\"height\"=dword:000000c9\r\n");
    dravemo = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());
    std::vector<std::string> frames;
    ASSERT_TRUE(
        WaitUntil([&] { return !(frames = session.VisibleWindows(" - Dravemo$")).empty(); }));
    const Geometry before = WindowGeometry(frames.front(), session.Env());
    test::Run({"xdotool", "mousemove", "1279", "799"}, session.Env());

    Key("Print");
    ASSERT_TRUE(WaitUntil([&] { return Encoder() != 0; }));
    const auto started = Clock::now();
    std::this_thread::sleep_until(started + 2s);
    // The header dragged 100 pixels to the right, as a user moves the frame.
    const int grabX = before.X + 150, grabY = before.Y + 10;
    const std::vector<std::vector<std::string>> drag{
        {"mousemove", std::to_string(grabX), std::to_string(grabY)},
        {"mousedown", "1"},
        {"mousemove", std::to_string(grabX + 50), std::to_string(grabY)},
        {"mousemove", std::to_string(grabX + 100), std::to_string(grabY)},
        {"mouseup", "1"},
        {"mousemove", "1279", "799"}};
    for (const auto& step : drag) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), step.begin(), step.end());
        test::Run(argv, session.Env());
        std::this_thread::sleep_for(150ms);
    }
    Geometry after;
    EXPECT_TRUE(WaitUntil([&] {
        return (after = WindowGeometry(frames.front(), session.Env())).X == before.X + 100;
    })) << after;
    std::this_thread::sleep_until(started + 4s);
    Key("Print");
    ASSERT_TRUE(WaitUntil([&] { return Encoder() == 0; }, 10s));

    const auto file = OnlyVideo();
    const auto video = Probe(file, session.Env());
    EXPECT_EQ(video.at("video.width"), "300");
    EXPECT_EQ(video.at("video.height"), "200");
    const double duration = std::stod(video.at("format.duration"));
    const double frameCount = std::stod(video.at("video.nb_read_frames"));
    std::printf("[ figures  ] region video %.3f s, %.0f frames (%.0f expected)\n", duration,
                frameCount, duration * 30);
    EXPECT_NEAR(duration, 4.0, 0.5);
    EXPECT_NEAR(frameCount, duration * 30, duration * 30 * 0.02);

    // The last frame shows the picture at the frame's new place, not at its old one.
    const auto last = session.Home() / "last.png";
    test::Run({"ffmpeg", "-v", "error", "-sseof", "-0.5", "-i", file.string(), "-update", "1", "-y",
               last.string()},
              session.Env());
    const Picture shot = Decode(last, session.Env());
    ASSERT_EQ(shot.Width, 300);
    auto difference = [&](int left, int top) {
        double sum = 0;
        for (int y = 0; y < shot.Height; ++y)
            for (int x = 0; x < shot.Width; ++x)
                for (int c = 0; c < 3; ++c)
                    sum += std::abs(shot.At(x, y)[c] - screen.At(left + x, top + y)[c]);
        return sum / (shot.Width * shot.Height * 3.0);
    };
    const double atNewPlace = difference(after.X + 6, 81);
    const double atOldPlace = difference(before.X + 6, 81);
    std::printf("[ figures  ] last frame differs by %.1f from the new place, %.1f from the old\n",
                atNewPlace, atOldPlace);
    EXPECT_LT(atNewPlace, 8.0);
    EXPECT_GT(atOldPlace, 3 * atNewPlace);
}

TEST_F(Recording, IncludeSoundRecordsTheSoundServersSourceAsAac) {
    // A sound server of the test's own, with a sink whose monitor is the only source.
    ChildProcess::Env env = session.Env();
    ChildProcess pulse(
        {"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1",
         "--load=module-null-sink sink_name=e2e", "--load=module-native-protocol-unix"},
        env);
    ASSERT_TRUE(WaitUntil([&] { return test::Run({"pactl", "info"}, env).Exit == 0; }));
    Settings("\"area\"=dword:00000000\r\n\"audio\"=dword:00000001\r\n");
    dravemo = session.Start({"/start"});
    ASSERT_TRUE(session.WaitForInstance());

    Key("Print");
    ASSERT_TRUE(WaitUntil([&] { return Encoder() != 0; }));
    // The null sink hands out its first sound after up to two seconds, and the encoder
    // starts the video only then.
    std::this_thread::sleep_for(5s);
    Key("Print");
    ASSERT_TRUE(WaitUntil([&] { return Encoder() == 0; }, 10s));
    const auto video = Probe(OnlyVideo(), session.Env());
    ASSERT_TRUE(video.contains("video.codec_name")) << "the video cannot be read";
    EXPECT_EQ(video.at("video.codec_name"), "h264");
    ASSERT_TRUE(video.contains("audio.codec_name")) << "no sound track";
    EXPECT_EQ(video.at("audio.codec_name"), "aac");
}

TEST_F(Recording, AnEncoderKilledFromOutsideKeepsItsVideoAndSaysWhy) {
    Settings("\"area\"=dword:00000000\r\n");
    const std::string window = StartShown();
    Key("Print");
    pid_t encoder = 0;
    ASSERT_TRUE(WaitUntil([&] { return (encoder = Encoder()) != 0; }));
    ASSERT_TRUE(WaitUntil([&] { return RedPixels(window) > 100; }));
    std::this_thread::sleep_for(3s);
    ::kill(encoder, SIGKILL);
    const auto killed = Clock::now();
    ASSERT_TRUE(WaitUntil([&] { return RedPixels(window) == 0; }, 5s));
    std::printf("[ figures  ] idle %.0f ms after the encoder was killed\n",
                Seconds(Clock::now() - killed) * 1000);
    // All but the last second is kept, and plays.
    const auto file = OnlyVideo();
    const auto video = Probe(file, session.Env());
    ASSERT_TRUE(video.contains("format.duration")) << "the kept video cannot be read";
    EXPECT_GE(std::stod(video.at("format.duration")), 1.5);
    EXPECT_TRUE(DecodesCleanly(file));
    std::printf("[ figures  ] %s s of video kept after a kill at 3 s\n",
                video.at("format.duration").c_str());
    // The next Print records again.
    Key("Print");
    EXPECT_TRUE(WaitUntil([&] { return Encoder() != 0; }));
    Key("Print");
    EXPECT_TRUE(WaitUntil([&] { return Encoder() == 0; }, 10s));
    const std::string output = EndAndOutput();
    EXPECT_NE(output.find("The encoder was ended by the signal SIGKILL."), std::string::npos) << output;
    EXPECT_NE(output.find("The video \"" + file.string() + "\" was kept; it is "), std::string::npos)
        << output;
}

TEST_F(Recording, ADoublePressLeavesNoVideoAndNoMessage) {
    Settings("\"area\"=dword:00000000\r\n");
    const std::string window = StartShown();
    for (int press = 0; press < 5; ++press) {
        test::Run({"xdotool", "key", "--delay", "60", "Print", "Print"}, session.Env());
        ASSERT_TRUE(WaitUntil([&] { return Encoder() == 0 && RedPixels(window) == 0; }, 10s));
    }
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(FilesIn(session.Desktop()), std::vector<std::string>{});
    EXPECT_EQ(session.VisibleWindows().size(), 1u) << "a message box is open";
    const std::string output = EndAndOutput();
    EXPECT_EQ(output.find("recording ended early"), std::string::npos) << output;
}

TEST_F(Recording, AFullDiskIsReportedAndWhatWasWrittenKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    std::filesystem::create_directories(session.Desktop());
    if (test::Run({"mount", "-t", "tmpfs", "-o", "size=3m", "tmpfs", session.Desktop().string()}).Exit != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    struct Unmount {
        std::string Folder;
        ~Unmount() { test::Run({"umount", "-l", Folder}); }
    } unmount{session.Desktop().string()};
    // A busy picture: every key frame is large, so the disk fills within seconds.
    PaintKnownPicture(session.Home() / "pattern.png", 9, session.Env());
    Settings("\"area\"=dword:00000000\r\n");
    const std::string window = StartShown();
    Key("Print");
    ASSERT_TRUE(WaitUntil([&] { return RedPixels(window) > 100; }));
    ASSERT_TRUE(WaitUntil([&] { return RedPixels(window) == 0; }, 60s)) << "the disk never filled";
    const auto file = OnlyVideo();
    const auto video = Probe(file, session.Env());
    ASSERT_TRUE(video.contains("format.duration")) << "nothing playable was kept";
    EXPECT_GT(std::stod(video.at("format.duration")), 0.0);
    EXPECT_TRUE(DecodesCleanly(file));
    const std::string output = EndAndOutput();
    EXPECT_NE(output.find("The disk is full."), std::string::npos) << output;
    EXPECT_NE(output.find("No space left on device"), std::string::npos) << output;
    EXPECT_NE(output.find("\" was kept; it is "), std::string::npos) << output;
}

TEST_F(Recording, TheEndOfTheSessionFinishesTheVideoBeforeTheProgramEnds) {
    ASSERT_NE(RecordHidden(2s), 0);
    ::kill(dravemo->Pid(), SIGTERM);
    const auto asked = Clock::now();
    EXPECT_TRUE(dravemo->Wait(20s).has_value());
    std::printf("[ figures  ] ended %.0f ms after SIGTERM\n", Seconds(Clock::now() - asked) * 1000);
    const auto video = Probe(OnlyVideo(), session.Env());
    ASSERT_TRUE(video.contains("format.duration")) << "the video cannot be read";
    EXPECT_GT(std::stod(video.at("format.duration")), 1.5);
    EXPECT_EQ(video.at("video.codec_name"), "h264");
}

TEST_F(Recording, TheEndOfTheSessionEndsTheProgramWhileTheRecordingBoxIsOpen) {
    ASSERT_NE(RecordHidden(2s), 0);
    // "/uninst" while recording: the quit is refused with a box that waits for OK.
    ASSERT_TRUE(session.Send(0x0400, 2).has_value());
    ASSERT_TRUE(WaitUntil([&] { return !session.VisibleWindows().empty(); }));
    ::kill(dravemo->Pid(), SIGTERM);
    const auto asked = Clock::now();
    EXPECT_TRUE(dravemo->Wait(20s).has_value()) << "the program outlived SIGTERM";
    std::printf("[ figures  ] ended %.0f ms after SIGTERM with the box open\n",
                Seconds(Clock::now() - asked) * 1000);
    const auto video = Probe(OnlyVideo(), session.Env());
    ASSERT_TRUE(video.contains("format.duration")) << "the video cannot be read";
    EXPECT_GT(std::stod(video.at("format.duration")), 1.5);
}

TEST_F(Recording, AFrozenEncoderDoesNotHoldUpTheEndOfTheSessionAndItsVideoPlays) {
    const pid_t encoder = RecordHidden(3s);
    ASSERT_NE(encoder, 0);
    ::kill(encoder, SIGSTOP);
    ::kill(dravemo->Pid(), SIGTERM);
    const auto asked = Clock::now();
    EXPECT_TRUE(dravemo->Wait(20s).has_value());
    std::printf("[ figures  ] ended %.0f ms after SIGTERM with the encoder frozen\n",
                Seconds(Clock::now() - asked) * 1000);
    const auto file = OnlyVideo();
    const auto video = Probe(file, session.Env());
    ASSERT_TRUE(video.contains("format.duration")) << "the video cannot be read";
    EXPECT_GE(std::stod(video.at("format.duration")), 1.5);
    EXPECT_TRUE(DecodesCleanly(file));
}

// Whether the process has ended (gone, or a zombie nobody has reaped yet).
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

TEST_F(Recording, AKilledDravemoTakesItsEncoderAlongAndTheVideoIsFinished) {
    const pid_t encoder = RecordHidden(2s);
    ASSERT_NE(encoder, 0);
    ::kill(dravemo->Pid(), SIGKILL);
    dravemo->Wait(10s);
    // The encoder does not record on with no one to stop it: it finishes the file and ends.
    EXPECT_TRUE(WaitUntil([&] { return Ended(encoder); }, 10s));
    const auto video = Probe(OnlyVideo(), session.Env());
    ASSERT_TRUE(video.contains("format.duration")) << "the video cannot be read";
    EXPECT_GT(std::stod(video.at("format.duration")), 1.5);
}

}  // namespace
}  // namespace dravemo::test
