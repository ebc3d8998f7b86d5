// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace dravemo::bench {

// CPU seconds (user and system) this process has used so far, all its threads, ended ones too.
double SelfCpuSeconds();
// CPU milliseconds the calling thread has used so far.
double ThreadCpuMs();
// User plus system CPU seconds from a stat file of /proc: a process's (/proc/PID/stat, all its
// threads) or one thread's (/proc/PID/task/TID/stat); nullopt once it has gone.
std::optional<double> StatCpuSeconds(const std::filesystem::path& stat);
inline std::optional<double> ProcessCpuSeconds(pid_t pid) {
    return StatCpuSeconds(std::filesystem::path("/proc") / std::to_string(pid) / "stat");
}

}  // namespace dravemo::bench
