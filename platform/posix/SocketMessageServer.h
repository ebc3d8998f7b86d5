// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/InstanceChannel.h"
#include "platform/posix/RequestAssembler.h"
#include "platform/posix/UniqueFd.h"

namespace dravemo {

// Receives the main window's messages on the Unix socket <runtime folder>/TFrmDravemo. One
// background thread waits on every connection at once (epoll): it accepts each connection as
// soon as it arrives, closes those of another user id without a reply, gathers each request
// from whatever bytes have arrived and closes a connection that has not delivered its whole
// request within kRequestTimeout, so a slow or stuck sender never holds up anyone else.
// Complete requests go to the user-interface thread in the order they arrived; each reply is
// written once its handler has returned. A handler that runs a modal loop (a drag selection, a
// message box) therefore never keeps other senders waiting: their requests are handled inside
// that loop. The owner must hold the instance lock: a socket file found at start is stale and
// is replaced.
class SocketMessageServer : public MessageServer {
public:
    // How long a sender may take to deliver its whole request.
    static constexpr std::chrono::milliseconds kRequestTimeout{2000};
    // Connections held at once; more wait in the listen queue until some are done.
    static constexpr size_t kMaxConnections = 1024;

    explicit SocketMessageServer(std::string folder);
    ~SocketMessageServer() override;
    void Listen(Handler handler) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Shared;
    struct Connection {
        UniqueFd Fd;
        RequestAssembler Request;
        bool Dispatched = false;  // handed to the user-interface thread, waiting for its result
    };

    void Run();
    void AcceptAll(std::vector<uint64_t>& complete);
    // Reads what has arrived; a request that is complete is added to `complete`.
    void ReadFrom(uint64_t id, std::vector<uint64_t>& complete);
    // A request completed in this round may have been written after an earlier sender's whose
    // bytes came in after that sender was last read: those are read now, so that neither is
    // handed on ahead of the other.
    void CatchUp(std::vector<uint64_t>& complete);
    void Dispatch(uint64_t id);
    void AnswerFinished();
    void CloseOverdue(Clock::time_point now);
    // Writes the reply (when the peer still listens) and closes the connection.
    void Finish(uint64_t id, int32_t result);
    // Milliseconds until the next deadline, -1 for none.
    int NextTimeout(Clock::time_point now);
    void SetAccepting(bool accepting);

    std::string FPath;
    UniqueFd FListen;
    UniqueFd FPoll;
    std::shared_ptr<Shared> FShared;
    std::thread FThread;
    // Touched by the server thread only.
    std::map<uint64_t, Connection> FConnections;  // by identifier: in order of acceptance
    std::deque<std::pair<Clock::time_point, uint64_t>> FDeadlines;  // in order of acceptance
    uint64_t FNextId = 0;
    bool FAccepting = true;
    Clock::time_point FAcceptPausedUntil{};
};

}  // namespace dravemo
