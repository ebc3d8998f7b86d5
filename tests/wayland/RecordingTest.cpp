// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// Recording on GNOME: the frames come from the desktop's screen stream. A client whose colour
// changes once a second is recorded in full-screen and in region mode, the desktop's refusal is
// a message, and the desktop ending the stream keeps the video.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <future>
#include <sstream>
#include <thread>

#include "tests/e2e/ScreenChecks.h"
#include "tests/support/TempDir.h"
#include "tests/support/wayland/TestPicture.h"
#include "tests/wayland/DesktopFixture.h"

namespace dravemo::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The index of the client's colour nearest to `rgb`, or -1 when none is near: a compressed
// video keeps a solid colour within a few steps of each channel.
int SolidIndex(uint32_t rgb) {
    for (int index = 0; index < 6; ++index) {
        const uint32_t solid = SolidColour(index);
        bool near = true;
        for (int shift : {0, 8, 16}) {
            near = near && std::abs(static_cast<int>((rgb >> shift) & 0xFF) -
                                    static_cast<int>((solid >> shift) & 0xFF)) <= 24;
        }
        if (near) return index;
    }
    return -1;
}

class GnomeRecording : public OnWaylandDesktop<Gnome> {
protected:
    void SetUp() override {
        OnWaylandDesktop<Gnome>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        picture.reset();
        picture = std::make_unique<PictureOnScreen>(*desktop, true);
    }
    // Settings for an MP4 of `area` (0 full screen, 1 region) with the desktop's grant.
    void Settings(int area, const std::string& grant) {
        std::ostringstream lines;
        lines << "\"area\"=dword:0000000" << area << "\r\n\"saveto\"=dword:00000005\r\n"
              << "\"mouse\"=dword:00000000\r\n";
        if (!grant.empty()) lines << "\"screencast_token\"=\"" << grant << "\"\r\n";
        session->WriteSettings(lines.str());
    }
    // Starts the program hidden with its capture command's answer awaited.
    bool StartProgram() {
        dravemo = session->Start({"/start"}, true);
        return session->WaitForInstance();
    }
    std::optional<int32_t> Capture() { return session->SendCommand(R"({"command":"capture"})"); }
    // Whether an encoder of the desktop's account runs.
    bool EncoderRuns() const {
        return test::Run({"pgrep", "-u", desktop->User(), "-x", "ffmpeg"}).Exit == 0;
    }
    // Records for `time` and returns how long the recording ran by the wall clock.
    double Record(std::chrono::milliseconds time) {
        EXPECT_EQ(Capture(), 1);
        const auto running = Clock::now();
        EXPECT_TRUE(WaitUntil([&] { return EncoderRuns(); }));
        std::this_thread::sleep_until(running + time);
        const auto stopping = Clock::now();
        EXPECT_EQ(Capture(), 1);
        return std::chrono::duration<double>(stopping - running).count();
    }
    // The one video in the save folder once the encoder and the copy that indexes it are done.
    std::filesystem::path FinishedVideo() {
        EXPECT_TRUE(WaitUntil([&] { return !EncoderRuns(); }, 30s)) << "the encoder goes on";
        std::vector<std::string> files;
        EXPECT_TRUE(WaitUntil([&] { return (files = FilesIn(session->Desktop())).size() == 1; }, 20s));
        EXPECT_EQ(files, std::vector<std::string>{"D-001.mp4"});
        return session->Desktop() / "D-001.mp4";
    }
    // Checks the video: H.264 of the size, as long as the wall clock said, 30 frames a second,
    // and at (x, y) the client's colours each for a second, in the client's order.
    void CheckVideo(const std::filesystem::path& video, int width, int height, double seconds,
                    int x, int y) {
        const auto fields = Probe(video, {});
        ASSERT_FALSE(fields.empty()) << "ffprobe cannot read " << video;
        EXPECT_EQ(fields.at("video.codec_name"), "h264");
        EXPECT_EQ(fields.at("video.width"), std::to_string(width));
        EXPECT_EQ(fields.at("video.height"), std::to_string(height));
        const double duration = std::stod(fields.at("format.duration"));
        EXPECT_NEAR(duration, seconds, 0.3) << "by the wall clock " << seconds << " s";
        const double frames = std::stod(fields.at("video.nb_read_frames"));
        EXPECT_NEAR(frames / duration, 30.0, 0.9) << frames << " frames in " << duration << " s";

        const std::vector<uint32_t> colours = FrameColours(video, x, y, scratch.Path() / "rgb");
        ASSERT_EQ(colours.size(), static_cast<size_t>(frames));
        // Runs of one colour: the first and the last are cut by the start and the stop, each
        // one between lasts about a second (the client's and the compositor's timing under load
        // move a change by a few frames; a stalled or skipping feed moves it by many).
        std::vector<std::pair<int, int>> runs;  // colour index, frames
        for (const uint32_t colour : colours) {
            const int index = SolidIndex(colour);
            ASSERT_GE(index, 0) << std::hex << "0x" << colour << " is no colour of the client";
            if (runs.empty() || runs.back().first != index) runs.push_back({index, 0});
            ++runs.back().second;
        }
        std::ostringstream shown;
        for (const auto& [index, length] : runs) shown << index << "x" << length << " ";
        ASSERT_GE(runs.size(), 3u) << shown.str();
        for (size_t i = 1; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, (runs[i - 1].first + 1) % 6) << shown.str();
            if (i + 1 < runs.size()) {
                EXPECT_NEAR(runs[i].second, 30, 10) << shown.str();
            }
        }
    }

    std::unique_ptr<ChildProcess> dravemo;
    TempDir scratch;
};

