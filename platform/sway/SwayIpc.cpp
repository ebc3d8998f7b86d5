// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/sway/SwayIpc.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/posix/MessageFraming.h"

namespace dravemo {

namespace {

// Every message in both directions starts with this magic, so a header is 6 + 8 = 14 bytes: the
// magic, then the 32-bit payload length and the 32-bit type.
constexpr std::string_view kMagic = "i3-ipc";
constexpr size_t kHeaderSize = kMagic.size() + 8;

// Rounds up to whole seconds for the timeout message: 1500 ms gives "2", 2000 ms gives "2", 1 ms
// gives "1".
std::string Seconds(std::chrono::milliseconds timeout) {
    return std::to_string((timeout.count() + 999) / 1000);
}

}  // namespace

// FSocket is declared after FPath and FTimeout, so both are set before Connect reads FPath; a
// failed connect throws out of the constructor.
SwayIpc::SwayIpc(std::string socketPath, std::chrono::milliseconds timeout)
    : FPath(std::move(socketPath)), FTimeout(timeout), FSocket(Connect()) {}

UniqueFd SwayIpc::Connect() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating NUL, so a path of sizeof sun_path bytes or
    // more is refused, as is an empty one.
    if (FPath.empty() || FPath.size() >= sizeof address.sun_path) {
        throw std::runtime_error("The compositor's socket path \"" + FPath + "\" is not usable.");
    }
    // The size + 1 copies the terminator along with the path.
    std::memcpy(address.sun_path, FPath.c_str(), FPath.size() + 1);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid())
        throw std::runtime_error("No socket for the compositor: " +
                                 std::string(std::strerror(errno)));
    // A connect cut short by a signal is retried; any other error throws with the system's reason.
    while (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error("The compositor does not answer on " + FPath + ": " +
                                 std::strerror(errno));
    }
    return fd;
}

std::string SwayIpc::Request(Message type, std::string_view payload) {
    // An invalid socket, left by a failed exchange or a failed reconnect, is opened again here, so
    // one failure does not end the client.
    if (!FSocket.Valid()) FSocket = Connect();
    try {
        return Exchange(type, payload);
    } catch (const std::runtime_error&) {
        // Whatever is left of the failed exchange would be read as the next reply.
        FSocket.Reset();
        throw;
    }
}

std::string SwayIpc::Exchange(Message type, std::string_view payload) {
    // One deadline covers the write and both reads, so the whole exchange is bounded by FTimeout
    // rather than each step.
    const auto deadline = std::chrono::steady_clock::now() + FTimeout;
    // When a framing helper returns false, the error names the timeout if the deadline has passed,
    // else the given reason.
    const auto failure = [&](const std::string& what) {
        return std::runtime_error(std::chrono::steady_clock::now() >= deadline
                                      ? "The compositor did not answer within " +
                                            Seconds(FTimeout) + " s."
                                      : what);
    };
    std::string request(kMagic);
    // Length first, then type, each copied raw in host byte order right after the magic.
    const uint32_t header[2] = {static_cast<uint32_t>(payload.size()), static_cast<uint32_t>(type)};
    request.append(reinterpret_cast<const char*>(header), sizeof header);
    request.append(payload);
    if (!framing::WriteAll(FSocket.Get(), request.data(), request.size(), deadline)) {
        throw failure("The compositor closed its socket.");
    }

    char head[kHeaderSize];
    if (!framing::ReadExact(FSocket.Get(), head, sizeof head, deadline)) {
        throw failure("The compositor closed its socket without an answer.");
    }
    if (std::string_view(head, kMagic.size()) != kMagic) {
        throw std::runtime_error("The compositor's answer is not an i3-IPC message.");
    }
    uint32_t length = 0, replyType = 0;
    std::memcpy(&length, head + kMagic.size(), 4);
    std::memcpy(&replyType, head + kMagic.size() + 4, 4);
    // The reply must carry the request's own type; any other type leaves the exchange failed and
    // the socket reset by Request.
    if (replyType != static_cast<uint32_t>(type)) {
        throw std::runtime_error("The compositor answered message " + std::to_string(replyType) +
                                 " to request " + std::to_string(static_cast<uint32_t>(type)) +
                                 ".");
    }
    // Checked before allocating: kMaxReply is 64 << 20 = 67108864 bytes.
    if (length > kMaxReply) {
        throw std::runtime_error("The compositor's answer claims " + std::to_string(length) +
                                 " bytes, more than any answer has.");
    }
    std::string reply(length, '\0');
    if (!framing::ReadExact(FSocket.Get(), reply.data(), reply.size(), deadline)) {
        throw failure("The compositor's answer broke off after the header.");
    }
    return reply;
}

}  // namespace dravemo
