// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The main window's recording control over a stand-in encoder run as a real child process:
// the recording look, the elapsed time, the stop, the tidying up and the refusals.
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <fstream>
#include <thread>

#include "app/TCaptureDispatch.h"
#include "capture/TFrmArea.h"
#include "platform/fake/FakeScreenStreams.h"
#include "recording/EvenFrameLength.h"
#include "recording/Mp4Summary.h"
#include "tests/support/ScopedEnv.h"
#include "tests/unit/app/MainWindowFixture.h"

namespace dravemo::test {
namespace {

class Recording : public MainWindowFixture {
protected:
    Recording() {
        Store("saveto", RegValue::Dword(5));
        Store("path", RegValue::String(QString::fromStdString(home.Str())));
    }
    // Runs the event loop until the window is idle again.
    bool BackToIdle(TFrmDravemo& w) {
        return ProcessEventsUntil([&w] { return !w.IsRecording() && w.FStatus() == 0; });
    }
    // The arguments the stand-in encoder was started with, one line per run.
    QStringList Runs() const {
        QFile file(QString::fromStdString(argsFile.string()));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    std::filesystem::path argsFile = home / "encoder-args.txt";
    ScopedEnv args{"FAKE_ENCODER_ARGS", argsFile.string()};
};

TEST_F(Recording, FullScreenShowsTheRecordingCardFollowsTheTimeAndStopsOnTheNextRequest) {
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    w->Start();
    ASSERT_TRUE(w->IsRecording());
    EXPECT_EQ(w->FStatus(), 1);
    EXPECT_EQ(w->PnlMain->currentIndex(), 2);
    EXPECT_FALSE(w->ChkArea->isEnabled());
    EXPECT_TRUE(w->TmrRec->isActive());
    // The card shows hh:mm:ss of the encoder's progress lines.
    EXPECT_TRUE(ProcessEventsUntil([&] { return w->LvlRecTime->text() == "00:00:01"; }))
        << w->LvlRecTime->text().toStdString();

    w->Start();
    ASSERT_TRUE(BackToIdle(*w));
    EXPECT_EQ(w->PnlMain->currentIndex(), 0);
    EXPECT_TRUE(w->ChkArea->isEnabled());
    EXPECT_FALSE(w->TmrRec->isActive());
    EXPECT_EQ(w->LvlRecTime->text(), "00:00:00");
    EXPECT_TRUE(std::filesystem::exists(home / "D-001.mp4"));

    // Each recording gets its own file name; the monitor and the output are on the line. A
    // finished recording is copied into one ordinary index.
    w->Start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return w->LvlRecTime->text() == "00:00:01"; }));
    w->Start();
    ASSERT_TRUE(BackToIdle(*w));
    EXPECT_TRUE(std::filesystem::exists(home / "D-002.mp4"));
    EXPECT_TRUE(boxes.Boxes.empty()) << "a finished recording reports nothing";
    const QStringList runs = Runs();
    ASSERT_EQ(runs.size(), 4);
    const QString second = QString::fromStdString((home / "D-002.mp4").string());
    EXPECT_TRUE(runs[0].contains("-f x11grab -framerate 30 -video_size 800x600")) << runs[0].toStdString();
    EXPECT_TRUE(runs[2].endsWith(second));
    EXPECT_TRUE(runs[3].contains("-i " + second + " -map 0 -c copy -f mp4 -y ")) << runs[3].toStdString();
    const Mp4Summary video = ReadMp4Summary(second);
    EXPECT_TRUE(video.Index);
    EXPECT_GE(video.VideoFrames, 30);
    EXPECT_EQ(video.WholeSize, video.FileSize);
}

TEST_F(Recording, WithoutTheEncoderTheRequestDoesNothing) {
    encoder.clear();
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    w->Start();
    EXPECT_FALSE(w->IsRecording());
    EXPECT_EQ(w->FStatus(), 0);
    EXPECT_EQ(w->PnlMain->currentIndex(), 0);
    EXPECT_TRUE(w->ChkArea->isEnabled());
}

