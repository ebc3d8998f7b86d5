// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QSet>

#include "platform/posix/CommandLineSplit.h"
#include "recording/CommandLineQuoting.h"
#include "recording/EvenFrameLength.h"
#include "recording/GdiGrabCommandLine.h"
#include "recording/RecordLimit.h"
#include "recording/X11GrabCommandLine.h"

namespace dravemo {
namespace {

// The encoder settings expected after every input: x264 at 30 frames a second in yuv420p.
const QString kCodec = QStringLiteral(
    "-c:v libx264 -preset ultrafast -r 30 -tune zerolatency -crf 25 -pix_fmt yuv420p");
// The filter rounds each side down to an even number (101 becomes 100). -y overwrites the output,
// and the trailing space separates the quoted output path.
const QString kScale = QStringLiteral("-vf \"scale=trunc(iw/2)*2:trunc(ih/2)*2\" -y ");
// A fragmented MP4 with a fragment every second, playable whenever the encoder ends.
const QString kPlayable = QStringLiteral(
    "-movflags +empty_moov+default_base_moof -frag_duration 1000000 -flush_packets 1 ");

// A request with only Area and Output set; Mouse, Region, Limit and AudioDevice keep their
// defaults.
RecordingRequest FullScreen(TRect area, QString output = QStringLiteral("C:\\Videos\\D-001.mp4")) {
    RecordingRequest request;
    request.Area = area;
    request.Output = std::move(output);
    return request;
}

// Area is left, top, right, bottom: {0, 0, 1920, 1080} gives a 1920x1080 size. The empty audio
// part leaves a double space after 150M, and the limit comes after the codec.
TEST(GdiGrabCommandLine, FullScreenWithTheLimitAndNoSound) {
    RecordingRequest request = FullScreen({0, 0, 1920, 1080});
    request.Limit = QStringLiteral("-t 1800");
    EXPECT_EQ(GdiGrabCommandLine().Arguments(request),
              "-rtbufsize 150M  -f gdigrab -offset_x 0 -offset_y 0 -video_size 1920x1080 "
              "-i desktop -framerate 30  " +
                  kCodec + " -t 1800 " + kScale + "\"C:\\Videos\\D-001.mp4\"");
}

// {-1280, 0, 0, 1024} gives offset -1280 and width 0 - (-1280) = 1280. With Mouse off, -draw_mouse
// 0 follows "-i desktop", and the empty limit leaves two spaces.
TEST(GdiGrabCommandLine, NoCursorAndMonitorsLeftOfAndAboveTheFirst) {
    RecordingRequest left = FullScreen({-1280, 0, 0, 1024});
    left.Mouse = false;
    EXPECT_EQ(GdiGrabCommandLine().Arguments(left),
              "-rtbufsize 150M  -f gdigrab -offset_x -1280 -offset_y 0 -video_size 1280x1024 "
              "-i desktop -draw_mouse 0 -framerate 30  " +
                  kCodec + "  " + kScale + "\"C:\\Videos\\D-001.mp4\"");
    // A monitor above the first records from its own top edge.
    const QString above = GdiGrabCommandLine().Arguments(FullScreen({0, -900, 1600, 0}));
    // The height comes out as 0 - (-900) = 900, starting from the negative top edge.
    EXPECT_TRUE(above.contains("-offset_x 0 -offset_y -900 -video_size 1600x900 -i desktop"))
        << above.toStdString();
}

// A region is grabbed as the window titled Virtual_Screen, so Area gives no offsets or size, and
// -draw_mouse 0 appears although Mouse is left at its default. The sound input precedes the
// picture, and aac encoding is added.
TEST(GdiGrabCommandLine, RegionWithSoundGrabsTheFrameWindowByTitle) {
    RecordingRequest request;
    request.Region = true;
    request.Area = {0, 0, 100, 76};
    request.AudioDevice = QStringLiteral("@device_cm_{A}\\wave_{B}");
    request.Output = QStringLiteral("D:\\a b\\D-002.mp4");
    EXPECT_EQ(GdiGrabCommandLine().Arguments(request),
              "-rtbufsize 150M -f dshow -i audio=\"@device_cm_{A}\\wave_{B}\" -f gdigrab -i "
              "title=\"Virtual_Screen\" -draw_mouse 0 -framerate 30 -c:a aac -ac 2 -b:a 128k " +
                  kCodec + "  " + kScale + "\"D:\\a b\\D-002.mp4\"");
}

// The device's alternative name is taken, never its display name. Both listing styles are read:
// audio devices under a heading, or lines tagged "(audio)". With no audio device the result is
// empty.
TEST(GdiGrabCommandLine, TheFirstAudioDeviceOfTheListingByItsAlternativeName) {
    GdiGrabCommandLine builder;
    EXPECT_EQ(builder.DeviceListArguments(), "-list_devices true -f dshow -i dummy");
    const QString headed = QStringLiteral(
        "[dshow] DirectShow video devices\n[dshow]  \"Cam\"\n"
        "[dshow]     Alternative name \"@device_pnp_cam\"\n"
        "[dshow] DirectShow audio devices\n[dshow]  \"Mic\"\n"
        "[dshow]     Alternative name \"@device_cm_mic\"\n");
    EXPECT_EQ(builder.AudioDeviceFrom(headed), "@device_cm_mic");
    const QString tagged = QStringLiteral(
        "[dshow] \"Cam\" (video)\n[dshow]   Alternative name \"@device_pnp_cam\"\n"
        "[dshow] \"Mic\" (audio)\n[dshow]   Alternative name \"@device_cm_mic\"\n");
    EXPECT_EQ(builder.AudioDeviceFrom(tagged), "@device_cm_mic");
    EXPECT_EQ(builder.AudioDeviceFrom("[dshow] \"Cam\" (video)\n"), "");
    EXPECT_EQ(builder.AudioDeviceFrom(""), "");
}

// {1920, 200, 3200, 1224} gives 1280x1024 grabbed from "+1920,200". Display ":1" gets ".0"
// appended, while ":0.1" is used as given. Only the X11 line carries kPlayable.
TEST(X11GrabCommandLine, FullScreenGrabsTheMonitorAtItsOwnCorner) {
    RecordingRequest request = FullScreen({1920, 200, 3200, 1224}, "/home/u/Desktop/D-001.mp4");
    request.Limit = QStringLiteral("-t 3600");
    EXPECT_EQ(X11GrabCommandLine(":1").Arguments(request),
              "-rtbufsize 150M  -f x11grab -framerate 30 -video_size 1280x1024 -i :1.0+1920,200  " +
                  kCodec + " -t 3600 " + kScale + kPlayable + "\"/home/u/Desktop/D-001.mp4\"");
    // Unlike gdigrab, -draw_mouse 0 comes before -i here.
    request.Mouse = false;
    request.Limit.clear();
    EXPECT_EQ(X11GrabCommandLine(":0.1").Arguments(request),
              "-rtbufsize 150M  -f x11grab -framerate 30 -video_size 1280x1024 -draw_mouse 0 "
              "-i :0.1+1920,200  " +
                  kCodec + "  " + kScale + kPlayable + "\"/home/u/Desktop/D-001.mp4\"");
}

// A region reads raw bgra frames of the area's size (100x76) from descriptor 3, after the pulse
// sound input.
TEST(X11GrabCommandLine, RegionReadsTheFedFramesAndRecordsTheSoundSource) {
    RecordingRequest request;
    request.Region = true;
    request.Area = {0, 0, 100, 76};
    request.AudioDevice = QStringLiteral("fake.monitor");
    request.Output = QStringLiteral("/tmp/v/D-003.mp4");
    EXPECT_EQ(X11GrabCommandLine(":0").Arguments(request),
              "-rtbufsize 150M -f pulse -i fake.monitor -f rawvideo -pix_fmt bgra -video_size "
              "100x76 -framerate 30 -i /dev/fd/3 -c:a aac -ac 2 -b:a 128k " +
                  kCodec + "  " + kScale + kPlayable + "\"/tmp/v/D-003.mp4\"");
}

// Splitting the built line must give each path back whole as the last argument, with spaces,
// quotes, trailing backslashes, braces and tabs intact. The quoted scale filter must come back as
// one argument as well.
TEST(X11GrabCommandLine, AnOutputPathOfAnyCharactersReachesTheEncoderIntact) {
    const QStringList paths{"/tmp/a b/D-1.mp4", "/tmp/say \"hi\"/D-1.mp4", "/tmp/back\\slash\\",
                            "/tmp/{video_f}/D-1.mp4", "/tmp/tab\there.mp4"};
    for (const QString& path : paths) {
        RecordingRequest request = FullScreen({0, 0, 640, 480}, path);
        const QStringList arguments = SplitCommandLine(X11GrabCommandLine(":0").Arguments(request));
        ASSERT_FALSE(arguments.isEmpty());
        EXPECT_EQ(arguments.last(), path);
        EXPECT_TRUE(arguments.contains("-y"));
        EXPECT_TRUE(arguments.contains("scale=trunc(iw/2)*2:trunc(ih/2)*2"));
    }
}

// The source marked "*" wins; otherwise the first indented line under the heading is taken. CRLF
// line ends are read too, while an error line or banner lines give an empty result.
TEST(X11GrabCommandLine, TheDefaultSoundSourceElseTheFirstListed) {
    X11GrabCommandLine builder(":0");
    EXPECT_EQ(builder.DeviceListArguments(), "-hide_banner -sources pulse");
    struct Case {
        const char* Listing;
        const char* Expected;
    };
    const Case cases[] = {
        {"Auto-detected sources for pulse:\n* fake.monitor [Monitor of Fake] (none)\n",
         "fake.monitor"},
        {"Auto-detected sources for pulse:\n  a.monitor [Monitor of A] (none)\n"
         "* mic.input [Microphone] (none)\n",
         "mic.input"},
        {"Auto-detected sources for pulse:\r\n  a.monitor [Monitor of A] (none)\r\n"
         "  b.input [B] (none)\r\n",
         "a.monitor"},
        // No sound server.
        {"Auto-detected sources for pulse:\nCannot list sources: Generic error in an external "
         "library\n",
         ""},
        // The banner's indented lines above the heading are no sources.
        {"ffmpeg version 5.1\n  built with gcc 12\n  configuration: --x\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(builder.AudioDeviceFrom(QString::fromUtf8(c.Listing)), c.Expected) << c.Listing;
}

// ArgumentText leaves plain text bare, and each argument, including empty ones, trailing
// backslashes and backslashes before a quote, survives a round trip through SplitCommandLine.
// QuotedArgument always adds quotes and keeps a lone inner backslash single.
TEST(CommandLineQuoting, SplittingGivesEveryArgumentBack) {
    const QStringList arguments{"plain", "", "a b", "q\"uote", "end\\", "\\\\\"", "tab\tx"};
    QStringList quoted;
    for (const QString& argument : arguments) quoted << ArgumentText(argument);
    EXPECT_EQ(SplitCommandLine(quoted.join(u' ')), arguments);
    EXPECT_EQ(ArgumentText("fake.monitor"), "fake.monitor");
    EXPECT_EQ(QuotedArgument("a\\b"), "\"a\\b\"");
}

// RecordLimit asks the callback about each checkbox name, and a ticked item gives its minutes as
// seconds: 30 gives "-t 1800". With 30 and 120 ticked, 120 wins. ChkRecLimit0 gives no limit and,
// ticked beside 30, leaves "-t 1800".
TEST(RecordLimit, ALaterTickedItemWins) {
    struct Case {
        QSet<QString> Ticked;
        const char* Expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"ChkRecLimit0"}, ""},
        {{"ChkRecLimit30"}, "-t 1800"},
        {{"ChkRecLimit60"}, "-t 3600"},
        {{"ChkRecLimit120"}, "-t 7200"},
        {{"ChkRecLimit240"}, "-t 14400"},
        {{"ChkRecLimit30", "ChkRecLimit120"}, "-t 7200"},
        {{"ChkRecLimit30", "ChkRecLimit0"}, "-t 1800"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordLimit([&](const QString& name) { return c.Ticked.contains(name); }),
                  c.Expected);
    }
}

TEST(EvenFrameLength, RoundsTheHalfToTheNearestEvenNumber) {
    // The length is halved and rounded half to even, then doubled, with 2 as the least result. 101
    // gives 50.5, then 50, then 100; 103 gives 51.5, then 52, then 104; 0 and 1 both give 2.
    const std::pair<int, int> cases[] = {{101, 100}, {103, 104}, {75, 76}, {77, 76},
                                         {100, 100}, {1, 2},     {0, 2},   {3, 4}};
    for (const auto& [length, even] : cases) EXPECT_EQ(EvenFrameLength(length), even) << length;
}

}  // namespace
}  // namespace dravemo
