// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "bench/support/CpuTime.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace dravemo::bench {

// Adds seconds and microseconds separately, so a carry is kept: 1 s 600000 µs of user time plus 0
// s 500000 µs of system time gives 1 + 1.1 = 2.1 s.
double SelfCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reads the CPU clock of the calling thread alone; the nanoseconds divided by 1e6 give the
// fraction of a millisecond.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::optional<double> StatCpuSeconds(const std::filesystem::path& stat) {
    std::string line;
    // Only the first line is read; a stat file that cannot be opened, as once the process has
    // gone, yields nullopt.
    if (!std::getline(std::ifstream(stat), line)) return std::nullopt;
    // utime and stime are fields 14 and 15; the name in brackets before them may hold spaces.
    const size_t close = line.rfind(')');
    unsigned long long utime = 0, stime = 0;
    // After ')', the state character and ten numbers (fields 3 to 13) are skipped; anything but
    // two conversions yields nullopt.
    if (close == std::string::npos ||
        std::sscanf(line.c_str() + close + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                    &stime) != 2) {
        return std::nullopt;
    }
    // Stat times are in clock ticks: 250 ticks at 100 a second give 2.5 s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace dravemo::bench