TEST_F(Recording, OptionsOfTheMenuReachTheEncoder) {
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    w->ChkAudio->setChecked(true);
    w->ChkMouse->setChecked(false);
    w->ChkRecLimit0Click(w->MenuItem(QStringLiteral("ChkRecLimit30")));
    w->Start();
    w->Start();
    ASSERT_TRUE(BackToIdle(*w));
    const QStringList runs = Runs();
    ASSERT_EQ(runs.size(), 2) << runs.join(u'\n').toStdString();
    EXPECT_TRUE(runs[0].contains("-sources pulse")) << runs[0].toStdString();
    const QString& line = runs[1];
    EXPECT_TRUE(line.contains("-f pulse -i fake.monitor")) << line.toStdString();
    EXPECT_TRUE(line.contains("-c:a aac -ac 2 -b:a 128k")) << line.toStdString();
    EXPECT_TRUE(line.contains("-draw_mouse 0")) << line.toStdString();
    EXPECT_TRUE(line.contains("-t 1800")) << line.toStdString();
}

TEST_F(Recording, TheLogHoldsTheEncodersLinesOneALine) {
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    w->ChkLog->setChecked(true);
    w->Start();
    // A few progress lines, ten a second.
    ProcessEventsUntil([] { return false; }, 400);
    w->Start();
    ASSERT_TRUE(BackToIdle(*w));
    std::ifstream log(home / "ffmpeg.log");
    std::string line;
    int lines = 0;
    while (std::getline(log, line)) {
        EXPECT_NE(line.find("time="), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos);
        ++lines;
    }
    EXPECT_GE(lines, 3);
}

TEST_F(Recording, TheRegionFrameShowsTheRecordingAndClosingItStops) {
    Store("area", RegValue::Dword(1));
    auto w = Create();
    TFrmArea* frame = w->FrmArea();
    ASSERT_NE(frame, nullptr);
    w->Start();
    ASSERT_TRUE(w->IsRecording());
    EXPECT_TRUE(frame->LvlRecTime->font().bold());
    EXPECT_EQ(frame->LvlRecTime->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_TRUE(ProcessEventsUntil([&] { return frame->LvlRecTime->text() == "[REC] 00:00:01"; }))
        << frame->LvlRecTime->text().toStdString();
    // The frames go to descriptor 3, whose size the command line gives.
    const QStringList runs = Runs();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].contains("-f rawvideo -pix_fmt bgra")) << runs[0].toStdString();
    EXPECT_TRUE(runs[0].contains("-i /dev/fd/3")) << runs[0].toStdString();

    frame->close();
    ASSERT_TRUE(BackToIdle(*w));
    EXPECT_FALSE(frame->LvlRecTime->font().bold());
    EXPECT_EQ(frame->LvlRecTime->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(frame->LvlRecTime->text(), "[REC] 00:00:00");
}

TEST_F(Recording, QuittingIsRefusedWhileRecordingAndTheSessionEndFinishesTheFileFirst) {
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    w->Start();
    ASSERT_TRUE(w->IsRecording());
    boxes.Answer = mb::IDYES;
    w->MenuItem("N10")->trigger();
    EXPECT_FALSE(QuitRequested(300));
    EXPECT_TRUE(w->IsRecording());
    ASSERT_FALSE(boxes.Boxes.empty());
    EXPECT_EQ(boxes.Boxes.back().Text, QStringLiteral("녹화중입니다."));

    w->WmQueryEndSession();
    EXPECT_FALSE(w->IsRecording());
    EXPECT_TRUE(std::filesystem::exists(home / "D-001.mp4")) << "the encoder was asked to finish";
    EXPECT_TRUE(w->Quitting());
    // Waited for here: a quit left pending would end the next test's modal dialogs at once.
    EXPECT_TRUE(QuitRequested());
}

