// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// Opens the program's screen stream of the first monitor on the session bus, as the program
// does, and reports what it receives:
//   screen_cast_check frame TOKEN OUT.ppm   writes the first frame as a binary PPM
//   screen_cast_check colours TOKEN         prints the centre pixel's colour at each change
//                                           ("colour RRGGBB") until it has changed twice
//   screen_cast_check ended TOKEN           prints "streaming" at the first frame, then "ended"
//                                           once the stream has ended from the desktop's side
//   screen_cast_check none SECONDS          opens a stream without a grant, the desktop given
//                                           SECONDS to answer
// Prints "size WxH" and "token T" (the new grant) once the stream is open. Exit code 0 when it
// got what it waited for; 1 with "error REASON: message" when the stream did not open; 2 when
// the frames did not come (the wait is a guard against a hang, not a measure).
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/linux/PortalCastStreams.h"

namespace {

using namespace dravemo;
using Clock = std::chrono::steady_clock;

constexpr auto kFrameGuard = std::chrono::seconds(20);

const char* ReasonName(ScreenAccessError::Reason reason) {
    switch (reason) {
        case ScreenAccessError::Reason::Refused:
            return "refused";
        case ScreenAccessError::Reason::NoAnswer:
            return "no-answer";
        case ScreenAccessError::Reason::Unavailable:
            return "unavailable";
    }
    return "?";
}

// Keeps the bus's signals flowing while the frames come on the stream's own thread.
void Pause() {
    QCoreApplication::processEvents();
    QThread::msleep(10);
}

struct Frame {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;
    PixelBuffer Buffer() { return {Pixels.data(), Width, Height, Width * 4}; }
};

// Waits for a frame of the stream's size; false when none came.
bool NextFrame(ScreenStream& stream, Frame& frame) {
    const auto guard = Clock::now() + kFrameGuard;
    while (Clock::now() < guard && !stream.Ended()) {
        frame.Width = stream.Width();
        frame.Height = stream.Height();
        frame.Pixels.assign(static_cast<size_t>(frame.Width) * frame.Height * 4, 0);
        if (frame.Width > 0 && stream.CopyLatest(frame.Buffer(), {})) return true;
        Pause();
    }
    return false;
}

int WriteFrame(ScreenStream& stream, const std::string& path) {
    Frame frame;
    if (!NextFrame(stream, frame)) {
        std::printf("no frame%s\n", stream.Ended() ? ": the stream ended" : "");
        return 2;
    }
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << frame.Width << " " << frame.Height << "\n255\n";
    for (size_t i = 0; i < frame.Pixels.size(); i += 4) {
        const char rgb[3] = {static_cast<char>(frame.Pixels[i + 2]),
                             static_cast<char>(frame.Pixels[i + 1]),
                             static_cast<char>(frame.Pixels[i])};
        out.write(rgb, 3);
    }
    return out.good() ? 0 : 2;
}

int WatchColours(ScreenStream& stream) {
    Frame frame;
    if (!NextFrame(stream, frame)) return 2;
    uint32_t last = 0xFFFFFFFF;
    int changes = -1;
    const auto guard = Clock::now() + kFrameGuard;
    while (changes < 2 && Clock::now() < guard && !stream.Ended()) {
        stream.CopyLatest(frame.Buffer(), {});
        const uint8_t* centre =
            frame.Pixels.data() +
            (static_cast<size_t>(frame.Height / 2) * frame.Width + frame.Width / 2) * 4;
        const uint32_t colour = uint32_t{centre[2]} << 16 | uint32_t{centre[1]} << 8 | centre[0];
        if (colour != last) {
            std::printf("colour %06X\n", colour);
            std::fflush(stdout);
            last = colour;
            ++changes;
        }
        Pause();
    }
    return changes >= 2 ? 0 : 2;
}

int WaitForEnd(ScreenStream& stream) {
    std::atomic<bool> told{false};
    stream.SetEndedHandler([&told] { told = true; });
    Frame frame;
    if (!NextFrame(stream, frame)) return 2;
    std::printf("streaming\n");
    std::fflush(stdout);
    const auto guard = Clock::now() + kFrameGuard;
    while (Clock::now() < guard && !stream.Ended()) Pause();
    if (!stream.Ended()) return 2;
    std::printf("ended%s\n", told ? ", told" : ", not told");
    // The last frame stays readable.
    return stream.CopyLatest(frame.Buffer(), {}) && told ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) {
        std::printf("usage: screen_cast_check frame|colours|none ...\n");
        return 1;
    }
    ScreenStreamRequest request;
    request.Monitor = {0, 0, 1280, 800};
    request.EmbedCursor = false;
    std::chrono::milliseconds answerTime = std::chrono::seconds(60);
    if (args[0] == "none") {
        answerTime = std::chrono::seconds(std::stoi(args[1]));
    } else {
        request.RestoreToken = args[1];
    }
    try {
        PortalCastStreams streams(QDBusConnection::sessionBus(), answerTime);
        std::unique_ptr<ScreenStream> stream = streams.Open(request);
        std::printf("size %dx%d\ntoken %s\n", stream->Width(), stream->Height(),
                    stream->RestoreToken().c_str());
        std::fflush(stdout);
        if (args[0] == "frame" && args.size() >= 3) return WriteFrame(*stream, args[2]);
        if (args[0] == "colours") return WatchColours(*stream);
        if (args[0] == "ended") return WaitForEnd(*stream);
        return 0;
    } catch (const ScreenAccessError& e) {
        std::printf("error %s: %s\n", ReasonName(e.Why()), e.what());
        return 1;
    }
}