TEST_F(GnomeRecording, FullScreenIsTheStreamAtThirtyFramesASecond) {
    Settings(0, desktop->GrantScreenCast());
    ASSERT_TRUE(StartProgram());
    const double seconds = Record(4s);
    const std::filesystem::path video = FinishedVideo();
    CheckVideo(video, 1280, 800, seconds, 640, 400);
    // The desktop's new grant is kept for the next recording, which needs no question.
    const std::string settings = ReadFile(session->RegistryPath());
    EXPECT_NE(settings.find("\"screencast_token\"=\""), std::string::npos) << settings;
}

TEST_F(GnomeRecording, RegionIsTheInsideOfTheFrameCutFromTheStream) {
    Settings(1, desktop->GrantScreenCast());
    ASSERT_TRUE(StartProgram());
    std::vector<std::string> frames;
    ASSERT_TRUE(WaitUntil([&] { return (frames = session->VisibleWindows(" - Dravemo$")).size() == 1; }));
    const double seconds = Record(4s);
    const std::filesystem::path video = FinishedVideo();
    const auto fields = Probe(video, {});
    ASSERT_FALSE(fields.empty());
    const int width = std::stoi(fields.at("video.width"));
    const int height = std::stoi(fields.at("video.height"));
    EXPECT_LT(width, 1280);
    EXPECT_LT(height, 800);
    CheckVideo(video, width, height, seconds, width / 2, height / 2);
}

// The desktop ending the stream (here its media server goes away) stops the recording as the
// user's stop does: the video so far is kept, whole and playable.
class GnomeRecordingStreamEnd : public GnomeRecording {};

TEST_F(GnomeRecordingStreamEnd, KeepsAPlayableVideo) {
    Settings(0, desktop->GrantScreenCast());
    ASSERT_TRUE(StartProgram());
    ASSERT_EQ(Capture(), 1);
    ASSERT_TRUE(WaitUntil([&] { return EncoderRuns(); }));
    std::this_thread::sleep_for(2s);
    desktop->StopPipeWire();
    const std::filesystem::path video = FinishedVideo();
    const auto fields = Probe(video, {});
    ASSERT_FALSE(fields.empty()) << "ffprobe cannot read " << video;
    EXPECT_GE(std::stod(fields.at("video.nb_read_frames")), 45);
    const RunResult decoded =
        test::Run({"ffmpeg", "-v", "error", "-i", video.string(), "-f", "null", "-"}, {}, 60s);
    EXPECT_EQ(decoded.Exit, 0);
    EXPECT_EQ(decoded.Output, "");
    // A stop that nobody asked for reports nothing.
    EXPECT_TRUE(session->VisibleWindows().empty());
}

// Without a grant GNOME asks the user which screen to share; the user says no (Escape): a
// message, no encoder and no file, and the program is idle again.
class GnomeRecordingRefused : public GnomeRecording {};

TEST_F(GnomeRecordingRefused, IsAMessageAndNoFile) {
    Settings(0, "");
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(session->VisibleWindows().empty()) << "only in the notification area at first";
    // The message waits for a click, and the command's answer waits for the message.
    auto answer = std::async(std::launch::async, [&] { return Capture(); });
    // The dialog comes up at a moment nobody here sees: the key is pressed until it has gone.
    std::unique_ptr<ChildProcess> user =
        desktop->Start({DRAVEMO_GNOME_REMOTE_KEY, "0xff1b", "60"}, true);
    std::vector<std::string> message;
    ASSERT_TRUE(WaitUntil([&] { return (message = session->VisibleWindows()).size() == 1; }, 60s))
        << "no message; the key presser said: " << user->Output();
    user.reset();
    EXPECT_NE(ReadWindowText(message.front(), scratch.Path() / "message.png", session->Env())
                  .find("did not allow Dravemo to record the screen"),
              std::string::npos);
    EXPECT_FALSE(EncoderRuns());
    EXPECT_EQ(FilesIn(session->Desktop()), std::vector<std::string>{});
    dravemo.reset();
    answer.wait();
}

}  // namespace
}  // namespace dravemo::test
