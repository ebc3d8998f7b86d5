// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/SocketInstanceLocator.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/MessageFraming.h"

namespace dravemo {

SocketInstanceLocator::SocketInstanceLocator(std::string folder, std::chrono::milliseconds timeout)
    : FPath(folder + "/" + framing::kSocketName), FTimeout(timeout) {}

std::string SocketInstanceLocator::Seconds() const {
    // Rounds up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, and 5000 ms gives 5.
    return std::to_string((FTimeout.count() + 999) / 1000);
}

UniqueFd SocketInstanceLocator::Connect() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path plus its terminating NUL. A longer path can have no listener, so
    // it counts as no window.
    if (FPath.size() >= sizeof address.sun_path) return {};
    std::memcpy(address.sun_path, FPath.c_str(), FPath.size() + 1);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) return {};
    // A listener whose queue is full keeps connect waiting; no longer than the time limit.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(FTimeout).count();
    // The limit is split into seconds and microseconds: 1500 ms is 1500000 µs, giving {1, 500000}.
    const timeval limit{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    while (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EINTR) continue;
        // With SO_SNDTIMEO set, EAGAIN or ETIMEDOUT mean a listener exists but did not take the
        // connection in time.
        if (errno == EAGAIN || errno == ETIMEDOUT) {
            throw NoAnswerError("The running Dravemo did not take the connection within " +
                                Seconds() + " s.");
        }
        return {};  // no socket, or nobody listening on it
    }
    return fd;
}

bool SocketInstanceLocator::WindowExists() {
    try {
        // The probe connection is closed when the returned descriptor goes out of scope.
        return Connect().Valid();
    } catch (const NoAnswerError&) {
        return true;  // a listener is there, only busy
    }
}

std::optional<int32_t> SocketInstanceLocator::Send(const WindowMessage& message) {
    // An oversized payload is refused before connecting and reported as no window.
    if (static_cast<uint64_t>(message.Payload.size()) > framing::kMaxPayload) return std::nullopt;
    UniqueFd fd = Connect();
    if (!fd.Valid()) return std::nullopt;
    // A single deadline, started after connecting, covers both writing the request and reading the
    // answer.
    const auto deadline = std::chrono::steady_clock::now() + FTimeout;
    const std::string request = framing::EncodeRequest(message);
    const auto failure = [&](const char* late) {
        // The text depends on whether the deadline has passed. If it has, the time limit is named;
        // if not, the peer closed early.
        return NoAnswerError(std::chrono::steady_clock::now() >= deadline
                                 ? std::string(late) + Seconds() + " s."
                                 : "The running Dravemo closed the connection without an answer.");
    };
    if (!framing::WriteAll(fd.Get(), request.data(), request.size(), deadline)) {
        throw failure("The running Dravemo did not take the request within ");
    }
    // The window answers after it has handled the message.
    unsigned char reply[4];
    if (!framing::ReadExact(fd.Get(), reply, sizeof reply, deadline)) {
        throw failure("The running Dravemo did not answer within ");
    }
    // The four reply bytes are decoded and cast to signed, so values above 0x7FFFFFFF come back
    // negative.
    return static_cast<int32_t>(framing::DecodeU32(reply));
}

}  // namespace dravemo
