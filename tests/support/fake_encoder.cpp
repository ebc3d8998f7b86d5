// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// A stand-in for the recording encoder in the main window's tests: it takes the encoder's
// arguments, prints a progress line with the elapsed time ten times a second (ended by a
// carriage return, as the encoder does), stops on the letter q on its standard input, writes
// a small fragmented MP4 at the output path (the last argument) as it goes, a fragment of 30
// frames a second, and exits 0. With "-t N" it stops by itself after N seconds; with "-sources"
// it lists one sound source and exits; with "-c copy" it writes an ordinary MP4 of as many
// frames as the input's fragments hold. With FAKE_ENCODER_ARGS set it appends its arguments,
// one line per run, to that file, and writes its process id to that file's name with ".pid"
// added. With FAKE_ENCODER_FAIL_AFTER=S it fails after S seconds as the encoder does on a full
// disk: a fragment cut off, the error on standard error and exit code 1. With
// FAKE_ENCODER_PLACEHOLDER_TIMES it first prints the placeholder times some encoders print
// before their first packet.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/Mp4Boxes.h"

namespace {

using dravemo::test::Box;
using dravemo::test::U32;
constexpr uint32_t kTimescale = 15360;
constexpr uint32_t kFrameDuration = 512;  // 30 frames a second

// The index of one video track; `frames` > 0 gives it ordinary sample runs.
std::string Index(uint32_t frames) {
    const std::string tkhd = Box("tkhd", U32(0) + U32(0) + U32(0) + U32(1) + std::string(68, '\0'));
    const std::string mdhd = Box("mdhd", U32(0) + U32(0) + U32(0) + U32(kTimescale) + U32(0) + U32(0));
    const std::string hdlr = Box("hdlr", U32(0) + U32(0) + "vide" + std::string(13, '\0'));
    const std::string stts = Box("stts", U32(0) + U32(frames ? 1 : 0) +
                                             (frames ? U32(frames) + U32(kFrameDuration) : ""));
    const std::string trak =
        Box("trak", tkhd + Box("mdia", mdhd + hdlr + Box("minf", Box("stbl", stts))));
    const std::string mvex =
        frames ? "" : Box("mvex", Box("trex", U32(0) + U32(1) + U32(1) + U32(kFrameDuration) + U32(0) + U32(0)));
    return Box("moov", trak + mvex);
}
std::string Fragment(uint32_t first, uint32_t frames) {
    const std::string tfhd = Box("tfhd", U32(0x020000) + U32(1));
    const std::string tfdt = Box("tfdt", U32(0) + U32(first * kFrameDuration));
    const std::string trun = Box("trun", U32(0x000001) + U32(frames) + U32(0));
    return Box("moof", Box("traf", tfhd + tfdt + trun)) + Box("mdat", std::string(frames * 10, 'v'));
}
const std::string kHeader = Box("ftyp", "isom");

// "-c copy": an ordinary MP4 with the frames of the input's fragments (30 each).
int Copy(const std::string& input, const std::string& output) {
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    uint32_t frames = 0;
    for (size_t at = bytes.find("moof"); at != std::string::npos; at = bytes.find("moof", at + 4))
        frames += 30;
    std::ofstream(output, std::ios::binary) << kHeader << Box("mdat", std::string(frames, 'v'))
                                            << Index(frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* log = std::getenv("FAKE_ENCODER_ARGS")) {
        std::ofstream out(log, std::ios::app);
        for (int i = 1; i < argc; ++i) out << (i > 1 ? " " : "") << argv[i];
        out << "\n";
        std::ofstream(std::string(log) + ".pid") << getpid() << "\n";
    }
    double limit = -1;
    const char* failAfter = std::getenv("FAKE_ENCODER_FAIL_AFTER");
    const double failAt = failAfter ? std::atof(failAfter) : -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-sources") == 0) {
            std::printf("Auto-detected sources for pulse:\n* fake.monitor [Monitor of Fake]\n");
            return 0;
        }
        if (std::strcmp(argv[i], "-t") == 0 && i + 1 < argc) limit = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "copy") == 0) {
            for (int j = 1; j + 1 < argc; ++j)
                if (std::strcmp(argv[j], "-i") == 0) return Copy(argv[j + 1], argv[argc - 1]);
        }
    }
    const std::string output = argc > 1 ? argv[argc - 1] : "";
    if (!output.empty()) std::ofstream(output, std::ios::binary) << kHeader << Index(0);
    uint32_t written = 0;  // frames in whole fragments
    // Before its first packet the encoder prints placeholders where the time goes.
    if (std::getenv("FAKE_ENCODER_PLACEHOLDER_TIMES")) {
        std::fprintf(stderr, "frame=    0 fps=0.0 q=0.0 size=       0kB time=N/A bitrate=N/A speed=N/A    \r"
                             "size=       0kB time=-577014:32:22.77 bitrate=  -0.0kbits/s speed=N/A    \r");
        std::fflush(stderr);
    }
    const auto start = std::chrono::steady_clock::now();
    int frame = 0;
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, 100);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto due = static_cast<uint32_t>(elapsed * 30);
        if (!output.empty() && due >= written + 30) {
            std::ofstream(output, std::ios::binary | std::ios::app) << Fragment(written, 30);
            written += 30;
        }
        if (failAt >= 0 && elapsed >= failAt) {
            if (!output.empty())
                std::ofstream(output, std::ios::binary | std::ios::app) << Fragment(written, 30).substr(0, 40);
            std::fprintf(stderr, "\n[mp4 @ 0x5561] av_interleaved_write_frame(): No space left on "
                                 "device\nError writing trailer: No space left on device\n"
                                 "[libx264 @ 0x5562] kb/s:1056.73\nConversion failed!\n");
            return 1;
        }
        bool stop = limit >= 0 && elapsed >= limit;
        if (ready > 0) {
            char c = 0;
            if (read(STDIN_FILENO, &c, 1) == 1 && c == 'q') stop = true;
        }
        const int hundredths = static_cast<int>(elapsed * 100);
        std::fprintf(stderr, "frame=%5d fps= 30 q=-1.0 size=       0kB time=%02d:%02d:%02d.%02d bitrate=   0.0kbits/s speed=   1x    %s",
                     frame += 3, hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60,
                     hundredths % 100, stop ? "\n" : "\r");
        std::fflush(stderr);
        if (stop) break;
    }
    const auto due = static_cast<uint32_t>(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 30);
    if (!output.empty() && due > written)
        std::ofstream(output, std::ios::binary | std::ios::app) << Fragment(written, due - written);
    return 0;
}
