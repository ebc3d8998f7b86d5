// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "recording/EncoderFailure.h"
#include "recording/EncoderProgress.h"
#include "services/Translation.h"

namespace dravemo {
namespace {

// The disk-full list has older and newer lines around the expected one, so this checks that
// LastErrorLine picks the write error over the earlier "Invalid argument" line and also skips the
// libx264 statistics and "Conversion failed!" that come after it.
TEST(LastErrorLine, IsTheLatestLineThatNamesACause) {
    const QStringList diskFull{
        "Output #0, mp4, to '/home/u/Desktop/D-001.mp4':",
        "[mp4 @ 0x55] Invalid argument for option foo",
        "av_interleaved_write_frame(): No space left on device",
        "[libx264 @ 0x55] frame I:3     Avg QP:20.00  size: 40000",
        "[libx264 @ 0x55] kb/s:1234.5",
        "Conversion failed!"};
    EXPECT_EQ(LastErrorLine(diskFull), "av_interleaved_write_frame(): No space left on device");
    // Statistics alone name no cause: nothing is quoted.
    const QStringList killed{"Stream mapping:", "  Stream #0:0 -> #0:0 (rawvideo (native) -> h264)",
                             "Press [q] to stop, [?] for help",
                             "[libx264 @ 0x55] cpb: bitrate max/min/avg: 0/0/0"};
    // Stream mapping, the key prompt and bitrate statistics all come back as an empty string, so a
    // killed encoder quotes nothing.
    EXPECT_EQ(LastErrorLine(killed), "");
    // A normal exit after signal 15 and an empty list both give an empty string as well.
    EXPECT_EQ(LastErrorLine({"Exiting normally, received signal 15."}), "");
    EXPECT_EQ(LastErrorLine({}), "");
}

// The program's own catalogue, in the language a test chooses.
class DescribeEncoderFailure : public ::testing::Test {
protected:
    // The real catalogue is loaded from the source tree and English is chosen, so the expected
    // strings below are the program's own English texts.
    void SetUp() override {
        LoadTranslationCatalogue(QStringLiteral(DRAVEMO_SOURCE_DIR "/resources/translate"));
        SetCurrentLanguage(QStringLiteral("en"));
    }
    // Releasing here means each test loads the catalogue afresh in SetUp.
    void TearDown() override { ReleaseTranslationCatalogue(); }
};

// The summary stands for a kept file of 87 frames and 2.9 seconds, reused by every call below; the
// lines of the description are joined by '\r'.
TEST_F(DescribeEncoderFailure, SaysWhyTheEncoderEndedAndWhatWasKept) {
    Mp4Summary kept;
    kept.Exists = true;
    kept.VideoFrames = 87;
    kept.Seconds = 2.9;
    // The end here is code 137 with the signal name SIGKILL and only a statistics line, so the
    // text names the signal, quotes no encoder line and closes with the kept file's length.
    const QString killed = dravemo::DescribeEncoderFailure({137, "SIGKILL", {"[libx264] cpb: bitrate max/min/avg: 0/0/0"}},
                                                  kept, "/home/u/Desktop/D-004.mp4");
    EXPECT_EQ(killed, "The encoder was ended by the signal SIGKILL.\r"
                      "The video \"/home/u/Desktop/D-004.mp4\" was kept; it is 2.9 seconds long.");

    // With exit code 1 and no signal name, the text names the code; the "No space left on device"
    // line adds "The disk is full." and is then quoted as the last error.
    const QString full = dravemo::DescribeEncoderFailure(
        {1, "", {"av_interleaved_write_frame(): No space left on device", "Conversion failed!"}},
        kept, "/d/D-001.mp4");
    EXPECT_EQ(full, "The encoder stopped with exit code 1.\rThe disk is full.\r"
                    "The encoder's last error: av_interleaved_write_frame(): No space left on device\r"
                    "The video \"/d/D-001.mp4\" was kept; it is 2.9 seconds long.");

    // A default Mp4Summary stands for no file, so the text closes with "Nothing was recorded."
    // instead of a kept length.
    EXPECT_TRUE(dravemo::DescribeEncoderFailure({1, "", {}}, Mp4Summary{}, "/d/D-001.mp4")
                    .endsWith("\rNothing was recorded."));
}

// Each of six languages is tried with both kinds of end and both with and without a kept file, and
// each '\r'-separated line is checked on its own.
TEST_F(DescribeEncoderFailure, EveryLineIsInTheInterfaceLanguage) {
    Mp4Summary kept;
    kept.Exists = true;
    kept.VideoFrames = 1;
    const QString path = "/d/D-001.mp4";
    const EncoderEnd ends[] = {{137, "SIGKILL", {}},
                               {1, "", {"av_interleaved_write_frame(): No space left on device"}}};
    for (const QString language : {"ko", "ja", "zh", "ru", "it", "fr"}) {
        SetCurrentLanguage(language);
        for (const EncoderEnd& end : ends) {
            for (const Mp4Summary& summary : {kept, Mp4Summary{}}) {
                for (const QString& line : dravemo::DescribeEncoderFailure(end, summary, path).split(u'\r')) {
                    // Only the encoder's own words stay as they are.
                    const QString own = QString(line).remove(end.Messages.value(0));
                    // Word boundaries match whole English words only, so a word that merely
                    // contains these letters does not count.
                    EXPECT_FALSE(own.contains(QRegularExpression("\\b(The|encoder|was|kept)\\b")))
                        << language.toStdString() << ": " << line.toStdString();
                }
            }
        }
    }
}

// A time is taken only from its own "time=" key with valid fields: N/A, a negative time, 61
// minutes and "runtime=" give an empty string, while more than two hour digits and a missing
// fraction are accepted.
TEST(ElapsedTimeIn, TakesOnlyWellFormedTimes) {
    const std::pair<QString, QString> cases[] = {
        {"frame=   90 fps= 30 q=23.0 size=     512kB time=00:00:03.00 bitrate=1398.1kbits/s", "00:00:03.00"},
        {"size=N/A time=00:01:02.50 bitrate=N/A speed=1x", "00:01:02.50"},
        {"frame=0 fps=0.0 q=0.0 size=0kB time=N/A bitrate=N/A", ""},
        {"size=0kB time=-577014:32:22.77 bitrate=-0.0kbits/s", ""},
        {"size=0kB time=00:61:00.00 bitrate=1", ""},
        {"runtime=00:00:01.00 x", ""},
        {"time=123:04:05", "123:04:05"},
        {"no time here", ""},
    };
    for (const auto& [line, time] : cases) EXPECT_EQ(ElapsedTimeIn(line), time) << line.toStdString();
}

}  // namespace
}  // namespace dravemo
