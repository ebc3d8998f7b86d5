// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix/UniqueFd.h"

namespace dravemo {

// A client of an i3-IPC compositor's socket (sway's $SWAYSOCK). Every message, either way, is
// the magic "i3-ipc", the payload's length and the message's type (32-bit, host byte order),
// then the JSON payload. Keeps one connection and opens it again after a failed request.
class SwayIpc {
public:
    enum class Message : uint32_t {
        GetWorkspaces = 1,
        GetOutputs = 3,
        GetTree = 4,
        GetVersion = 7
    };

    // Connects to the socket. Throws std::runtime_error when nobody listens there.
    explicit SwayIpc(std::string socketPath,
                     std::chrono::milliseconds timeout = std::chrono::seconds(2));

    // Sends the request and returns the payload of its reply. Throws std::runtime_error when
    // the compositor closes the connection, answers something else than a reply to it, or does
    // not answer within the timeout.
    std::string Request(Message type, std::string_view payload = {});

    // The largest reply taken; anything longer is garbage.
    static constexpr uint32_t kMaxReply = 64u << 20;

private:
    UniqueFd Connect() const;
    std::string Exchange(Message type, std::string_view payload);

    std::string FPath;
    std::chrono::milliseconds FTimeout;
    UniqueFd FSocket;
};

}  // namespace dravemo