TEST_F(Recording, AnEncoderThatDiesEndsTheRecordingByItself) {
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    w->Start();
    ASSERT_TRUE(w->IsRecording());
    // The encoder has started once it has written its process id.
    pid_t pid = 0;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        std::ifstream pidFile(argsFile.string() + ".pid");
        return static_cast<bool>(pidFile >> pid) && pid > 0;
    }));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(BackToIdle(*w));
    EXPECT_EQ(w->PnlMain->currentIndex(), 0);
    EXPECT_EQ(w->LvlRecTime->text(), "00:00:00");
    // It is no finished recording, and the user is told why it ended.
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_TRUE(boxes.Boxes.back().Text.contains("the signal SIGKILL."))
        << boxes.Boxes.back().Text.toStdString();
}

TEST_F(Recording, AFullDiskIsReportedAndWhatWasWrittenKept) {
    ScopedEnv fail("FAKE_ENCODER_FAIL_AFTER", "1.5");
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    w->Start();
    ASSERT_TRUE(BackToIdle(*w));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    const QString video = QString::fromStdString((home / "D-001.mp4").string());
    EXPECT_EQ(boxes.Boxes.back().Text,
              "Capture failed.\r\rThe encoder stopped with exit code 1.\rThe disk is full.\r"
              "The encoder's last error: Error writing trailer: No space left on device\r"
              "The video \"" + video + "\" was kept; it is 1.0 seconds long.");
    // The fragment cut off by the full disk is gone; the whole one stays.
    EXPECT_EQ(ReadMp4Summary(video).VideoFrames, 30);
    EXPECT_EQ(ReadMp4Summary(video).WholeSize, ReadMp4Summary(video).FileSize);
}

TEST_F(Recording, AStopBeforeTheFirstFrameLeavesNothingAndSaysNothing) {
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    w->Start();
    w->Start();
    ASSERT_TRUE(BackToIdle(*w));
    EXPECT_FALSE(std::filesystem::exists(home / "D-001.mp4"));
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(Recording, TheShownTimeIgnoresTheEncodersPlaceholders) {
    ScopedEnv placeholders("FAKE_ENCODER_PLACEHOLDER_TIMES", "1");
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    w->Start();
    QStringList shown;
    ProcessEventsUntil([&] {
        if (shown.isEmpty() || shown.last() != w->LvlRecTime->text()) shown << w->LvlRecTime->text();
        return w->LvlRecTime->text() == "00:00:01";
    });
    w->Start();
    ASSERT_TRUE(BackToIdle(*w));
    for (const QString& time : shown)
        EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d(\\.\\d\\d)?$").match(time).hasMatch())
            << time.toStdString();
    EXPECT_EQ(shown.last(), "00:00:01");
}

// In a session where the desktop streams the screen (Wayland), frames come from its stream.
class StreamedRecording : public Recording {
protected:
    StreamedRecording() {
        ports.Streams = &streams;
        // The desktop streams the 800 x 600 monitor at twice its pixels.
        streams.Width = 1600;
        streams.Height = 1200;
    }
    FakeScreenStreams streams;
};

// Full screen is the whole stream, fed as raw frames of the stream's size; the grant kept from
// last time is offered, and the desktop's new one kept for the next time.
TEST_F(StreamedRecording, FullScreenRecordsTheStreamAndKeepsTheDesktopsGrant) {
    Store("screencast_token", RegValue::String("grant-1"));
    streams.NextToken = "grant-2";
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    w->ChkMouse->setChecked(false);
    w->Start();
    ASSERT_TRUE(w->IsRecording());
    ASSERT_EQ(streams.Requests.size(), 1u);
    EXPECT_EQ(streams.Requests[0].RestoreToken, "grant-1");
    EXPECT_FALSE(streams.Requests[0].EmbedCursor);
    EXPECT_EQ(streams.Requests[0].Monitor, (ScreenRect{0, 0, 800, 600}));
    ASSERT_TRUE(Stored("screencast_token"));
    EXPECT_EQ(Stored("screencast_token")->Text, "grant-2");
    ASSERT_TRUE(ProcessEventsUntil([&] { return w->LvlRecTime->text() == "00:00:01"; }));
    const QStringList runs = Runs();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].contains("-f rawvideo -pix_fmt bgra -video_size 1600x1200 -framerate 30"))
        << runs[0].toStdString();

    w->Start();
    ASSERT_TRUE(BackToIdle(*w));
    EXPECT_TRUE(std::filesystem::exists(home / "D-001.mp4"));
    EXPECT_FALSE(streams.Last->Open) << "the desktop stops sharing once the recording ends";
    EXPECT_TRUE(boxes.Boxes.empty());
}

