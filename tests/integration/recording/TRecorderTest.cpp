// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The recorder with the real encoder, fed region frames from a screen held in memory: a normal
// stop gives an ordinary indexed MP4, a stop before the first frame leaves nothing, and an
// encoder killed from outside leaves the playable part of the video and says why it ended.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <fstream>
#include <thread>

#include "capture/TCapture.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/posix/PosixConsoleProcesses.h"
#include "recording/Mp4Summary.h"
#include "recording/TRecorder.h"
#include "recording/X11GrabCommandLine.h"
#include "services/Translation.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

namespace dravemo::test {
namespace {

using namespace std::chrono_literals;

class TRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        encoder = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (encoder.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
        LoadTranslationCatalogue(QStringLiteral(DRAVEMO_SOURCE_DIR "/resources/translate"));
        SetCurrentLanguage(QStringLiteral("en"));
        screen.Screens = {Monitor{ScreenRect{0, 0, 640, 360}, true}};
        recorder.FFMpeg = encoder;
        recorder.Output = QString::fromStdString(output.string());
        recorder.OnEnded = [this] { ended = true; };
    }
    void TearDown() override { ReleaseTranslationCatalogue(); }

    void StartRegion(TRect rect = {100, 50, 420, 290}) {
        recorder.Start(capture, [rect] { return rect; });
    }
    // Serves the event loop for `time`.
    static void Serve(std::chrono::milliseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(5ms);
        }
    }
    bool WaitForEnd() {
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return ended;
            },
            30s);
    }
    // The encoder writing this test's file.
    pid_t EncoderPid() const {
        const RunResult found = test::Run({"pgrep", "-x", "ffmpeg"});
        std::istringstream ids(found.Output);
        pid_t pid = 0;
        while (ids >> pid) {
            std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
            const std::string text((std::istreambuf_iterator<char>(cmdline)), {});
            if (text.find(output.string()) != std::string::npos) return pid;
        }
        return 0;
    }
    std::string Probe(const std::string& entries) const {
        return test::Run({"ffprobe", "-v", "error", "-show_entries", entries, "-of",
                    "default=noprint_wrappers=1", output.string()})
            .Output;
    }

    TempDir dir;
    std::filesystem::path output = dir.Path() / "D-001.mp4";
    QString encoder;
    FakeScreenSource screen;
    TCapture capture{screen};
    PosixConsoleProcesses processes;
    FakeMessageBoxes boxes;
    X11GrabCommandLine commandLine{QStringLiteral(":0")};
    TRecorder recorder{processes, boxes, capture, commandLine};
    bool ended = false;
};

TEST_F(TRecorderTest, AStoppedRecordingIsAnOrdinaryIndexedVideo) {
    StartRegion();
    Serve(2500ms);
    recorder.Stop();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(recorder.Failure(), "");
    const Mp4Summary video = ReadMp4Summary(QString::fromStdString(output.string()));
    EXPECT_TRUE(video.Index);
    EXPECT_GT(video.VideoFrames, 45);
    // One index for all frames: the container reports the frame count itself, and no
    // fragment or hidden copy is left.
    const std::string probed = Probe("stream=nb_frames,width,height:format=duration");
    EXPECT_NE(probed.find("width=320\nheight=240"), std::string::npos) << probed;
    EXPECT_NE(probed.find("nb_frames=" + std::to_string(video.VideoFrames)), std::string::npos)
        << probed;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(TRecorderTest, AStopBeforeTheFirstFrameLeavesNoFile) {
    StartRegion();
    recorder.Stop();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(recorder.Failure(), "");
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(TRecorderTest, AKilledEncoderLeavesThePlayablePartAndSaysWhy) {
    StartRegion();
    pid_t pid = 0;
    ASSERT_TRUE(WaitUntil([&] { return (pid = EncoderPid()) != 0; }));
    Serve(3000ms);
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(WaitForEnd());
    const Mp4Summary video = ReadMp4Summary(QString::fromStdString(output.string()));
    EXPECT_GE(video.Seconds, 1.0);
    EXPECT_EQ(video.WholeSize, video.FileSize) << "the cut-off fragment is left";
    EXPECT_EQ(recorder.Failure(),
              QStringLiteral("The encoder was ended by the signal SIGKILL.\rThe video \"%1\" was "
                             "kept; it is %2 seconds long.")
                  .arg(QString::fromStdString(output.string()))
                  .arg(video.Seconds, 0, 'f', 1));
    // Every kept frame decodes, with no error about a partial file.
    const RunResult decoded =
        test::Run({"ffmpeg", "-v", "error", "-i", output.string(), "-f", "null", "-"});
    EXPECT_EQ(decoded.Exit, 0);
    EXPECT_EQ(decoded.Output, "");
    std::printf("[ figures  ] %.2f s of video kept after a kill at 3 s\n", video.Seconds);
}

}  // namespace
}  // namespace dravemo::test
