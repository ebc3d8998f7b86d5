// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/posix/MessageFraming.h"
#include "platform/posix/UniqueFd.h"

namespace dravemo::test {

// A raw connection to the message socket in `folder`, as any program can open one.
inline UniqueFd ConnectTo(const std::string& folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder + "/" + framing::kSocketName;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    EXPECT_EQ(::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << path << ": " << std::strerror(errno);
    return fd;
}

// A socket bound to the message socket's path in `folder` and listening (nothing accepts).
inline UniqueFd ListenAt(const std::string& folder, int backlog = 16) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder + "/" + framing::kSocketName;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << path << ": " << std::strerror(errno);
    EXPECT_EQ(::listen(fd.Get(), backlog), 0);
    return fd;
}

// Everything the peer sends until it closes, or until nothing came for `timeout`.
inline std::string ReadToEnd(int fd, std::chrono::seconds timeout = std::chrono::seconds(30)) {
    std::string bytes;
    char byte = 0;
    while (framing::ReadExact(fd, &byte, 1, std::chrono::steady_clock::now() + timeout)) {
        bytes += byte;
    }
    return bytes;
}

}  // namespace dravemo::test