// A region is cut from the stream of its monitor, at the stream's finer scale.
TEST_F(StreamedRecording, ARegionIsCutFromTheStreamAtItsScale) {
    Store("area", RegValue::Dword(1));
    auto w = Create();
    const TRect inside = w->FrmArea()->GetRect();
    w->Start();
    ASSERT_TRUE(w->IsRecording());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Runs().isEmpty(); }));
    const QStringList runs = Runs();
    ASSERT_EQ(runs.size(), 1);
    const QString size = QStringLiteral("-video_size %1x%2")
                             .arg(EvenFrameLength(2 * inside.Width()))
                             .arg(EvenFrameLength(2 * inside.Height()));
    EXPECT_TRUE(runs[0].contains(size)) << runs[0].toStdString() << " lacks " << size.toStdString();
    w->Start();
    ASSERT_TRUE(BackToIdle(*w));
}

// The desktop ending the stream (the user stopped sharing) stops the recording as a stop
// request does: the video is kept and nothing is reported.
TEST_F(StreamedRecording, TheDesktopEndingTheStreamStopsAndKeepsTheVideo) {
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    w->Start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return w->LvlRecTime->text() == "00:00:01"; }));
    std::thread desktop([&] { streams.Last->End.Mark(); });
    desktop.join();
    ASSERT_TRUE(BackToIdle(*w));
    EXPECT_GE(ReadMp4Summary(QString::fromStdString((home / "D-001.mp4").string())).VideoFrames, 30);
    EXPECT_TRUE(boxes.Boxes.empty());
}

// The session ends while the desktop asks the user to share the screen: the recorder, still
// inside its start, is not freed under it; the program quits and records nothing.
TEST_F(StreamedRecording, TheSessionEndingWhileTheDesktopAsksRecordsNothing) {
    auto w = Create();
    w->ChkArea->setCurrentIndex(0);
    for (const bool refused : {false, true}) {
        streams.Refusal =
            refused ? std::optional(ScreenAccessError::Reason::NoAnswer) : std::nullopt;
        streams.WhileAsking = [&] { w->WmQueryEndSession(); };
        w->Start();
        EXPECT_TRUE(w->Quitting());
        ASSERT_TRUE(BackToIdle(*w)) << "refused " << refused;
        EXPECT_FALSE(std::filesystem::exists(home / "D-001.mp4")) << "refused " << refused;
    }
}

// A refusal, or no answer, or no screen-cast service: the message, no encoder, no file, idle.
TEST_F(StreamedRecording, ARefusalIsAMessageAndNothingElse) {
    using Reason = ScreenAccessError::Reason;
    for (const Reason reason : {Reason::Refused, Reason::NoAnswer, Reason::Unavailable}) {
        streams.Refusal = reason;
        boxes.Boxes.clear();
        auto w = Create();
        w->ChkArea->setCurrentIndex(0);
        w->Start();
        EXPECT_FALSE(w->IsRecording());
        EXPECT_EQ(w->FStatus(), 0);
        EXPECT_EQ(w->PnlMain->currentIndex(), 0);
        EXPECT_TRUE(w->ChkArea->isEnabled());
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, ScreenRecordingAccessText(reason));
    }
    EXPECT_TRUE(Runs().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(home / "D-001.mp4"));
    EXPECT_FALSE(Stored("screencast_token"));
}

}  // namespace
}  // namespace dravemo::test
