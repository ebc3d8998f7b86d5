// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// A stand-in for the recording encoder in the main window's tests: it takes the encoder's
// arguments, prints a progress line with the elapsed time ten times a second (ended by a
// carriage return, as the encoder does), stops on the letter q on its standard input, writes
// a small file at the output path (the last argument) and exits 0. With "-t N" it stops by
// itself after N seconds; with "-sources" it lists one sound source and exits. With
// FAKE_ENCODER_ARGS set it appends its arguments, one line per run, to that file, and writes
// its process id to that file's name with ".pid" added. With FAKE_ENCODER_FAIL_AFTER=S it
// fails after S seconds as the encoder does on a full disk: a file without its index, the
// error on standard error and exit code 1.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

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
    }
    const auto start = std::chrono::steady_clock::now();
    int frame = 0;
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, 100);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (failAt >= 0 && elapsed >= failAt) {
            if (argc > 1) std::ofstream(argv[argc - 1]) << std::string("\0\0\0\x10mdat0123", 12);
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
    if (argc > 1) {
        std::string path = argv[argc - 1];
        std::ofstream(path) << "fake video\n";
    }
    return 0;
}
